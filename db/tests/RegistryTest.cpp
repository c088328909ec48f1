// The runtime class registry.

#include "TestSupport.h"

#include <xjdb/Component.h>
#include <xjdb/ComponentContainer.h>
#include <xjdb/Door.h>
#include <xjdb/Entity.h>
#include <xjdb/Extrusion.h>
#include <xjdb/Wall.h>
#include <xjrx/ClassInfo.h>
#include <xjrx/Object.h>

namespace {

using namespace xjdb;

// The same class name compiled a second time (as another library would with
// an inline desc()), with another parent and factory.
class DoorTwin : public xjrx::Object {
    // The third argument is the name the record is filed under, so this class asks for a name that
    // Door already holds.
    XJRX_INLINE_CLASS(DoorTwin, xjrx::Object, "xjdb::Door")
};

// Looks each class up by string alone, without calling its desc() first, so a class whose
// registration waited for first use could be missing here.
TEST(Registry, LibraryClassesAreRegisteredAtLoad)
{
    const char* names[] = {"xjrx::Object", "xjdb::Element", "xjdb::Entity",
                           "xjdb::Door",   "xjdb::Wall",    "xjdb::Extrusion"};
    for (const char* name : names) {
        const xjrx::ClassInfo* info = xjrx::getClassInfo(name);
        // ASSERT rather than EXPECT, because the next line dereferences info.
        ASSERT_NE(nullptr, info) << name;
        EXPECT_EQ(name, info->className());
    }
    // xjrx::Object is the root: its null parent is what ends a walk up the chain.
    EXPECT_EQ(nullptr, xjrx::getClassInfo("xjrx::Object")->parent());
    EXPECT_EQ(&Element::desc(), xjrx::getClassInfo("xjdb::Entity")->parent());
    EXPECT_EQ(&Entity::desc(), xjrx::getClassInfo("xjdb::Extrusion")->parent());
}

TEST(Registry, TableOfParents)
{
    // The records are held by reference, so the address taken from a row below is that of the
    // registered record itself and not of a copy.
    struct Row {
        const xjrx::ClassInfo& info;
        const char* name;
        const xjrx::ClassInfo* parent;
    } rows[] = {
        {Element::desc(), "xjdb::Element", &xjrx::Object::desc()},
        {Entity::desc(), "xjdb::Entity", &Element::desc()},
        {Door::desc(), "xjdb::Door", &Entity::desc()},
        {Wall::desc(), "xjdb::Wall", &Entity::desc()},
        {Extrusion::desc(), "xjdb::Extrusion", &Entity::desc()},
        {Component::desc(), "xjdb::Component", &xjrx::Object::desc()},
        {ComponentContainer::desc(), "xjdb::ComponentContainer", &xjrx::Object::desc()},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.name, row.info.className());
        EXPECT_EQ(row.parent, row.info.parent()) << row.name;
        EXPECT_NE(nullptr, row.info.factory()) << row.name;
        // Compares addresses: desc() and the lookup by name must lead to one and the same record.
        EXPECT_EQ(&row.info, xjrx::getClassInfo(row.name));
    }
}

// When a name is registered twice, the first record stays and the second caller receives it. Had
// the twin replaced it, the parent would be xjrx::Object and the factory would make a DoorTwin.
TEST(Registry, SecondRegistrationReturnsTheFirstRecord)
{
    const xjrx::ClassInfo& twin = DoorTwin::desc();
    EXPECT_TRUE(twin == Door::desc());
    EXPECT_FALSE(twin != Door::desc());
    EXPECT_EQ(&Entity::desc(), twin.parent());  // not xjrx::Object
    // The caller owns what newObject returns, hence the delete at the end.
    xjrx::Object* object = xjrx::newObject("xjdb::Door");
    ASSERT_NE(nullptr, object);
    EXPECT_NE(nullptr, Door::cast(object));  // the first factory made a Door
    delete Door::cast(object);
}

// An unregistered name is reported by a null result, both from the lookup and from the creation.
TEST(Registry, UnknownNames)
{
    EXPECT_EQ(nullptr, xjrx::getClassInfo("xjdb::NoSuchClass"));
    EXPECT_EQ(nullptr, xjrx::newObject("xjdb::NoSuchClass"));
    EXPECT_EQ(nullptr, xjrx::getClassInfo(""));
}

TEST(Registry, FactoriesCreateTheirClass)
{
    struct Row {
        const char* name;
        const xjrx::ClassInfo& info;
    } rows[] = {{"xjdb::Element", Element::desc()}, {"xjdb::Entity", Entity::desc()},
                {"xjdb::Door", Door::desc()},       {"xjdb::Wall", Wall::desc()},
                {"xjdb::Extrusion", Extrusion::desc()}};
    for (const Row& row : rows) {
        xjrx::Object* object = xjrx::newObject(row.name);
        ASSERT_NE(nullptr, object) << row.name;
        EXPECT_TRUE(object->getClassInfo() == row.info) << row.name;
        Element* element = Element::cast(object);
        ASSERT_NE(nullptr, element);
        // An element made by its factory has its impl but no id and no database yet, unlike one
        // made by create() with a database.
        EXPECT_NE(nullptr, element->getImpl());
        EXPECT_TRUE(element->getId().isNull());
        EXPECT_EQ(nullptr, element->getDatabase());
        delete element;
    }
    xjrx::Object* bare = xjrx::newObject(xjrx::Object::desc());
    ASSERT_NE(nullptr, bare);
    EXPECT_TRUE(bare->getClassInfo() == xjrx::Object::desc());
    // The cast checks the runtime class, so a plain Object yields null instead of a mistyped
    // pointer.
    EXPECT_EQ(nullptr, Element::cast(bare));
    xjrx::deleteObject(bare);
}

// The relation includes the class itself and climbs through several levels: Door reaches Object
// through Entity and Element. It doesn't hold downwards (Element to Door) or between siblings
// (Door and Wall).
TEST(Registry, IsDerivedFrom)
{
    struct Row {
        const xjrx::ClassInfo& a;
        const xjrx::ClassInfo& b;
        bool expected;
    } rows[] = {
        {Door::desc(), Door::desc(), true},
        {Door::desc(), xjrx::Object::desc(), true},
        {Door::desc(), Element::desc(), true},
        {Element::desc(), Door::desc(), false},
        {Door::desc(), Wall::desc(), false},
        {xjrx::Object::desc(), xjrx::Object::desc(), true},
        {Component::desc(), Element::desc(), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, row.a.isDerivedFrom(row.b)) << row.a.className() << " / " << row.b.className();
}

TEST(Registry, Casts)
{
    Database db;
    Door* door = nullptr;
    Wall* wall = nullptr;
    ASSERT_EQ(0, Door::create(&db, door));
    ASSERT_EQ(0, Wall::create(&db, wall));
    // The nulls are typed because cast takes both const and non-const pointers, and a bare nullptr
    // would not choose between them.
    xjrx::Object* nothing = nullptr;
    EXPECT_EQ(nullptr, Door::cast(nothing));
    EXPECT_EQ(nullptr, Element::cast(static_cast<const xjrx::Object*>(nullptr)));
    // Door and Wall share only ancestors, so casting across from one to the other gives null.
    EXPECT_EQ(nullptr, Door::cast(wall));
    EXPECT_EQ(door, Element::cast(door));
    EXPECT_EQ(door, Entity::cast(static_cast<const xjrx::Object*>(door)));
    EXPECT_EQ(wall, Wall::cast(static_cast<xjrx::Object*>(wall)));
    EXPECT_TRUE(door->isKindOf(Entity::desc()));
    EXPECT_FALSE(door->isKindOf(Wall::desc()));
    EXPECT_STREQ("xjdb::Door", Door::className());
    EXPECT_STREQ("xjrx::Object", xjrx::Object::className());
}

}  // namespace
