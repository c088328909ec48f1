// Sweeps of a profile sketch along a path sketch: their solids and names,
// the checks of path and profile, ownership, cuts and documents.

#include <xj3d/Box.h>
#include <xj3d/CurveImpl.h>
#include <xj3d/Helix.h>
#include <xj3d/PatternImpl.h>
#include <xj3d/Sweep.h>
#include <xj3d/SweepImpl.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>

#include <any>
#include <cmath>
#include <functional>

#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using orvextest::countOf;
using orvextest::isSolid;
using orvextest::volumeOf;
using test::kPi;
using xjdb::ElementId;
using xjge::Vector3;

// A plane whose normal is (0, 1, 0): its y axis is (0, 0, -1), so the line
// from (0, 0) to (0, -10) runs up the world Z axis from the origin.
const SketchPlane kSidePlane(Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0));

// Tests draw with sketches() or upZ(), which record the two sketch ids, then call sweep(), which
// opens those sketches and records the id of the result for swept(). Drawing has to come first,
// and each call of sketches() replaces the ids of the pair before.
class SweepTest : public test::SolidTest {
protected:
    using Draw = std::function<void(xjdb::Transaction&, Sketch*)>;

    // A path sketch and a profile sketch drawn in one leaf; their ids.
    void sketches(const SketchPlane& pathPlane, const Draw& drawPath, const SketchPlane& profilePlane,
                  const Draw& drawProfile)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* path = newSketch(leaf, pathPlane);
            drawPath(leaf, path);
            pathId = path->getId();
            Sketch* profile = newSketch(leaf, profilePlane);
            drawProfile(leaf, profile);
            profileId = profile->getId();
        });
    }

    // Sweeps the sketches last drawn and returns the status of the create call. The new sweep is
    // added to the database and sweepId changed only on status 0, so after a refusal sweepId still
    // names the earlier sweep. The target counts only for a cut, and a null id there means a cut
    // without a target.
    xj::ErrorStatus sweep(const ElementId& target = ElementId(), bool cut = false)
    {
        xj::ErrorStatus status = 0;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sweep* made = nullptr;
            Sketch* path = opened<Sketch>(leaf, pathId);
            Sketch* profile = opened<Sketch>(leaf, profileId);
            status = cut ? Sweep::createCut(&db, path, profile, target.isNull() ? nullptr : opened<Solid>(leaf, target),
                                            made)
                         : Sweep::create(&db, path, profile, made);
            if (status == 0) {
                EXPECT_EQ(leaf.addElement(made), 0);
                sweepId = made->getId();
            }
        });
        return status;
    }

    // The usual case: a 10-long line up Z, and the profile on the XY plane.
    void upZ(const Draw& drawProfile)
    {
        // The path starts at the origin, in the profile's own plane, and ends at z = 10. Tests
        // rely on this when they look for the caps at those two heights.
        sketches(
            kSidePlane, [&](xjdb::Transaction& leaf, Sketch* s) { addLine(leaf, s, 0, 0, 0, -10); }, SketchPlane(),
            drawProfile);
    }

    // Looks the sweep up by id on each call, so a test sees its present state after an edit, an
    // undo or an erase.
    const Sweep* swept() const { return element<Sweep>(sweepId); }

    // The ids outlive the leaf in which the elements were opened; pointers from a leaf are not
    // kept.
    ElementId pathId, profileId, sweepId;
};

TEST_F(SweepTest, ACircleAlongALineIsACylinder)
{
    upZ([&](xjdb::Transaction& leaf, Sketch* s) { addCircle(leaf, s, 0, 0, 1); });
    ASSERT_EQ(sweep(), 0);
    EXPECT_EQ(errorOf(sweepId), 0u);
    // Three faces are the side and two caps; three edges are the two cap circles and the seam of
    // the side.
    EXPECT_TRUE(isSolid(swept()->getShape(), kPi * 10, 3, 3));
    EXPECT_TRUE(test::checksOut(swept()));
    const test::Box3 b = test::boundsOf(swept()->getShape());
    EXPECT_NEAR(b.zmin, 0, 1e-6);
    EXPECT_NEAR(b.zmax, 10, 1e-6);
    EXPECT_EQ(swept()->getPath(), pathId);
    EXPECT_EQ(swept()->getProfile(), profileId);
    // A sweep takes ownership of both sketches, and lists them as children with the path first.
    EXPECT_EQ(element<Sketch>(pathId)->getOwner(), sweepId);
    EXPECT_EQ(element<Sketch>(profileId)->getOwner(), sweepId);
    EXPECT_EQ(swept()->getChildren(), (std::vector<ElementId>{pathId, profileId}));
    // Unseparated caps: [F] where the path starts, [F, F] where it ends.
    const TopoNaming& naming = test::namingOf(swept());
    EXPECT_EQ(naming.getName(test::subShapeAt(swept()->getShape(), TopAbs_FACE, gp_Pnt(0, 0, 0))),
              (TopoName{sweepId.value()}));
    EXPECT_EQ(naming.getName(test::subShapeAt(swept()->getShape(), TopAbs_FACE, gp_Pnt(0, 0, 10))),
              (TopoName{sweepId.value(), sweepId.value()}));
}

TEST_F(SweepTest, AHoleInTheProfileRunsThroughTheWholeSolid)
{
    upZ([&](xjdb::Transaction& leaf, Sketch* s) {
        addCircle(leaf, s, 0, 0, 2);
        addCircle(leaf, s, 0, 0, 1);
    });
    ASSERT_EQ(sweep(), 0);
    EXPECT_EQ(errorOf(sweepId), 0u);
    // The ring has area pi * (4 - 1). The faces are the outer wall, the inner wall and two
    // ring-shaped caps; the edges are four circles and two seams.
    EXPECT_TRUE(isSolid(swept()->getShape(), kPi * 3 * 10, 4, 6));
    EXPECT_EQ(countOf(swept()->getShape(), TopAbs_SOLID), 1);
    EXPECT_TRUE(test::checksOut(swept()));
}

TEST_F(SweepTest, SeparateRegionsAreSeparateSolidsWithTheirOwnCapNames)
{
    // The circles' ids are kept because, with more than one region, they become the last part of
    // the cap names.
    ElementId first, second;
    upZ([&](xjdb::Transaction& leaf, Sketch* s) {
        first = addCircle(leaf, s, 0, 0, 1)->getId();
        second = addCircle(leaf, s, 5, 0, 1)->getId();
    });
    ASSERT_EQ(sweep(), 0);
    const TopoDS_Shape shape = swept()->getShape();
    EXPECT_EQ(shape.ShapeType(), TopAbs_COMPOUND);
    EXPECT_EQ(countOf(shape, TopAbs_SOLID), 2);
    // Volume and counts are totals over the compound: two cylinders of three faces and three edges
    // each.
    EXPECT_TRUE(isSolid(shape, 2 * kPi * 10, 6, 6));
    EXPECT_TRUE(test::checksOut(swept()));
    const TopoNaming& naming = test::namingOf(swept());
    const uint32_t f = sweepId.value();
    // The circles are centred at x = 0 and x = 5, so a point at z = 0 or z = 10 on each axis picks
    // out one cap. The start cap is named [F, circle] and the end cap [F, F, circle].
    for (const auto& [id, x] : {std::pair{first, 0.0}, std::pair{second, 5.0}}) {
        EXPECT_EQ(naming.getName(test::subShapeAt(shape, TopAbs_FACE, gp_Pnt(x, 0, 0))), (TopoName{f, id.value()}));
        EXPECT_EQ(naming.getName(test::subShapeAt(shape, TopAbs_FACE, gp_Pnt(x, 0, 10))), (TopoName{f, f, id.value()}));
    }
}

// These faults do not stop create: it returns 0, and the error appears on the sweep itself, which
// then has a null shape.
TEST_F(SweepTest, PathAndProfileAreCheckedAtRebuild)
{
    const auto circle = [&](xjdb::Transaction& leaf, Sketch* s) { addCircle(leaf, s, 0, 0, 1); };
    const auto line = [&](xjdb::Transaction& leaf, Sketch* s) { addLine(leaf, s, 0, 0, 10, 0); };
    // Sine of 60 degrees. With it the normal (0, s60, -0.5) has a dot product of -0.5 with the
    // profile's normal (0, 0, 1), which is the 120 degrees of the third case.
    const double s60 = std::sqrt(3.0) / 2;
    const struct {
        const char* name;
        SketchPlane pathPlane;
        Draw drawPath;
        unsigned int error;
    } cases[] = {
        {"path plane with the profile's normal", SketchPlane(), line, 1310},
        {"path plane with the opposite normal", SketchPlane(Vector3(0, 0, 5), Vector3(0, 0, -1), Vector3(1, 0, 0)),
         line, 1310},
        {"path plane at 120 degrees", SketchPlane(Vector3(0, 0, 0), Vector3(0, s60, -0.5), Vector3(1, 0, 0)), line,
         1310},
        {"empty path", kSidePlane, [](xjdb::Transaction&, Sketch*) {}, 1162},
        // The path analysis's own code.
        {"path of two chains", kSidePlane,
         [&](xjdb::Transaction& leaf, Sketch* s) {
             // The two lines run parallel, 5 apart, and share no end point, so they cannot be
             // joined into one path.
             addLine(leaf, s, 0, 0, 0, -10);
             addLine(leaf, s, 5, 0, 5, -10);
         },
         1163},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a fresh pair of sketches, since the sweep of the case before owns the
        // pair it was made from.
        sketches(c.pathPlane, c.drawPath, SketchPlane(), circle);
        ASSERT_EQ(sweep(), 0);
        EXPECT_EQ(errorOf(sweepId), c.error);
        EXPECT_TRUE(swept()->getShape().IsNull());
    }

    // A profile that is no sketch with a valid plane.
    upZ(circle);
    // Starts from a sweep of a good path and profile, so that the swapped profile below is the
    // only thing wrong with it.
    ASSERT_EQ(sweep(), 0);
    const ElementId boxId = extrudedRectangle(20, 20, 1, 1, 1);
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* impl = static_cast<SweepImpl*>(opened<Sweep>(leaf, sweepId)->getImpl());
        // Writes the id of an extrusion straight into the field. Taking the path off and putting
        // the same one back then leaves the path as it was, and the error that follows comes from
        // the profile.
        impl->setFieldValue("_profileId", std::any(boxId));
        EXPECT_EQ(impl->setPathId(ElementId()), 0);
        EXPECT_EQ(impl->setPathId(pathId), 0);
    });
    EXPECT_EQ(errorOf(sweepId), 1201u);
    EXPECT_TRUE(swept()->getShape().IsNull());
}

// Uses the sketch fixture with a helix as path: SetUp fills helixId and profileId and leaves
// pathId null. Tests here must therefore call sweepAlongHelix(), not sweep(), which would look for
// a path sketch.
class HelixSweepTest : public SweepTest {
protected:
    // A helix of radius 5, pitch 10 and two turns about +Z, and a profile
    // sketch whose plane is normal to the helix where it starts, holding a
    // circle of radius 1 about that start.
    void SetUp() override
    {
        // The helix gets a leaf of its own because the profile's plane is worked out from the
        // finished edge.
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* axis = newSketch(leaf);
            addCircle(leaf, axis, 0, 0, 5);
            Helix* helix = nullptr;
            helixId = added(leaf, Helix::create(&db, axis, 10, 2, 0, helix), helix)->getId();
        });
        const TopoDS_Edge& edge = static_cast<const CurveImpl*>(element<Helix>(helixId)->getImpl())->getEdge();
        ASSERT_FALSE(edge.IsNull());
        // The adaptor can evaluate an edge that has only a curve on a surface, which is how the
        // helix stores its edge.
        const BRepAdaptor_Curve curve(edge);
        gp_Pnt start;
        gp_Vec tangent;
        curve.D1(curve.FirstParameter(), start, tangent);
        const Vector3 normal(tangent.X(), tangent.Y(), tangent.Z());
        // The cross product with Z is perpendicular to the tangent, so it lies in the profile
        // plane and can serve as its x direction. It cannot be zero: the helix climbs 10 per turn
        // while going about 31.4 round, so its tangent is never vertical.
        const Vector3 across = normal.cross(Vector3(0, 0, 1)).normalized();
        inLeaf([&](xjdb::Transaction& leaf) {
            // The plane's origin is the start point of the helix, which puts a circle drawn at (0,
            // 0) right on the curve.
            Sketch* profile = newSketch(leaf, SketchPlane(Vector3(start.X(), start.Y(), start.Z()), normal, across));
            addCircle(leaf, profile, 0, 0, 1);
            profileId = profile->getId();
        });
    }

    // The counterpart of sweep() for a helix path; here too sweepId changes only if create returns
    // 0.
    xj::ErrorStatus sweepAlongHelix()
    {
        xj::ErrorStatus status = 0;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sweep* made = nullptr;
            status = Sweep::create(&db, opened<Helix>(leaf, helixId), opened<Sketch>(leaf, profileId), made);
            if (status == 0) {
                EXPECT_EQ(leaf.addElement(made), 0);
                sweepId = made->getId();
            }
        });
        return status;
    }

    ElementId helixId;
};

TEST_F(HelixSweepTest, ACircleAlongAHelixIsACoil)
{
    ASSERT_EQ(sweepAlongHelix(), 0);
    EXPECT_EQ(errorOf(sweepId), 0u);
    // A helix used as a path is owned by the sweep just as a path sketch is.
    EXPECT_EQ(element<Helix>(helixId)->getOwner(), sweepId);
    const TopoDS_Shape shape = swept()->getShape();
    ASSERT_FALSE(shape.IsNull());
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    // pi r^2 times the helix length, 2 * sqrt((2 pi 5)^2 + 10^2) = 65.94.
    const double length = 2 * std::sqrt(std::pow(2 * kPi * 5, 2) + 100);
    // A section that stays normal to the path and centred on it sweeps out its area times the
    // path's length, here pi * 65.94. The turns lie 10 apart and the tube is 2 thick, so it does
    // not run into itself. The plain number on the next line checks the formula as well.
    EXPECT_NEAR(volumeOf(shape), kPi * length, 0.05);
    EXPECT_NEAR(volumeOf(shape), 207.15, 0.05);
    // One side face runs through both turns; the other two are the caps.
    EXPECT_EQ(countOf(shape, TopAbs_FACE), 3);
    EXPECT_TRUE(test::checksOut(swept()));
    // The helix keeps its own edge as it was: only a copy got the 3-D curve.
    const TopoDS_Edge& edge = static_cast<const CurveImpl*>(element<Helix>(helixId)->getImpl())->getEdge();
    double first = 0;
    double last = 0;
    // A null curve means the edge has no 3-D curve of its own. The sweep must not add one to the
    // helix's stored edge.
    EXPECT_TRUE(BRep_Tool::Curve(edge, first, last).IsNull());

    // A helix without an edge gives the sweep nothing to follow.
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* helix = opened<Helix>(leaf, helixId);
        // Clears the edge behind the helix's back, then takes the path off and sets it again, so
        // that the sweep is worked out anew against a helix with nothing to follow.
        helix->getImpl()->setFieldValue("_edge", std::any(TopoDS_Edge()));
        auto* impl = static_cast<SweepImpl*>(opened<Sweep>(leaf, sweepId)->getImpl());
        EXPECT_EQ(impl->setPathId(ElementId()), 0);
        EXPECT_EQ(impl->setPathId(helixId), 0);
    });
    EXPECT_EQ(errorOf(sweepId), 1100u);
    EXPECT_TRUE(swept()->getShape().IsNull());
}

TEST_F(HelixSweepTest, ErasingTheHelixErasesTheSweepAndAFailedCreateFreesIt)
{
    // An extrusion takes this sketch first, so it is no longer free to be a profile.
    const ElementId ownedId = rectangleSketch(2, 2);
    extrusionOf(ownedId, 1);
    inLeaf([&](xjdb::Transaction& leaf) {
        Sweep* made = nullptr;
        EXPECT_EQ(Sweep::create(&db, opened<Helix>(leaf, helixId), opened<Sketch>(leaf, ownedId), made), 30);
        EXPECT_EQ(made, nullptr);
    });
    // The refused create must leave the helix without an owner; the next line uses the same helix
    // for a sweep that has to succeed.
    EXPECT_TRUE(element<Helix>(helixId)->getOwner().isNull());
    ASSERT_EQ(sweepAlongHelix(), 0);
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(helixId)->erase(true), 0); });
    // The erased sweep can still be looked up by id, and its link to the helix is null.
    EXPECT_TRUE(swept()->isErased());
    EXPECT_TRUE(swept()->getPath().isNull());
}

TEST_F(SweepTest, CreateRefusesAndLeavesNothingBehind)
{
    upZ([&](xjdb::Transaction& leaf, Sketch* s) { addCircle(leaf, s, 0, 0, 1); });
    const ElementId ownedId = rectangleSketch(2, 2);
    extrusionOf(ownedId, 1);
    // Read after all the setup, so that the loop at the end looks only at ids handed out during
    // the refused calls.
    const uint32_t before = idCounter();
    inLeaf([&](xjdb::Transaction& leaf) {
        Sweep* made = nullptr;
        Sketch* path = opened<Sketch>(leaf, pathId);
        Sketch* profile = opened<Sketch>(leaf, profileId);
        // The codes tell the refusals apart: 22 for a null database, 20 for a null path or
        // profile, and 30 for a sketch that cannot be taken, be it the path given twice or one
        // with an owner.
        EXPECT_EQ(Sweep::create(nullptr, path, profile, made), 22);
        // The cast chooses the sketch form of create, which also accepts a helix as path.
        EXPECT_EQ(Sweep::create(&db, static_cast<Sketch*>(nullptr), profile, made), 20);
        EXPECT_EQ(Sweep::create(&db, path, nullptr, made), 20);
        EXPECT_EQ(Sweep::create(&db, path, path, made), 30);
        // The profile already belongs to an extrusion: the path, taken
        // first, is given back.
        EXPECT_EQ(Sweep::create(&db, path, opened<Sketch>(leaf, ownedId), made), 30);
        EXPECT_EQ(Sweep::createCut(&db, path, opened<Sketch>(leaf, ownedId), nullptr, made), 30);
        EXPECT_EQ(made, nullptr);
        EXPECT_TRUE(path->getOwner().isNull());
    });
    // Refused calls may use up ids, but none of those ids may lead to an element.
    for (uint32_t value = before + 1; value <= idCounter(); ++value)
        EXPECT_EQ(db.getElement(ElementId(value, 22)), nullptr);
    EXPECT_TRUE(element<Sketch>(pathId)->getOwner().isNull());
}

TEST_F(SweepTest, ACutWithATargetIsCutFromIt)
{
    // The block spans -5 to 5 in x and y and 0 to 8 in z, so the path leaves it at the top.
    const ElementId blockId = extrudedRectangle(-5, -5, 10, 10, 8);
    upZ([&](xjdb::Transaction& leaf, Sketch* s) { addCircle(leaf, s, 0, 0, 1); });
    ASSERT_EQ(sweep(blockId, true), 0);
    EXPECT_TRUE(swept()->isCut());
    // Unlike a free-standing sweep, the cut belongs to its target, and the result is read from the
    // block's shape.
    EXPECT_EQ(swept()->getOwner(), blockId);
    EXPECT_EQ(errorOf(blockId), 0u);
    // Only 8 of the tool's 10 units lie in the block, hence pi * 8. The hole adds one wall to the
    // six faces, and two circles and a seam to the twelve edges.
    EXPECT_TRUE(isSolid(element<Solid>(blockId)->getShape(), 800 - kPi * 8, 7, 15));
    EXPECT_TRUE(test::checksOut(element<Solid>(blockId)));
    // A tool of a sweep's host may be patterned like a tool of an extrusion.
    EXPECT_TRUE(PatternImpl::isValidSource(swept()));
}

TEST_F(SweepTest, ErasingTheProfileErasesTheSweep)
{
    upZ([&](xjdb::Transaction& leaf, Sketch* s) { addCircle(leaf, s, 0, 0, 1); });
    ASSERT_EQ(sweep(), 0);
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(profileId)->erase(true), 0); });
    EXPECT_TRUE(swept()->isErased());
    EXPECT_TRUE(swept()->getProfile().isNull());
    // One undo must bring back the sweep, its link to the profile and its shape together, since
    // one leaf erased them all.
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_FALSE(swept()->isErased());
    EXPECT_EQ(swept()->getProfile(), profileId);
    EXPECT_TRUE(isSolid(swept()->getShape(), kPi * 10, 3, 3));
}

TEST_F(SweepTest, ProfileEditsRebuildAndUndoRestoresNames)
{
    ElementId circleId;
    upZ([&](xjdb::Transaction& leaf, Sketch* s) { circleId = addCircle(leaf, s, 0, 0, 1)->getId(); });
    ASSERT_EQ(sweep(), 0);
    // Names are listed in the order of the shape's own parts, so the comparisons below demand the
    // same names in the same places, not just the same set.
    const std::vector<TopoName> names = test::namesInOrder(test::namingOf(swept()), swept()->getShape());
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened<SketchCircle>(leaf, circleId)->setRadius(2), 0); });
    // Radius 2 makes the area four times as large while the counts stay at three faces and three
    // edges, so the names can be compared one to one.
    EXPECT_TRUE(isSolid(swept()->getShape(), kPi * 4 * 10, 3, 3));
    EXPECT_EQ(test::namesInOrder(test::namingOf(swept()), swept()->getShape()), names);
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_TRUE(isSolid(swept()->getShape(), kPi * 10, 3, 3));
    EXPECT_EQ(test::namesInOrder(test::namingOf(swept()), swept()->getShape()), names);
}

TEST_F(SweepTest, RoundTripKeepsPathProfileNamesAndVolume)
{
    upZ([&](xjdb::Transaction& leaf, Sketch* s) {
        addCircle(leaf, s, 0, 0, 2);
        addCircle(leaf, s, 0, 0, 1);
    });
    ASSERT_EQ(sweep(), 0);
    test::TempDocument file("sweep");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    // Reading the document must leave no element with an error.
    EXPECT_TRUE(xjdb::DatabaseImpl::of(&reopened)->getTransactionManager()->getElementErrors().empty());
    // Ids survive the round trip, so the id from the first database finds the sweep in the second.
    const Sweep* after = Sweep::cast(reopened.getElement(sweepId));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getPath(), pathId);
    EXPECT_EQ(after->getProfile(), profileId);
    EXPECT_TRUE(isSolid(after->getShape(), kPi * 3 * 10, 4, 6));
    EXPECT_EQ(test::namesInOrder(test::namingOf(after), after->getShape()),
              test::namesInOrder(test::namingOf(swept()), swept()->getShape()));
    test::TempDocument again("sweep_again");
    ASSERT_EQ(reopened.xjOut(again.wide()), 0);
    // Saving what was read must give the same bytes, which also covers data that the checks above
    // do not look at.
    EXPECT_EQ(again.read(), file.read());
}

}  // namespace
}  // namespace xj3d
