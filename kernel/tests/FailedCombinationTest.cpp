// A pattern copy whose boolean Open CASCADE refuses: the host goes on with
// the shape it had and with every name it had, so the modifications after
// the pattern still find their faces and edges.

#include <xj3d/Fillet.h>
#include <xj3d/Pattern.h>
#include <xj3d/PatternImpl.h>
#include <xj3d/Torus.h>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <vector>

#include "PatternCombination.h"
#include "SolidTestSupport.h"

#include <orvextest/PatternFamily.h>

namespace xj3d {
namespace {

using test::checksOut;
using test::countOf;
using test::namingOf;
using test::volumeOf;
using xjdb::ElementId;

// Copies of the source moved along x by the given offsets, as a linear
// pattern places them; the copy at `refused` is swapped for a square face
// lying where the copy would stand, which no fuse or cut of a solid takes.
class RefusedCopyPatternImpl : public PatternImpl {
public:
    std::vector<double> offsets;
    size_t refused = 0;

protected:
    ShapeResult makeInstances(const TopoDS_Shape& input, TopoNaming& naming, const TopoDS_Shape& source,
                              const TopoNaming& sourceNaming, bool cut) override
    {
        ShapeResult accumulated{true, input};
        bool own = false;
        for (size_t i = 0; i < offsets.size(); ++i) {
            const uint32_t instance = static_cast<uint32_t>(i) + 2;
            ShapeResult result;
            if (i == refused) {
                const gp_Pln plane(gp_Pnt(5 + offsets[i], 10, 7.5), gp::DZ());
                const TopoDS_Shape face = BRepBuilderAPI_MakeFace(plane, -2, 2, -2, 2).Shape();
                TopoNaming faceNaming;
                faceNaming.nameByEnumeration(face, getId().value() + instance);
                result = combineInstances(accumulated.shape, naming, face, faceNaming, cut, own);
            } else {
                gp_Trsf move;
                move.SetTranslation(gp_Vec(offsets[i], 0, 0));
                result = addInstance(accumulated.shape, naming, source, sourceNaming, move,
                                     {getId().value(), instance}, cut, own);
            }
            own = own || result.success;
            accumulated.shape = result.shape;
            accumulated.success = accumulated.success && result.success;
        }
        return accumulated;
    }
};

class RefusedCopyPattern : public Pattern {
    XJRX_INLINE_CLASS(RefusedCopyPattern, Pattern, "xj3dtest::RefusedCopyPattern")

public:
    RefusedCopyPattern() : Pattern(new RefusedCopyPatternImpl) {}
    static RefusedCopyPattern* create(xjdb::Database* database)
    {
        auto* made = new RefusedCopyPattern();
        EXPECT_EQ(made->initForCreate(database), 0);
        return made;
    }
    RefusedCopyPatternImpl* impl() const { return static_cast<RefusedCopyPatternImpl*>(getImpl()); }
};

bool isInside(const TopoDS_Shape& shape, double x, double y, double z)
{
    BRepClass3d_SolidClassifier classifier(shape, gp_Pnt(x, y, z), 1e-7);
    return classifier.State() == TopAbs_IN;
}

class FailedCombinationTest : public test::SolidTest {
protected:
    const Solid* host() const { return element<Solid>(hostId); }

    // The plate (0, 0)-(100, 20), 5 thick, with a boss of radius 2 at
    // (5, 10) standing 5 on its top, fused (or, cut, a hole through it).
    void makePlate(bool cut)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            addRectangle(leaf, sketch, 0, 0, 100, 20);
            hostId = extrude(leaf, sketch, 5)->getId();
            Sketch* circle = newSketch(leaf, SketchPlane(xjge::Vector3(0, 0, 5), xjge::Vector3::kZAxis,
                                                         xjge::Vector3::kXAxis));
            addCircle(leaf, circle, 5, 10, 2);
            Solid* solid = opened(leaf, host());
            if (cut) {
                Extrusion* hole = nullptr;
                sourceId = added(leaf, Extrusion::createCut(&db, circle, -5, solid, hole), hole)->getId();
            } else {
                Extrusion* boss = extrude(leaf, circle, 5);
                EXPECT_EQ(solid->addModification(boss), 0);
                sourceId = boss->getId();
            }
        });
    }

    void addPattern(const std::vector<double>& offsets, size_t refused)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            RefusedCopyPattern* pattern = RefusedCopyPattern::create(&db);
            pattern->impl()->offsets = offsets;
            pattern->impl()->refused = refused;
            EXPECT_EQ(pattern->impl()->setSource(element<Solid>(sourceId)), 0);
            EXPECT_EQ(opened(leaf, host())->addModification(pattern), 0);
            EXPECT_EQ(leaf.addElement(pattern), 0);
            patternId = pattern->getId();
        });
    }

    // 0-based index of the host's edge whose centre lies at (x, y, z).
    uint32_t edgeAt(double x, double y, double z) const
    {
        const TopoDS_Shape shape = host()->getShape();
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(shape, TopAbs_EDGE, edges);
        return static_cast<uint32_t>(edges.FindIndex(test::subShapeAt(shape, TopAbs_EDGE, gp_Pnt(x, y, z))) - 1);
    }

    ElementId hostId;
    ElementId sourceId;
    ElementId patternId;
};

struct RefusedCase {
    const char* what;
    bool cut;
    std::vector<double> offsets;
    size_t refused;
};

TEST_F(FailedCombinationTest, ARefusedCopyLeavesTheHostNamedForTheFilletAfterIt)
{
    // The refused copy first meets the host's stored shape; after a copy
    // that went in, it meets the shape the pattern made itself.
    const RefusedCase cases[] = {
        {"fused, refused first", false, {20, 40}, 0},
        {"fused, refused after a copy", false, {20, 40}, 1},
        {"cut, refused first", true, {20, 40}, 0},
        {"cut, refused after a copy", true, {20, 40}, 1},
        {"every copy refused", false, {20}, 0},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        makePlate(c.cut);
        const double withSource = volumeOf(host()->getShape());
        addPattern(c.offsets, c.refused);
        EXPECT_EQ(errorOf(patternId), 1100u);

        // The copies that went in are there, the refused one is not, and
        // every face and edge of the host's shape is named once.
        const TopoDS_Shape patterned = host()->getShape();
        ASSERT_TRUE(BRepCheck_Analyzer(patterned).IsValid());
        const double copy = 3.14159265358979 * 4 * 5;
        const double copies = static_cast<double>(c.offsets.size() - 1);
        EXPECT_NEAR(volumeOf(patterned), withSource + (c.cut ? -copy : copy) * copies, 1e-6 * withSource);
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            const double z = c.cut ? 2.5 : 7.5;
            const bool solidThere = isInside(patterned, 5 + c.offsets[i], 10, z);
            EXPECT_EQ(solidThere, c.cut == (i == c.refused)) << "copy at " << c.offsets[i];
        }
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(patterned, TopAbs_FACE, faces);
        for (int i = 1; i <= faces.Extent(); ++i)
            EXPECT_TRUE(namingOf(host()).hasName(faces(i))) << "face " << i;
        EXPECT_TRUE(checksOut(host()));

        // A fillet on a corner of the plate, made after the pattern, applies
        // as Open CASCADE's own fillet of that edge does.
        BRepFilletAPI_MakeFillet raw(patterned);
        raw.Add(1.0, TopoDS::Edge(test::subShapeAt(patterned, TopAbs_EDGE, gp_Pnt(0, 0, 2.5))));
        raw.Build();
        ASSERT_TRUE(raw.IsDone());
        ElementId filletId;
        inLeaf([&](xjdb::Transaction& leaf) {
            Fillet* fillet = nullptr;
            filletId = added(leaf, Fillet::create(&db, opened(leaf, host()), {}, {edgeAt(0, 0, 2.5)}, 1.0, fillet),
                             fillet)
                           ->getId();
        });
        EXPECT_EQ(errorOf(filletId), 0u);
        const TopoDS_Shape filleted = host()->getShape();
        ASSERT_FALSE(filleted.IsNull());
        EXPECT_TRUE(BRepCheck_Analyzer(filleted).IsValid());
        EXPECT_NEAR(volumeOf(filleted), volumeOf(raw.Shape()), 1e-6 * withSource);
        EXPECT_LT(volumeOf(filleted), volumeOf(patterned) - 0.1);
        EXPECT_EQ(countOf(filleted, TopAbs_FACE), countOf(raw.Shape(), TopAbs_FACE));
        EXPECT_TRUE(checksOut(host()));
    }
}

// A boss or cut made after a pattern whose boolean with the host leaves an
// unsound solid (a face bounded the wrong way round) is a failed
// combination: 1100 and the host's shape before it, or a sound result. A
// cut through the whole host leaves nothing, and is right.
TEST_F(FailedCombinationTest, AToolThatLeavesAnUnsoundSolidFails)
{
    // A tool on the host's top (z = 5): a boss up from it or a cut down.
    struct Tool {
        std::vector<xjge::Vector2> outline;
        bool cut;
        double depth;
        double volume;  // what it adds or takes away on its own
    };
    // Pockets 1.5 x 3, 2 deep, on a plate 9 x 5, a row of 2 along x spaced
    // 1.5000004 (a gap of 4e-7): 9 x 5 x 5 less 2 x 1.5 x 3 x 2.
    const orvextest::PatternFamily pockets{"pockets", false, 9, 5, false, 1, 1, 2.5, 4, true, 2, 2, 1.5000004, 1, 0};
    const double plate = 9 * 5 * 5 - 2 * 1.5 * 3 * 2;
    // A boss 2 high over both pockets.
    const Tool over{{{1.375, 1.75}, {4.1500004, 1.75}, {4.1500004, 3.25}, {1.375, 3.25}},
                    false,
                    2,
                    (4.1500004 - 1.375) * 1.5 * 2};
    // A boss 1 high beside them, on the plate's right end.
    const Tool beside{{{6, 1}, {8, 1}, {8, 4}, {6, 4}}, false, 1, 2 * 3 * 1};
    // A cut through all of the plate.
    const Tool through{{{-1, -1}, {10, -1}, {10, 6}, {-1, 6}}, true, 6, -plate};
    const struct {
        const char* what;
        std::vector<Tool> tools;  // made in this order; the last is looked at
        bool empty;               // the last leaves nothing, and is right
    } cases[] = {
        {"a boss over pockets a hair apart", {over}, false},
        // The boss meets the shape the boss before it made: the boolean
        // works on that shape in place.
        {"the same boss after another", {beside, over}, false},
        {"a cut through the whole plate", {through}, true},
    };
    for (const auto& c : cases) {
        for (const bool forced : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (forced ? ", copy by copy" : ""));
            orvextest::PatternFamilyIds ids;
            detail::forceCopyByCopy(forced);
            inLeaf([&](xjdb::Transaction& leaf) { ids = orvextest::buildFamilyHostAndTool(db, leaf, pockets); });
            inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(orvextest::addFamilyPattern(db, leaf, pockets, ids), 0); });
            const TopoDS_Shape patterned = element<Solid>(ids.hostId)->getShape();
            ASSERT_TRUE(BRepCheck_Analyzer(patterned).IsValid());
            ASSERT_EQ(errorOf(ids.patternId), 0u);
            ASSERT_NEAR(volumeOf(patterned), plate, 1e-6 * plate);
            std::vector<ElementId> toolIds;
            TopoDS_Shape before = patterned;
            double volumeBefore = plate;
            for (const Tool& tool : c.tools) {
                before = element<Solid>(ids.hostId)->getShape();
                inLeaf([&](xjdb::Transaction& leaf) {
                    Sketch* sketch = newSketch(leaf, SketchPlane(xjge::Vector3(0, 0, 5), xjge::Vector3::kZAxis,
                                                                 xjge::Vector3::kXAxis));
                    for (size_t k = 0; k < tool.outline.size(); ++k) {
                        const xjge::Vector2& p = tool.outline[k];
                        const xjge::Vector2& q = tool.outline[(k + 1) % tool.outline.size()];
                        addLine(leaf, sketch, p.x(), p.y(), q.x(), q.y());
                    }
                    Solid* host = opened<Solid>(leaf, ids.hostId);
                    Extrusion* made = nullptr;
                    if (tool.cut) {
                        added(leaf, Extrusion::createCut(&db, sketch, -tool.depth, host, made), made);
                    } else {
                        made = extrude(leaf, sketch, tool.depth);
                        EXPECT_EQ(host->addModification(made), 0);
                    }
                    toolIds.push_back(made->getId());
                });
                if (&tool != &c.tools.back())
                    volumeBefore += tool.volume;
            }
            detail::forceCopyByCopy(false);
            for (size_t k = 0; k + 1 < toolIds.size(); ++k)
                EXPECT_EQ(errorOf(toolIds[k]), 0u) << "tool " << k;
            const TopoDS_Shape after = element<Solid>(ids.hostId)->getShape();
            const unsigned error = errorOf(toolIds.back());
            if (c.empty) {
                EXPECT_EQ(error, 0u);
                EXPECT_EQ(countOf(after, TopAbs_SOLID), 0);
                EXPECT_EQ(countOf(after, TopAbs_FACE), 0);
                continue;
            }
            ASSERT_FALSE(after.IsNull());
            EXPECT_TRUE(BRepCheck_Analyzer(after).IsValid());
            EXPECT_GT(test::smallestFaceArea(after), 0);
            EXPECT_TRUE(checksOut(element<Solid>(ids.hostId)));
            if (error == 0) {
                const double with = volumeBefore + c.tools.back().volume;
                EXPECT_NEAR(volumeOf(after), with, 1e-6 * with);
            } else {
                EXPECT_EQ(error, 1100u);
                EXPECT_NEAR(volumeOf(after), volumeBefore, 1e-6 * volumeBefore);
                EXPECT_EQ(countOf(after, TopAbs_FACE), countOf(before, TopAbs_FACE));
                EXPECT_EQ(countOf(after, TopAbs_EDGE), countOf(before, TopAbs_EDGE));
            }
        }
    }
}

// A small square pocket cut into a torus's outer equator, sketched on the
// plane x = const there (across both seams of the torus's surface): the
// torus's face with the hole in it measures its share of the volume off by
// more than the pocket takes away, so the volume seems to rise. That is no
// unsound result: the pocket builds as Open CASCADE's own cut of the same
// box does.
TEST_F(FailedCombinationTest, ASmallPocketAcrossATorussSeamsBuilds)
{
    const struct {
        double major, minor;  // the torus's radii
        double side, depth;   // the pocket's square and depth
    } cases[] = {{100, 30, 0.1, 0.1}, {10, 3, 0.01, 0.01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "torus " << c.major << " / " << c.minor << ", pocket " << c.side);
        // Raw Open CASCADE: the torus, and the pocket's box (the square on
        // the plane x = major + minor, centred on the equator, cut inward
        // along -x) cut from it.
        const double x = c.major + c.minor;
        const TopoDS_Shape torus = BRepPrimAPI_MakeTorus(c.major, c.minor).Shape();
        const TopoDS_Shape box =
            BRepPrimAPI_MakeBox(gp_Pnt(x - c.depth, -c.side / 2, -c.side / 2), c.depth, c.side, c.side).Shape();
        const TopoDS_Shape raw = BRepAlgoAPI_Cut(torus, box).Shape();
        ASSERT_TRUE(BRepCheck_Analyzer(raw).IsValid());
        // What the pocket takes away, measured on the small solid the two
        // have in common: the box less the sliver outside the torus's bulge.
        // BRepGProp cannot tell it as the difference of the torus's volumes
        // with and without the pocket (the faces with the hole across the
        // seams are measured some 3e-3 and 1.5e-5 off), so the pocket is
        // told by where the solid is and by its floor.
        const double taken = volumeOf(BRepAlgoAPI_Common(torus, box).Shape());
        ASSERT_GT(taken, 0.99 * c.side * c.side * c.depth);
        ASSERT_LE(taken, c.side * c.side * c.depth * (1 + 1e-9));

        ElementId torusId;
        ElementId pocketId;
        inLeaf([&](xjdb::Transaction& leaf) {
            Torus* made = nullptr;
            torusId = added(leaf, Torus::create(&db, c.major, c.minor, made), made)->getId();
            Sketch* sketch =
                newSketch(leaf, SketchPlane(xjge::Vector3(x, 0, 0), xjge::Vector3::kXAxis, xjge::Vector3::kYAxis));
            addRectangle(leaf, sketch, -c.side / 2, -c.side / 2, c.side / 2, c.side / 2);
            Extrusion* cut = nullptr;
            pocketId = added(leaf, Extrusion::createCut(&db, sketch, -c.depth, made, cut), cut)->getId();
        });
        EXPECT_EQ(errorOf(torusId), 0u);
        EXPECT_EQ(errorOf(pocketId), 0u);
        const TopoDS_Shape shape = element<Solid>(torusId)->getShape();
        ASSERT_FALSE(shape.IsNull());
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        EXPECT_TRUE(checksOut(element<Solid>(torusId)));
        EXPECT_EQ(countOf(shape, TopAbs_FACE), countOf(raw, TopAbs_FACE));
        EXPECT_EQ(countOf(shape, TopAbs_EDGE), countOf(raw, TopAbs_EDGE));
        EXPECT_NEAR(volumeOf(shape), volumeOf(raw), 0.01 * taken);
        // The pocket is empty, the torus under its floor is not, and the
        // floor is the square.
        EXPECT_FALSE(isInside(shape, x - c.depth / 2, 0, 0));
        EXPECT_TRUE(isInside(shape, x - 1.5 * c.depth, 0, 0));
        const TopoDS_Shape floor = test::subShapeAt(shape, TopAbs_FACE, gp_Pnt(x - c.depth, 0, 0));
        ASSERT_FALSE(floor.IsNull());
        GProp_GProps properties;
        BRepGProp::SurfaceProperties(floor, properties);
        EXPECT_NEAR(properties.Mass(), c.side * c.side, 1e-9 * c.side * c.side);
    }
}

}  // namespace
}  // namespace xj3d
