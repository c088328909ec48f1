// Move, rotate and mirror as members of a solid's chain: the placed solid with
// every name kept, the checks of create, setters and parameters, and values
// that only a document can hold.

#include <xj3d/Mirror.h>
#include <xj3d/MirrorImpl.h>
#include <xj3d/Move.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Rotate.h>
#include <xj3d/SolidModificationImpl.h>

#include <xjdb/MemoryFiler.h>
#include <xjdb/ParameterValue.h>
#include <xjrx/Object.h>

#include <functional>

#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using test::checksOut;
using test::isSolid;
using test::kInf;
using test::kNaN;
using test::kPi;
using test::namesInOrder;
using test::namingOf;
using test::near3;
using xjdb::ElementId;
using xjdb::ParameterValue;
using xjge::Vector3;

using MakeModification = std::function<xj::ErrorStatus(xjdb::Database*, Solid*, SolidModification*&)>;

// Wraps create in a function of one common type, so that the tables can hold moves, rotations and
// mirrors side by side. The vector is captured by value because the function is called after the
// argument is gone.
MakeModification moveBy(const Vector3& v)
{
    return [v](xjdb::Database* db, Solid* owner, SolidModification*& out) {
        // Create fills a reference to a Move pointer, which a SolidModification pointer cannot
        // bind to. The result is passed on even after a failure, so callers can check that it
        // stayed null.
        Move* move = nullptr;
        const xj::ErrorStatus status = Move::create(db, owner, v, move);
        out = move;
        return status;
    };
}

// The angle is in radians, as Rotate::create takes it. Axis and angle go through unchecked, which
// lets the tests hand over zero vectors and NaN.
MakeModification rotateBy(const Vector3& center, const Vector3& axis, double angle)
{
    return [=](xjdb::Database* db, Solid* owner, SolidModification*& out) {
        Rotate* rotate = nullptr;
        const xj::ErrorStatus status = Rotate::create(db, owner, center, axis, angle, rotate);
        out = rotate;
        return status;
    };
}

// An invalid plane is passed on as it is; refusing it is left to Mirror::create.
MakeModification mirrorIn(const SketchPlane& plane)
{
    return [plane](xjdb::Database* db, Solid* owner, SolidModification*& out) {
        Mirror* mirror = nullptr;
        const xj::ErrorStatus status = Mirror::create(db, owner, plane, mirror);
        out = mirror;
        return status;
    };
}

// The host: the 10 x 20 rectangle (0, 0)-(10, 20) extruded by 5.
class MoveRotateMirrorTest : public test::SolidTest {
protected:
    void SetUp() override
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            addRectangle(leaf, sketch, 0, 0, 10, 20);
            hostId = extrude(leaf, sketch, 5)->getId();
        });
        // The names of the plain block, taken before any modification and after the leaf has built
        // the shape. Later names are compared with these, in the same order.
        baseNames = namesInOrder(namingOf(host()), host()->getShape());
    }

    const Extrusion* host() const { return element<Extrusion>(hostId); }

    // Makes the modification on the host in one leaf; its status.
    xj::ErrorStatus add(const MakeModification& make, ElementId* id = nullptr)
    {
        xj::ErrorStatus status = 0;
        inLeaf([&](xjdb::Transaction& leaf) {
            SolidModification* made = nullptr;
            // The host has to be open for write in this leaf, because create enters the new
            // modification in the host's chain.
            status = make(&db, opened(leaf, host()), made);
            // A modification is handed out exactly when the status is 0. On a refusal the caller's
            // id is left untouched.
            EXPECT_EQ(made != nullptr, status == 0);
            if (made) {
                EXPECT_EQ(leaf.addElement(made), 0);
                if (id)
                    *id = made->getId();
            }
        });
        return status;
    }

    // Nothing of a refused creation stays behind.
    void expectRefused(const MakeModification& make, xj::ErrorStatus code)
    {
        // The id that create would give out next. An element that was entered in the database and
        // then forgotten would be found under it. The host must have no modifications when this is
        // called, as its chain is expected to be empty afterwards.
        const uint32_t next = idCounter() + 1;
        EXPECT_EQ(add(make), code);
        EXPECT_EQ(db.getElement(ElementId(next)), nullptr);
        EXPECT_TRUE(host()->getModifications().empty());
    }

    ElementId hostId;
    std::vector<TopoName> baseNames;
};

TEST_F(MoveRotateMirrorTest, PlacesTheSolidAndKeepsEveryName)
{
    // The bounds are the three minima, then the three maxima. A quarter turn about z takes (x, y)
    // to (-y, x), so x 0 .. 10 and y 0 .. 20 become x -20 .. 0 and y 0 .. 10. The mirror in x = 0
    // turns x 0 .. 10 into -10 .. 0. A move by zero is a valid modification that leaves the block
    // where it is.
    const struct {
        const char* name;
        MakeModification make;
        test::Box3 bounds;
    } cases[] = {
        {"move", moveBy(Vector3(5, 0, 0)), {5, 0, 0, 15, 20, 5}},
        {"zero move", moveBy(Vector3::kZero), {0, 0, 0, 10, 20, 5}},
        {"rotate", rotateBy(Vector3::kZero, Vector3::kZAxis, kPi / 2), {-20, 0, 0, 0, 10, 5}},
        {"mirror", mirrorIn(SketchPlane(Vector3::kZero, Vector3::kXAxis, Vector3::kYAxis)), {-10, 0, 0, 0, 20, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ElementId id;
        ASSERT_EQ(add(c.make, &id), 0);
        EXPECT_EQ(errorOf(id), 0u);
        EXPECT_EQ(errorOf(hostId), 0u);
        const TopoDS_Shape shape = host()->getShape();
        // Placing the block changes neither its volume of 10 * 20 * 5 = 1000 nor its 6 faces and
        // 12 edges.
        ASSERT_TRUE(isSolid(shape, 1000.0, 6, 12));
        const test::Box3 b = test::boundsOf(shape);
        EXPECT_TRUE(near3(Vector3(b.xmin, b.ymin, b.zmin), Vector3(c.bounds.xmin, c.bounds.ymin, c.bounds.zmin), 1e-6));
        EXPECT_TRUE(near3(Vector3(b.xmax, b.ymax, b.zmax), Vector3(c.bounds.xmax, c.bounds.ymax, c.bounds.zmax), 1e-6));
        EXPECT_TRUE(checksOut(host()));
        EXPECT_EQ(namesInOrder(namingOf(host()), shape), baseNames);
        const auto* modification = element<SolidModification>(id);
        // The modification reports no face of its own: the faces are the host's, moved, which is
        // why their names can stay.
        EXPECT_TRUE(static_cast<const SolidModificationImpl*>(modification->getImpl())->getNewFaces().empty());
        // Undone, the host is the plain block again.
        ASSERT_EQ(manager().undo(), 0);
        EXPECT_TRUE(host()->getModifications().empty());
        EXPECT_TRUE(isSolid(host()->getShape(), 1000.0, 6, 12));
    }
}

TEST_F(MoveRotateMirrorTest, CreateRefusesWhatNoRebuildCouldUse)
{
    const SketchPlane xPlane(Vector3::kZero, Vector3::kXAxis, Vector3::kYAxis);
    const struct {
        const char* name;
        MakeModification make;
        xj::ErrorStatus code;
    } cases[] = {
        {"move NaN", moveBy(Vector3(kNaN, 0, 0)), 30},
        {"move infinite", moveBy(Vector3(0, kInf, 0)), 30},
        {"rotate zero axis", rotateBy(Vector3::kZero, Vector3::kZero, 1), 30},
        {"rotate NaN axis", rotateBy(Vector3::kZero, Vector3(0, 0, kNaN), 1), 30},
        {"rotate NaN centre", rotateBy(Vector3(kNaN, 0, 0), Vector3::kZAxis, 1), 30},
        {"rotate infinite angle", rotateBy(Vector3::kZero, Vector3::kZAxis, kInf), 30},
        {"mirror invalid plane", mirrorIn(SketchPlane::kInvalid), 30},
        {"mirror zero normal", mirrorIn(SketchPlane(Vector3::kZero, Vector3::kZero, Vector3::kXAxis)), 30},
        {"mirror NaN origin", mirrorIn(SketchPlane(Vector3(kNaN, 0, 0), Vector3::kXAxis, Vector3::kYAxis)), 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c.make, c.code);
    }
    inLeaf([&](xjdb::Transaction&) {
        SolidModification* made = nullptr;
        // The host is not open for write here either, but the missing database is what gets
        // reported.
        EXPECT_EQ(moveBy(Vector3::kXAxis)(nullptr, const_cast<Extrusion*>(host()), made), 22);
        EXPECT_EQ(mirrorIn(xPlane)(&db, nullptr, made), 20);
        EXPECT_EQ(made, nullptr);
        // The owner is not open for write: the element leaves its table again.
        const uint32_t next = idCounter() + 1;
        // Both the plane and the database are good, so this call gets as far as claiming the host
        // and fails there.
        EXPECT_EQ(mirrorIn(xPlane)(&db, const_cast<Extrusion*>(host()), made), 223);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(db.getElement(ElementId(next)), nullptr);
    });
}

TEST_F(MoveRotateMirrorTest, RotateStoresAUnitAxisAndTakesDegrees)
{
    ElementId id;
    // The axis has length 10, and the getter below returns the unit vector (0, 0, 1). The angle
    // 0.5 is in radians and comes back unchanged.
    ASSERT_EQ(add(rotateBy(Vector3(1, 2, 3), Vector3(0, 0, 10), 0.5), &id), 0);
    const auto* rotate = element<Rotate>(id);
    EXPECT_EQ(rotate->getAxisDirection(), Vector3::kZAxis);
    EXPECT_EQ(rotate->getCenterPoint(), Vector3(1, 2, 3));
    EXPECT_EQ(rotate->getAngle(), 0.5);
    EXPECT_EQ(std::list<std::string>(rotate->listParameterNames()),
              std::list<std::string>({"CenterX", "CenterY", "CenterZ", "AxisDirectionX", "AxisDirectionY",
                                      "AxisDirectionZ", "Angle"}));

    // Registered after the rotation was made, so the flags it holds come from the edits below
    // alone.
    test::FlagRecorder recorder;
    ASSERT_EQ(db.addReactor(&recorder), 0);
    inLeaf([&](xjdb::Transaction& leaf) {
        Rotate* open = opened(leaf, rotate);
        // The values already stored record nothing.
        EXPECT_EQ(open->setCenterPoint(Vector3(1, 2, 3)), 0);
        // (0, 0, 4) has the direction already stored. It has to be compared after scaling to unit
        // length, or this call would count as a change.
        EXPECT_EQ(open->setAxisDirection(Vector3(0, 0, 4)), 0);
        EXPECT_EQ(open->setAngle(0.5), 0);
        EXPECT_TRUE(open->getImpl()->getDirtyDataPieces().empty());
        // Refused, the axis stays.
        for (const Vector3& bad : {Vector3::kZero, Vector3(kNaN, 0, 1), Vector3(kInf, 0, 0)})
            EXPECT_EQ(open->setAxisDirection(bad), 30);
        EXPECT_EQ(open->setAngle(kNaN), 30);
        EXPECT_EQ(open->setCenterPoint(Vector3(0, kInf, 0)), 30);
        // x and y of the axis are 0, so a z of 0 would leave a zero vector. A single component is
        // checked as part of the whole axis.
        EXPECT_EQ(open->setParameterValue("AxisDirectionZ", *ParameterValue::createDoubleUPtr(0)), 30);
        // 90 would be a good angle, but the parameter takes a double and an integer is not
        // converted.
        EXPECT_EQ(open->setParameterValue("Angle", *ParameterValue::createIntegerUPtr(90)), 30);
        EXPECT_EQ(open->setParameterValue("Angle", *ParameterValue::createDoubleUPtr(kNaN)), 30);
        // A name that is not in the list has its own status, 71, apart from the 30 for a bad
        // value.
        EXPECT_EQ(open->setParameterValue("Radius", *ParameterValue::createDoubleUPtr(1)), 71);
        EXPECT_EQ(open->getAxisDirection(), Vector3::kZAxis);
    });
    // A leaf in which each setter was refused or found nothing to change reports no change of the
    // element.
    EXPECT_EQ(recorder.of(id), 0);

    inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(opened(leaf, rotate)->setParameterValue("Angle", *ParameterValue::createDoubleUPtr(90)), 0);
    });
    // The parameter is in degrees while the getter gives radians: 90 is stored as pi / 2 and read
    // back as exactly 90.
    EXPECT_EQ(rotate->getAngle(), kPi / 2);
    EXPECT_EQ(rotate->getParameterValue("Angle")->asDouble(), 90.0);
    EXPECT_NE(recorder.of(id) & 1, 0);
    // The recorder is a local object, so the database must let go of it before the test ends.
    EXPECT_EQ(db.removeReactor(&recorder), 0);
    // Turned a quarter about (1, 2, z): x 3-20 .. 3, y 1 .. 11.
    const test::Box3 b = test::boundsOf(host()->getShape());
    // About (1, 2) a point (x, y) goes to (3 - y, x + 1): y 0 .. 20 gives x -17 .. 3, and x 0 ..
    // 10 gives y 1 .. 11. The vector just carries three of the bounds into one comparison.
    EXPECT_TRUE(near3(Vector3(b.xmin, b.ymin, b.xmax), Vector3(-17, 1, 3), 1e-6));
    EXPECT_TRUE(checksOut(host()));
}

TEST_F(MoveRotateMirrorTest, MirrorPlaneIsEditedWholeAndHasNoParameters)
{
    const SketchPlane xPlane(Vector3::kZero, Vector3::kXAxis, Vector3::kYAxis);
    ElementId id;
    ASSERT_EQ(add(mirrorIn(xPlane), &id), 0);
    const auto* mirror = element<Mirror>(id);
    // With an empty list, reading a parameter gives null and setting one gives 71, even for a name
    // that a rotation knows.
    EXPECT_TRUE(mirror->listParameterNames().empty());
    EXPECT_EQ(mirror->getParameterValue("Angle"), nullptr);
    inLeaf([&](xjdb::Transaction& leaf) {
        Mirror* open = opened(leaf, mirror);
        EXPECT_EQ(open->setParameterValue("Angle", *ParameterValue::createDoubleUPtr(1)), 71);
        // Setting the plane already stored succeeds without recording a change, so an edit to the
        // same value leaves nothing to undo.
        EXPECT_EQ(open->setPlane(xPlane), 0);
        EXPECT_TRUE(open->getImpl()->getDirtyDataPieces().empty());
        EXPECT_EQ(open->setPlane(SketchPlane::kInvalid), 30);
        EXPECT_EQ(open->setPlane(SketchPlane(Vector3(0, kNaN, 0), Vector3::kXAxis, Vector3::kYAxis)), 30);
        // The plane x = 5: the block is reflected onto x 0 .. 10 again.
        EXPECT_EQ(open->setPlane(SketchPlane(Vector3(5, 0, 0), Vector3::kXAxis, Vector3::kYAxis)), 0);
    });
    // In the plane x = 5 a point x goes to 10 - x, so 0 .. 10 is mapped onto itself.
    const test::Box3 b = test::boundsOf(host()->getShape());
    EXPECT_NEAR(b.xmin, 0, 1e-6);
    EXPECT_NEAR(b.xmax, 10, 1e-6);
    EXPECT_TRUE(checksOut(host()));
    // This takes back the leaf with the new plane but not the mirror: the plane passes through the
    // origin again and the block is back at x -10 .. 0.
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_TRUE(near3(mirror->getPlane().getOrigin(), Vector3::kZero));
    EXPECT_NEAR(test::boundsOf(host()->getShape()).xmin, -10, 1e-6);
}

TEST_F(MoveRotateMirrorTest, AStoredMirrorPlaneIsReadBackOrthogonal)
{
    // The element's id and flags, the owner, then origin, normal and an x
    // direction leaning 45 degrees towards the normal.
    xjdb::MemoryFiler filer;
    // Written by hand because create and setPlane are not the way to get such a plane stored. The
    // order must be the one xjIn reads, as the filer holds bare values without names.
    filer << ElementId(2000) << static_cast<uint16_t>(0) << ElementId();
    for (double v : {1.0, 2.0, 3.0, 0.0, 0.0, 2.0, 1.0, 0.0, 1.0})
        filer << v;
    filer.rewind();
    // Made by its class name and never put in a database, so the test owns the object and has to
    // delete it.
    auto* read = Mirror::cast(xjrx::newObject("xj3d::Mirror"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->xjIn(filer), 0);
    EXPECT_TRUE(near3(read->getPlane().getOrigin(), Vector3(1, 2, 3)));
    // The stored normal (0, 0, 2) is scaled to unit length. The x direction (1, 0, 1) then loses
    // its part along the normal, (0, 0, 1), and leaves (1, 0, 0).
    EXPECT_TRUE(near3(read->getPlane().getNormal(), Vector3::kZAxis));
    EXPECT_TRUE(near3(read->getPlane().getXDir(), Vector3::kXAxis));
    xjrx::deleteObject(read);
}

TEST_F(MoveRotateMirrorTest, FieldProtocolAndRecords)
{
    ElementId moveId;
    ElementId rotateId;
    ElementId mirrorId;
    ASSERT_EQ(add(moveBy(Vector3(1, 2, 3)), &moveId), 0);
    ASSERT_EQ(add(rotateBy(Vector3(4, 5, 6), Vector3::kYAxis, 0.25), &rotateId), 0);
    ASSERT_EQ(add(mirrorIn(SketchPlane(Vector3(7, 8, 9), Vector3::kYAxis, Vector3::kXAxis)), &mirrorId), 0);
    // The host lists its modifications in the order they were made.
    EXPECT_EQ(host()->getModifications(), std::vector<ElementId>({moveId, rotateId, mirrorId}));
    // Each wrong value has a type other than the field's own. For the angle it is an int, since
    // std::any does not turn an int into a double when it is read.
    const struct {
        ElementId id;
        const char* key;
        std::any wrong;
    } cases[] = {{moveId, "_vector", std::any(1.0)},
                 {rotateId, "_angle", std::any(1)},
                 {rotateId, "_axisDir", std::any(1.0)},
                 {mirrorId, "_plane", std::any(Vector3::kZero)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto* impl = db.getElement(c.id)->getImpl();
        std::any value;
        impl->getFieldValue(c.key, value);
        EXPECT_TRUE(value.has_value());
        // The mismatch surfaces as an exception. The records read further down still hold the
        // first values, so the failed call changed nothing.
        EXPECT_THROW(impl->setFieldValue(c.key, c.wrong), std::bad_any_cast);
        impl->getFieldValue("_ownerId", value);
        EXPECT_EQ(std::any_cast<ElementId>(value), hostId);
    }
    // Every value of the three records, in their order.
    xjdb::MemoryFiler filer;
    // The three records lie one after another with nothing between them. A value too many or too
    // few in one of them would shift the reading of the next, and its id would no longer match.
    for (const ElementId& id : {moveId, rotateId, mirrorId})
        ASSERT_EQ(db.getElement(id)->getImpl()->xjOut(filer), 0);
    filer.rewind();
    std::vector<double> numbers;
    for (const ElementId& id : {moveId, rotateId, mirrorId}) {
        ElementId readId;
        uint16_t flags = 0;
        ElementId owner;
        filer >> readId >> flags >> owner;
        EXPECT_EQ(readId, id);
        EXPECT_EQ(owner, hostId);
        if (id == moveId) {
            Vector3 v;
            filer >> v;
            EXPECT_EQ(v, Vector3(1, 2, 3));
        } else if (id == rotateId) {
            Vector3 center;
            Vector3 axis;
            double angle = 0;
            filer >> center >> axis >> angle;
            EXPECT_EQ(center, Vector3(4, 5, 6));
            EXPECT_EQ(axis, Vector3::kYAxis);
            EXPECT_EQ(angle, 0.25);
        } else {
            // The plane is read as nine plain numbers, so the order is checked as well: origin (7,
            // 8, 9), normal (0, 1, 0), x direction (1, 0, 0).
            for (int i = 0; i < 9; ++i) {
                double v = 0;
                filer >> v;
                numbers.push_back(v);
            }
        }
    }
    EXPECT_EQ(numbers, std::vector<double>({7, 8, 9, 0, 1, 0, 1, 0, 0}));
}

}  // namespace
}  // namespace xj3d
