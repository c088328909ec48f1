// A flange (a round boss with a ring of holes of its own) patterned in a
// grid whose flanges overlap, then edited: the second count raised, then the
// flange's own ring of holes made denser until neighbouring holes overlap.
// Every rebuild must end, and end with the shape Open CASCADE alone makes of
// the same layout or, where a copy stands exactly on another, with the
// pattern failed (1100) at that copy and the rest of its row left out. The
// document is built in a child process with a wall-clock guard: a rebuild
// that runs on fails the test instead of stalling the run.

#include <xj3d/CircularPattern.h>
#include <xj3d/LinearPattern.h>

#include "PatternCombination.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopTools_ListOfShape.hxx>
#include <Precision.hxx>
#include <gp_Circ.hxx>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SolidTestSupport.h"

#include <orvextest/BoundedChild.h>

namespace xj3d {
namespace {

using test::kPi;
using test::volumeOf;
using xjdb::ElementId;
using xjge::Vector3;

constexpr double kPlateTop = 5;
constexpr double kFlangeRadius = 2;
constexpr double kFlangeHeight = 2;
constexpr double kHoleRadius = 0.4;
constexpr double kHoleCircle = 1;  // the holes' centres about the flange's axis
constexpr double kHoleDepth = 3;   // from the flange's top, into the flange alone

// The layout after a step: the grid's counts and spacings, the first
// direction along x and the second along y or, `alongX`, along x too (the
// second row then stands on the first, shifted by a copy), and the number of
// holes about each flange's axis.
struct Layout {
    uint32_t count1st;
    uint32_t count2nd;
    double spacing1st;
    double spacing2nd;
    uint32_t holes;
    bool alongX;
    // Where the pattern may fail with 1100: copies standing on copies whose
    // overlapping holes stand on one another, where Open CASCADE's
    // simplification runs on in the copy-by-copy combination. Everywhere
    // else the result must be Open CASCADE's own.
    bool mayFail = false;
    // Whether the copies must go one by one: holes of neighbouring flanges
    // stand on one another as pieces of walls with their seams apart, where
    // the simplification after the one operation's fuse runs on.
    bool oneByOne = false;
};

struct FlangeCase {
    const char* what;
    double x;  // the source flange's centre on the plate
    double y;
    Layout built;
    std::vector<Layout> edits;  // each one leaf, applied in turn
};

TopoDS_Shape rawPrism(double x, double y, double z, double radius, double height)
{
    const gp_Circ circle(gp_Ax2(gp_Pnt(x, y, z), gp::DZ()), radius);
    const TopoDS_Face disc = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle)));
    return BRepPrimAPI_MakePrism(disc, gp_Vec(0, 0, height), true, true).Shape();
}

// The same layout from Open CASCADE's primitives: the flange with its holes
// cut in one general cut, and the flanges of the grid, the source's first,
// fused into the plate one by one, row after row: of the whole grid, or of
// its first row alone.
double rawLayout(double x, double y, const Layout& layout, bool firstRowOnly = false)
{
    TopTools_ListOfShape flangeArgument;
    flangeArgument.Append(rawPrism(x, y, kPlateTop, kFlangeRadius, kFlangeHeight));
    TopTools_ListOfShape holes;
    for (uint32_t k = 0; k < layout.holes; ++k) {
        const double angle = 2 * kPi * k / layout.holes;
        holes.Append(rawPrism(x + kHoleCircle * std::cos(angle), y + kHoleCircle * std::sin(angle),
                              kPlateTop + kFlangeHeight - kHoleDepth, kHoleRadius, kHoleDepth));
    }
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(flangeArgument);
    cut.SetTools(holes);
    cut.Build();
    EXPECT_TRUE(cut.IsDone());
    const TopoDS_Shape flange = cut.Shape();
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(24, 20, kPlateTop).Shape();

    TopoDS_Shape fused = plate;
    for (uint32_t j = 0; j < (firstRowOnly ? 1 : layout.count2nd); ++j) {
        for (uint32_t i = 0; i < layout.count1st; ++i) {
            gp_Trsf move;
            const double along = j * layout.spacing2nd;
            move.SetTranslation(
                gp_Vec(i * layout.spacing1st + (layout.alongX ? along : 0), layout.alongX ? 0 : along, 0));
            BRepAlgoAPI_Fuse fuse(fused, BRepBuilderAPI_Transform(flange, move, true).Shape());
            EXPECT_TRUE(fuse.IsDone());
            fused = fuse.Shape();
        }
    }
    return volumeOf(fused);
}

// What a step left, as the child reports it.
struct Outcome {
    unsigned patternError = 0;
    unsigned ringError = 0;
    double volume = 0;
    bool valid = false;
    bool oneByOne = false;  // the grid's copies went one by one
    double seconds = 0;     // how long the step took, for the failure message
};

class PatternFlangeTest : public test::SolidTest {
protected:
    void build(const FlangeCase& c)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* outline = newSketch(leaf);
            addRectangle(leaf, outline, 0, 0, 24, 20);
            Extrusion* plate = extrude(leaf, outline, kPlateTop);
            plateId = plate->getId();
            Sketch* disc = newSketch(leaf, SketchPlane(Vector3(0, 0, kPlateTop), Vector3::kZAxis, Vector3::kXAxis));
            addCircle(leaf, disc, c.x, c.y, kFlangeRadius);
            Extrusion* flange = extrude(leaf, disc, kFlangeHeight);
            ASSERT_EQ(plate->addModification(flange), 0);
            flangeId = flange->getId();
            const double top = kPlateTop + kFlangeHeight;
            Sketch* circle = newSketch(leaf, SketchPlane(Vector3(0, 0, top), Vector3::kZAxis, Vector3::kXAxis));
            addCircle(leaf, circle, c.x + kHoleCircle, c.y, kHoleRadius);
            Extrusion* hole = nullptr;
            added(leaf, Extrusion::createCut(&db, circle, -kHoleDepth, flange, hole), hole);
            CircularPattern* ring = nullptr;
            added(leaf,
                  CircularPattern::create(flange, hole, Vector3(c.x, c.y, 0), Vector3::kZAxis, 2 * kPi,
                                          c.built.holes, false, ring),
                  ring);
            ringId = ring->getId();
            LinearPattern* grid = nullptr;
            added(leaf,
                  LinearPattern::create(plate, flange, Vector3::kXAxis, c.built.count1st, c.built.spacing1st,
                                        c.built.alongX ? Vector3::kXAxis : Vector3::kYAxis, c.built.count2nd,
                                        c.built.spacing2nd, grid),
                  grid);
            gridId = grid->getId();
        });
    }

    void edit(const Layout& to)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            auto* grid = opened<LinearPattern>(leaf, gridId);
            EXPECT_EQ(grid->setCount1st(to.count1st), 0);
            EXPECT_EQ(grid->setCount2nd(to.count2nd), 0);
            EXPECT_EQ(grid->setSpacing1st(to.spacing1st), 0);
            EXPECT_EQ(grid->setSpacing2nd(to.spacing2nd), 0);
            EXPECT_EQ(opened<CircularPattern>(leaf, ringId)->setInstanceCount(to.holes), 0);
        });
    }

    Outcome outcome() const
    {
        const TopoDS_Shape shape = element<Solid>(plateId)->getShape();
        const bool valid = BRepCheck_Analyzer(shape).IsValid() == Standard_True;
        return {errorOf(gridId), errorOf(ringId), volumeOf(shape), valid,
                detail::lastCombinationWay() == detail::CombinationWay::CopyByCopy};
    }

    ElementId plateId;
    ElementId flangeId;
    ElementId ringId;
    ElementId gridId;
};

// The child's report through a pipe: one line per step.
std::string serialised(const Outcome& o)
{
    char line[160];
    std::snprintf(line, sizeof line, "%u %u %.12g %d %d %.2f\n", o.patternError, o.ringError, o.volume,
                  o.valid ? 1 : 0, o.oneByOne ? 1 : 0, o.seconds);
    return line;
}

std::vector<Outcome> parsed(const std::string& text)
{
    std::vector<Outcome> outcomes;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        Outcome o;
        int valid = 0;
        int oneByOne = 0;
        if (std::sscanf(text.substr(start, end - start).c_str(), "%u %u %lf %d %d %lf", &o.patternError,
                        &o.ringError, &o.volume, &valid, &oneByOne, &o.seconds) == 6) {
            o.valid = valid != 0;
            o.oneByOne = oneByOne != 0;
            outcomes.push_back(o);
        }
        start = end + 1;
    }
    return outcomes;
}

// Generous bounds: the child is killed only when a rebuild runs on far past
// the few seconds Open CASCADE alone takes for the whole layout.
constexpr rlim_t kAddressSpace = rlim_t(8) << 30;
constexpr rlim_t kProcessorSeconds = 120;
constexpr int kWallSeconds = 120;

TEST_F(PatternFlangeTest, OverlappingFlangesWithOverlappingHolesEndAsOpenCascadeAloneOrFailWith1100)
{
    // Four along x spaced 2, so that neighbouring flanges overlap and a hole
    // of each stands exactly on a hole of the next, the two walls on one
    // cylinder with their seams half a turn apart; then a second row; then
    // eight holes, so that neighbouring holes overlap too and their walls are
    // pieces. Along x, the second row's first flange stands exactly on the
    // first row's second: it fails, and with it the rest of its row.
    const auto steps = [](bool alongX, double spacing2nd) {
        return std::vector<Layout>{{4, 2, 2, spacing2nd, 6, alongX},
                                   {4, 2, 2, spacing2nd, 8, alongX, alongX, true}};
    };
    const FlangeCase cases[] = {
        {"the second row along y", 8, 8, {4, 1, 2, 2, 6, false}, steps(false, 2)},
        {"the second row along x, on the first", 8, 8, {4, 1, 2, 2, 6, true}, steps(true, 2)},
        {"the second row along x, past the plate's edge", 19.2, 10, {4, 1, 2, 2, 6, true}, steps(true, 2)},
        {"two flanges with eight holes", 8, 8, {2, 1, 2, 2, 8, false, false, true}, {}},
        {"a 3 x 3 grid of flanges with eight holes", 8, 8, {3, 3, 2, 2, 8, false, false, true}, {}},
        // The rows apart: only flanges of one row overlap.
        {"the second row along y spaced 6", 4, 4, {4, 1, 2, 6, 6, false}, steps(false, 6)},
        {"the second row along y spaced 10", 4, 4, {4, 1, 2, 10, 6, false}, steps(false, 10)},
    };
    for (const FlangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const orvextest::ChildOutcome child = orvextest::runBoundedChild(
            [&] {
                close(channel[0]);
                auto start = std::chrono::steady_clock::now();
                const auto report = [&] {
                    Outcome o = outcome();
                    const auto now = std::chrono::steady_clock::now();
                    o.seconds = std::chrono::duration<double>(now - start).count();
                    start = now;
                    const std::string line = serialised(o);
                    return write(channel[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
                };
                build(c);
                if (!report())
                    return 1;
                for (const Layout& to : c.edits) {
                    start = std::chrono::steady_clock::now();
                    edit(to);
                    if (!report())
                        return 1;
                }
                close(channel[1]);
                return 0;
            },
            kAddressSpace, kProcessorSeconds, kWallSeconds);
        close(channel[1]);
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        close(channel[0]);
        EXPECT_FALSE(child.hung) << "a rebuild ran on";
        EXPECT_TRUE(child.exited) << "ended by signal " << child.signal;
        EXPECT_EQ(child.code, 0);
        const std::vector<Outcome> outcomes = parsed(text);
        ASSERT_EQ(outcomes.size(), c.edits.size() + 1) << text;

        for (size_t step = 0; step < outcomes.size(); ++step) {
            const Outcome& o = outcomes[step];
            SCOPED_TRACE((step == 0 ? std::string("the build") : "edit " + std::to_string(step)) + ", " +
                         std::to_string(o.seconds) + " s");
            const Layout& layout = step == 0 ? c.built : c.edits[step - 1];
            EXPECT_EQ(o.ringError, 0u);
            EXPECT_TRUE(o.valid);
            if (layout.oneByOne)
                EXPECT_TRUE(o.oneByOne);
            if (o.patternError == 0 || !layout.mayFail) {
                EXPECT_EQ(o.patternError, 0u);
                const double raw = rawLayout(c.x, c.y, layout);
                EXPECT_NEAR(o.volume, raw, 1e-6 * raw);
            } else {
                // Failed as a combination fails: the second row's first copy
                // stands on the first row's second, and the rest of its row
                // is left out with it.
                EXPECT_EQ(o.patternError, 1100u);
                const double raw = rawLayout(c.x, c.y, layout, true);
                EXPECT_NEAR(o.volume, raw, 1e-6 * raw);
            }
        }
    }
}


// The walls the fuse-walls check looks for, on Open CASCADE's primitives: a
// flange and the same flange moved along x by 2, their holes cut into them,
// or a pie slice and the same slice turned, taken as a host and one copy.
struct WallsCase {
    const char* what;
    uint32_t holes;
    bool turned;      // each hole a turned copy of the first (its seam turned too), or made in place
    double pieAngle;  // above 0: pie slices of this angle about the z axis instead of flanges
    double pieTurn;   // the slice's copy turned by this
    bool seamedApart;
};

TopoDS_Shape rawFlange(uint32_t holes, bool turned)
{
    TopoDS_Shape flange = rawPrism(0, 0, 0, kFlangeRadius, kFlangeHeight);
    const TopoDS_Shape first = rawPrism(kHoleCircle, 0, 0, kHoleRadius, kFlangeHeight);
    for (uint32_t k = 0; k < holes; ++k) {
        const double angle = 2 * kPi * k / holes;
        gp_Trsf turn;
        turn.SetRotation(gp::OZ(), angle);
        const TopoDS_Shape hole =
            turned ? BRepBuilderAPI_Transform(first, turn, true).Shape()
                   : rawPrism(kHoleCircle * std::cos(angle), kHoleCircle * std::sin(angle), 0, kHoleRadius,
                              kFlangeHeight);
        flange = BRepAlgoAPI_Cut(flange, hole).Shape();
    }
    return flange;
}

TEST(PatternFlangeWalls, WallsOfTwoCopiesOnOneCylinderAreFoundWhereTheyOverlapWithTheirSeamsApart)
{
    const WallsCase cases[] = {
        {"eight turned holes, pieces of walls", 8, true, 0, 0, true},
        {"eight holes made in place, seams alike", 8, false, 0, 0, false},
        {"six turned holes, whole walls", 6, true, 0, 0, false},
        {"pie slices of 30 degrees turned by 30: the walls only meet", 0, false, kPi / 6, kPi / 6, false},
        {"pie slices of 30 degrees turned by 20: the walls overlap", 0, false, kPi / 6, kPi / 9, true},
        {"pie slices of 30 degrees turned by 90: apart", 0, false, kPi / 6, kPi / 2, false},
    };
    for (const WallsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TopoDS_Shape host =
            c.pieAngle > 0 ? BRepPrimAPI_MakeCylinder(4, 1, c.pieAngle).Shape() : rawFlange(c.holes, c.turned);
        gp_Trsf move;
        if (c.pieAngle > 0)
            move.SetRotation(gp::OZ(), c.pieTurn);
        else
            move.SetTranslation(gp_Vec(2, 0, 0));
        const TopoDS_Shape copy = BRepBuilderAPI_Transform(host, move, true).Shape();
        EXPECT_EQ(detail::copyWallsSeamedApart(host, copy, {gp_Trsf()}, Precision::Confusion()), c.seamedApart);
        // The same copy as a move of the host's own shape.
        EXPECT_EQ(detail::copyWallsSeamedApart(host, host, {move}, Precision::Confusion()), c.seamedApart);
        // Walls of one copy are not compared with one another.
        EXPECT_FALSE(detail::copyWallsSeamedApart(TopoDS_Shape(), host, {gp_Trsf()}, Precision::Confusion()));
        EXPECT_FALSE(detail::copyWallsSeamedApart(host, TopoDS_Shape(), {gp_Trsf()}, Precision::Confusion()));
    }
}

}  // namespace
}  // namespace xj3d
