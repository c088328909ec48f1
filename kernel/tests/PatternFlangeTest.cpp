// A flange (a round boss with a ring of holes of its own) patterned in a
// grid whose flanges overlap, then edited: the second count raised, then the
// flange's own ring of holes made denser until neighbouring holes overlap.
// Every rebuild must end, and end with the shape Open CASCADE alone makes of
// the same layout or with the pattern failed (1100) and the plate kept as it
// stood before it. The document is built in a child process with a
// wall-clock guard: a rebuild that runs on fails the test instead of
// stalling the run.

#include <xj3d/CircularPattern.h>
#include <xj3d/LinearPattern.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Circ.hxx>

#include <unistd.h>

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
// cut in one general cut, and every flange of the grid, the source's too,
// fused into the plate in one general fuse. The plate, and the plate with
// only the source flange, on the side.
struct RawLayout {
    double volume = 0;
    double sourceOnly = 0;
};

RawLayout rawLayout(double x, double y, const Layout& layout)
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

    const auto fused = [&](uint32_t c1, uint32_t c2) {
        TopTools_ListOfShape plateArgument;
        plateArgument.Append(plate);
        TopTools_ListOfShape flanges;
        for (uint32_t j = 0; j < c2; ++j) {
            for (uint32_t i = 0; i < c1; ++i) {
                gp_Trsf move;
                const double along = j * layout.spacing2nd;
                move.SetTranslation(gp_Vec(i * layout.spacing1st + (layout.alongX ? along : 0),
                                           layout.alongX ? 0 : along, 0));
                flanges.Append(BRepBuilderAPI_Transform(flange, move, true).Shape());
            }
        }
        BRepAlgoAPI_Fuse fuse;
        fuse.SetArguments(plateArgument);
        fuse.SetTools(flanges);
        fuse.Build();
        EXPECT_TRUE(fuse.IsDone());
        return volumeOf(fuse.Shape());
    };
    return {fused(layout.count1st, layout.count2nd), fused(1, 1)};
}

// What a step left, as the child reports it.
struct Outcome {
    unsigned patternError = 0;
    unsigned ringError = 0;
    double volume = 0;
    bool valid = false;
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
        return {errorOf(gridId), errorOf(ringId), volumeOf(shape), valid};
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
    std::snprintf(line, sizeof line, "%u %u %.12g %d\n", o.patternError, o.ringError, o.volume, o.valid ? 1 : 0);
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
        if (std::sscanf(text.substr(start, end - start).c_str(), "%u %u %lf %d", &o.patternError, &o.ringError,
                        &o.volume, &valid) == 4) {
            o.valid = valid != 0;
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
    // of each stands exactly on a hole of the next; then a second row; then
    // eight holes, so that neighbouring holes overlap too.
    const auto steps = [](bool alongX) {
        return std::vector<Layout>{{4, 2, 2, 2, 6, alongX}, {4, 2, 2, 2, 8, alongX, alongX}};
    };
    const FlangeCase cases[] = {
        {"the second row along y", 8, 8, {4, 1, 2, 2, 6, false}, steps(false)},
        {"the second row along x, on the first", 8, 8, {4, 1, 2, 2, 6, true}, steps(true)},
        {"the second row along x, past the plate's edge", 19.2, 10, {4, 1, 2, 2, 6, true}, steps(true)},
        {"two flanges with eight holes", 8, 8, {2, 1, 2, 2, 8, false}, {}},
        {"a 3 x 3 grid of flanges with eight holes", 8, 8, {3, 3, 2, 2, 8, false}, {}},
    };
    for (const FlangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const orvextest::ChildOutcome child = orvextest::runBoundedChild(
            [&] {
                close(channel[0]);
                const auto report = [&] {
                    const std::string line = serialised(outcome());
                    return write(channel[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
                };
                build(c);
                if (!report())
                    return 1;
                for (const Layout& to : c.edits) {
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
            SCOPED_TRACE(step == 0 ? std::string("the build") : "edit " + std::to_string(step));
            const Layout& layout = step == 0 ? c.built : c.edits[step - 1];
            const RawLayout raw = rawLayout(c.x, c.y, layout);
            const Outcome& o = outcomes[step];
            EXPECT_EQ(o.ringError, 0u);
            EXPECT_TRUE(o.valid);
            if (o.patternError == 0 || !layout.mayFail) {
                EXPECT_EQ(o.patternError, 0u);
                EXPECT_NEAR(o.volume, raw.volume, 1e-6 * raw.volume);
            } else {
                // Failed as a combination fails: the plate as it stood with
                // its source flange alone.
                EXPECT_EQ(o.patternError, 1100u);
                EXPECT_NEAR(o.volume, raw.sourceOnly, 1e-6 * raw.sourceOnly);
            }
        }
    }
}

}  // namespace
}  // namespace xj3d
