// Components.

#include "TestSupport.h"

#include <xjdb/Component.h>
#include <xjdb/ComponentContainer.h>
#include <xjdb/ComponentIterator.h>
#include <xjdb/MemoryFiler.h>

namespace {

using namespace xjdb;
using namespace xjdbtest;

// Tests components on their own, in a container, and inside an element whose changes can be
// undone. LengthComp holds one double under a key chosen for each object, and CompImpl passes
// field reads and writes by key to its container, which asks its components in the order they were
// added. setLength has the old value recorded before it writes the new one, so undo can bring the
// old one back. The counter here is shared by the whole process and goes up in LengthComp's
// destructor, so a test that checks it must reset it first.
int& destroyed()
{
    static int count = 0;
    return count;
}

// A component with one double field under a chosen key, filed as one double.
class LengthComp : public Component {
    XJRX_INLINE_CLASS(LengthComp, Component, "xjdbtest::LengthComp")

public:
    LengthComp(ElementImpl* owner, std::string key) : Component(owner), _key(std::move(key)) {}
    ~LengthComp() override { ++destroyed(); }

    bool getFieldValue(const std::string& key, std::any& value) const override
    {
        // For a foreign key the base class answers false and leaves value alone, which lets the
        // container go on to the next component.
        if (key != _key) return Component::getFieldValue(key, value);
        value = _length;
        return true;
    }
    bool setFieldValue(const std::string& key, const std::any& value) override
    {
        if (key != _key) return Component::setFieldValue(key, value);
        // Throws std::bad_any_cast unless the value holds a double, so callers pass 5.0 and not 5.
        // The field is written directly, with no undo record and no dirty mark; those belong to
        // setLength.
        _length = std::any_cast<double>(value);
        return true;
    }
    xj::ErrorStatus xjOut(OutFiler& filer) const override
    {
        Component::xjOut(filer);
        filer << _length;
        return 7;  // the container does not look at it
    }
    xj::ErrorStatus xjIn(InFiler& filer) override
    {
        Component::xjIn(filer);
        filer >> _length;
        return 7;
    }
    // The record must be taken while _length still holds the old value, and a refused record
    // leaves the field unchanged. Setting the current value again returns 0 before the record is
    // asked for, so it succeeds even on an element that is not open for write.
    xj::ErrorStatus setLength(double length)
    {
        if (length == _length) return 0;
        xj::ErrorStatus status = recordUndoField(_key);
        if (status != 0) return status;
        _length = length;
        markDataPieceDirty(ElemDataPieceType::Transform);
        return 0;
    }
    double length() const { return _length; }

protected:
    LengthComp() = default;

private:
    // The default constructor keeps this key, the same one CompImpl passes explicitly.
    std::string _key = "_length";
    double _length = 0.0;
};

// Adds only a class descriptor of its own, so that a lookup by class can pass over plain
// LengthComp objects.
class OtherComp : public LengthComp {
    XJRX_INLINE_CLASS(OtherComp, LengthComp, "xjdbtest::OtherComp")
public:
    OtherComp(ElementImpl* owner, std::string key) : LengthComp(owner, std::move(key)) {}

protected:
    OtherComp() = default;
};

class Container : public ComponentContainer {
public:
    Container() = default;
    ~Container() override = default;
};

// An element implementation that holds components and passes unknown keys to them.
class CompImpl : public ElementImpl {
public:
    // The container takes ownership of the component and deletes it when it is destroyed itself.
    // Passing this as owner is what lets setLength reach the element's undo record.
    CompImpl() { container.addComponentItem(new LengthComp(this, "_length")); }
    void getFieldValue(const std::string& key, std::any& value) const override
    {
        ElementImpl::getFieldValue(key, value);
        // Reading asks the element first, so a key known to both is answered by the element. The
        // components are asked only while value is still empty.
        if (!value.has_value()) container.getComponentFieldValue(key, value);
    }
    void setFieldValue(const std::string& key, const std::any& value) override
    {
        // Writing asks in the opposite order, components first. Reads and writes of a key reach
        // the same field only as long as element and components share no key.
        if (!container.setComponentFieldValue(key, value)) ElementImpl::setFieldValue(key, value);
    }
    // The cast holds because the constructor adds a LengthComp, and the lookup returns the first
    // component of that class.
    LengthComp* comp() { return static_cast<LengthComp*>(container.getComponentItem(LengthComp::desc())); }
    Container container;
};

class CompElement : public Element {
    XJRX_INLINE_CLASS(CompElement, Element, "xjdbtest::CompElement")
public:
    static CompElement* create(Database* db)
    {
        auto* e = new CompElement();
        EXPECT_EQ(0, e->initForCreate(db));
        return e;
    }
    CompImpl* impl() const { return static_cast<CompImpl*>(getImpl()); }

protected:
    CompElement() : Element(new CompImpl()) {}
};

TEST(Component, DefaultsAnswerNothing)
{
    xjrx::Object* object = xjrx::newObject(Component::desc());
    Component* component = Component::cast(object);
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(nullptr, component->getOwner());
    std::any value;
    EXPECT_FALSE(component->getFieldValue("_x", value));
    EXPECT_FALSE(value.has_value());
    EXPECT_FALSE(component->setFieldValue("_x", std::any(1)));
    EXPECT_TRUE(component->listParameterNames().empty());
    EXPECT_EQ(nullptr, component->getParameterValue("X"));
    EXPECT_EQ(71, component->setParameterValue("X", IntegerParameterValue(1)));
    MemoryFiler filer;
    EXPECT_EQ(0, component->xjOut(filer));
    EXPECT_EQ(0u, filer.tell());
    EXPECT_EQ(0, component->xjIn(filer));
    xjrx::deleteObject(object);

    xjrx::Object* containerObject = xjrx::newObject(ComponentContainer::desc());
    ASSERT_NE(nullptr, ComponentContainer::cast(containerObject));
    xjrx::deleteObject(containerObject);
}

TEST(Component, ContainerAnswersInListOrder)
{
    destroyed() = 0;
    {
        Container container;
        std::any value;
        EXPECT_FALSE(container.getComponentFieldValue("_a", value));
        EXPECT_FALSE(value.has_value());
        EXPECT_EQ(nullptr, container.getComponentItem(Component::desc()));
        EXPECT_TRUE(container.newIterator()->done());
        MemoryFiler filer;
        EXPECT_EQ(0, container.xjComponentOut(filer));
        EXPECT_EQ(0, container.xjComponentIn(filer));
        EXPECT_EQ(0u, filer.tell());

        auto* first = new LengthComp(nullptr, "_a");
        auto* second = new OtherComp(nullptr, "_a");
        auto* third = new OtherComp(nullptr, "_b");
        container.addComponentItem(first);
        // A null component is accepted and adds nothing: the walk below finds three components,
        // not four.
        container.addComponentItem(nullptr);
        container.addComponentItem(second);
        container.addComponentItem(third);
        first->setLength(1.0);
        second->setLength(2.0);
        third->setLength(3.0);

        EXPECT_TRUE(container.getComponentFieldValue("_a", value));
        EXPECT_EQ(1.0, std::any_cast<double>(value));
        // Both first and second answer to _a, but only the earlier one is written: first becomes
        // 5.0 and second stays at 2.0.
        EXPECT_TRUE(container.setComponentFieldValue("_a", std::any(5.0)));
        EXPECT_EQ(5.0, first->length());
        EXPECT_EQ(2.0, second->length());
        EXPECT_TRUE(container.getComponentFieldValue("_b", value));
        EXPECT_EQ(3.0, std::any_cast<double>(value));
        EXPECT_FALSE(container.setComponentFieldValue("_c", std::any(5.0)));

        EXPECT_EQ(first, container.getComponentItem(Component::desc()));
        EXPECT_EQ(first, container.getComponentItem(LengthComp::desc()));
        EXPECT_EQ(second, container.getComponentItem(OtherComp::desc()));
        const Container& constContainer = container;
        EXPECT_EQ(second, constContainer.getComponentItem(OtherComp::desc()));
        EXPECT_EQ(nullptr, container.getComponentItem(Element::desc()));

        std::vector<Component*> walked;
        for (auto it = container.newIterator(); !it->done(); it->next()) walked.push_back(it->item());
        EXPECT_EQ((std::vector<Component*>{first, second, third}), walked);
        ComponentIterator copy(&container);
        copy.next();
        // The copy takes over the position too, so it stands on the second component and does not
        // start again.
        ComponentIterator copied(copy);
        EXPECT_EQ(second, copied.item());

        MemoryFiler filer2;
        EXPECT_EQ(0, container.xjComponentOut(filer2));
        // Three components file one double each, 3 * 8 = 24 bytes. The status 7 that each one
        // returns does not stop the container.
        EXPECT_EQ(24u, filer2.tell());
        // Cleared so that the values checked below can only come from the filer.
        first->setLength(0.0);
        second->setLength(0.0);
        third->setLength(0.0);
        EXPECT_EQ(0, container.xjComponentIn(filer2));
        EXPECT_EQ(5.0, first->length());
        EXPECT_EQ(3.0, third->length());
    }
    // The container went out of scope above and deleted its three components; OtherComp counts
    // too, through its base destructor.
    EXPECT_EQ(3, destroyed());
}

class ComponentDbTest : public DbTest {};

TEST_F(ComponentDbTest, ChangesAreUndoneThroughTheOwner)
{
    leaf();
    CompElement* element = CompElement::create(&db);
    currentLeaf()->addElement(element);
    EXPECT_EQ(0, element->impl()->comp()->setLength(2.0));  // new element: no record needed
    end();
    // The refused record makes setLength return before it assigns, so the length is still 2.0 when
    // the next transaction starts.
    EXPECT_EQ(kNotOpenForWrite, element->impl()->comp()->setLength(3.0));

    leaf();
    ASSERT_EQ(0, element->upgradeForWrite());
    EXPECT_EQ(0, element->impl()->comp()->setLength(4.0));
    end();
    auto* last = static_cast<TransactionLeaf*>(tm()->getUndoStack().back());
    const auto& record = *last->getWriteRecords().at(element->getId());
    // The first half of the recorded pair is the value before the change: 2.0, not the 4.0 just
    // set.
    EXPECT_EQ(2.0, std::any_cast<double>(record.getFields().at("_length").first));
    EXPECT_EQ(1u, record.getDirtyPieces().count(ElemDataPiece(element->getId(), ElemDataPieceType::Transform)));

    ASSERT_EQ(0, tm()->undo());
    EXPECT_EQ(2.0, element->impl()->comp()->length());
    ASSERT_EQ(0, tm()->redo());
    EXPECT_EQ(4.0, element->impl()->comp()->length());
}

}  // namespace
