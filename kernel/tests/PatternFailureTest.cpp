// A pattern whose copy fails: a linear pattern leaves out the rest of the
// failed copy's row and goes on with the next row, a circular pattern stops
// at the failed copy; either keeps the shape made so far and fails with
// 1100, whichever way its copies were combined.

#include <xj3d/CircularPattern.h>
#include <xj3d/Rotate.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SolidModification.h>
#include <xj3d/SolidModificationImpl.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Circ.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "PatternCombination.h"
#include "SolidTestSupport.h"

#include <orvextest/PatternFamily.h>

namespace xj3d {
namespace {

using test::kPi;
using test::volumeOf;
using xjdb::ElementId;
using xjge::Vector3;
using Family = orvextest::PatternFamily;
using Outcome = orvextest::PatternOutcome;

// ---- the copies the loop keeps, with nothing but Open CASCADE -----------------------

// The family's tool where it stands: a cylinder, a box or an obround prism,
// down from the top by its depth (cut) or up from it (boss).
TopoDS_Shape rawTool(const Family& f)
{
    const double z0 = f.cut ? f.thickness - f.depth : f.thickness;
    if (f.circle)
        return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(f.x0, f.y0, z0), gp::DZ()), f.x1, f.depth).Shape();
    if (!f.slot)
        return BRepPrimAPI_MakeBox(gp_Pnt(f.x0, f.y0, z0), gp_Pnt(f.x1, f.y1, z0 + f.depth)).Shape();
    // The obround, its long axis along y: two sides and two half circles.
    const double r = (f.x1 - f.x0) / 2;
    const double xc = (f.x0 + f.x1) / 2;
    const gp_Pnt a(f.x1, f.y0 + r, z0), b(f.x1, f.y1 - r, z0), c(f.x0, f.y1 - r, z0), d(f.x0, f.y0 + r, z0);
    const gp_Circ top(gp_Ax2(gp_Pnt(xc, f.y1 - r, z0), gp::DZ()), r);
    const gp_Circ bottom(gp_Ax2(gp_Pnt(xc, f.y0 + r, z0), gp::DZ()), r);
    BRepBuilderAPI_MakeWire wire;
    wire.Add(BRepBuilderAPI_MakeEdge(a, b).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(top, 0, kPi).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(c, d).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(bottom, kPi, 2 * kPi).Edge());
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(wire.Wire(), true).Face();
    return BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, f.depth)).Shape();
}

// The family's host with its tool, as it stands before the pattern.
TopoDS_Shape rawHost(const Family& f)
{
    const TopoDS_Shape bare = f.disc ? BRepPrimAPI_MakeCylinder(f.size, f.thickness).Shape()
                                     : BRepPrimAPI_MakeBox(f.size, f.width, f.thickness).Shape();
    if (f.cut)
        return BRepAlgoAPI_Cut(bare, rawTool(f)).Shape();
    return BRepAlgoAPI_Fuse(bare, rawTool(f)).Shape();
}

// A copy's move and the row it is in (a ring is one row).
struct Placed {
    gp_Trsf move;
    int row;
};

// The family's copies in the pattern's order.
std::vector<Placed> placements(const Family& f)
{
    std::vector<Placed> placed;
    if (f.circular()) {
        const bool full = f.angle >= 2 * kPi - 1e-7;
        double step = full ? 2 * kPi / f.count1 : f.angle / (f.count1 - 1);
        if (f.clockwise)
            step = -step;
        const gp_Ax1 axis(gp_Pnt(f.axisPoint.x(), f.axisPoint.y(), f.axisPoint.z()),
                          gp_Dir(f.axisDirection.x(), f.axisDirection.y(), f.axisDirection.z()));
        for (uint32_t k = 2; k <= f.count1; ++k) {
            gp_Trsf turn;
            turn.SetRotation(axis, (k - 1) * step);
            placed.push_back({turn, 0});
        }
        return placed;
    }
    const gp_Vec d1 = gp_Vec(f.direction1.x(), f.direction1.y(), f.direction1.z()).Normalized();
    const gp_Vec d2 = gp_Vec(f.direction2.x(), f.direction2.y(), f.direction2.z()).Normalized();
    for (uint32_t j = 0; j < std::max(f.count2, 1u); ++j) {
        for (uint32_t i = 0; i < std::max(f.count1, 1u); ++i) {
            if (i == 0 && j == 0)
                continue;
            gp_Trsf move;
            move.SetTranslation(d1 * (i * f.spacing1) + d2 * (j * f.spacing2));
            placed.push_back({move, static_cast<int>(j)});
        }
    }
    return placed;
}

// Whether the copy moved by `move` stands all but on the one moved by
// `other`: no corner of the tool's box moved by more than a thousandth of
// the box's diagonal, and the two not exactly alike. Such copies are never
// combined with one another (Open CASCADE can run on without end there):
// the later one fails as a failed boolean does.
bool allButOn(const TopoDS_Shape& tool, const gp_Trsf& move, const gp_Trsf& other)
{
    Bnd_Box box;
    BRepBndLib::Add(tool, box);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    double apart = 0;
    for (int c = 0; c < 8; ++c) {
        const gp_Pnt corner(c & 1 ? x1 : x0, c & 2 ? y1 : y0, c & 4 ? z1 : z0);
        apart = std::max(apart, corner.Transformed(move).Distance(corner.Transformed(other)));
    }
    return apart > 1e-12 && apart < 1e-3 * gp_Pnt(x0, y0, z0).Distance(gp_Pnt(x1, y1, z1));
}

// What the loop keeps: each copy cut from or fused into the shape so far (a
// fuse simplified); a copy fails where it stands all but on the source or
// on a copy that went in, or where Open CASCADE fails or leaves no valid
// solid with its volume on the right side. A failed copy leaves out the
// rest of its row (a ring's only row). The failed copies go to `failed`.
TopoDS_Shape rawLoop(const Family& f, std::vector<size_t>& failed)
{
    TopoDS_Shape shape = rawHost(f);
    const TopoDS_Shape tool = rawTool(f);
    const std::vector<Placed> placed = placements(f);
    std::vector<gp_Trsf> wentIn = {gp_Trsf()};
    std::optional<int> failedRow;
    for (size_t i = 0; i < placed.size(); ++i) {
        if (failedRow == placed[i].row)
            continue;
        TopoDS_Shape result;
        const bool onAnother = std::any_of(wentIn.begin(), wentIn.end(),
                                           [&](const gp_Trsf& other) { return allButOn(tool, placed[i].move, other); });
        const TopoDS_Shape copy = BRepBuilderAPI_Transform(tool, placed[i].move, true).Shape();
        try {
            if (onAnother) {
                result.Nullify();
            } else if (f.cut) {
                BRepAlgoAPI_Cut cut(shape, copy);
                if (cut.IsDone())
                    result = cut.Shape();
            } else {
                BRepAlgoAPI_Fuse fuse(shape, copy);
                if (fuse.IsDone()) {
                    fuse.SimplifyResult(true, true, 1e-12);
                    result = fuse.Shape();
                }
            }
        } catch (const Standard_Failure&) {
            result.Nullify();
        }
        const double before = volumeOf(shape);
        const bool sound = !result.IsNull() && TopExp_Explorer(result, TopAbs_SOLID).More() &&
                           BRepCheck_Analyzer(result).IsValid() && volumeOf(result) > 0 &&
                           (f.cut ? volumeOf(result) <= before * (1 + 1e-9) : volumeOf(result) >= before * (1 - 1e-9));
        if (!sound) {
            failed.push_back(i);
            failedRow = placed[i].row;
            continue;
        }
        shape = result;
        wentIn.push_back(placed[i].move);
    }
    return shape;
}

// ---- the pattern, both ways ------------------------------------------------------------

// The family built and patterned, then `edit` made to its pattern, in a
// database of its own (so that both ways number their elements alike),
// with the copies combined one by one from the start when `forced`.
class FamilyDocument : private test::OwnedDatabase, public orvextest::ModelBuilder {
public:
    FamilyDocument(const Family& f, bool forced, const std::function<void(CircularPattern*)>& edit)
        : ModelBuilder(database)
    {
        detail::forceCopyByCopy(forced);
        inLeaf([&](xjdb::Transaction& leaf) { ids = orvextest::buildFamilyHostAndTool(db, leaf, f); });
        inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(orvextest::addFamilyPattern(db, leaf, f, ids), 0); });
        if (edit)
            inLeaf([&](xjdb::Transaction& leaf) { edit(CircularPattern::cast(leaf.openElement(ids.patternId))); });
        detail::forceCopyByCopy(false);
    }

    Outcome outcome() { return orvextest::outcomeOf(db, ids.hostId, ids.patternId); }

private:
    orvextest::PatternFamilyIds ids;
};

Family slotRing(const char* what, double disc, double x, double length, double width, bool cut, double depth,
                uint32_t count)
{
    Family f{what, true, disc, 0, false, x - width / 2, -length / 2, x + width / 2, length / 2, cut, depth, count,
             0, 0, 0, Vector3::kXAxis, Vector3::kYAxis, 359.99999 * kPi / 180};
    f.slot = true;
    return f;
}

TEST(PatternFailureTest, AFailedPatternKeepsWhatItsLoopKeepsWhicheverWay)
{
    const struct {
        const char* what;
        Family built;
        // The edit made to the pattern after the build, and to the family.
        std::function<void(CircularPattern*)> edit;
        std::function<void(Family&)> edited;
        std::vector<size_t> failed;  // the copies that fail, from 0 in the pattern's order
    } cases[] = {
        // Obround bosses over the rim of a disc of radius 10, long axis
        // along y, a ring of 8 over all but a turn; its centre then moved.
        // Copy 6 comes round to all but the source: the ring keeps copies
        // 0 to 5.
        {"slot bosses, centre moved", slotRing("slot bosses", 10, 10, 2.8, 0.8, false, 2, 8),
         [](CircularPattern* p) { EXPECT_EQ(p->setCenterPoint(Vector3(0.5, 1, 0)), 0); },
         [](Family& f) { f.axisPoint = Vector3(0.5, 1, 0); }, {6}},
        // Obround slots cut 2.5 deep across the rim of a disc of radius 5.5,
        // a ring of 6 over all but a turn, then turned clockwise: copy 4
        // comes round to all but the source.
        {"slots, clockwise", slotRing("slots", 5.5, 6, 4.5, 1.5, true, 2.5, 6),
         [](CircularPattern* p) { EXPECT_EQ(p->setClockWise(true), 0); }, [](Family& f) { f.clockwise = true; },
         {4}},
        // A 3 x 2 grid of pockets through a plate 10 x 10, each 9 x 12
        // (x from -5 to 4), spaced 7 along x and 6 along y. Copy (2, 1)
        // would cut away all the source leaves and fails; (3, 1), which
        // would take the strip x > 9, is left out; (1, 2) and (2, 2) go in.
        {"3 x 2 grid, copy (2, 1) failing", Family{"grid", false, 10, 10, false, -5, -1, 4, 11, true, 5, 3, 7, 2, 6},
         {}, {}, {0}},
        // A 3 x 2 grid of round bosses, 1e-6 apart along x, rows 6 apart:
        // copy (2, 1) stands all but on the source and fails, (3, 1) is left
        // out; (1, 2) goes in and (2, 2), all but on it, fails in its turn.
        {"3 x 2 grid of bosses 1e-6 apart", Family{"bosses", false, 20, 14, true, 4, 4, 2, 0, false, 2, 3, 1e-6, 2, 6},
         {}, {}, {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Family edited = c.built;
        if (c.edited)
            c.edited(edited);
        std::vector<size_t> failed;
        const TopoDS_Shape raw = rawLoop(edited, failed);
        ASSERT_EQ(failed, c.failed);
        ASSERT_TRUE(BRepCheck_Analyzer(raw).IsValid());
        const Outcome chosen = FamilyDocument(c.built, false, c.edit).outcome();
        const Outcome forced = FamilyDocument(c.built, true, c.edit).outcome();
        for (const Outcome* o : {&chosen, &forced}) {
            SCOPED_TRACE(o == &chosen ? "its own way" : "copy by copy");
            EXPECT_EQ(o->patternError, 1100u);
            EXPECT_TRUE(o->valid);
            EXPECT_NEAR(o->volume, volumeOf(raw), 1e-6 * volumeOf(raw));
            EXPECT_EQ(o->faces, test::countOf(raw, TopAbs_FACE));
            EXPECT_EQ(o->edges, test::countOf(raw, TopAbs_EDGE));
            EXPECT_TRUE(o->namedOnce);
        }
        std::string text;
        for (const std::string& line : orvextest::differencesBetween(chosen, forced))
            text += "\n  " + line;
        EXPECT_TRUE(text.empty()) << "its own way / copy by copy:" << text;
    }
}

// ---- a ring of sector bosses whose neighbours overlap --------------------------------

// The passes over its host's chain: a modification of the chain runs once in
// each.
int passes = 0;

class PassCountingModificationImpl : public SolidModificationImpl {
public:
    ShapeResult modify(const TopoDS_Shape& input, TopoNaming& naming) override
    {
        ++passes;
        return SolidModificationImpl::modify(input, naming);
    }
};

class PassCountingModification : public SolidModification {
    XJRX_INLINE_CLASS(PassCountingModification, SolidModification, "xj3dtest::PassCountingModification")

public:
    PassCountingModification() : SolidModification(new PassCountingModificationImpl) {}
    static PassCountingModification* create(xjdb::Database* database)
    {
        auto* made = new PassCountingModification();
        EXPECT_EQ(made->initForCreate(database), 0);
        return made;
    }
};

// A disc of radius 30, 5 thick, with a boss on its top: the sector of the
// ring between radii 10 and 12 from angle 0 to `span`, 5 high; then a
// circular pattern of `count` of it over a full turn.
class SectorRingTest : public test::SolidTest {
protected:
    struct Built {
        ElementId hostId;
        ElementId patternId;
        double volumeBefore = 0;  // the host with its one boss, before the pattern
    };

    // The sector from angle `from` to `from` + `span`, fused into the host.
    ElementId addSector(xjdb::Transaction& leaf, Solid* host, double from, double span)
    {
        const double to = from + span;
        Sketch* sector =
            newSketch(leaf, SketchPlane(xjge::Vector3(0, 0, 5), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis));
        addLine(leaf, sector, 10 * std::cos(from), 10 * std::sin(from), 12 * std::cos(from), 12 * std::sin(from));
        addArc(leaf, sector, 12, from, to);
        addLine(leaf, sector, 12 * std::cos(to), 12 * std::sin(to), 10 * std::cos(to), 10 * std::sin(to));
        addArc(leaf, sector, 10, from, to);
        Extrusion* boss = extrude(leaf, sector, 5);
        EXPECT_EQ(host->addModification(boss), 0);
        return boss->getId();
    }

    ElementId disc(xjdb::Transaction& leaf)
    {
        Sketch* outline = newSketch(leaf);
        addCircle(leaf, outline, 0, 0, 30);
        return extrude(leaf, outline, 5)->getId();
    }

    Built build(uint32_t count, double span)
    {
        Built built;
        ElementId bossId;
        inLeaf([&](xjdb::Transaction& leaf) {
            built.hostId = disc(leaf);
            bossId = addSector(leaf, opened<Solid>(leaf, built.hostId), 0, span);
        });
        built.volumeBefore = volumeOf(element<Solid>(built.hostId)->getShape());
        inLeaf([&](xjdb::Transaction& leaf) {
            CircularPattern* ring = nullptr;
            added(leaf,
                  CircularPattern::create(opened<Solid>(leaf, built.hostId), element<Solid>(bossId),
                                          Vector3::kZero, Vector3::kZAxis, 2 * kPi, count, false, ring),
                  ring);
            built.patternId = ring->getId();
        });
        return built;
    }

private:
    void addArc(xjdb::Transaction& leaf, Sketch* sketch, double r, double from, double to)
    {
        SketchArc* arc = nullptr;
        added(leaf, SketchArc::create(&db, xjge::Vector2(0, 0), r, from, to, arc), arc);
        EXPECT_EQ(sketch->addEntity(arc), 0);
    }
};

TEST_F(SectorRingTest, AFailedRingKeepsASoundHostWhicheverWay)
{
    // Raw Open CASCADE: the disc with one sector boss, and with the whole
    // ring (every span below covers the turn).
    const TopoDS_Shape disc = BRepPrimAPI_MakeCylinder(30, 5).Shape();
    const gp_Ax2 top(gp_Pnt(0, 0, 5), gp::DZ());
    const TopoDS_Shape ring = BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(top, 12, 5).Shape(),
                                              BRepPrimAPI_MakeCylinder(top, 10, 5).Shape())
                                  .Shape();
    const double fullRing = volumeOf(BRepAlgoAPI_Fuse(disc, ring).Shape());
    for (const uint32_t count : {3u, 4u, 6u, 8u, 12u}) {
        for (const double share : {1.1, 1.2, 1.5, 1.9}) {
            const double span = share * 2 * kPi / count;
            const TopoDS_Shape sector =
                BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(top, 12, 5, span).Shape(),
                                BRepPrimAPI_MakeCylinder(top, 10, 5, span).Shape())
                    .Shape();
            const double withOne = volumeOf(BRepAlgoAPI_Fuse(disc, sector).Shape());
            for (const bool forced : {false, true}) {
                SCOPED_TRACE(testing::Message() << count << " sectors spanning " << share << " steps"
                                                << (forced ? ", copy by copy" : ""));
                detail::forceCopyByCopy(forced);
                const Built built = build(count, span);
                detail::forceCopyByCopy(false);
                EXPECT_NEAR(built.volumeBefore, withOne, 1e-6 * withOne);
                const TopoDS_Shape shape = element<Solid>(built.hostId)->getShape();
                ASSERT_FALSE(shape.IsNull());
                EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
                EXPECT_GT(test::smallestFaceArea(shape), 0);
                EXPECT_TRUE(test::checksOut(element<Solid>(built.hostId)));
                EXPECT_EQ(errorOf(built.hostId), 0u);
                const unsigned error = errorOf(built.patternId);
                const double volume = volumeOf(shape);
                if (count <= 6 || error == 0) {
                    // The whole ring.
                    EXPECT_EQ(error, 0u);
                    EXPECT_NEAR(volume, fullRing, 1e-6 * fullRing);
                } else {
                    // Failed: the copies before the failed one kept, the
                    // host at least as it stood before the pattern.
                    EXPECT_EQ(error, 1100u);
                    EXPECT_GE(volume, withOne * (1 - 1e-9));
                    EXPECT_LT(volume, fullRing);
                }
            }
        }
    }
}

// The same ring made of tools, each sector a boss of its own: the tools after
// the first meet the shape the one before made, which the boolean works on
// in place.
TEST_F(SectorRingTest, AFailedToolOfARingKeepsASoundHost)
{
    for (const uint32_t count : {8u, 12u}) {
        for (const double share : {1.1, 1.2, 1.5, 1.9}) {
            SCOPED_TRACE(testing::Message() << count << " sector tools spanning " << share << " steps");
            const double step = 2 * kPi / count;
            ElementId hostId;
            std::vector<ElementId> toolIds;
            inLeaf([&](xjdb::Transaction& leaf) {
                hostId = disc(leaf);
                for (uint32_t k = 0; k < count; ++k) {
                    toolIds.push_back(addSector(leaf, opened<Solid>(leaf, hostId), 0, share * step));
                    if (k == 0)
                        continue;
                    Rotate* rotate = nullptr;
                    added(leaf,
                          Rotate::create(&db, opened<Solid>(leaf, toolIds.back()), Vector3::kZero, Vector3::kZAxis,
                                         k * step, rotate),
                          rotate);
                }
            });
            const TopoDS_Shape shape = element<Solid>(hostId)->getShape();
            ASSERT_FALSE(shape.IsNull());
            EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
            EXPECT_GT(test::smallestFaceArea(shape), 0);
            EXPECT_TRUE(test::checksOut(element<Solid>(hostId)));
            EXPECT_EQ(errorOf(toolIds.front()), 0u);
            for (const ElementId& id : toolIds)
                EXPECT_TRUE(errorOf(id) == 0 || errorOf(id) == 1100u) << errorOf(id);
            // At least the disc with its first sector (5 x 22 x the span),
            // at most with the whole ring.
            const double withOne = 5 * kPi * 900 + 5 * 22 * share * step;
            EXPECT_GE(volumeOf(shape), withOne * (1 - 1e-9));
            EXPECT_LE(volumeOf(shape), (5 * kPi * 900 + 5 * kPi * 44) * (1 + 1e-9));
        }
    }
}

// A ring of 48 sector tools, each spanning 1.5 steps: each overlaps its
// neighbours, and 21 of the fuses are refused. An edit of the disc's radius
// gives the ring the chain gave when each refused tool cost a pass over the
// chain of its own, in two passes however many are refused.
TEST_F(SectorRingTest, ManyRefusedToolsCostOneMorePass)
{
    const uint32_t count = 48;
    const double step = 2 * kPi / count;
    ElementId hostId;
    ElementId circleId;
    std::vector<ElementId> toolIds;
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* outline = newSketch(leaf);
        circleId = addCircle(leaf, outline, 0, 0, 30)->getId();
        Extrusion* disc = extrude(leaf, outline, 5);
        hostId = disc->getId();
        // First in the chain: it runs once in every pass.
        PassCountingModification* counting = PassCountingModification::create(&db);
        ASSERT_EQ(leaf.addElement(counting), 0);
        EXPECT_EQ(disc->addModification(counting), 0);
        for (uint32_t k = 0; k < count; ++k) {
            toolIds.push_back(addSector(leaf, disc, 0, 1.5 * step));
            if (k == 0)
                continue;
            Rotate* rotate = nullptr;
            added(leaf,
                  Rotate::create(&db, opened<Solid>(leaf, toolIds.back()), Vector3::kZero, Vector3::kZAxis, k * step,
                                 rotate),
                  rotate);
        }
    });
    passes = 0;
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened<SketchCircle>(leaf, circleId)->setRadius(31), 0); });
    EXPECT_LE(passes, 2);
    const TopoDS_Shape shape = element<Solid>(hostId)->getShape();
    ASSERT_FALSE(shape.IsNull());
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    EXPECT_GT(test::smallestFaceArea(shape), 0);
    EXPECT_TRUE(test::checksOut(element<Solid>(hostId)));
    EXPECT_EQ(errorOf(hostId), 0u);
    int refused = 0;
    for (const ElementId& id : toolIds) {
        EXPECT_TRUE(errorOf(id) == 0 || errorOf(id) == 1100u) << errorOf(id);
        refused += errorOf(id) == 1100u ? 1 : 0;
    }
    EXPECT_EQ(refused, 21);
    EXPECT_EQ(errorOf(toolIds.front()), 0u);
    EXPECT_NEAR(volumeOf(shape), 15491.3, 0.05);
    // Raw Open CASCADE: the disc fused with the sectors that went in.
    const gp_Ax2 top(gp_Pnt(0, 0, 5), gp::DZ());
    const TopoDS_Shape sector = BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(top, 12, 5, 1.5 * step).Shape(),
                                                BRepPrimAPI_MakeCylinder(top, 10, 5, 1.5 * step).Shape())
                                    .Shape();
    TopTools_ListOfShape arguments;
    arguments.Append(BRepPrimAPI_MakeCylinder(31, 5).Shape());
    TopTools_ListOfShape sectors;
    for (uint32_t k = 0; k < count; ++k) {
        if (errorOf(toolIds[k]) != 0)
            continue;
        gp_Trsf turn;
        turn.SetRotation(gp::OZ(), k * step);
        sectors.Append(BRepBuilderAPI_Transform(sector, turn, true).Shape());
    }
    BRepAlgoAPI_Fuse fuse;
    fuse.SetArguments(arguments);
    fuse.SetTools(sectors);
    fuse.Build();
    ASSERT_TRUE(fuse.IsDone());
    const double raw = volumeOf(fuse.Shape());
    EXPECT_NEAR(volumeOf(shape), raw, 1e-6 * raw);
}

}  // namespace
}  // namespace xj3d
