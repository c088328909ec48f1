// The six primitives: their solids and names, the rules their sizes keep, the
// placement, undo and documents.

#include <xj3d/Box.h>
#include <xj3d/Cone.h>
#include <xj3d/Cylinder.h>
#include <xj3d/PlaceShape.h>
#include <xj3d/Primitive.h>
#include <xj3d/Sphere.h>
#include <xj3d/Torus.h>
#include <xj3d/Tube.h>

#include <xjdb/ParameterValue.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>

#include <any>
#include <functional>

#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using orvextest::countOf;
using orvextest::isSolid;
using orvextest::volumeOf;
using test::kInf;
using test::kNaN;
using test::kPi;
using xjdb::ElementId;
using xjge::Vector3;

// Each make() runs in a leaf of its own, so an element is already closed again when a test reads
// it through primitive(). Later changes need a new inLeaf() with opened<T>().
class PrimitiveTest : public test::SolidTest {
protected:
    // Makes a primitive in its own leaf; its id, or the null id when create
    // refused (the status is kept in `status`).
    ElementId make(const std::function<xj::ErrorStatus(Primitive*&)>& create)
    {
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            Primitive* made = nullptr;
            // A refused create must leave the pointer null: only a successful one hands an element
            // over to the leaf, so anything returned on failure would have no owner.
            status = create(made);
            if (status == 0) {
                EXPECT_EQ(leaf.addElement(made), 0);
                id = made->getId();
            } else {
                EXPECT_EQ(made, nullptr);
            }
        });
        return id;
    }

    // T must be named and the sizes are deduced, as in make<Box>(1.0, 2.0, 3.0). The inner make()
    // names no T, which cannot be deduced, so that call picks the std::function overload and does
    // not recurse.
    template <class T, class... Sizes>
    ElementId make(Sizes... sizes)
    {
        return make([&](Primitive*& out) {
            // create() takes a T*&, to which a Primitive* cannot bind, hence the typed local. It
            // is copied to out on failure too, so that the null check in the other make() sees
            // what create() left behind.
            T* made = nullptr;
            const xj::ErrorStatus result = T::create(&db, sizes..., made);
            out = made;
            return result;
        });
    }

    const Primitive* primitive(const ElementId& id) const { return element<Primitive>(id); }

    // Every element still in the database, erased or not.
    size_t elementCount() const
    {
        // Ids are looked up whole, so each value from 1001 up to the counter is tried with each
        // table number from 0 to 49. Only differences between two calls matter to the tests.
        size_t count = 0;
        for (uint32_t value = 1001; value <= idCounter(); ++value)
            for (uint16_t table = 0; table < 50; ++table)
                if (db.getElement(ElementId(value, table)))
                    ++count;
        return count;
    }

    // Result of the last make(). A null id alone does not tell why create refused, so tests read
    // this right after the call, before another make() overwrites it.
    xj::ErrorStatus status = 0;
};

// ---- solids and names

struct PrimitiveCase {
    const char* name;
    // Returns the new element through a base pointer, so one loop can run over all six classes.
    // Ownership stays with the caller until the element is added to a leaf.
    std::function<xj::ErrorStatus(xjdb::Database*, Primitive*&)> create;
    double volume;
    int faces, edges, vertices;
};

// Turns a create function with a T*& result into one with a Primitive*& result. T has to be
// written at the call, because a lambda argument gives the compiler nothing to deduce it from.
template <class T>
std::function<xj::ErrorStatus(xjdb::Database*, Primitive*&)>
creator(std::function<xj::ErrorStatus(xjdb::Database*, T*&)> f)
{
    return [f](xjdb::Database* database, Primitive*& out) {
        T* made = nullptr;
        const xj::ErrorStatus result = f(database, made);
        out = made;
        return result;
    };
}

// The order of the rows is relied on: PrimitiveDocumentTest picks elements by index, 0 for the
// box, 2 sphere, 3 cone, 4 torus and 5 tube. Edge counts include seams and the degenerate edges at
// poles and apex, so a sphere has 3: one seam and two poles. The tube's volume is pi * (25 - 16) *
// 10 = 90 pi.
std::vector<PrimitiveCase> primitiveCases()
{
    return {
        {"box", creator<Box>([](auto* d, Box*& b) { return Box::create(d, 10, 20, 30, b); }), 6000, 6, 12, 8},
        {"cylinder", creator<Cylinder>([](auto* d, Cylinder*& c) { return Cylinder::create(d, 2, 5, c); }), kPi * 4 * 5,
         3, 3, 2},
        {"sphere", creator<Sphere>([](auto* d, Sphere*& s) { return Sphere::create(d, 3, s); }), 4.0 / 3 * kPi * 27, 1,
         3, 2},
        {"cone", creator<Cone>([](auto* d, Cone*& c) { return Cone::create(d, 3, 4, c); }), kPi * 9 * 4 / 3, 2, 3, 2},
        {"torus", creator<Torus>([](auto* d, Torus*& t) { return Torus::create(d, 5, 1, t); }), 2 * kPi * kPi * 5, 1, 2,
         1},
        {"tube", creator<Tube>([](auto* d, Tube*& t) { return Tube::create(d, 5, 4, 10, t); }), 282.743338823081, 4, 6,
         4},
    };
}

TEST_F(PrimitiveTest, EachBuildsItsSolidNamedByEnumeration)
{
    for (const PrimitiveCase& c : primitiveCases()) {
        SCOPED_TRACE(c.name);
        const ElementId id = make([&](Primitive*& out) { return c.create(&db, out); });
        ASSERT_FALSE(id.isNull());
        EXPECT_EQ(errorOf(id), 0u);
        const TopoDS_Shape shape = primitive(id)->getShape();
        EXPECT_TRUE(isSolid(shape, c.volume, c.faces, c.edges));
        EXPECT_EQ(countOf(shape, TopAbs_VERTEX), c.vertices);
        EXPECT_TRUE(test::checksOut(primitive(id)));
        // Faces [id, 1..], then edges on from there.
        const std::vector<TopoName> names = test::namesInOrder(test::namingOf(primitive(id)), shape);
        // Vertices get no name of their own: the box must give 6 + 12 = 18 names, not 26.
        ASSERT_EQ(names.size(), static_cast<size_t>(c.faces + c.edges));
        // Numbering starts at 1 and runs on without a gap from faces to edges. For the box, faces
        // are 1 to 6 and edges 7 to 18, each paired with the element's own id value.
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(names[i], (TopoName{id.value(), static_cast<uint32_t>(i + 1)}));
        // Unplaced: the builder's shape itself, without a location.
        EXPECT_TRUE(shape.Location().IsIdentity());
    }
}

TEST_F(PrimitiveTest, AnElementOfTheBaseClassBuildsNothing)
{
    // Created by class name and not added to any leaf, so the test still owns the object and has
    // to delete it at the end.
    xjrx::Object* object = xjrx::newObject("xj3d::Primitive");
    ASSERT_NE(Primitive::cast(object), nullptr);
    EXPECT_TRUE(Primitive::cast(object)->getShape().IsNull());
    EXPECT_EQ(Primitive::cast(object)->getParameterValue("Length"), nullptr);
    xjrx::deleteObject(object);
}

// ---- the value rules

TEST_F(PrimitiveTest, CreateAppliesTheValueRulesInArgumentOrder)
{
    // Creation is wrapped in a lambda so that it runs inside the loop, after the elements have
    // been counted, and leaves its own result in status. Both bounds, 0.001 and 1e6, are
    // themselves allowed. A torus may have equal radii, but a tube needs a wall: 5.0 with 4.999
    // passes, although that difference is 0.001 only up to rounding.
    const struct {
        const char* name;
        std::function<ElementId()> create;
        xj::ErrorStatus expected;
    } cases[] = {
        {"box at both bounds", [&] { return make<Box>(0.001, 1e6, 5.0); }, 0},
        {"box length under the bound", [&] { return make<Box>(0.0009, 10.0, 5.0); }, 30},
        {"box height over the bound", [&] { return make<Box>(1.0, 1.0, 1e6 * 1.0000001); }, 30},
        {"torus with equal radii", [&] { return make<Torus>(2.0, 2.0); }, 0},
        {"torus minor over major", [&] { return make<Torus>(1.0, 2.0); }, 30},
        {"tube without wall", [&] { return make<Tube>(5.0, 5.0, 1.0); }, 30},
        {"tube of the thinnest wall", [&] { return make<Tube>(5.0, 5.0 - 0.001, 1.0); }, 0},
        {"sphere NaN", [&] { return make<Sphere>(kNaN); }, 30},
        {"cylinder infinite height", [&] { return make<Cylinder>(1.0, kInf); }, 30},
        {"cone NaN height", [&] { return make<Cone>(1.0, kNaN); }, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = elementCount();
        const ElementId id = c.create();
        EXPECT_EQ(status, c.expected);
        if (c.expected == 0) {
            EXPECT_FALSE(id.isNull());
            EXPECT_EQ(errorOf(id), 0u);
            // The table lists no volume or counts, so the shape's own are passed in. The check is
            // about being a solid, not about its size.
            EXPECT_TRUE(isSolid(primitive(id)->getShape(), volumeOf(primitive(id)->getShape()),
                                countOf(primitive(id)->getShape(), TopAbs_FACE),
                                countOf(primitive(id)->getShape(), TopAbs_EDGE)));
        } else {
            // A refused create must not leave an element behind in the database, not even an
            // erased one.
            EXPECT_EQ(elementCount(), before);
        }
    }
}

TEST_F(PrimitiveTest, SettersKeepTheRulesAgainstTheOtherSizes)
{
    const ElementId torusId = make<Torus>(4.0, 3.0);
    const ElementId tubeId = make<Tube>(5.0, 4.0, 10.0);
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* torus = opened<Torus>(leaf, torusId);
        // 2.5 is a valid radius by itself but lies below the minor radius of 3, so it is refused
        // and the old 4 stays. The minor radius may then rise to exactly 4, the same limit that
        // create applies.
        EXPECT_EQ(torus->setMajorRadius(2.5), 30);
        EXPECT_EQ(torus->getMajorRadius(), 4.0);
        EXPECT_EQ(torus->setMinorRadius(4.0), 0);
        EXPECT_EQ(torus->setMinorRadius(kNaN), 30);
        EXPECT_EQ(torus->getMinorRadius(), 4.0);

        auto* tube = opened<Tube>(leaf, tubeId);
        // Shrinking: the outer radius first runs into the inner one.
        EXPECT_EQ(tube->setOuterRadius(3.0), 30);
        // With the inner radius at 2, an outer radius of 3 leaves a wall of 1, so the call that
        // was refused a moment ago now passes. Code that shrinks a tube has to set the inner
        // radius first.
        EXPECT_EQ(tube->setInnerRadius(2.0), 0);
        EXPECT_EQ(tube->setOuterRadius(3.0), 0);
        EXPECT_EQ(tube->setHeight(kInf), 30);
    });
    // The refused infinite height left the 10 in place, so the volume is pi * (3 * 3 - 2 * 2) *
    // 10.
    EXPECT_TRUE(isSolid(primitive(tubeId)->getShape(), kPi * (9 - 4) * 10, 4, 6));
    // With both radii at 4 the volume is 2 * pi^2 * 4 * 4^2. Face and edge counts are read from
    // the shape, since this test makes no claim about them.
    EXPECT_TRUE(isSolid(primitive(torusId)->getShape(), 2 * kPi * kPi * 4 * 16,
                        countOf(primitive(torusId)->getShape(), TopAbs_FACE),
                        countOf(primitive(torusId)->getShape(), TopAbs_EDGE)));
}

TEST_F(PrimitiveTest, ParametersAreTheSizesOnly)
{
    const ElementId boxId = make<Box>(10.0, 20.0, 30.0);
    const ElementId tubeId = make<Tube>(5.0, 4.0, 10.0);
    const std::list<std::string> tubeNames = primitive(tubeId)->listParameterNames();
    // Guards the std::prev below, which would step before the start of a shorter list. Only the
    // last three names are compared, so base classes may put names of their own in front.
    ASSERT_GE(tubeNames.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(std::prev(tubeNames.end(), 3), tubeNames.end()),
              (std::vector<std::string>{"OuterRadius", "InnerRadius", "Height"}));
    EXPECT_EQ(primitive(boxId)->getParameterValue("Width")->asDouble(), 20.0);
    // The placement is reachable neither by a public name nor by its field name; it goes through
    // setPosition and setRotation.
    EXPECT_EQ(primitive(boxId)->getParameterValue("Position"), nullptr);
    EXPECT_EQ(primitive(boxId)->getParameterValue("_position"), nullptr);

    inLeaf([&](xjdb::Transaction& leaf) {
        auto* box = opened<Box>(leaf, boxId);
        // An unknown name gives 71. A known name with a value of the wrong type gives 30, the same
        // as a number the size rules refuse, so the text "5" is not converted.
        EXPECT_EQ(box->setParameterValue("Radius", *xjdb::ParameterValue::createDoubleUPtr(1.0)), 71);
        EXPECT_EQ(box->setParameterValue("Height", *xjdb::ParameterValue::createStringUPtr("5")), 30);
        EXPECT_EQ(box->setParameterValue("Height", *xjdb::ParameterValue::createDoubleUPtr(kNaN)), 30);
        EXPECT_EQ(box->setParameterValue("Height", *xjdb::ParameterValue::createDoubleUPtr(3.0)), 0);
    });
    EXPECT_TRUE(isSolid(primitive(boxId)->getShape(), 600, 6, 12));
}

// ---- placement

TEST(PlaceShape, TurnsAboutZThenXThenYAndMovesLast)
{
    // The first row fixes the order: (1, 0, 0) turned about Z becomes (0, 1, 0), then about X (0,
    // 0, 1). With X first it would end at (0, 1, 0). The fourth row fixes the move: turning first
    // gives (10, 1, 0), whereas moving first would give (0, 11, 0).
    const struct {
        Vector3 position, rotation;
        gp_Pnt from, to;
    } cases[] = {
        {{0, 0, 0}, {kPi / 2, 0, kPi / 2}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, kPi / 2, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, kPi / 2}, {1, 0, 0}, {0, 1, 0}},
        {{10, 0, 0}, {0, 0, kPi / 2}, {1, 0, 0}, {10, 1, 0}},
        {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}, {2, 2, 3}},
    };
    for (const auto& c : cases) {
        const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(c.from).Shape();
        // BRep_Tool::Pnt applies the vertex's location, so the result is right whether the
        // placement is carried as a location or built into the geometry.
        const gp_Pnt placed = BRep_Tool::Pnt(TopoDS::Vertex(placeShape(vertex, c.position, c.rotation)));
        EXPECT_LT(placed.Distance(c.to), 1e-12) << placed.X() << " " << placed.Y() << " " << placed.Z();
    }
    const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Shape();
    // Negative zero counts as zero too. A placement of all zeros must return the shape it was
    // given, with no location added.
    const TopoDS_Shape same = placeShape(vertex, Vector3(0, 0, 0), Vector3(-0.0, 0, 0));
    EXPECT_TRUE(same.IsEqual(vertex));
    EXPECT_TRUE(same.Location().IsIdentity());
}

TEST_F(PrimitiveTest, PlacementMovesTheSolidAndKeepsItsNames)
{
    const ElementId boxId = make<Box>(1.0, 2.0, 3.0);
    // Taken before the move, to be compared afterwards: names depend on the element and the
    // numbering, not on where the solid stands.
    const std::vector<TopoName> unplaced =
        test::namesInOrder(test::namingOf(primitive(boxId)), primitive(boxId)->getShape());
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* box = opened<Box>(leaf, boxId);
        EXPECT_EQ(box->setPosition(Vector3(10, 0, 0)), 0);
        EXPECT_EQ(box->setRotation(Vector3(0, 0, kPi / 2)), 0);
        EXPECT_EQ(box->setPosition(Vector3(kNaN, 0, 0)), 30);
        EXPECT_EQ(box->setRotation(Vector3(0, kInf, 0)), 30);
        // Beyond what a document stores: a saved model would not open again.
        EXPECT_EQ(box->setPosition(Vector3(0, -2e9, 0)), 30);
        EXPECT_EQ(box->setRotation(Vector3(0, 0, 1e10)), 30);
        // Tolerance 0: the four refused calls must leave the accepted position exactly as it was.
        EXPECT_TRUE(test::near3(box->getPosition(), Vector3(10, 0, 0), 0));
    });
    // The unplaced box spans 0 to 1 in x and 0 to 2 in y. A quarter turn about Z maps (x, y) to
    // (-y, x), giving -2 to 0 and 0 to 1, and the move by 10 then gives 8 to 10 in x.
    const test::Box3 b = test::boundsOf(primitive(boxId)->getShape());
    EXPECT_NEAR(b.xmin, 8, 1e-9);
    EXPECT_NEAR(b.xmax, 10, 1e-9);
    EXPECT_NEAR(b.ymin, 0, 1e-9);
    EXPECT_NEAR(b.ymax, 1, 1e-9);
    EXPECT_TRUE(isSolid(primitive(boxId)->getShape(), 6, 6, 12));
    EXPECT_EQ(test::namesInOrder(test::namingOf(primitive(boxId)), primitive(boxId)->getShape()), unplaced);
    EXPECT_TRUE(test::checksOut(primitive(boxId)));

    // A whole turn is kept as given, not reduced.
    inLeaf(
        [&](xjdb::Transaction& leaf) { EXPECT_EQ(opened<Box>(leaf, boxId)->setRotation(Vector3(0, 0, 2 * kPi)), 0); });
    EXPECT_EQ(primitive(boxId)->getRotation().z(), 2 * kPi);

    // The same placement again: no rebuild, the shape stays the very same.
    const TopoDS_Shape before = primitive(boxId)->getShape();
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* box = opened<Box>(leaf, boxId);
        EXPECT_EQ(box->setPosition(Vector3(10, 0, 0)), 0);
        EXPECT_EQ(box->setRotation(Vector3(0, 0, 2 * kPi)), 0);
    });
    // IsEqual compares the shared TShape, the location and the orientation, not the geometry, so a
    // box rebuilt with equal sizes would fail here.
    EXPECT_TRUE(primitive(boxId)->getShape().IsEqual(before));
}

TEST_F(PrimitiveTest, UndoRestoresSizesPlacementAndNames)
{
    const ElementId tubeId = make<Tube>(5.0, 4.0, 10.0);
    const std::vector<TopoName> names =
        test::namesInOrder(test::namingOf(primitive(tubeId)), primitive(tubeId)->getShape());
    // Both changes share one leaf, so a single undo has to take back the radius and the position
    // together, while the tube's creation remains.
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* tube = opened<Tube>(leaf, tubeId);
        EXPECT_EQ(tube->setInnerRadius(2.0), 0);
        EXPECT_EQ(tube->setPosition(Vector3(0, 0, 7)), 0);
    });
    // The new inner radius gives pi * (25 - 4) * 10; after the undo the volume is 90 pi again.
    EXPECT_TRUE(isSolid(primitive(tubeId)->getShape(), kPi * 21 * 10, 4, 6));
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_EQ(element<Tube>(tubeId)->getInnerRadius(), 4.0);
    EXPECT_TRUE(test::near3(primitive(tubeId)->getPosition(), Vector3(0, 0, 0), 0));
    EXPECT_TRUE(isSolid(primitive(tubeId)->getShape(), 282.743338823081, 4, 6));
    EXPECT_EQ(test::namesInOrder(test::namingOf(primitive(tubeId)), primitive(tubeId)->getShape()), names);
    ASSERT_EQ(manager().redo(), 0);
    EXPECT_TRUE(isSolid(primitive(tubeId)->getShape(), kPi * 21 * 10, 4, 6));
    EXPECT_NEAR(test::boundsOf(primitive(tubeId)->getShape()).zmin, 7, 1e-9);
}

// ---- documents

class PrimitiveDocumentTest : public PrimitiveTest {
protected:
    // Puts one of each primitive into db, then places them all in a second leaf. The placements
    // differ per element and include a whole turn about Z, so a round trip that reduced angles
    // would be noticed.
    void SetUp() override
    {
        for (const PrimitiveCase& c : primitiveCases())
            ids.push_back(make([&](Primitive*& out) { return c.create(&db, out); }));
        inLeaf([&](xjdb::Transaction& leaf) {
            for (size_t i = 0; i < ids.size(); ++i) {
                auto* p = opened<Primitive>(leaf, ids[i]);
                EXPECT_EQ(p->setPosition(Vector3(10.0 * i, 0.5, -2)), 0);
                EXPECT_EQ(p->setRotation(Vector3(0.25 * i, 0, 2 * kPi)), 0);
            }
        });
    }

    // In the order of primitiveCases(), so an index here is a row number there.
    std::vector<ElementId> ids;
};

TEST_F(PrimitiveDocumentTest, RoundTripKeepsSizesPlacementsNamesAndVolumes)
{
    test::TempDocument file("primitives");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    // xjIn can return 0 although single elements failed to build, so their errors have to be asked
    // for separately.
    EXPECT_TRUE(xjdb::DatabaseImpl::of(&reopened)->getTransactionManager()->getElementErrors().empty());
    for (const ElementId& id : ids) {
        const Primitive* before = primitive(id);
        // Looked up by the id from the first database: ids must survive the save, as the names
        // contain them.
        const Primitive* after = Primitive::cast(reopened.getElement(id));
        ASSERT_NE(after, nullptr);
        SCOPED_TRACE(after->getClassInfo().className());
        // Compares addresses, so the reopened element must have the very same class descriptor,
        // not just an equal class name.
        EXPECT_EQ(&after->getClassInfo(), &before->getClassInfo());
        EXPECT_TRUE(test::near3(after->getPosition(), before->getPosition(), 1e-9));
        EXPECT_TRUE(test::near3(after->getRotation(), before->getRotation(), 1e-9));
        for (const std::string& name : before->listParameterNames())
            EXPECT_NEAR(after->getParameterValue(name)->asDouble(), before->getParameterValue(name)->asDouble(), 1e-9);
        EXPECT_NEAR(volumeOf(after->getShape()), volumeOf(before->getShape()), 1e-6);
        EXPECT_EQ(test::namesInOrder(test::namingOf(after), after->getShape()),
                  test::namesInOrder(test::namingOf(before), before->getShape()));
    }
    test::TempDocument again("primitives_again");
    // Saving the reopened model must give the same text, which is stricter than the tolerances
    // above and also covers data that this test does not read.
    ASSERT_EQ(reopened.xjOut(again.wide()), 0);
    EXPECT_EQ(again.read(), file.read());
}

TEST_F(PrimitiveDocumentTest, StoredValuesNoSetterTakesGive1001AndNoShape)
{
    test::TempDocument file("bad_primitives");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    const std::string text = file.read();
    // The record ends with the sizes, just before "#".
    const struct {
        const char* name;
        size_t index;
        const char* sizes;
        const char* replacement;
    } cases[] = {
        {"box length zero", 0, " 10 20 30 #", " 0 20 30 #"}, {"negative sphere", 2, " 3 #", " -3 #"},
        {"torus minor over major", 4, " 5 1 #", " 1 5 #"},   {"tube without wall", 5, " 5 4 10 #", " 5 5 10 #"},
        {"cone too high", 3, " 3 4 #", " 3 1e+07 #"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementId id = ids[c.index];
        const std::string className = primitive(id)->getClassInfo().className();
        // The trailing space keeps an id from matching a longer one that starts with the same
        // digits.
        const size_t start = text.find(className + " " + std::to_string(id.value()) + " ");
        ASSERT_NE(start, std::string::npos);
        const size_t at = text.find(c.sizes, start);
        // Ties the match to this record: its closing "#" must be the first one after the record's
        // start. For " 3 #" that is offset 3 from the match.
        ASSERT_EQ(at + std::string(c.sizes).size() - 1, text.find('#', start));
        // Each case edits a fresh copy of the good text, so only one element is bad at a time.
        std::string changed = text;
        changed.replace(at, std::string(c.sizes).size(), c.replacement);
        file.write(changed);
        xjdb::Database loaded;
        // A bad size does not fail the load. The element is still there, with error 1001 and a
        // null shape.
        ASSERT_EQ(loaded.xjIn(file.wide()), 0);
        const auto errors = xjdb::DatabaseImpl::of(&loaded)->getTransactionManager()->getElementErrors();
        ASSERT_EQ(errors.count(id), 1u);
        EXPECT_EQ(errors.at(id), 1001u);
        EXPECT_TRUE(Solid::cast(loaded.getElement(id))->getShape().IsNull());
    }
}

TEST_F(PrimitiveDocumentTest, NonFinitePlacementFromACopyGives1001)
{
    // A document's text cannot hold NaN; a copy buffer or undo record can.
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* box = opened<Box>(leaf, ids[0]);
        // Writes the field directly, past the rule in setPosition. The length set next is valid in
        // itself, so the 1001 can only come from the placement.
        box->getImpl()->setFieldValue("_position", std::any(Vector3(kNaN, 0, 0)));
        EXPECT_EQ(box->setLength(11), 0);
        auto* sphere = opened<Sphere>(leaf, ids[2]);
        sphere->getImpl()->setFieldValue("_rotation", std::any(Vector3(0, kInf, 0)));
        EXPECT_EQ(sphere->setRadius(4), 0);
    });
    EXPECT_EQ(errorOf(ids[0]), 1001u);
    EXPECT_EQ(errorOf(ids[2]), 1001u);
    EXPECT_TRUE(primitive(ids[0])->getShape().IsNull());
}

}  // namespace
}  // namespace xj3d
