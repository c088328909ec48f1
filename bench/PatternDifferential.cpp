// A pattern's two ways of combining its copies with its host, against each
// other on random families:
//
//   build/bin/xj3d_pattern_differential [--seed S] [--count N] [--seeds S1,S2,..]
//                                       [--seconds T] [--family-seconds L]
//                                       [--verbose] [--self-check] [--twice] [--reopen] [--list]
//
// Each family comes from a seed of its own (S, S + 1, ... S + N - 1, or the
// listed seeds), so that `--seed S --count 1` builds family S again. A
// family is a plate or a disc with a tool of it (a round hole, a rectangular
// pocket, or a round or rectangular boss; cut blind, flush with the bottom
// face or deeper than the host), patterned in a linear grid of one or two
// directions or in a ring (a full turn, or 359.99999 degrees, whose last copy
// closes on the first); its copies stand apart, tangent, overlapping,
// sharing walls, meeting at a vertex, or a gap of 1e-9 to 1e-3 of their size
// apart, some across the host's edges.
//
// Seeds from 10,000,000 on (kNewKindsFrom) draw further kinds instead, one
// kind a seed, their gaps given as lengths (4e-7, 3.5e-6, ...): a source
// moved, turned or mirrored by a feature, or a placed Cylinder or Box
// primitive; grids with both directions along x (copies of the two rows all
// but touching away from the source) or along two odd angles; holes across
// the wall of a plate's big through hole, in a ring about it; radial holes or
// bosses on a shaft, sketched on a plane tangent to it, in rows along its
// axis or in rings round it; revolved discs and rings and tall cylinders as
// hosts; slots; tools on the bottom face; rings about an axis tilted a few
// degrees (their centre moved by edits), and rings turned clockwise (the
// sense switched by edits). Seeds below that range give the families they
// always gave.
//
// Seeds from 20,000,000 on (kWideKindsFrom) draw the widened kinds, one a
// seed: a source made by a Mirror (now and then in the plane through its
// own centre: the same place in a left-handed frame), a Rotate or a Move
// feature; revolved bosses and holes (tapers, steps, countersinks,
// counterbores), round ribs and grooves swept along a line, lofted tools; a
// flange whose holes are cut into it alone in a ring of its own, the flange
// patterned again (edits to both rings); two tools on one host each in a
// pattern of its own, starting from one place (edits to both, both spacings
// in one edit); and a blend on a copy before a second pattern of small holes
// (the tool's own top edges blended before its pattern, now and then).
// Blends are fillets or chamfers; rings take edits to a part of a turn, and
// of the count and the angle at once. Each such family is saved after its
// build (and blend) and opened in a second process, this program run again
// with --open, which makes the family's edits in the opened document; and
// saved again after its last edit and opened again. At every step the opened
// document is compared with the one that saved it as the two ways are:
// shape, names by place, both patterns' new-face records, the errors of the
// patterns, the host and the blend. --reopen does the same for lower seeds.
//
// Seeds from 30,000,000 on (kAfterKindsFrom) draw the kinds with a feature
// made after the pattern on the same host, one a seed, the patterns (of
// holes, pockets or bosses, apart, tangent or overlapping, in rows, grids and
// rings) as the further kinds draw them: a boss over several copies (a band
// along a row or along a ring's chord, or a disc about the ring's centre;
// now and then over two cut copies a hair apart, the last spacing edit
// undone and made again); a
// cut through several copies (the same outlines, cut from above the copies:
// a round cut about a ring's centre has its cylindrical face split by the
// copies); a cut along a row of overlapping rectangular bosses at an odd
// angle (now and then the row a plate 24 x 20 once differed on: bosses 1.6 x
// 0.8, 3 high, at (6.6892, 2.8944) in a row of 5 along 45 degrees spaced
// 0.8944, cut from z = 8.5 down 4 along the row); a fillet or a chamfer on an
// edge of a copy (now and then after a boss band over the copies); a shell
// inward (mostly 0.3) with the bottom face open (mostly on a ring of round
// bosses on a disc). Each is compared, saved and opened as the widened kinds
// are, after the feature and after each edit of the pattern; some have their
// last edit undone and made again (not redone) in each document, which must
// name every face and edge as the edit did the first time, place by place,
// and the error of the feature after the pattern is compared with the
// others.
//
// Each family is built twice, in two documents: once as the program builds
// it (all copies in one general operation where the pattern can name the
// result), once with the copies forced one by one; then two to four edits of
// a count, a spacing, an angle, a sense or a centre go through both
// documents. After the build and after each edit the two are compared:
// validity, volume, face and edge counts, the names of every face and edge by
// place, the pattern's new-face record, the errors of the pattern and the
// host, and whether every name is given once; and every name that an edit
// keeps in the copy-by-copy document (present before and after it) must be
// kept in the other. A result with no faces or no volume, or with a face of
// no area, is a fault when neither the pattern nor the host reports an error.
//
// A family whose copy-by-copy solid is invalid (BRepCheck_Analyzer), or
// whose loop the pattern itself found invalid (the forced document then holds
// the one operation), is counted apart from then on, not as a difference.
//
// The further kinds (and with --twice every family) are also built a third
// time in the same process, as the first document was, and compared with it
// after the build and each edit: the same shape, names and errors. Some of
// them take a fillet on an edge of one copy's piece after the build (in all
// three documents): an edge that lies on that copy from end to end, through
// a point more than 1e-5 from every other copy (and from the tool of a boss
// or cut made after the pattern), so that it is that copy's alone. After
// each edit the fillet must stand where that copy now stands (the picked
// point carried by the copy's new placement is on no sharp edge any more),
// or fail with its own error; a fillet found elsewhere, or kept
// without error when its copy is gone, is a fault of its own, and so is one
// kept without error that leaves the solid invalid. A fillet that leaves a
// sharp edge through its point as it is made is not followed.
//
// Every difference is printed with its family's seed and description. The
// program ends with two tables (the families, how many took the one
// operation, the differences, the second builds and fillets; and the same by
// kind with the seeds) and exits with 1 when a difference or a misplaced
// fillet was found, 2 on bad arguments.
//
// Each family runs in a child process of its own: one that crashes is
// reported as not built, one that takes longer than --family-seconds
// (default 300) is stopped and counted apart; an opened document's process
// gets a third of that, and is reported by seed when it stops or crashes.
//
// --seconds stops starting new families after that time (without --count,
// the families go on from S until then); --verbose prints
// every family and all names that differ (otherwise the first 12 lines of
// each step); --self-check forces both documents copy by copy, which must
// show no difference (a check of the comparison itself: the same family
// built twice is named alike); --list prints the families' descriptions
// without building them.

#include <orvextest/PatternFamily.h>

#include <xj3d/Chamfer.h>
#include <xj3d/CircularPattern.h>
#include <xj3d/Fillet.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/Shell.h>
#include <xj3d/SolidImpl.h>
#include <xj3d/Loft.h>
#include <xj3d/Sweep.h>

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <OSD.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EdgeThrough.h"
#include "PatternCombination.h"

namespace {

using orvextest::PatternFamily;
using orvextest::PatternOutcome;
using orvextest::FamilyLayout;
using orvextest::FamilySide;
using orvextest::FamilySource;
using xj3d::detail::CombinationWay;

constexpr double kPi = 3.141592653589793;
constexpr double kThickness = orvextest::kPatternHostThickness;
constexpr size_t kLinesPerStep = 12;

// ---- random families ------------------------------------------------------------------

class Random {
public:
    explicit Random(uint64_t seed) : _engine(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}

    // Uniform in [a, b); the engine's output is fixed by the standard, so a
    // seed gives the same family on every build.
    double uniform(double a, double b) { return a + (b - a) * static_cast<double>(_engine() >> 11) * 0x1p-53; }
    size_t pick(size_t n) { return static_cast<size_t>(_engine() % n); }
    bool chance(double p) { return uniform(0, 1) < p; }
    template <class T>
    const T& among(const std::vector<T>& values)
    {
        return values[pick(values.size())];
    }

private:
    std::mt19937_64 _engine;
};

// The elements of a family: the host, the source and its pattern, and a
// second pattern when there is one (of a second tool on the host, or the
// source's own pattern of its holes).
struct FamilyIds : orvextest::PatternFamilyIds {
    xjdb::ElementId secondId;
    bool secondOnHost = false;  // else on the source (the source's own pattern)
    xjdb::ElementId secondSourceId;
    xjdb::ElementId afterId;  // the feature made after the pattern on the host, when there is one
};

// A step of a family's build, in a leaf of its own.
using Stage = std::function<void(xjdb::Database&, xjdb::Transaction&, FamilyIds&)>;

// How neighbouring copies stand to each other.
enum class Relation { Apart, Touching, Overlapping, AtAVertex, Gap };

// A family with what it is made of, in words, and the edits made to it.
struct GeneratedFamily {
    PatternFamily family{};
    std::string description;
    std::string kind;  // the class it is grouped in: tool, depth, host, layout, relation, edges
    struct Edit {
        Edit() = default;
        Edit(std::string text, std::function<void(xjdb::Transaction&, const xjdb::ElementId&)> change)
            : what(std::move(text)), apply(std::move(change))
        {
        }
        std::string what;
        std::function<void(xjdb::Transaction&, const xjdb::ElementId&)> apply;  // of the pattern
        // Instead, an edit of the second pattern, or of both in one leaf.
        std::function<void(xjdb::Transaction&, const FamilyIds&)> applyAll;
    };
    std::vector<Edit> edits;
    uint64_t seed = 0;
    // The further kinds (seeds from kNewKindsFrom on): the kind's name, the
    // family built a second time in the same process and compared with
    // itself, and a fillet on a copy's piece.
    std::string newKind;
    bool twice = false;
    struct Fillet {
        bool wanted = false;
        uint32_t copy1 = 1, copy2 = 0;  // the copy: (i, j) of a grid from (0, 0), or i of a ring
        double pick = 0;                // which of the copy's edges, as a share of their number
        double radius = 0.1;
        bool chamfer = false;           // a chamfer of that distance instead
    } fillet;
    // The widened kinds (seeds from kWideKindsFrom on): built in stages of
    // their own instead of from `family` when there are any; a stage after
    // the blend (a second pattern); and the document saved and opened in a
    // second process after its build and after its last edit.
    std::vector<Stage> stages;
    Stage afterBlend;
    bool reopen = false;
    // The kinds after a pattern (seeds from kAfterKindsFrom on): the last
    // edit undone and made again in each document, its names compared with
    // the ones it gave the first time.
    bool undoAgain = false;
};

std::string number(double v)
{
    std::ostringstream text;
    text.precision(10);
    text << v;
    return text.str();
}

const char* relationName(Relation relation, bool round)
{
    switch (relation) {
    case Relation::Apart:
        return "apart";
    case Relation::Touching:
        return round ? "tangent" : "sharing walls";
    case Relation::Overlapping:
        return "overlapping";
    case Relation::AtAVertex:
        return "at a vertex";
    case Relation::Gap:
        return "a gap";
    }
    return "";
}

// The spacing between neighbours of length `size` along the direction; the
// gap's part of the size in `gap`.
double spacingFor(Random& random, Relation relation, double size, double& gap)
{
    gap = 0;
    switch (relation) {
    case Relation::Apart:
        return size * random.uniform(1.2, 2.5);
    case Relation::Touching:
    case Relation::AtAVertex:
        return size;
    case Relation::Overlapping:
        return size * (random.chance(0.5) ? random.among<double>({0.25, 0.5, 0.75}) : random.uniform(0.2, 0.95));
    case Relation::Gap:
        gap = random.chance(0.6) ? random.among<double>({1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3})
                                 : std::pow(10.0, random.uniform(-9, -3));
        return size * (1 + gap);
    }
    return size;
}

Relation randomRelation(Random& random, bool round)
{
    for (;;) {
        const auto relation = static_cast<Relation>(random.pick(5));
        if (relation != Relation::AtAVertex || !round)
            return relation;
    }
}

std::string relationText(Relation relation, bool round, double gap)
{
    std::string text = relationName(relation, round);
    if (relation == Relation::Gap) {
        char exponent[32];
        std::snprintf(exponent, sizeof exponent, " of %.1e", gap);
        text += exponent;
    }
    return text;
}

// The tool: its profile at (x, y) and how deep it goes.
struct Tool {
    bool round = true;
    double r = 1;     // round
    double w = 1;     // rectangular, along x
    double h = 1;     // along y
    bool cut = true;
    double depth = 1;
    std::string depthClass;
};

Tool randomTool(Random& random)
{
    Tool tool;
    tool.round = random.chance(0.5);
    const auto nice = [&](std::vector<double> values, double a, double b) {
        return random.chance(0.75) ? random.among(values) : random.uniform(a, b);
    };
    if (tool.round) {
        tool.r = nice({0.5, 1, 1.5, 2, 2.5}, 0.4, 3);
    } else {
        tool.w = nice({1, 1.5, 2, 3}, 0.5, 3.5);
        tool.h = random.chance(0.4) ? tool.w : nice({1, 1.5, 2, 3}, 0.5, 3.5);
    }
    tool.cut = random.chance(0.6);
    if (tool.cut) {
        switch (random.pick(3)) {
        case 0:
            tool.depth = nice({1, 2, 2.5, 3, 4}, 0.3, 4.7);
            tool.depthClass = "blind";
            break;
        case 1:
            tool.depth = kThickness;
            tool.depthClass = "flush with the bottom";
            break;
        default:
            tool.depth = kThickness + nice({0.5, 1, 2.5}, 0.01, 3);
            tool.depthClass = "through deeper than the host";
            break;
        }
    } else {
        tool.depth = nice({1, 2, 3, 5}, 0.3, 6);
        tool.depthClass = "standing";
    }
    return tool;
}

std::string toolName(const Tool& tool)
{
    if (tool.cut)
        return tool.round ? "holes" : "pockets";
    return tool.round ? "round bosses" : "rectangular bosses";
}

std::string toolText(const Tool& tool)
{
    std::string text = toolName(tool) + " ";
    text += tool.round ? "r " + number(tool.r) : number(tool.w) + " x " + number(tool.h);
    text += (tool.cut ? ", " : ", height ") + number(tool.depth) + (tool.cut ? " deep (" + tool.depthClass + ")" : "");
    return text;
}

void setProfile(PatternFamily& f, const Tool& tool, double x, double y)
{
    f.circle = tool.round;
    f.cut = tool.cut;
    f.depth = tool.depth;
    if (tool.round) {
        f.x0 = x;
        f.y0 = y;
        f.x1 = tool.r;
        f.y1 = 0;
    } else {
        f.x0 = x - tool.w / 2;
        f.y0 = y - tool.h / 2;
        f.x1 = x + tool.w / 2;
        f.y1 = y + tool.h / 2;
    }
}

// A linear grid on a plate.
void makeGrid(Random& random, const Tool& tool, GeneratedFamily& g)
{
    PatternFamily& f = g.family;
    f.disc = false;
    const double sizeX = tool.round ? 2 * tool.r : tool.w;
    const double sizeY = tool.round ? 2 * tool.r : tool.h;
    const Relation relation1 = randomRelation(random, tool.round);
    double gap1 = 0;
    f.count1 = static_cast<uint32_t>(random.chance(0.8) ? 2 + random.pick(5) : 7 + random.pick(6));
    if (relation1 == Relation::AtAVertex) {
        // Each copy on the corner of the one before it: diagonally in the
        // plane, or through the depth as well.
        const bool solid = random.chance(0.4);
        const double dz = solid ? (tool.cut ? -tool.depth : tool.depth) : 0;
        f.direction1 = xjge::Vector3(sizeX, sizeY, dz);
        f.spacing1 = std::sqrt(sizeX * sizeX + sizeY * sizeY + dz * dz);
    } else {
        f.direction1 = xjge::Vector3::kXAxis;
        f.spacing1 = spacingFor(random, relation1, sizeX, gap1);
    }
    f.count2 = 1;
    f.spacing2 = 0;
    f.direction2 = xjge::Vector3::kYAxis;
    Relation relation2 = Relation::Apart;
    double gap2 = 0;
    if (random.chance(0.5)) {
        f.count2 = static_cast<uint32_t>(2 + random.pick(3));
        relation2 = randomRelation(random, true);
        f.spacing2 = spacingFor(random, relation2, sizeY, gap2);
    }
    // The copies' extent, from the source at the origin.
    const xjge::Vector3 d1 = f.direction1.normalized();
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    for (uint32_t j = 0; j < f.count2; ++j) {
        for (uint32_t i = 0; i < f.count1; ++i) {
            const double x = d1.x() * f.spacing1 * i;
            const double y = d1.y() * f.spacing1 * i + f.spacing2 * j;
            xmin = std::min(xmin, x);
            xmax = std::max(xmax, x);
            ymin = std::min(ymin, y);
            ymax = std::max(ymax, y);
        }
    }
    // Margins round the copies; on one side (sometimes) none, or an edge
    // through a copy.
    double margin[4];  // left, right, bottom, top
    for (double& m : margin)
        m = random.chance(0.5) ? random.among<double>({1, 2, 3}) : random.uniform(0.5, 4);
    std::string edges = "inside the plate";
    if (random.chance(0.45)) {
        const size_t side = random.pick(4);
        const double half = side < 2 ? sizeX / 2 : sizeY / 2;
        switch (random.pick(3)) {
        case 0:
            margin[side] = 0;
            edges = "flush with a plate edge";
            break;
        case 1:
            margin[side] = -half;
            edges = "centred on a plate edge";
            break;
        default:
            margin[side] = -half * random.uniform(0.1, 1.9);
            edges = "across a plate edge";
            break;
        }
    }
    const double x = sizeX / 2 + margin[0] - xmin;
    const double y = sizeY / 2 + margin[2] - ymin;
    f.size = xmax - xmin + sizeX + margin[0] + margin[1];
    f.width = ymax - ymin + sizeY + margin[2] + margin[3];
    setProfile(f, tool, x, y);

    std::string layout = f.count2 > 1 ? "grid" : "row";
    g.description = toolText(tool) + " on a plate " + number(f.size) + " x " + number(f.width) + ", " + layout +
                    " of " + std::to_string(f.count1) +
                    (f.count2 > 1 ? " x " + std::to_string(f.count2) : std::string()) + " spaced " +
                    number(f.spacing1) + " (" + relationText(relation1, tool.round, gap1) + ")";
    if (f.count2 > 1)
        g.description += " and " + number(f.spacing2) + " (" + relationText(relation2, tool.round, gap2) + ")";
    if (relation1 == Relation::AtAVertex)
        g.description += " along (" + number(f.direction1.x()) + ", " + number(f.direction1.y()) + ", " +
                         number(f.direction1.z()) + ")";
    g.description += ", " + edges;
    g.kind = toolName(tool) + ", " + tool.depthClass + ", plate " + layout + ", " +
             relationName(relation1, tool.round) + (f.count2 > 1 ? std::string(" / ") + relationName(relation2, true)
                                                                 : std::string()) +
             ", " + edges;

    // Edits, each changing something: the first count up or down, the
    // second count, the first spacing to another relation, and back to the
    // first count.
    uint32_t count1 = f.count1;
    uint32_t count2 = f.count2;
    double spacing1 = f.spacing1;
    double spacing2 = f.spacing2;
    for (int k = 0, edits = 2 + static_cast<int>(random.pick(2)); k < edits; ++k) {
        const size_t choice = random.pick(4);
        if (choice == 0 || (choice == 3 && count1 == f.count1)) {
            const int to = std::max(1, static_cast<int>(count1) + random.among<int>({-2, -1, 1, 2, 3}));
            count1 = to == static_cast<int>(count1) ? count1 + 1 : static_cast<uint32_t>(to);
            const uint32_t c = count1;
            g.edits.push_back({"first count to " + std::to_string(c), [c](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::LinearPattern::cast(leaf.openElement(id))->setCount1st(c);
                               }});
        } else if (choice == 1) {
            const uint32_t to = count2 > 1 ? (count2 == 2 ? 3 : count2 - 1) : 2;
            if (spacing2 == 0)
                spacing2 = sizeY * random.among<double>({1, 0.5, 1.5});
            count2 = to;
            const double spacing = spacing2;
            g.edits.push_back({"second count to " + std::to_string(to) + " spaced " + number(spacing),
                               [to, spacing](xjdb::Transaction& leaf, const auto& id) {
                                   auto* pattern = xj3d::LinearPattern::cast(leaf.openElement(id));
                                   pattern->setSpacing2nd(spacing);
                                   pattern->setCount2nd(to);
                               }});
        } else if (choice == 2) {
            double gap = 0;
            const double size = relation1 == Relation::AtAVertex ? f.spacing1 : sizeX;
            Relation relation = randomRelation(random, true);
            double to = spacingFor(random, relation, size, gap);
            if (std::fabs(to - spacing1) <= 1e-7) {
                relation = Relation::Overlapping;
                to = size / 2;
            }
            spacing1 = to;
            g.edits.push_back({"first spacing to " + number(to) + " (" + relationText(relation, tool.round, gap) + ")",
                               [to](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::LinearPattern::cast(leaf.openElement(id))->setSpacing1st(to);
                               }});
        } else {
            count1 = f.count1;
            const uint32_t c = count1;
            g.edits.push_back({"first count back to " + std::to_string(c), [c](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::LinearPattern::cast(leaf.openElement(id))->setCount1st(c);
                               }});
        }
    }
}

// A ring on a disc: `count` copies over the angle, neighbours a chord apart.
void makeRing(Random& random, const Tool& tool, GeneratedFamily& g)
{
    PatternFamily& f = g.family;
    f.disc = true;
    const size_t angleChoice = random.pick(10);
    std::string turn;
    if (angleChoice < 6) {
        f.angle = 2 * kPi;
        turn = "full turn";
    } else if (angleChoice < 9) {
        f.angle = 359.99999 * kPi / 180;
        turn = "359.99999 degrees";
    } else {
        f.angle = random.among<double>({90, 180, 270}) * kPi / 180;
        turn = number(f.angle * 180 / kPi) + " degrees";
    }
    // Along the ring the tool is as long as its extent in y.
    const double along = tool.round ? 2 * tool.r : tool.h;
    const double across = tool.round ? 2 * tool.r : tool.w;
    Relation relation = randomRelation(random, tool.round);
    if (relation == Relation::AtAVertex)
        relation = Relation::Touching;
    double gap = 0;
    double chord = spacingFor(random, relation, along, gap);
    double rho = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
        f.count1 = static_cast<uint32_t>(random.chance(0.8) ? 3 + random.pick(14) : 17 + random.pick(24));
        const double step = f.angle >= 2 * kPi - 1e-7 ? 2 * kPi / f.count1 : f.angle / (f.count1 - 1);
        rho = chord / (2 * std::sin(step / 2));
        if (rho >= std::max(3 * across, 6.0) && rho <= 60)
            break;
        rho = 0;
    }
    if (rho == 0) {
        relation = Relation::Apart;
        f.count1 = 6;
        rho = std::max(20.0, 2 * across);
        chord = 2 * rho * std::sin(f.angle >= 2 * kPi - 1e-7 ? kPi / f.count1 : f.angle / (f.count1 - 1) / 2);
        gap = 0;
    }
    std::string edges = "inside the disc";
    f.size = rho + across / 2 + (random.chance(0.5) ? random.among<double>({1, 2, 5}) : random.uniform(0.5, 6));
    if (random.chance(0.45)) {
        switch (random.pick(3)) {
        case 0:
            f.size = rho + across / 2;
            edges = "flush with the rim";
            break;
        case 1:
            f.size = rho;
            edges = "centred on the rim";
            break;
        default:
            f.size = rho + across / 2 * random.uniform(-0.9, 0.9);
            edges = "across the rim";
            break;
        }
    }
    setProfile(f, tool, rho, 0);
    f.spacing1 = 0;
    f.count2 = 1;
    f.spacing2 = 0;
    g.description = toolText(tool) + " on a disc of radius " + number(f.size) + ", ring of " +
                    std::to_string(f.count1) + " at radius " + number(rho) + " over " + turn + ", chord " +
                    number(chord) + " (" + relationText(relation, tool.round, gap) + "), " + edges;
    g.kind = toolName(tool) + ", " + tool.depthClass + ", disc ring " + turn + ", " +
             relationName(relation, tool.round) + ", " + edges;

    uint32_t count = f.count1;
    double angle = f.angle;
    for (int k = 0, edits = 2 + static_cast<int>(random.pick(2)); k < edits; ++k) {
        const size_t choice = random.pick(3);
        if (choice == 0 || (choice == 2 && count == f.count1 && angle == f.angle)) {
            const int to = std::max(2, static_cast<int>(count) + random.among<int>({-3, -1, 1, 2, 3}));
            count = to == static_cast<int>(count) ? count + 1 : static_cast<uint32_t>(to);
            const uint32_t c = count;
            g.edits.push_back({"count to " + std::to_string(c), [c](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::CircularPattern::cast(leaf.openElement(id))->setInstanceCount(c);
                               }});
        } else if (choice == 1) {
            angle = angle >= 2 * kPi - 1e-7 ? 359.99999 * kPi / 180 : 2 * kPi;
            const double to = angle;
            g.edits.push_back({"angle to " + number(to * 180 / kPi) + " degrees",
                               [to](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::CircularPattern::cast(leaf.openElement(id))->setTotalAngle(to);
                               }});
        } else {
            count = f.count1;
            angle = f.angle;
            const uint32_t c = count;
            const double a = angle;
            g.edits.push_back({"count and angle back to " + std::to_string(c) + ", " + number(a * 180 / kPi) +
                                   " degrees",
                               [c, a](xjdb::Transaction& leaf, const auto& id) {
                                   auto* pattern = xj3d::CircularPattern::cast(leaf.openElement(id));
                                   pattern->setTotalAngle(a);
                                   pattern->setInstanceCount(c);
                               }});
        }
    }
}

// ---- further kinds ---------------------------------------------------------------------

// Seeds from here on draw the further kinds; the seeds below give the
// families they always gave.
constexpr uint64_t kNewKindsFrom = 10000000;

enum class NewKind {
    Moved,         // the source moved by a Move feature
    Turned,        // turned by a Rotate feature
    Mirrored,      // mirrored by a Mirror feature
    Placed,        // a placed Cylinder or Box primitive
    Parallel,      // a grid whose two directions are both along x
    Skew,          // a grid along two directions at odd angles
    CrossingWall,  // holes across the wall of a plate's big round hole, in a ring about it
    Radial,        // radial holes or bosses on a shaft, from a plane tangent to it
    Revolved,      // a revolved disc or ring as the host
    Shaft,         // a tall cylinder as the host, tools on its top
    Slot,          // obround tools
    Bottom,        // tools on the bottom face
    Tilted,        // a ring about an axis tilted a few degrees
    Clockwise,     // a ring turned clockwise
    Count
};

const char* newKindName(NewKind kind)
{
    static const char* const names[] = {"moved source", "turned source", "mirrored source", "placed primitive",
                                        "parallel directions", "skew directions", "crossing a big hole's wall",
                                        "radial on a shaft", "revolved host", "cylindrical host", "slots",
                                        "from the bottom face", "tilted ring", "clockwise ring"};
    return names[static_cast<size_t>(kind)];
}

// How far apart neighbours of length `size` stand: as spacingFor, with gaps
// measured in lengths (down to 1e-9) instead of shares of the size.
double newSpacing(Random& random, Relation relation, double size, std::string& text, bool round)
{
    double gap = 0;
    double spacing = spacingFor(random, relation, size, gap);
    if (relation == Relation::Gap) {
        gap = random.chance(0.7) ? random.among<double>({1e-9, 1e-7, 4e-7, 1e-6, 3.5e-6, 1e-5, 1e-4})
                                 : std::pow(10.0, random.uniform(-9, -3));
        spacing = size + gap;
        char exponent[32];
        std::snprintf(exponent, sizeof exponent, "a gap of %.1e", gap);
        text = exponent;
    } else {
        text = relationName(relation, round);
    }
    return spacing;
}

// The tool of the further kinds: randomTool's, with slots, and the sizes
// the hand-found cases had among the nice ones.
Tool newTool(Random& random, bool slot)
{
    Tool tool = randomTool(random);
    if (slot) {
        tool.round = false;
        const double width = random.chance(0.7) ? random.among<double>({1, 1.5, 2}) : random.uniform(0.6, 2.5);
        const double length = width * (random.chance(0.6) ? random.among<double>({5.0 / 3, 2, 3}) : random.uniform(1.2, 3.5));
        const bool alongV = random.chance(0.5);
        tool.w = alongV ? width : length;
        tool.h = alongV ? length : width;
    }
    return tool;
}

std::string newToolText(const Tool& tool, bool slot)
{
    std::string text = toolText(tool);
    if (slot)
        text = (tool.cut ? "slots " : "slot bosses ") + number(tool.w) + " x " + number(tool.h) + text.substr(text.find(','));
    return text;
}

// A grid of `tool` along the unit directions d1, d2 (in the tool's sketch
// plane, d2 unused for a row), or both along x when `parallel`: a plate (or
// a shaft's tangent plane, when the family's side is Tangent) with margins.
void makeNewGrid(Random& random, const Tool& tool, GeneratedFamily& g, xjge::Vector3 d1, xjge::Vector3 d2,
                 bool parallel, bool twoDirections)
{
    PatternFamily& f = g.family;
    f.layout = FamilyLayout::Linear;
    const auto extentAlong = [&](const xjge::Vector3& d) {
        return tool.round ? 2 * tool.r : std::fabs(d.x()) * tool.w + std::fabs(d.y()) * tool.h;
    };
    Relation relation1 = randomRelation(random, true);
    if (parallel)
        relation1 = Relation::Apart;
    std::string text1, text2;
    f.count1 = static_cast<uint32_t>(random.chance(0.8) ? 2 + random.pick(5) : 7 + random.pick(5));
    f.spacing1 = newSpacing(random, relation1, extentAlong(d1), text1, tool.round);
    f.count2 = 1;
    f.spacing2 = 0;
    if (twoDirections || parallel) {
        f.count2 = static_cast<uint32_t>(2 + random.pick(3));
        const Relation relation2 = parallel ? static_cast<Relation>(1 + random.pick(2) * 3)  // touching or a gap
                                            : randomRelation(random, true);
        const double near = newSpacing(random, relation2, extentAlong(parallel ? d1 : d2), text2, tool.round);
        // Parallel: the second row stands a whole number of first spacings
        // and that near spacing on: copies (i + k, 0) and (i, 1) all but touch.
        f.spacing2 = parallel ? f.spacing1 * static_cast<double>(random.pick(3)) + near : near;
        if (parallel)
            d2 = d1;
    }
    f.direction1 = d1;
    f.direction2 = d2;
    double umin = 0, umax = 0, vmin = 0, vmax = 0;
    for (uint32_t j = 0; j < f.count2; ++j) {
        for (uint32_t i = 0; i < f.count1; ++i) {
            const xjge::Vector3 at = d1 * (f.spacing1 * i) + d2 * (f.spacing2 * j);
            umin = std::min(umin, at.x());
            umax = std::max(umax, at.x());
            vmin = std::min(vmin, at.y());
            vmax = std::max(vmax, at.y());
        }
    }
    const double su = tool.round ? 2 * tool.r : tool.w;
    const double sv = tool.round ? 2 * tool.r : tool.h;
    double margin[4];
    for (double& m : margin)
        m = random.chance(0.5) ? random.among<double>({1, 2, 3}) : random.uniform(0.5, 4);
    std::string edges = "inside";
    if (random.chance(0.3)) {
        const size_t side = random.pick(4);
        margin[side] = random.chance(0.5) ? 0 : -(side < 2 ? su : sv) / 2;
        edges = margin[side] == 0 ? "flush with an edge" : "centred on an edge";
    }
    const double u = su / 2 + margin[0] - umin;
    const double v = sv / 2 + margin[2] - vmin;
    const double length = umax - umin + su + margin[0] + margin[1];
    const double width = vmax - vmin + sv + margin[2] + margin[3];
    std::string where;
    if (f.side == FamilySide::Tangent) {
        // On the tangent plane u runs along y, v along z: the rows climb
        // the shaft, which is as tall as the copies need.
        f.thickness = width;
        setProfile(f, tool, 0, v);
        where = "a shaft of radius " + number(f.size) + ", height " + number(f.thickness);
    } else {
        f.disc = false;
        f.size = length;
        f.width = width;
        setProfile(f, tool, u, f.side == FamilySide::Bottom ? -v : v);
        where = "a plate " + number(f.size) + " x " + number(f.width);
    }
    g.description += newToolText(tool, f.slot) + " on " + where + ", grid of " + std::to_string(f.count1) +
                     (f.count2 > 1 ? " x " + std::to_string(f.count2) : std::string()) + " along (" +
                     number(d1.x()) + ", " + number(d1.y()) + ", " + number(d1.z()) + ") spaced " +
                     number(f.spacing1) + " (" + text1 + ")";
    if (f.count2 > 1)
        g.description += " and (" + number(d2.x()) + ", " + number(d2.y()) + ", " + number(d2.z()) + ") spaced " +
                         number(f.spacing2) + " (" + text2 + ")";
    g.description += ", " + edges;
    g.fillet.copy1 = static_cast<uint32_t>(random.pick(f.count1));
    g.fillet.copy2 = f.count2 > 1 ? static_cast<uint32_t>(random.pick(f.count2)) : 0;
    if (g.fillet.copy1 == 0 && g.fillet.copy2 == 0)
        g.fillet.copy1 = 1;

    uint32_t count1 = f.count1;
    for (int k = 0, edits = 2 + static_cast<int>(random.pick(2)); k < edits; ++k) {
        const size_t choice = random.pick(4);
        if (choice == 0) {
            const int to = std::max(1, static_cast<int>(count1) + random.among<int>({-2, -1, 1, 2, 3}));
            count1 = to == static_cast<int>(count1) ? count1 + 1 : static_cast<uint32_t>(to);
            const uint32_t c = count1;
            g.edits.push_back({"first count to " + std::to_string(c), [c](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::LinearPattern::cast(leaf.openElement(id))->setCount1st(c);
                               }});
        } else if (choice == 1) {
            const uint32_t to = f.count2 > 1 ? f.count2 + 1 : 2;
            const double spacing = f.spacing2 > 0 ? f.spacing2 : extentAlong(d2) * 1.5;
            g.edits.push_back({"second count to " + std::to_string(to) + " spaced " + number(spacing),
                               [to, spacing](xjdb::Transaction& leaf, const auto& id) {
                                   auto* pattern = xj3d::LinearPattern::cast(leaf.openElement(id));
                                   pattern->setSpacing2nd(spacing);
                                   pattern->setCount2nd(to);
                               }});
        } else if (choice == 2) {
            std::string text;
            const Relation relation = parallel ? Relation::Apart : randomRelation(random, true);
            const double to = newSpacing(random, relation, extentAlong(d1), text, tool.round);
            g.edits.push_back({"first spacing to " + number(to) + " (" + text + ")",
                               [to](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::LinearPattern::cast(leaf.openElement(id))->setSpacing1st(to);
                               }});
        } else {
            count1 = f.count1;
            const uint32_t c = count1;
            const double s1 = f.spacing1;
            g.edits.push_back({"first count and spacing back to " + std::to_string(c) + ", " + number(s1),
                               [c, s1](xjdb::Transaction& leaf, const auto& id) {
                                   auto* pattern = xj3d::LinearPattern::cast(leaf.openElement(id));
                                   pattern->setSpacing1st(s1);
                                   pattern->setCount1st(c);
                               }});
        }
    }
}

// A ring of `tool` about the family's axis (the z axis unless set), its
// neighbours a chord apart at the radius the count gives: on a disc (the
// family's host, also revolved or tall) or, on the Tangent side, round a
// shaft whose radius that is.
void makeNewRing(Random& random, const Tool& tool, GeneratedFamily& g, bool tilted)
{
    PatternFamily& f = g.family;
    f.layout = FamilyLayout::Circular;
    f.disc = true;
    const size_t angleChoice = random.pick(10);
    std::string turn;
    if (angleChoice < 4) {
        f.angle = 2 * kPi;
        turn = "a full turn";
    } else if (angleChoice < 9) {
        f.angle = 359.99999 * kPi / 180;
        turn = "359.99999 degrees";
    } else {
        f.angle = random.among<double>({90, 180, 270}) * kPi / 180;
        turn = number(f.angle * 180 / kPi) + " degrees";
    }
    if (f.clockwise)
        turn += " clockwise";
    // Along the ring a tool on the top face is as long as its extent in v;
    // on a tangent plane, in u.
    const bool tangent = f.side == FamilySide::Tangent;
    const double along = tool.round ? 2 * tool.r : (tangent ? tool.w : tool.h);
    const double across = tool.round ? 2 * tool.r : (tangent ? tool.h : tool.w);
    Relation relation = randomRelation(random, true);
    std::string text;
    double chord = newSpacing(random, relation, along, text, tool.round);
    double rho = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
        f.count1 = static_cast<uint32_t>(random.chance(0.8) ? 3 + random.pick(14) : 17 + random.pick(16));
        const double step = f.angle >= 2 * kPi - 1e-7 ? 2 * kPi / f.count1 : f.angle / (f.count1 - 1);
        rho = chord / (2 * std::sin(step / 2));
        if (rho >= std::max(2 * across, 3.0) && rho <= 60)
            break;
        rho = 0;
    }
    if (rho == 0) {
        f.count1 = 6;
        rho = std::max(20.0, 2 * across);
        chord = 2 * rho * std::sin(f.angle >= 2 * kPi - 1e-7 ? kPi / f.count1 : f.angle / (f.count1 - 1) / 2);
        text = "apart";
    }
    std::string where;
    if (tangent) {
        f.size = rho;
        const double margin = random.chance(0.5) ? random.among<double>({1, 2, 4}) : random.uniform(0.5, 6);
        f.thickness = across + 2 * margin;
        setProfile(f, tool, 0, f.thickness / 2);
        where = "a shaft of radius " + number(f.size) + ", height " + number(f.thickness);
    } else {
        std::string edges = "inside";
        f.size = rho + across / 2 + (random.chance(0.5) ? random.among<double>({1, 2, 5}) : random.uniform(0.5, 6));
        if (random.chance(0.35)) {
            f.size = random.chance(0.5) ? rho + across / 2 : rho + across / 2 * random.uniform(-0.9, 0.9);
            edges = f.size == rho + across / 2 ? "flush with the rim" : "across the rim";
        }
        if (f.revolved && random.chance(0.5))
            f.bore = std::min(f.size - 1, std::max(0.5, rho - across / 2 - (random.chance(0.5) ? 1 : random.uniform(-0.5, 3))));
        setProfile(f, tool, rho, 0);
        where = std::string(f.revolved ? "a revolved " : "a ") + (f.bore > 0 ? "ring" : "disc") + " of radius " +
                number(f.size) + (f.bore > 0 ? " bore " + number(f.bore) : std::string()) +
                (f.thickness != kThickness ? " height " + number(f.thickness) : std::string()) + ", " + edges;
    }
    if (tilted) {
        const double tilt = (random.chance(0.6) ? random.among<double>({1, 2, 3, 5}) : random.uniform(0.5, 8)) * kPi / 180;
        const double towards = random.uniform(0, 2 * kPi);
        f.axisDirection = xjge::Vector3(std::sin(tilt) * std::cos(towards), std::sin(tilt) * std::sin(towards), std::cos(tilt));
        if (random.chance(0.4))
            f.axisPoint = xjge::Vector3(random.among<double>({-0.5, 0.5}), random.among<double>({-0.5, 0.5}), 0);
        where += ", axis tilted " + number(tilt * 180 / kPi) + " degrees through (" + number(f.axisPoint.x()) + ", " +
                 number(f.axisPoint.y()) + ", 0)";
    }
    f.spacing1 = 0;
    f.count2 = 1;
    f.spacing2 = 0;
    g.description += newToolText(tool, f.slot) + " on " + where + ", ring of " + std::to_string(f.count1) +
                     " at radius " + number(rho) + " over " + turn + ", chord " + number(chord) + " (" + text + ")";
    g.fillet.copy1 = 1 + static_cast<uint32_t>(random.pick(f.count1 - 1));
    g.fillet.copy2 = 0;

    uint32_t count = f.count1;
    double angle = f.angle;
    bool clockwise = f.clockwise;
    for (int k = 0, edits = 2 + static_cast<int>(random.pick(3)); k < edits; ++k) {
        const size_t choice = random.pick(tilted ? 5 : 4);
        if (choice == 0) {
            const int to = std::max(2, static_cast<int>(count) + random.among<int>({-3, -1, 1, 2, 3, 4}));
            count = to == static_cast<int>(count) ? count + 1 : static_cast<uint32_t>(to);
            const uint32_t c = count;
            g.edits.push_back({"count to " + std::to_string(c), [c](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::CircularPattern::cast(leaf.openElement(id))->setInstanceCount(c);
                               }});
        } else if (choice == 1) {
            angle = angle >= 2 * kPi - 1e-7 ? 359.99999 * kPi / 180 : 2 * kPi;
            const double to = angle;
            g.edits.push_back({"angle to " + number(to * 180 / kPi) + " degrees",
                               [to](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::CircularPattern::cast(leaf.openElement(id))->setTotalAngle(to);
                               }});
        } else if (choice == 2) {
            clockwise = !clockwise;
            const bool to = clockwise;
            g.edits.push_back({std::string("turned ") + (to ? "clockwise" : "counter-clockwise"),
                               [to](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::CircularPattern::cast(leaf.openElement(id))->setClockWise(to);
                               }});
        } else if (choice == 4) {
            const xjge::Vector3 to(random.among<double>({-0.5, 0, 0.5}), random.among<double>({-0.5, 0.5}), 0);
            g.edits.push_back({"centre to (" + number(to.x()) + ", " + number(to.y()) + ", 0)",
                               [to](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::CircularPattern::cast(leaf.openElement(id))->setCenterPoint(to);
                               }});
        } else {
            count = f.count1;
            angle = f.angle;
            clockwise = f.clockwise;
            const uint32_t c = count;
            const double a = angle;
            const bool cw = clockwise;
            g.edits.push_back({"count, angle and sense back to " + std::to_string(c) + ", " + number(a * 180 / kPi) +
                                   " degrees" + (cw ? " clockwise" : ""),
                               [c, a, cw](xjdb::Transaction& leaf, const auto& id) {
                                   auto* pattern = xj3d::CircularPattern::cast(leaf.openElement(id));
                                   pattern->setTotalAngle(a);
                                   pattern->setInstanceCount(c);
                                   pattern->setClockWise(cw);
                               }});
        }
    }
}

// Holes across the wall of a plate's big round through hole, in a ring
// about its axis.
void makeCrossingWall(Random& random, Tool tool, GeneratedFamily& g)
{
    PatternFamily& f = g.family;
    tool.cut = true;
    if (tool.depthClass == "standing") {
        tool.depth = random.chance(0.5) ? random.among<double>({2, 3, 4}) : random.uniform(0.5, 4.7);
        tool.depthClass = "blind";
    }
    const double big = random.chance(0.6) ? random.among<double>({3, 5, 8}) : random.uniform(2.5, 12);
    const double reach = tool.round ? tool.r : std::max(tool.w, tool.h) / 2;
    // The tool's centre a little inside or outside the wall, so that it crosses it.
    const double rho = big + reach * random.uniform(-0.8, 0.8);
    f.layout = FamilyLayout::Circular;
    f.disc = false;
    f.bigHole = big;
    const double margin = random.chance(0.5) ? random.among<double>({1, 2, 3}) : random.uniform(0.3, 5);
    f.size = 2 * (rho + reach + margin);
    f.width = f.size * random.uniform(0.8, 1.2);
    f.bigX = f.size / 2;
    f.bigY = f.width / 2;
    f.axisPoint = xjge::Vector3(f.bigX, f.bigY, 0);
    f.angle = random.chance(0.7) ? 2 * kPi : 359.99999 * kPi / 180;
    f.count1 = static_cast<uint32_t>(3 + random.pick(12));
    const double at = random.uniform(0, 2 * kPi);
    setProfile(f, tool, f.bigX + rho * std::cos(at), f.bigY + rho * std::sin(at));
    f.spacing1 = 0;
    f.count2 = 1;
    f.spacing2 = 0;
    g.description += toolText(tool) + " centred " + number(rho) + " from the axis of a plate " + number(f.size) +
                     " x " + number(f.width) + " with a through hole of radius " + number(big) + ", ring of " +
                     std::to_string(f.count1) + " about it over " + number(f.angle * 180 / kPi) + " degrees";
    g.fillet.wanted = random.chance(0.8);
    g.fillet.copy1 = 1 + static_cast<uint32_t>(random.pick(f.count1 - 1));
    uint32_t count = f.count1;
    for (int k = 0, edits = 2 + static_cast<int>(random.pick(2)); k < edits; ++k) {
        if (random.chance(0.75)) {
            count = std::max(2, static_cast<int>(count) + random.among<int>({-2, -1, 1, 2, 3}));
            const uint32_t c = count;
            g.edits.push_back({"count to " + std::to_string(c), [c](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::CircularPattern::cast(leaf.openElement(id))->setInstanceCount(c);
                               }});
        } else {
            const double to = f.angle >= 2 * kPi - 1e-7 ? 359.99999 * kPi / 180 : 2 * kPi;
            g.edits.push_back({"angle to " + number(to * 180 / kPi) + " degrees",
                               [to](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::CircularPattern::cast(leaf.openElement(id))->setTotalAngle(to);
                               }});
        }
    }
}

GeneratedFamily newKindFamily(uint64_t seed)
{
    Random random(seed);
    GeneratedFamily g;
    const auto kind = static_cast<NewKind>(random.pick(static_cast<size_t>(NewKind::Count)));
    g.newKind = newKindName(kind);
    g.twice = true;
    PatternFamily& f = g.family;
    // Slots of their own, and now and then in the tilted and clockwise rings.
    f.slot = kind == NewKind::Slot ||
             ((kind == NewKind::Tilted || kind == NewKind::Clockwise) && random.chance(0.25));
    Tool tool = newTool(random, f.slot);
    const bool ring = random.chance(0.4);
    const auto grid = [&] {
        makeNewGrid(random, tool, g, xjge::Vector3::kXAxis, xjge::Vector3::kYAxis, false, random.chance(0.5));
    };
    switch (kind) {
    case NewKind::Moved:
        f.source = FamilySource::Moved;
        f.shift = xjge::Vector3(random.among<double>({-1, 1}) * random.among<double>({0.5, 1, 3, 0.3333}),
                                random.chance(0.5) ? 0 : random.uniform(-4, 4), 0);
        ring ? makeNewRing(random, tool, g, false) : grid();
        g.description += ", sketched at -(" + number(f.shift.x()) + ", " + number(f.shift.y()) + ", 0) and moved";
        break;
    case NewKind::Turned:
        f.source = FamilySource::Turned;
        f.turn = tool.round ? (random.chance(0.5) ? random.among<double>({30, 90, 180, -45}) : random.uniform(-170, 170))
                            : random.among<double>({90, 180, -90});
        f.turn *= kPi / 180;
        f.pivot = xjge::Vector3(random.uniform(-3, 3), random.uniform(-3, 3), 0);
        ring ? makeNewRing(random, tool, g, false) : grid();
        g.description += ", sketched elsewhere and turned " + number(f.turn * 180 / kPi) + " degrees about (" +
                         number(f.pivot.x()) + ", " + number(f.pivot.y()) + ")";
        break;
    case NewKind::Mirrored:
        f.source = FamilySource::Mirrored;
        f.pivotAxis = random.chance(0.5) ? xjge::Vector3::kXAxis : xjge::Vector3::kYAxis;
        f.pivot = f.pivotAxis * random.uniform(-5, 5);
        ring ? makeNewRing(random, tool, g, false) : grid();
        g.description += ", sketched mirrored and mirrored back in the plane through (" + number(f.pivot.x()) + ", " +
                         number(f.pivot.y()) + ", 0)";
        break;
    case NewKind::Placed:
        f.source = FamilySource::Placed;
        f.flipped = random.chance(0.4);
        ring ? makeNewRing(random, tool, g, false) : grid();
        g.description += tool.round ? ", as a placed Cylinder" : ", as a placed Box";
        if (f.flipped)
            g.description += " turned upside down";
        break;
    case NewKind::Parallel:
        makeNewGrid(random, tool, g, random.chance(0.8) ? xjge::Vector3::kXAxis : xjge::Vector3(1, 1, 0).normalized(),
                    {}, true, true);
        break;
    case NewKind::Skew: {
        const double a1 = (random.chance(0.5) ? random.among<double>({0, 15, 30, 45}) : random.uniform(0, 60)) * kPi / 180;
        const double a2 = a1 + (random.chance(0.5) ? random.among<double>({60, 75, 120}) : random.uniform(25, 155)) * kPi / 180;
        makeNewGrid(random, tool, g, xjge::Vector3(std::cos(a1), std::sin(a1), 0), xjge::Vector3(std::cos(a2), std::sin(a2), 0),
                    false, true);
        break;
    }
    case NewKind::CrossingWall:
        makeCrossingWall(random, tool, g);
        break;
    case NewKind::Radial:
        f.side = FamilySide::Tangent;
        tool.depth = tool.cut ? tool.depth * random.uniform(1, 3) : tool.depth;
        if (ring) {
            f.clockwise = random.chance(0.3);
            makeNewRing(random, tool, g, false);
        } else {
            f.size = random.chance(0.5) ? random.among<double>({6, 10, 20}) : random.uniform(4, 25);
            // Rows along the shaft's axis (v on the tangent plane), sometimes two round it.
            makeNewGrid(random, tool, g, xjge::Vector3::kYAxis, xjge::Vector3::kXAxis, false, false);
            // On the tangent plane v runs along the axis, u along y.
            f.direction1 = xjge::Vector3::kZAxis;
            f.direction2 = xjge::Vector3::kYAxis;
            f.disc = true;
            g.description += ", the rows along the shaft's axis";
        }
        // Toward the axis, now and then through it.
        if (tool.cut && tool.depth > f.size * 0.9 && random.chance(0.85)) {
            f.depth = tool.depth = f.size * random.uniform(0.3, 0.9);
            g.description += ", cut " + number(f.depth) + " deep";
        }
        break;
    case NewKind::Revolved:
        f.revolved = true;
        makeNewRing(random, tool, g, false);
        break;
    case NewKind::Shaft:
        f.thickness = random.chance(0.5) ? random.among<double>({10, 20, 40}) : random.uniform(6, 40);
        makeNewRing(random, tool, g, false);
        break;
    case NewKind::Slot:
        f.clockwise = ring && random.chance(0.3);
        ring ? makeNewRing(random, tool, g, false) : grid();
        break;
    case NewKind::Bottom:
        f.side = FamilySide::Bottom;
        if (random.chance(0.6)) {
            tool.cut = false;
            tool.depth = random.chance(0.5) ? random.among<double>({1, 2, 3}) : random.uniform(0.3, 4);
            tool.depthClass = "standing";
        }
        ring ? makeNewRing(random, tool, g, false) : grid();
        g.description += ", from the bottom face";
        break;
    case NewKind::Tilted:
        if (random.chance(0.7) && tool.cut) {
            // Mostly bosses, which the tilt lifts off the top on one side.
            tool.cut = false;
            tool.depth = random.among<double>({1, 2, 3});
            tool.depthClass = "standing";
        }
        f.clockwise = random.chance(0.3);
        makeNewRing(random, tool, g, true);
        break;
    case NewKind::Clockwise:
        f.clockwise = true;
        makeNewRing(random, tool, g, false);
        break;
    case NewKind::Count:
        break;
    }
    if (kind != NewKind::CrossingWall)
        g.fillet.wanted = random.chance(0.3);
    g.fillet.pick = random.uniform(0, 1);
    g.fillet.radius = random.among<double>({0.05, 0.1, 0.2});
    if (g.fillet.wanted)
        g.description += ", a fillet of " + number(g.fillet.radius) + " on copy " + std::to_string(g.fillet.copy1) +
                         (f.circular() ? std::string() : ", " + std::to_string(g.fillet.copy2));
    g.kind = g.newKind + ": " + toolName(tool) + ", " + tool.depthClass + (f.circular() ? ", ring" : ", grid");
    return g;
}

// ---- widened kinds ---------------------------------------------------------------------

// Seeds from here on draw the widened kinds: tools made by other features,
// tools with a pattern of their own, two patterns on one host, a blend
// before a second pattern; each saved and opened in a second process.
constexpr uint64_t kWideKindsFrom = 20000000;

enum class WideKind {
    ByMirror,     // the source made by a Mirror feature, now and then in the plane through its own centre
    ByRotate,     // by a Rotate feature
    ByMove,       // by a Move feature
    Revolved,     // a revolved boss or hole: a cone's frustum, a step, a countersink, a counterbore
    Swept,        // a round rib or groove swept along a line on the top face
    Lofted,       // a loft from the top face's section to a smaller or larger one
    OwnPattern,   // a flange with holes in a ring of its own, patterned again
    TwoPatterns,  // two tools on one host, each patterned, edits to both
    BlendFirst,   // a blend on a copy before a second pattern (and the tool's own blend before its pattern)
    Count
};

const char* wideKindName(WideKind kind)
{
    static const char* const names[] = {"tool by Mirror", "tool by Rotate", "tool by Move", "revolved tool",
                                        "swept tool", "lofted tool", "tool with its own pattern",
                                        "two patterns on one host", "blend before a second pattern"};
    return names[static_cast<size_t>(kind)];
}

// The tool's centre on the top face and its extent, as the layout placed its profile.
struct Footprint {
    double x, y, w, h;
};

Footprint footprintOf(const PatternFamily& f)
{
    if (f.circle)
        return {f.x0, f.y0, 2 * f.x1, 2 * f.x1};
    return {(f.x0 + f.x1) / 2, (f.y0 + f.y1) / 2, f.x1 - f.x0, f.y1 - f.y0};
}

// The family's host (a plate or a disc, as its layout gave it), added and open.
xj3d::Solid* addHost(xjdb::Database& db, xjdb::Transaction& leaf, const PatternFamily& f, FamilyIds& ids)
{
    namespace d = orvextest::detail;
    xj3d::Sketch* outline = d::familySketch(db, leaf, xj3d::SketchPlane());
    if (f.disc)
        d::addFamilyCircle(db, leaf, outline, 0, 0, f.size);
    else
        d::addFamilyRectangle(db, leaf, outline, 0, 0, f.size, f.width);
    xj3d::Extrusion* host = nullptr;
    ids.hostId = d::addedTo(leaf, xj3d::Extrusion::create(&db, outline, f.thickness, host), host, "host")->getId();
    return xj3d::Solid::cast(leaf.openElement(ids.hostId));
}

// A tool fused into the host, or cut from it; its id.
template <class T>
xjdb::ElementId joined(xjdb::Transaction& leaf, xj::ErrorStatus status, T*& tool, xj3d::Solid* host, bool cut,
                       const char* what)
{
    orvextest::detail::addedTo(leaf, status, tool, what);
    if (!cut && host->addModification(tool) != 0)
        throw std::runtime_error(std::string(what) + " not fused");
    return tool->getId();
}

// A plain extruded tool at (x, y) on the host's top face: a circle of
// radius w / 2, or the rectangle w x h.
xjdb::ElementId addPlainTool(xjdb::Database& db, xjdb::Transaction& leaf, xj3d::Solid* host, double top, bool round,
                             double x, double y, double w, double h, bool cut, double depth)
{
    namespace d = orvextest::detail;
    xj3d::Sketch* sketch = d::familySketch(db, leaf, xj3d::SketchPlane(xjge::Vector3(0, 0, top), xjge::Vector3::kZAxis,
                                                                        xjge::Vector3::kXAxis));
    if (round)
        d::addFamilyCircle(db, leaf, sketch, x, y, w / 2);
    else
        d::addFamilyRectangle(db, leaf, sketch, x - w / 2, y - h / 2, x + w / 2, y + h / 2);
    xj3d::Extrusion* tool = nullptr;
    return cut ? joined(leaf, xj3d::Extrusion::createCut(&db, sketch, -depth, host, tool), tool, host, true, "cut")
               : joined(leaf, xj3d::Extrusion::create(&db, sketch, depth, tool), tool, host, false, "boss");
}

// The family's pattern of its source on the host.
Stage patternStage(const PatternFamily& f)
{
    return [f](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
        const xj::ErrorStatus status = orvextest::addFamilyPattern(db, leaf, f, ids);
        if (status != 0)
            throw std::runtime_error("pattern refused: " + std::to_string(status));
    };
}

// A second pattern of `sourceOf(ids)` on `hostOf(ids)`: a row along
// `direction`, or a ring about the z axis through `centre`.
Stage secondPatternStage(bool ring, xjge::Vector3 direction, uint32_t count, double spacing, xjge::Vector3 centre,
                         bool onHost)
{
    return [=](xjdb::Database&, xjdb::Transaction& leaf, FamilyIds& ids) {
        auto* host = xj3d::Solid::cast(leaf.openElement(onHost ? ids.hostId : ids.sourceId));
        const auto* source = xj3d::Solid::cast(leaf.openElement(ids.secondSourceId));
        xj::ErrorStatus status = 0;
        xjdb::Element* made = nullptr;
        if (ring) {
            xj3d::CircularPattern* pattern = nullptr;
            status = xj3d::CircularPattern::create(host, source, centre, xjge::Vector3::kZAxis, 2 * kPi, count, false,
                                                   pattern);
            made = pattern;
        } else {
            xj3d::LinearPattern* pattern = nullptr;
            status = xj3d::LinearPattern::create(host, source, direction, count, spacing, xjge::Vector3::kYAxis, 1, 0,
                                                 pattern);
            made = pattern;
        }
        if (status != 0 || !made || leaf.addElement(made) != 0)
            throw std::runtime_error("second pattern refused: " + std::to_string(status));
        ids.secondId = made->getId();
        ids.secondOnHost = onHost;
    };
}

// Edits of the second pattern's count (and spacing, for a row).
void addSecondEdits(Random& random, GeneratedFamily& g, bool ring, uint32_t count, double spacing, const char* which)
{
    for (int k = 0, n = 1 + static_cast<int>(random.pick(2)); k < n; ++k) {
        GeneratedFamily::Edit edit;
        if (ring || random.chance(0.5)) {
            const uint32_t to = std::max<uint32_t>(2, count + random.among<uint32_t>({1, 2, 3, 5}) - 1);
            count = to == count ? count + 1 : to;
            const uint32_t c = count;
            edit.what = std::string(which) + " count to " + std::to_string(c);
            edit.applyAll = [c, ring](xjdb::Transaction& leaf, const FamilyIds& ids) {
                xjdb::Element* pattern = leaf.openElement(ids.secondId);
                if (ring)
                    xj3d::CircularPattern::cast(pattern)->setInstanceCount(c);
                else
                    xj3d::LinearPattern::cast(pattern)->setCount1st(c);
            };
        } else {
            spacing *= random.among<double>({0.75, 1.25, 0.5, 1.5});
            const double s = spacing;
            edit.what = std::string(which) + " spacing to " + number(s);
            edit.applyAll = [s](xjdb::Transaction& leaf, const FamilyIds& ids) {
                xj3d::LinearPattern::cast(leaf.openElement(ids.secondId))->setSpacing1st(s);
            };
        }
        g.edits.insert(g.edits.begin() + static_cast<long>(random.pick(g.edits.size() + 1)), edit);
    }
}

// Ring edits to a part of a turn, and of the count and the angle in one.
void addRingAngleEdits(Random& random, GeneratedFamily& g)
{
    for (int k = 0, n = static_cast<int>(random.pick(3)); k < n; ++k) {
        const double degrees = random.among<double>({90, 112.5, 180, 270});
        const double to = degrees * kPi / 180;
        if (random.chance(0.5)) {
            g.edits.push_back({"angle to " + number(degrees) + " degrees", [to](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::CircularPattern::cast(leaf.openElement(id))->setTotalAngle(to);
                               }});
        } else {
            const uint32_t c = static_cast<uint32_t>(3 + random.pick(12));
            g.edits.push_back({"count to " + std::to_string(c) + " and angle to " + number(degrees) + " degrees",
                               [c, to](xjdb::Transaction& leaf, const auto& id) {
                                   auto* pattern = xj3d::CircularPattern::cast(leaf.openElement(id));
                                   pattern->setInstanceCount(c);
                                   pattern->setTotalAngle(to);
                               }});
        }
    }
}

// The top edges (those at height `z`) of the source, blended in the
// source's own chain before it is patterned: a fillet or a chamfer.
Stage toolBlendStage(double z, double size, bool chamfer)
{
    return [=](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
        auto* tool = xj3d::Solid::cast(leaf.openElement(ids.sourceId));
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(tool->getShape(), TopAbs_EDGE, edges);
        std::vector<uint32_t> top;
        for (int k = 1; k <= edges.Extent(); ++k) {
            Bnd_Box box;
            BRepBndLib::Add(edges(k), box);
            double x0, y0, z0, x1, y1, z1;
            box.Get(x0, y0, z0, x1, y1, z1);
            if (std::fabs(z0 - z) < 1e-5 && std::fabs(z1 - z) < 1e-5)
                top.push_back(static_cast<uint32_t>(k - 1));
        }
        if (top.empty())
            throw std::runtime_error("the tool has no top edge");
        xjdb::Element* blend = nullptr;
        if (chamfer) {
            xj3d::Chamfer* made = nullptr;
            if (xj3d::Chamfer::create(&db, tool, {}, top, size, made) == 0)
                blend = made;
        } else {
            xj3d::Fillet* made = nullptr;
            if (xj3d::Fillet::create(&db, tool, {}, top, size, made) == 0)
                blend = made;
        }
        if (!blend || leaf.addElement(blend) != 0)
            throw std::runtime_error("the tool's own blend refused");
    };
}

// The blend on a copy, when the family has one, told in its description.
void describeBlend(GeneratedFamily& g, bool ring)
{
    if (g.fillet.wanted)
        g.description += std::string(", a ") + (g.fillet.chamfer ? "chamfer" : "fillet") + " of " +
                         number(g.fillet.radius) + " on copy " + std::to_string(g.fillet.copy1) +
                         (ring ? std::string() : ", " + std::to_string(g.fillet.copy2));
}

GeneratedFamily wideKindFamily(uint64_t seed)
{
    Random random(seed);
    GeneratedFamily g;
    const auto kind = static_cast<WideKind>(random.pick(static_cast<size_t>(WideKind::Count)));
    g.newKind = wideKindName(kind);
    g.reopen = true;
    g.description = g.newKind + ": ";
    PatternFamily& f = g.family;
    Tool tool = newTool(random, false);
    const bool ring = random.chance(0.45);
    const auto layout = [&] {
        ring ? makeNewRing(random, tool, g, false)
             : makeNewGrid(random, tool, g, xjge::Vector3::kXAxis, xjge::Vector3::kYAxis, false, random.chance(0.5));
        if (ring)
            addRingAngleEdits(random, g);
    };
    g.fillet.wanted = random.chance(0.6);
    g.fillet.chamfer = random.chance(0.5);
    g.fillet.pick = random.uniform(0, 1);
    g.fillet.radius = random.among<double>({0.05, 0.1, 0.2});
    switch (kind) {
    case WideKind::ByMirror: {
        f.source = FamilySource::Mirrored;
        f.pivotAxis = random.chance(0.5) ? xjge::Vector3::kXAxis : xjge::Vector3::kYAxis;
        const bool own = random.chance(0.5);
        f.pivot = f.pivotAxis * random.uniform(-5, 5);
        layout();
        if (own) {
            const Footprint at = footprintOf(f);
            f.pivot = xjge::Vector3(at.x, at.y, 0);
        }
        g.description += ", sketched mirrored and mirrored back in the plane through (" + number(f.pivot.x()) + ", " +
                         number(f.pivot.y()) + ", 0) normal to " + (f.pivotAxis.x() != 0 ? "x" : "y") +
                         (own ? " (its own centre)" : "");
        break;
    }
    case WideKind::ByRotate:
        f.source = FamilySource::Turned;
        f.turn = (tool.round ? random.uniform(-170, 170) : random.among<double>({90, 180, -90})) * kPi / 180;
        f.pivot = xjge::Vector3(random.uniform(-3, 3), random.uniform(-3, 3), 0);
        layout();
        g.description += ", sketched elsewhere and turned " + number(f.turn * 180 / kPi) + " degrees about (" +
                         number(f.pivot.x()) + ", " + number(f.pivot.y()) + ")";
        break;
    case WideKind::ByMove:
        f.source = FamilySource::Moved;
        f.shift = xjge::Vector3(random.uniform(-4, 4), random.uniform(-4, 4), 0);
        layout();
        g.description += ", sketched at -(" + number(f.shift.x()) + ", " + number(f.shift.y()) + ", 0) and moved";
        break;
    case WideKind::Revolved: {
        tool.round = true;
        tool.r = random.chance(0.7) ? random.among<double>({1, 1.5, 2}) : random.uniform(0.6, 3);
        layout();
        const Footprint at = footprintOf(f);
        const double r = at.w / 2;
        const double t = f.thickness;
        const double depth = tool.depth;
        const bool cut = tool.cut;
        const bool stepped = random.chance(0.4);
        const double k = random.chance(0.6) ? random.among<double>({0.5, 0.7, 1.0}) : random.uniform(0.3, 1);
        std::vector<xjge::Vector2> profile;
        if (cut && stepped)  // a counterbore
            profile = {{0, t - depth}, {0.55 * r, t - depth}, {0.55 * r, t - depth / 2}, {r, t - depth / 2}, {r, t}, {0, t}};
        else if (cut)  // a countersink, or straight
            profile = {{0, t - depth}, {k * r, t - depth}, {r, t}, {0, t}};
        else if (stepped)
            profile = {{0, t}, {r, t}, {r, t + depth / 2}, {0.55 * r, t + depth / 2}, {0.55 * r, t + depth}, {0, t + depth}};
        else  // a cone's frustum, or a cylinder
            profile = {{0, t}, {r, t}, {k * r, t + depth}, {0, t + depth}};
        g.description += std::string(", revolved: ") + (stepped ? (cut ? "a counterbore" : "a step") : "a taper of " + number(k));
        g.stages = {[f, at, profile, cut](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
                        namespace d = orvextest::detail;
                        xj3d::Solid* host = addHost(db, leaf, f, ids);
                        xj3d::Sketch* sketch = d::familySketch(
                            db, leaf,
                            xj3d::SketchPlane(xjge::Vector3(at.x, at.y, 0), -xjge::Vector3::kYAxis, xjge::Vector3::kXAxis));
                        for (size_t i = 0; i < profile.size(); ++i) {
                            const xjge::Vector2& a = profile[i];
                            const xjge::Vector2& b = profile[(i + 1) % profile.size()];
                            d::addFamilyLine(db, leaf, sketch, a.x(), a.y(), b.x(), b.y());
                        }
                        xj3d::SketchCenterLine* axis = nullptr;
                        d::addedTo(leaf, xj3d::SketchCenterLine::create(&db, xjge::Vector2(0, 0), xjge::Vector2(0, 1), axis),
                                   axis, "axis");
                        if (sketch->addEntity(axis) != 0)
                            throw std::runtime_error("axis not in its sketch");
                        xj3d::Revolution* tool = nullptr;
                        ids.sourceId =
                            cut ? joined(leaf, xj3d::Revolution::createCut(&db, sketch, axis, 0, 2 * kPi, host, tool), tool,
                                         host, true, "revolved cut")
                                : joined(leaf, xj3d::Revolution::create(&db, sketch, axis, 0, 2 * kPi, tool), tool, host,
                                         false, "revolved boss");
                    },
                    patternStage(f)};
        break;
    }
    case WideKind::Swept: {
        // Along x: the footprint's length; across, the profile circle's width.
        const double rp = random.chance(0.7) ? random.among<double>({0.5, 0.75, 1}) : random.uniform(0.3, 1.5);
        tool.round = false;
        tool.w = rp * 2 * (random.chance(0.6) ? random.among<double>({2, 3, 4}) : random.uniform(1.5, 6));
        tool.h = 2 * rp;
        layout();
        const Footprint at = footprintOf(f);
        const bool cut = tool.cut;
        const double off = (cut ? 1 : -1) * rp * random.among<double>({0, 0.3, 0.5});
        g.description += ", swept: a circle of radius " + number(rp) + " centred " + number(off) +
                         " over the top face along " + number(at.w);
        g.stages = {[f, at, rp, off, cut](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
                        namespace d = orvextest::detail;
                        xj3d::Solid* host = addHost(db, leaf, f, ids);
                        const double t = f.thickness;
                        xj3d::Sketch* path = d::familySketch(
                            db, leaf, xj3d::SketchPlane(xjge::Vector3(0, 0, t), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis));
                        d::addFamilyLine(db, leaf, path, at.x - at.w / 2, at.y, at.x + at.w / 2, at.y);
                        xj3d::Sketch* profile = d::familySketch(
                            db, leaf,
                            xj3d::SketchPlane(xjge::Vector3(at.x - at.w / 2, at.y, t), xjge::Vector3::kXAxis,
                                              xjge::Vector3::kYAxis));
                        d::addFamilyCircle(db, leaf, profile, 0, off, rp);
                        xj3d::Sweep* tool = nullptr;
                        ids.sourceId = cut ? joined(leaf, xj3d::Sweep::createCut(&db, path, profile, host, tool), tool,
                                                    host, true, "swept cut")
                                           : joined(leaf, xj3d::Sweep::create(&db, path, profile, tool), tool, host,
                                                    false, "swept boss");
                    },
                    patternStage(f)};
        break;
    }
    case WideKind::Lofted: {
        layout();
        const Footprint at = footprintOf(f);
        const bool cut = tool.cut;
        const bool round = f.circle;
        const double depth = tool.depth;
        const double k = cut ? random.among<double>({0.4, 0.6, 0.8}) : random.among<double>({0.4, 0.6, 0.8, 1.25});
        const bool mixed = random.chance(0.25);
        const double dx = random.chance(0.6) ? 0 : at.w * (1 - std::min(k, 1.0)) * random.uniform(-0.4, 0.4);
        g.description += std::string(", lofted to a ") + (round != mixed ? "circle" : "rectangle") + " scaled " +
                         number(k) + (dx != 0 ? " moved " + number(dx) : std::string()) + ", " + number(depth) +
                         (cut ? " down" : " up");
        g.stages = {[f, at, cut, round, depth, k, mixed, dx](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
                        namespace d = orvextest::detail;
                        xj3d::Solid* host = addHost(db, leaf, f, ids);
                        const double t = f.thickness;
                        const auto section = [&](double z, bool circle, double scale, double x) {
                            xj3d::Sketch* sketch = d::familySketch(
                                db, leaf,
                                xj3d::SketchPlane(xjge::Vector3(0, 0, z), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis));
                            const double w = at.w * scale;
                            const double h = at.h * scale;
                            if (circle)
                                d::addFamilyCircle(db, leaf, sketch, x, at.y, std::min(w, h) / 2);
                            else
                                d::addFamilyRectangle(db, leaf, sketch, x - w / 2, at.y - h / 2, x + w / 2, at.y + h / 2);
                            return sketch;
                        };
                        xj3d::Sketch* face = section(t, round, 1, at.x);
                        xj3d::Sketch* far = section(cut ? t - depth : t + depth, round != mixed, k, at.x + dx);
                        xj3d::Loft* tool = nullptr;
                        ids.sourceId = cut ? joined(leaf, xj3d::Loft::createCut(&db, {face, far}, host, tool), tool, host,
                                                    true, "lofted cut")
                                           : joined(leaf, xj3d::Loft::create(&db, {face, far}, tool), tool, host, false,
                                                    "lofted boss");
                    },
                    patternStage(f)};
        break;
    }
    case WideKind::OwnPattern: {
        // A flange: a round boss with holes cut into it alone, in a ring of
        // its own about its axis.
        tool.round = true;
        tool.cut = false;
        tool.r = random.chance(0.7) ? random.among<double>({1.5, 2, 2.5}) : random.uniform(1.2, 3);
        tool.depth = random.among<double>({1, 2, 2.5});
        tool.depthClass = "standing";
        layout();
        const Footprint at = footprintOf(f);
        const double big = at.w / 2;
        const double hole = big * random.among<double>({0.15, 0.2, 0.25});
        const double rho = big * random.among<double>({0.5, 0.6, 0.7});
        const uint32_t inner = static_cast<uint32_t>(3 + random.pick(6));
        const double flange = tool.depth;
        const double holeDepth = random.chance(0.6) ? flange + random.among<double>({0.5, 1, 2}) : flange / 2;
        const double phase = random.chance(0.5) ? 0 : random.uniform(0, 2 * kPi);
        g.description += ", a flange with holes of radius " + number(hole) + ", " + number(holeDepth) +
                         " deep, in a ring of " + std::to_string(inner) + " at radius " + number(rho);
        g.stages = {[f, at, hole, rho, flange, holeDepth, phase](xjdb::Database& db, xjdb::Transaction& leaf,
                                                                 FamilyIds& ids) {
                        xj3d::Solid* host = addHost(db, leaf, f, ids);
                        ids.sourceId = addPlainTool(db, leaf, host, f.thickness, true, at.x, at.y, at.w, at.w, false, flange);
                        auto* tool = xj3d::Solid::cast(leaf.openElement(ids.sourceId));
                        ids.secondSourceId = addPlainTool(db, leaf, tool, f.thickness + flange, true,
                                                          at.x + rho * std::cos(phase), at.y + rho * std::sin(phase),
                                                          2 * hole, 2 * hole, true, holeDepth);
                    },
                    secondPatternStage(true, {}, inner, 0, xjge::Vector3(at.x, at.y, 0), false), patternStage(f)};
        addSecondEdits(random, g, true, inner, 0, "the flange's own ring's");
        break;
    }
    case WideKind::TwoPatterns: {
        layout();
        // The second tool from the first one's place, in a row of its own.
        const Footprint at = footprintOf(f);
        Tool second = newTool(random, false);
        const double bw = second.round ? 2 * second.r : second.w;
        const double bh = second.round ? 2 * second.r : second.h;
        const double bx = at.x + (random.chance(0.5) ? 0 : random.uniform(0, at.w));
        const double by = at.y + (random.chance(0.5) ? 0 : random.uniform(0, at.h));
        const double angle = (random.chance(0.6) ? random.among<double>({0, 90, 60, 45}) : random.uniform(0, 90)) * kPi / 180;
        const xjge::Vector3 direction(std::cos(angle), std::sin(angle), 0);
        std::string relation;
        const double extent = second.round ? bw : std::fabs(direction.x()) * bw + std::fabs(direction.y()) * bh;
        const double spacing = newSpacing(random, randomRelation(random, true), extent, relation, second.round);
        const uint32_t count = static_cast<uint32_t>(2 + random.pick(4));
        // The host grows to hold the row (a disc to its far end).
        const double endX = bx + direction.x() * spacing * (count - 1) + bw / 2 + 1;
        const double endY = by + direction.y() * spacing * (count - 1) + bh / 2 + 1;
        if (f.disc)
            f.size = std::max(f.size, std::hypot(std::max(std::fabs(endX), std::fabs(bx - bw)),
                                                 std::max(std::fabs(endY), std::fabs(by - bh))) + 1);
        else {
            f.size = std::max(f.size, endX);
            f.width = std::max(f.width, endY);
        }
        const double depth = second.depth;
        const bool cut = second.cut;
        const bool round = second.round;
        g.description += "; and " + toolText(second) + " at (" + number(bx) + ", " + number(by) + "), a row of " +
                         std::to_string(count) + " along " + number(angle * 180 / kPi) + " degrees spaced " +
                         number(spacing) + " (" + relation + ")";
        const PatternFamily host = f;
        g.stages = {[host, round, bx, by, bw, bh, cut, depth](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
                        static_cast<orvextest::PatternFamilyIds&>(ids) = orvextest::buildFamilyHostAndTool(db, leaf, host);
                        auto* solid = xj3d::Solid::cast(leaf.openElement(ids.hostId));
                        ids.secondSourceId = addPlainTool(db, leaf, solid, host.thickness, round, bx, by, bw, bh, cut, depth);
                    },
                    patternStage(f), secondPatternStage(false, direction, count, spacing, {}, true)};
        addSecondEdits(random, g, false, count, spacing, "the second row's");
        if (random.chance(0.5) && !ring) {
            // Both spacings in one edit.
            const double s1 = f.spacing1 * random.among<double>({0.75, 1.25});
            const double s2 = spacing * random.among<double>({0.75, 1.25});
            GeneratedFamily::Edit both;
            both.what = "both spacings to " + number(s1) + " and " + number(s2);
            both.applyAll = [s1, s2](xjdb::Transaction& leaf, const FamilyIds& ids) {
                xj3d::LinearPattern::cast(leaf.openElement(ids.patternId))->setSpacing1st(s1);
                xj3d::LinearPattern::cast(leaf.openElement(ids.secondId))->setSpacing1st(s2);
            };
            g.edits.push_back(both);
        }
        g.fillet.wanted = random.chance(0.4);
        break;
    }
    case WideKind::BlendFirst: {
        layout();
        g.fillet.wanted = true;
        const Footprint at = footprintOf(f);
        g.stages = {[host = f](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
            static_cast<orvextest::PatternFamilyIds&>(ids) = orvextest::buildFamilyHostAndTool(db, leaf, host);
        }};
        if (!tool.cut && random.chance(0.5)) {
            // The tool's own top edges blended before it is patterned.
            const double size = std::min({random.among<double>({0.1, 0.24}), at.w / 5, at.h / 5, tool.depth / 3});
            const bool chamfer = random.chance(0.5);
            g.stages.push_back(toolBlendStage(f.thickness + tool.depth, size, chamfer));
            g.description += std::string(", the tool's top edges ") + (chamfer ? "chamfered " : "filleted ") + number(size);
        }
        g.stages.push_back(patternStage(f));
        // The second pattern after the blend: small holes, in a ring about
        // the disc's centre inside the first ring, or in a row along a
        // band the plate grows by.
        const double r = random.among<double>({0.3, 0.5, 0.75});
        const uint32_t count = static_cast<uint32_t>(3 + random.pick(5));
        const double depth = random.among<double>({1, 2, kThickness + 1});
        if (f.disc) {
            const double free = std::sqrt(at.x * at.x + at.y * at.y) - std::max(at.w, at.h) / 2 - 0.5;
            const double radius = std::max(0.5, free / 2);
            const double hole = std::min(r, free / 6);
            if (hole < 0.05) {
                g.description += ", no room for a second pattern";
                break;
            }
            g.afterBlend = [=](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
                auto* host = xj3d::Solid::cast(leaf.openElement(ids.hostId));
                ids.secondSourceId = addPlainTool(db, leaf, host, kThickness, true, radius, 0, 2 * hole, 2 * hole, true, depth);
                secondPatternStage(true, {}, count, 0, {}, true)(db, leaf, ids);
            };
            g.description += ", then holes of radius " + number(hole) + " in a ring of " + std::to_string(count) +
                             " at radius " + number(radius);
            addSecondEdits(random, g, true, count, 0, "the second ring's");
        } else {
            const double spacing = 2 * r * random.among<double>({1.5, 1, 0.75, 2.5});
            const uint32_t fits = static_cast<uint32_t>(std::max(1.0, std::floor((f.size - 2 * r - 1) / spacing) + 1));
            const uint32_t n = std::max<uint32_t>(2, std::min(count, fits));
            const double y = f.width + 0.5 + r;
            f.width = y + r + 0.5 + random.among<double>({0, 1});
            g.stages.front() = [host = f](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
                static_cast<orvextest::PatternFamilyIds&>(ids) = orvextest::buildFamilyHostAndTool(db, leaf, host);
            };
            g.stages.back() = patternStage(f);
            g.afterBlend = [=](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
                auto* host = xj3d::Solid::cast(leaf.openElement(ids.hostId));
                ids.secondSourceId = addPlainTool(db, leaf, host, kThickness, true, r + 0.5, y, 2 * r, 2 * r, true, depth);
                secondPatternStage(false, xjge::Vector3::kXAxis, n, spacing, {}, true)(db, leaf, ids);
            };
            g.description += ", then holes of radius " + number(r) + " in a row of " + std::to_string(n) +
                             " spaced " + number(spacing) + " along a band of the plate";
            addSecondEdits(random, g, false, n, spacing, "the second row's");
        }
        break;
    }
    case WideKind::Count:
        break;
    }
    describeBlend(g, f.circular());
    g.kind = g.newKind + ": " + toolName(tool) + ", " + tool.depthClass + (f.circular() ? ", ring" : ", grid");
    return g;
}

// ---- features after the pattern ----------------------------------------------------------

// Seeds from here on draw the kinds with a feature made after the pattern
// on the same host, one a seed; the seeds below give the families they
// always gave.
constexpr uint64_t kAfterKindsFrom = 30000000;

enum class AfterKind {
    BossAfter,   // a boss over several copies: a band along a row or a chord, a disc about a ring's centre
    CutAfter,    // a cut through several copies: a band, or a round cut about a ring's centre
    RowCut,      // a row of overlapping rectangular bosses along an odd direction, cut along the row
    BlendAfter,  // a fillet or chamfer on a copy's edge, now and then after a boss band over the copies
    ShellAfter,  // a shell inward with the bottom face open
    Count
};

const char* afterKindName(AfterKind kind)
{
    static const char* const names[] = {"boss after the pattern", "cut after the pattern",
                                        "cut along a row of bosses", "blend after the pattern",
                                        "shell after the pattern"};
    return names[static_cast<size_t>(kind)];
}

// The outline of a tool made after the pattern: a circle, or a polygon
// counter-clockwise about +z.
struct Outline {
    bool round = false;
    double x = 0, y = 0, r = 0;
    std::vector<xjge::Vector2> corners;
};

std::string outlineText(const Outline& o)
{
    if (o.round)
        return "a circle of radius " + number(o.r) + " about (" + number(o.x) + ", " + number(o.y) + ")";
    std::string text = "the polygon";
    for (size_t k = 0; k < o.corners.size(); ++k)
        text += std::string(k ? ", " : " ") + "(" + number(o.corners[k].x()) + ", " + number(o.corners[k].y()) + ")";
    return text;
}

// A band along the unit direction `d` from the point `c`: from `a` to `b`
// along it, `halfWidth` either side of the line `offset` across it.
Outline bandAlong(xjge::Vector2 c, xjge::Vector2 d, double a, double b, double halfWidth, double offset)
{
    const xjge::Vector2 n(-d.y(), d.x());
    Outline o;
    o.corners = {c + d * a + n * (offset - halfWidth), c + d * b + n * (offset - halfWidth),
                 c + d * b + n * (offset + halfWidth), c + d * a + n * (offset + halfWidth)};
    return o;
}

// The outline sketched at height `z` and extruded: a boss `depth` up from
// it, fused into the host, or a cut `depth` down from it.
Stage afterToolStage(const Outline& o, double z, bool cut, double depth)
{
    return [=](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
        namespace d = orvextest::detail;
        auto* host = xj3d::Solid::cast(leaf.openElement(ids.hostId));
        xj3d::Sketch* sketch = d::familySketch(
            db, leaf, xj3d::SketchPlane(xjge::Vector3(0, 0, z), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis));
        if (o.round)
            d::addFamilyCircle(db, leaf, sketch, o.x, o.y, o.r);
        else
            for (size_t k = 0; k < o.corners.size(); ++k) {
                const xjge::Vector2& p = o.corners[k];
                const xjge::Vector2& q = o.corners[(k + 1) % o.corners.size()];
                d::addFamilyLine(db, leaf, sketch, p.x(), p.y(), q.x(), q.y());
            }
        xj3d::Extrusion* tool = nullptr;
        ids.afterId = cut ? joined(leaf, xj3d::Extrusion::createCut(&db, sketch, -depth, host, tool), tool, host, true,
                                   "cut after the pattern")
                          : joined(leaf, xj3d::Extrusion::create(&db, sketch, depth, tool), tool, host, false,
                                   "boss after the pattern");
    };
}

// A shell of the host `thickness` inward, its bottom face (the largest
// face at z = 0) open.
Stage shellStage(double thickness)
{
    return [=](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
        auto* host = xj3d::Solid::cast(leaf.openElement(ids.hostId));
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(host->getShape(), TopAbs_FACE, faces);
        std::optional<uint32_t> bottom;
        double largest = 0;
        for (int k = 1; k <= faces.Extent(); ++k) {
            Bnd_Box box;
            BRepBndLib::Add(faces(k), box);
            double x0, y0, z0, x1, y1, z1;
            box.Get(x0, y0, z0, x1, y1, z1);
            if (std::fabs(z0) > 1e-6 || std::fabs(z1) > 1e-6)
                continue;
            GProp_GProps area;
            BRepGProp::SurfaceProperties(faces(k), area);
            if (area.Mass() > largest) {
                largest = area.Mass();
                bottom = static_cast<uint32_t>(k - 1);
            }
        }
        if (!bottom)
            throw std::runtime_error("the host has no bottom face");
        xj3d::Shell* shell = nullptr;
        if (xj3d::Shell::create(&db, host, {*bottom}, thickness, xj3d::ShellDirection::Inward, shell) != 0 || !shell ||
            leaf.addElement(shell) != 0)
            throw std::runtime_error("the shell refused");
        ids.afterId = shell->getId();
    };
}

// A row of overlapping rectangular bosses along an odd direction on a
// plate, a cut made after the pattern along the row through them; now and
// then the very family a row of bosses at 45 degrees once differed on.
void makeRowCut(Random& random, GeneratedFamily& g)
{
    PatternFamily& f = g.family;
    f.layout = FamilyLayout::Linear;
    f.disc = false;
    f.circle = false;
    f.cut = false;
    f.count2 = 1;
    f.spacing2 = 0;
    const bool known = random.chance(0.3);
    double w = 1.6, h = 0.8, height = 3, degrees = 45, spacing = 0.8944;
    uint32_t count = 5;
    xjge::Vector2 c(6.6892, 2.8944);
    Outline band;
    if (known) {
        band.corners = {{6.4994, 1.8193}, {10.2942, 5.6140}, {9.4087, 6.4994}, {5.6140, 2.7047}};
    } else {
        w = random.chance(0.6) ? random.among<double>({1.6, 1, 2}) : random.uniform(0.6, 2.5);
        h = random.chance(0.6) ? random.among<double>({0.8, 0.5, 1}) : random.uniform(0.4, 1.5);
        height = random.among<double>({3, 2, 1.5});
        degrees = random.chance(0.6) ? random.among<double>({45, 30, 60}) : random.uniform(5, 85);
    }
    const double angle = degrees * kPi / 180;
    const xjge::Vector2 d(std::cos(angle), std::sin(angle));
    const double along = std::fabs(d.x()) * w + std::fabs(d.y()) * h;
    const double across = std::fabs(d.y()) * w + std::fabs(d.x()) * h;
    if (!known) {
        spacing = along * (random.chance(0.6) ? random.among<double>({0.527, 0.5, 0.75}) : random.uniform(0.3, 0.95));
        count = static_cast<uint32_t>(3 + random.pick(5));
        c = xjge::Vector2(3 + w / 2, 2 + h / 2);
        const double from = -spacing * random.among<double>({1, 0.5, 0});
        const double to = spacing * (count - 1) + spacing * random.among<double>({1, 0.5, 0});
        const double halfWidth = across / 2 * (random.chance(0.6) ? random.among<double>({0.738, 0.5, 0.9}) : random.uniform(0.2, 1));
        const double offset = across / 2 * random.among<double>({0, 0, 0.3, -0.3});
        band = bandAlong(c, d, from, to, halfWidth, offset);
    }
    f.size = std::max(24.0, c.x() + d.x() * spacing * (count + 4) + w + 3);
    f.width = std::max(20.0, c.y() + d.y() * spacing * (count + 4) + h + 3);
    f.x0 = c.x() - w / 2;
    f.y0 = c.y() - h / 2;
    f.x1 = c.x() + w / 2;
    f.y1 = c.y() + h / 2;
    f.depth = height;
    f.direction1 = xjge::Vector3(d.x(), d.y(), 0);
    f.direction2 = xjge::Vector3(-d.y(), d.x(), 0);
    f.count1 = count;
    f.spacing1 = spacing;
    const double t = f.thickness;
    const double top = t + height + 0.5;
    const double depth = height + 1;
    g.description += "rectangular bosses " + number(w) + " x " + number(h) + ", height " + number(height) +
                     " on a plate " + number(f.size) + " x " + number(f.width) + ", centred (" + number(c.x()) + ", " +
                     number(c.y()) + "), a row of " + std::to_string(count) + " along " + number(degrees) +
                     " degrees spaced " + number(spacing) + " (overlapping); then a cut from z = " + number(top) +
                     " down " + number(depth) + " through " + outlineText(band) + (known ? " (the known row)" : "");
    g.stages = {[f](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
                    static_cast<orvextest::PatternFamilyIds&>(ids) = orvextest::buildFamilyHostAndTool(db, leaf, f);
                },
                patternStage(f), afterToolStage(band, top, true, depth)};
    g.fillet.copy1 = 1 + static_cast<uint32_t>(random.pick(count - 1));
    g.fillet.copy2 = 0;
    uint32_t n = count;
    for (int k = 0, edits = 2 + static_cast<int>(random.pick(2)); k < edits; ++k) {
        const size_t choice = random.pick(3);
        if (choice == 0) {
            const int to = std::max(2, static_cast<int>(n) + random.among<int>({-2, -1, 1, 2}));
            n = to == static_cast<int>(n) ? n + 1 : static_cast<uint32_t>(to);
            const uint32_t c1 = n;
            g.edits.push_back({"count to " + std::to_string(c1), [c1](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::LinearPattern::cast(leaf.openElement(id))->setCount1st(c1);
                               }});
        } else if (choice == 1) {
            const double to = along * (random.chance(0.7) ? random.among<double>({0.4, 0.6, 0.75, 1}) : random.uniform(0.3, 1.5));
            g.edits.push_back({"spacing to " + number(to), [to](xjdb::Transaction& leaf, const auto& id) {
                                   xj3d::LinearPattern::cast(leaf.openElement(id))->setSpacing1st(to);
                               }});
        } else {
            n = count;
            const uint32_t c1 = count;
            const double s1 = spacing;
            g.edits.push_back({"count and spacing back to " + std::to_string(c1) + ", " + number(s1),
                               [c1, s1](xjdb::Transaction& leaf, const auto& id) {
                                   auto* pattern = xj3d::LinearPattern::cast(leaf.openElement(id));
                                   pattern->setSpacing1st(s1);
                                   pattern->setCount1st(c1);
                               }});
        }
    }
}

// Two cut copies a hair apart along x (1e-5 or less), a boss made after the
// pattern over both; spacing edits (a count edit now and then), the last a
// spacing edit, undone and made again.
void makeHairApart(Random& random, Tool tool, GeneratedFamily& g)
{
    PatternFamily& f = g.family;
    if (!tool.cut) {
        tool.cut = true;
        tool.depth = random.among<double>({1, 2, 3});
        tool.depthClass = "blind";
    }
    const double sx = tool.round ? 2 * tool.r : tool.w;
    const double sy = tool.round ? 2 * tool.r : tool.h;
    const double gap = random.among<double>({1e-5, 1e-5, 3.5e-6, 4e-7});
    f.layout = FamilyLayout::Linear;
    f.disc = false;
    f.count1 = 2;
    f.spacing1 = sx + gap;
    f.count2 = 1;
    f.spacing2 = 0;
    const double margin = random.among<double>({1, 2, 3});
    f.size = 2 * margin + 4 * sx + 1;
    f.width = 2 * margin + sy;
    const xjge::Vector2 c(margin + sx / 2, margin + sy / 2);
    setProfile(f, tool, c.x(), c.y());
    const double before = random.among<double>({0.5, 1, 1.2});
    const double beyond = random.among<double>({0.5, 1, 1.2});
    const double halfWidth = sy / 2 * random.among<double>({0.5, 1, 1.5});
    const double height = random.among<double>({1, 2, 3});
    const Outline band = bandAlong(c, {1, 0}, -sx / 2 * before, f.spacing1 + sx / 2 * beyond, halfWidth, 0);
    g.description += toolText(tool) + " on a plate " + number(f.size) + " x " + number(f.width) + ", a row of 2 along x " +
                     "spaced " + number(f.spacing1) + " (a gap of " + number(gap) + "); then a boss " + number(height) +
                     " high over both on " + outlineText(band);
    g.stages = {[host = f](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
                    static_cast<orvextest::PatternFamilyIds&>(ids) = orvextest::buildFamilyHostAndTool(db, leaf, host);
                },
                patternStage(f), afterToolStage(band, f.thickness, false, height)};
    const auto spacingEdit = [&](double to) {
        g.edits.push_back({"spacing to " + number(to), [to](xjdb::Transaction& leaf, const auto& id) {
                               xj3d::LinearPattern::cast(leaf.openElement(id))->setSpacing1st(to);
                           }});
    };
    spacingEdit(sx * random.among<double>({1.5, 0.75, 1.25}));
    if (random.chance(0.5)) {
        g.edits.push_back({"count to 3", [](xjdb::Transaction& leaf, const auto& id) {
                               xj3d::LinearPattern::cast(leaf.openElement(id))->setCount1st(3);
                           }});
    }
    spacingEdit(sx + random.among<double>({1e-5, gap}));
    g.undoAgain = true;
    g.fillet.copy1 = 1;
    g.fillet.copy2 = 0;
}

GeneratedFamily afterKindFamily(uint64_t seed)
{
    Random random(seed);
    GeneratedFamily g;
    const auto kind = static_cast<AfterKind>(random.pick(static_cast<size_t>(AfterKind::Count)));
    g.newKind = afterKindName(kind);
    g.reopen = true;
    g.undoAgain = random.chance(0.4);
    g.description = g.newKind + ": ";
    PatternFamily& f = g.family;
    g.fillet.wanted = random.chance(0.35);
    g.fillet.chamfer = random.chance(0.5);
    g.fillet.pick = random.uniform(0, 1);
    g.fillet.radius = random.among<double>({0.05, 0.1, 0.2});
    Tool tool = newTool(random, false);
    // A fifth of the bosses after the pattern stand over two cut copies a
    // hair apart (decided by a draw of their own, so that the other seeds
    // draw as they did).
    const bool hairApart = kind == AfterKind::BossAfter && Random(seed ^ 0xB055AF7Eull).chance(0.2);
    if (kind == AfterKind::RowCut) {
        tool.round = false;
        tool.cut = false;
        tool.depthClass = "standing";
        makeRowCut(random, g);
    } else if (hairApart) {
        if (!tool.cut) {
            tool.cut = true;
            tool.depthClass = "blind";
        }
        makeHairApart(random, tool, g);
    } else {
        if (kind == AfterKind::ShellAfter && random.chance(0.6)) {
            // A ring of round bosses on a disc.
            tool.round = true;
            tool.cut = false;
            tool.depth = random.among<double>({1, 2, 3});
            tool.depthClass = "standing";
        }
        const bool ring = (kind == AfterKind::ShellAfter && tool.round && !tool.cut) || random.chance(0.45);
        if (ring)
            makeNewRing(random, tool, g, false);
        else
            makeNewGrid(random, tool, g, xjge::Vector3::kXAxis, xjge::Vector3::kYAxis, false, random.chance(0.5));
        const Footprint at = footprintOf(f);
        const double t = f.thickness;
        const double across = ring ? at.w : at.h;  // across the row (along y), or along the ring's radius (x)
        const double along = ring ? at.h : at.w;
        g.stages = {[host = f](xjdb::Database& db, xjdb::Transaction& leaf, FamilyIds& ids) {
                        static_cast<orvextest::PatternFamilyIds&>(ids) = orvextest::buildFamilyHostAndTool(db, leaf, host);
                    },
                    patternStage(f)};
        // Over several copies: a band along a row of the grid (from copy
        // i0 to i1 of row j) or along the chord from a ring's first copy to
        // its second, or a disc about the ring's centre through the copies.
        const auto outline = [&]() {
            const auto reach = [&] { return random.chance(0.5) ? random.among<double>({0.5, 1}) : random.uniform(0.2, 1.5); };
            const double halfWidth =
                across / 2 * (random.chance(0.5) ? random.among<double>({0.5, 1, 1.5}) : random.uniform(0.3, 1.2));
            const double offset = across * (random.chance(0.5) ? 0 : random.uniform(-0.5, 0.5));
            if (!ring) {
                const uint32_t j = static_cast<uint32_t>(random.pick(f.count2));
                const uint32_t i0 = static_cast<uint32_t>(random.pick(f.count1 - 1));
                const uint32_t i1 = i0 + 1 + static_cast<uint32_t>(random.pick(f.count1 - 1 - i0));
                const xjge::Vector2 c(at.x, at.y + f.spacing2 * j);
                const double before = reach();
                const double beyond = reach();
                return bandAlong(c, {1, 0}, f.spacing1 * i0 - along / 2 * before, f.spacing1 * i1 + along / 2 * beyond,
                                 halfWidth, offset);
            }
            const double rho = at.x;
            if (random.chance(0.4)) {
                const double step = f.angle >= 2 * kPi - 1e-7 ? 2 * kPi / f.count1 : f.angle / (f.count1 - 1);
                const xjge::Vector2 p0(rho, 0);
                const xjge::Vector2 p1(rho * std::cos(step), rho * std::sin(step));
                const xjge::Vector2 d = (p1 - p0).normalized();
                const double before = reach();
                const double beyond = reach();
                return bandAlong(p0, d, -along / 2 * before, (p1 - p0).length() + along / 2 * beyond, halfWidth, offset);
            }
            Outline o;
            o.round = true;
            o.r = random.chance(0.4) ? rho : rho + across / 2 * random.uniform(-0.8, 0.8);
            return o;
        };
        const double toolTop = tool.cut ? t : t + tool.depth;
        switch (kind) {
        case AfterKind::BossAfter: {
            const Outline o = outline();
            const double height = random.chance(0.6) ? random.among<double>({1, 2, 3}) : random.uniform(0.5, 4);
            g.stages.push_back(afterToolStage(o, t, false, height));
            g.description += "; then a boss " + number(height) + " high on " + outlineText(o);
            break;
        }
        case AfterKind::CutAfter: {
            const Outline o = outline();
            // From above the copies down into the host, or part of the way.
            const double z = tool.cut ? t : toolTop + 0.5;
            const double depth = tool.cut ? (random.chance(0.6) ? random.among<double>({1, 2, t + 1}) : random.uniform(0.5, t + 1))
                                          : (random.chance(0.75) ? tool.depth + 0.5 + random.among<double>({0.5, 1, 2})
                                                                 : tool.depth / 2 + 0.5);
            g.stages.push_back(afterToolStage(o, z, true, depth));
            g.description += "; then a cut from z = " + number(z) + " down " + number(depth) + " through " + outlineText(o);
            break;
        }
        case AfterKind::BlendAfter:
            g.fillet.wanted = true;
            if (random.chance(0.5)) {
                const Outline o = outline();
                const double height = random.among<double>({1, 2});
                g.stages.push_back(afterToolStage(o, t, false, height));
                g.description += "; then a boss " + number(height) + " high on " + outlineText(o);
            }
            break;
        case AfterKind::ShellAfter: {
            const double thickness = random.chance(0.6) ? 0.3 : random.among<double>({0.2, 0.5});
            g.stages.push_back(shellStage(thickness));
            g.description += "; then a shell " + number(thickness) + " inward, the bottom face open";
            break;
        }
        case AfterKind::RowCut:
        case AfterKind::Count:
            break;
        }
    }
    describeBlend(g, f.circular());
    if (g.undoAgain)
        g.description += ", the last edit undone and made again";
    g.kind = g.newKind + ": " + toolName(tool) + ", " + tool.depthClass + (f.circular() ? ", ring" : ", grid");
    return g;
}

GeneratedFamily familyOf(uint64_t seed)
{
    if (seed >= kAfterKindsFrom) {
        GeneratedFamily g = afterKindFamily(seed);
        g.seed = seed;
        g.family.what = g.description.c_str();
        return g;
    }
    if (seed >= kWideKindsFrom) {
        GeneratedFamily g = wideKindFamily(seed);
        g.seed = seed;
        g.family.what = g.description.c_str();
        return g;
    }
    if (seed >= kNewKindsFrom) {
        GeneratedFamily g = newKindFamily(seed);
        g.seed = seed;
        g.family.what = g.description.c_str();
        return g;
    }
    Random random(seed);
    GeneratedFamily g;
    const Tool tool = randomTool(random);
    if (random.chance(0.6))
        makeGrid(random, tool, g);
    else
        makeRing(random, tool, g);
    g.seed = seed;
    g.family.what = g.description.c_str();
    return g;
}

// ---- one family both ways -------------------------------------------------------------

// What a rebuild leaves, with the second pattern's new-face record and the
// errors the blend and the second pattern keep.
struct Outcome : PatternOutcome {
    std::vector<uint32_t> secondNewFaces;
    unsigned blendError = 0;
    unsigned secondError = 0;
    unsigned afterError = 0;  // of the feature made after the pattern
};

std::vector<std::string> differencesOf(const Outcome& one, const Outcome& other)
{
    std::vector<std::string> lines = orvextest::differencesBetween(one, other);
    if (one.secondNewFaces != other.secondNewFaces)
        lines.push_back("the second pattern's new-face records differ (" + std::to_string(one.secondNewFaces.size()) +
                        " / " + std::to_string(other.secondNewFaces.size()) + " words)");
    if (one.blendError != other.blendError)
        lines.push_back("blend error " + std::to_string(one.blendError) + " / " + std::to_string(other.blendError));
    if (one.secondError != other.secondError)
        lines.push_back("second pattern error " + std::to_string(one.secondError) + " / " +
                        std::to_string(other.secondError));
    if (one.afterError != other.afterError)
        lines.push_back("error of the feature after the pattern " + std::to_string(one.afterError) + " / " +
                        std::to_string(other.afterError));
    return lines;
}

// An outcome as text, a line of words each part, for the opened document's
// process to hand back; and read back.
std::string serialized(const Outcome& o)
{
    std::ostringstream text;
    text.precision(17);
    text << "O " << o.valid << ' ' << o.volume << ' ' << o.faces << ' ' << o.edges << ' ' << o.smallestFace << ' '
         << o.patternError << ' ' << o.hostError << ' ' << o.namedOnce << ' ' << o.blendError << ' ' << o.secondError
         << ' ' << o.afterError << '\n';
    for (const auto* words : {&o.newFaces, &o.secondNewFaces}) {
        text << "W " << words->size();
        for (uint32_t word : *words)
            text << ' ' << word;
        text << '\n';
    }
    for (const auto& [place, names] : o.names) {
        text << "P";
        for (long long k : place)
            text << ' ' << k;
        text << ' ' << names.size();
        for (const xj3d::TopoName& name : names) {
            text << ' ' << name.size();
            for (uint32_t word : name)
                text << ' ' << word;
        }
        text << '\n';
    }
    text << "END\n";
    return text.str();
}

// The next outcome in `in`; false at its end or on text that is not one.
bool parsed(std::istream& in, Outcome& o)
{
    o = Outcome();
    std::string line;
    if (!std::getline(in, line))
        return false;
    std::istringstream head(line);
    std::string tag;
    if (!(head >> tag >> o.valid >> o.volume >> o.faces >> o.edges >> o.smallestFace >> o.patternError >>
          o.hostError >> o.namedOnce >> o.blendError >> o.secondError >> o.afterError) ||
        tag != "O")
        return false;
    for (auto* words : {&o.newFaces, &o.secondNewFaces}) {
        if (!std::getline(in, line))
            return false;
        std::istringstream row(line);
        size_t n = 0;
        if (!(row >> tag >> n) || tag != "W")
            return false;
        words->resize(n);
        for (uint32_t& word : *words)
            if (!(row >> word))
                return false;
    }
    while (std::getline(in, line)) {
        if (line == "END")
            return true;
        std::istringstream row(line);
        orvextest::ShapePlace place{};
        size_t n = 0;
        if (!(row >> tag) || tag != "P")
            return false;
        for (long long& k : place)
            if (!(row >> k))
                return false;
        if (!(row >> n))
            return false;
        std::vector<xj3d::TopoName>& names = o.names[place];
        names.resize(n);
        for (xj3d::TopoName& name : names) {
            size_t words = 0;
            if (!(row >> words))
                return false;
            name.resize(words);
            for (uint32_t& word : name)
                if (!(row >> word))
                    return false;
        }
    }
    return false;
}

class Document {
public:
    // Builds the family, the copies one by one when `forced`: from its
    // stages, or from its PatternFamily when it has none.
    Document(const GeneratedFamily& g, bool forced) : _forced(forced)
    {
        if (!g.stages.empty()) {
            for (const Stage& stage : g.stages)
                this->stage(stage);
            return;
        }
        inLeaf([&](xjdb::Transaction& leaf) {
            static_cast<orvextest::PatternFamilyIds&>(_ids) = orvextest::buildFamilyHostAndTool(_db, leaf, g.family);
        });
        inLeaf([&](xjdb::Transaction& leaf) {
            const xj::ErrorStatus status = orvextest::addFamilyPattern(_db, leaf, g.family, _ids);
            if (status != 0)
                throw std::runtime_error("pattern refused: " + std::to_string(status));
        });
    }

    // The document saved at `path`, opened: its elements `ids`, its blend
    // `blendId` (none when null).
    Document(const std::string& path, const FamilyIds& ids, const xjdb::ElementId& blendId)
        : _forced(false), _ids(ids), _filletId(blendId)
    {
        const xj::ErrorStatus status = _db.xjIn(std::wstring(path.begin(), path.end()));
        if (status != 0)
            throw std::runtime_error("not opened: " + std::to_string(status));
        keepErrors(true);
    }

    void stage(const Stage& stage)
    {
        inLeaf([&](xjdb::Transaction& leaf) { stage(_db, leaf, _ids); });
    }

    void edit(const GeneratedFamily::Edit& edit)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            if (edit.applyAll)
                edit.applyAll(leaf, _ids);
            else
                edit.apply(leaf, _ids.patternId);
        });
    }

    // The last leaf undone (its recorded state restored, not rebuilt).
    void undo()
    {
        xj3d::detail::forceCopyByCopy(_forced);
        const xj::ErrorStatus status = xjdb::DatabaseImpl::of(&_db)->getTransactionManager()->undo();
        xj3d::detail::forceCopyByCopy(false);
        if (status != 0)
            throw std::runtime_error("undo failed: " + std::to_string(status));
    }

    bool save(const std::string& path) { return _db.xjOut(std::wstring(path.begin(), path.end())) == 0; }
    const FamilyIds& ids() const { return _ids; }
    const xjdb::ElementId& blendId() const { return _filletId; }

    Outcome outcome()
    {
        Outcome o;
        static_cast<PatternOutcome&>(o) = orvextest::outcomeOf(_db, _ids.hostId, _ids.patternId);
        if (!_ids.secondId.isNull())
            o.secondNewFaces =
                static_cast<const xj3d::PatternImpl*>(_db.getElement(_ids.secondId)->getImpl())->getNewFaces();
        // The errors as the elements keep them, not only as the last leaf
        // gave them.
        o.patternError = _patternError;
        o.hostError = _hostError;
        o.blendError = _filletError;
        o.secondError = _secondError;
        o.afterError = _afterError;
        return o;
    }
    CombinationWay way() const { return _way; }
    // Whether the copy-by-copy combination of the last rebuild broke the
    // solid (a forced document then holds the one operation instead).
    bool loopInvalid() const { return _loopInvalid; }

    TopoDS_Shape hostShape() const { return xj3d::Solid::cast(_db.getElement(_ids.hostId))->getShape(); }

    // Whether the cut made after a pattern of cut copies holds the host's
    // base whole, so that nothing is the right result: what the pattern
    // leaves lies within its base. Told by raw Open CASCADE's common part.
    bool afterCutHoldsTheHost()
    {
        const auto* source = xj3d::Solid::cast(_db.getElement(_ids.sourceId));
        const auto* tool = xj3d::Solid::cast(_db.getElement(_ids.afterId));
        auto* host = xj3d::Solid::cast(_db.getElement(_ids.hostId));
        if (!source || !tool || !host || _ids.afterId.isNull() ||
            !static_cast<const xj3d::SolidImpl*>(source->getImpl())->isCut() ||
            !static_cast<const xj3d::SolidImpl*>(tool->getImpl())->isCut() || tool->getShape().IsNull())
            return false;
        xj3d::TopoNaming scratch;
        const TopoDS_Shape base = static_cast<xj3d::SolidImpl*>(host->getImpl())->makeShape(scratch);
        if (base.IsNull())
            return false;
        BRepAlgoAPI_Common common(base, tool->getShape());
        const auto volumeOf = [](const TopoDS_Shape& shape) {
            GProp_GProps properties;
            BRepGProp::VolumeProperties(shape, properties);
            return properties.Mass();
        };
        const double whole = volumeOf(base);
        return common.IsDone() && whole > 0 && std::fabs(volumeOf(common.Shape()) - whole) <= 1e-9 * whole;
    }
    TopoDS_Shape sourceShape() const { return xj3d::Solid::cast(_db.getElement(_ids.sourceId))->getShape(); }

    // The source of the second pattern, when it is on the host.
    TopoDS_Shape secondSourceShape() const
    {
        if (!_ids.secondOnHost || _ids.secondId.isNull())
            return {};
        const auto* pattern = _db.getElement(_ids.secondId);
        const auto* source = xj3d::Solid::cast(_db.getElement(
            static_cast<const xj3d::PatternImpl*>(pattern->getImpl())->getSource()));
        return source ? source->getShape() : TopoDS_Shape();
    }

    // The tool of the boss or cut made after the pattern, where it stands;
    // none for other features after it (a shell) or without one.
    TopoDS_Shape afterToolShape() const
    {
        if (_ids.afterId.isNull())
            return {};
        const auto* tool = xj3d::Solid::cast(_db.getElement(_ids.afterId));
        return tool ? tool->getShape() : TopoDS_Shape();
    }

    // Where copy (i, j) of a grid, or i of a ring, stands now, from the
    // pattern's parameters as the patterns place their copies; none when
    // the pattern has no such copy. Of the second pattern when `second`.
    std::optional<gp_Trsf> copyPlacement(uint32_t i, uint32_t j, bool second = false) const
    {
        const xjdb::Element* element = _db.getElement(second ? _ids.secondId : _ids.patternId);
        gp_Trsf placement;
        if (const auto* grid = xj3d::LinearPattern::cast(element)) {
            const uint32_t c1 = std::max(1u, grid->getCount1st());
            const uint32_t c2 = std::max(1u, grid->getCount2nd());
            if (i >= c1 || j >= c2)
                return std::nullopt;
            const xjge::Vector3 t = grid->getDirection1st().normalized() * (i * grid->getSpacing1st()) +
                                    grid->getDirection2nd().normalized() * (j * grid->getSpacing2nd());
            placement.SetTranslation(gp_Vec(t.x(), t.y(), t.z()));
            return placement;
        }
        const auto* ring = xj3d::CircularPattern::cast(element);
        if (!ring || i >= ring->getInstanceCount() || j != 0)
            return std::nullopt;
        const double total = ring->getTotalAngle();
        const uint32_t count = ring->getInstanceCount();
        double step = total >= 2 * kPi - 1e-7 ? 2 * kPi / count : total / (count - 1);
        if (ring->isClockWise())
            step = -step;
        const xjge::Vector3 c = ring->getCenterPoint();
        const xjge::Vector3 a = ring->getAxisDirection();
        placement.SetRotation(gp_Ax1(gp_Pnt(c.x(), c.y(), c.z()), gp_Dir(a.x(), a.y(), a.z())), i * step);
        return placement;
    }

    // Where every copy of the pattern stands now, copy (0, 0) the source
    // itself, each with its (i, j).
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, gp_Trsf>> copyPlacements(bool second = false) const
    {
        const xjdb::Element* element = _db.getElement(second ? _ids.secondId : _ids.patternId);
        uint32_t c1 = 0;
        uint32_t c2 = 1;
        if (const auto* grid = xj3d::LinearPattern::cast(element)) {
            c1 = std::max(1u, grid->getCount1st());
            c2 = std::max(1u, grid->getCount2nd());
        } else if (const auto* ring = xj3d::CircularPattern::cast(element)) {
            c1 = ring->getInstanceCount();
        }
        std::vector<std::pair<std::pair<uint32_t, uint32_t>, gp_Trsf>> placements;
        for (uint32_t j = 0; j < c2; ++j)
            for (uint32_t i = 0; i < c1; ++i)
                if (const std::optional<gp_Trsf> placement = copyPlacement(i, j, second))
                    placements.push_back({{i, j}, *placement});
        return placements;
    }

    // A fillet of `radius` (a chamfer of that distance when `chamfer`) on
    // the host's edge through `point`; false when no edge passes there.
    bool addFillet(const gp_Pnt& point, double radius, bool chamfer = false)
    {
        const std::optional<int> index = benchshape::edgeThrough(hostShape(), point);
        if (!index)
            return false;
        bool made = false;
        inLeaf(
            [&](xjdb::Transaction& leaf) {
                auto* host = xj3d::Solid::cast(leaf.openElement(_ids.hostId));
                xjdb::Element* blend = nullptr;
                const std::vector<uint32_t> edges{static_cast<uint32_t>(*index)};
                if (chamfer) {
                    xj3d::Chamfer* made = nullptr;
                    if (xj3d::Chamfer::create(&_db, host, {}, edges, radius, made) == 0)
                        blend = made;
                } else {
                    xj3d::Fillet* made = nullptr;
                    if (xj3d::Fillet::create(&_db, host, {}, edges, radius, made) == 0)
                        blend = made;
                }
                if (!blend || leaf.addElement(blend) != 0)
                    return;
                _filletId = blend->getId();
                made = true;
            },
            false);
        return made;
    }

    bool hasFillet() const { return !_filletId.isNull(); }
    bool clockwise() const
    {
        const auto* ring = xj3d::CircularPattern::cast(_db.getElement(_ids.patternId));
        return ring && ring->isClockWise();
    }
    // The fillet's error as its last rebuild left it: a leaf that rebuilt
    // nothing (an edit to the value a parameter already has) records no
    // error of its own, and leaves the fillet as it was.
    unsigned filletError() const { return _filletError; }

private:
    unsigned errorOf(const xjdb::ElementId& id) const
    {
        const auto errors = xjdb::DatabaseImpl::of(&_db)->getTransactionManager()->getElementErrors();
        const auto found = errors.find(id);
        return found == errors.end() ? 0u : found->second;
    }

    // The errors the last leaf gave the pattern, the host, the blend and the
    // second pattern on the host: the manager holds those of the elements
    // the leaf rebuilt, so an element it did not rebuild (a leaf that
    // changed nothing, an edit to the value a parameter already has) keeps
    // the error it had. `rebuilt` when the leaf rebuilt the host.
    void keepErrors(bool rebuilt)
    {
        const auto errors = xjdb::DatabaseImpl::of(&_db)->getTransactionManager()->getElementErrors();
        const auto keep = [&](const xjdb::ElementId& id, unsigned& kept) {
            if (id.isNull())
                return;
            const auto found = errors.find(id);
            if (found != errors.end())
                kept = found->second;
            else if (rebuilt)
                kept = 0;
        };
        keep(_ids.patternId, _patternError);
        keep(_ids.hostId, _hostError);
        keep(_filletId, _filletError);
        if (_ids.secondOnHost)
            keep(_ids.secondId, _secondError);
        keep(_ids.afterId, _afterError);
    }

    // One leaf; `patternStep` when it rebuilds the pattern, whose way and
    // loop validity are then read.
    void inLeaf(const std::function<void(xjdb::Transaction&)>& body, bool patternStep = true)
    {
        auto& manager = *xjdb::DatabaseImpl::of(&_db)->getTransactionManager();
        xjdb::Transaction* leaf = manager.startTransaction();
        if (!leaf)
            throw std::runtime_error("no leaf");
        xj3d::detail::forceCopyByCopy(_forced);
        const TopoDS_Shape before = _ids.hostId.isNull() ? TopoDS_Shape() : hostShape();
        body(*leaf);
        const xj::ErrorStatus status = manager.endTransaction();
        const bool rebuilt = !patternStep || before.IsNull() || !hostShape().IsEqual(before);
        keepErrors(rebuilt);
        if (patternStep) {
            _way = xj3d::detail::lastCombinationWay();
            _loopInvalid = xj3d::detail::lastLoopWasInvalid();
        }
        xj3d::detail::forceCopyByCopy(false);
        if (status != 0)
            throw std::runtime_error("commit failed: " + std::to_string(status));
    }

    bool _forced;
    mutable xjdb::Database _db;
    FamilyIds _ids;
    xjdb::ElementId _filletId;
    unsigned _filletError = 0;
    unsigned _secondError = 0;
    unsigned _afterError = 0;
    unsigned _patternError = 0;
    unsigned _hostError = 0;
    CombinationWay _way = CombinationWay::None;
    bool _loopInvalid = false;
};

std::set<xj3d::TopoName> namesIn(const PatternOutcome& outcome)
{
    std::set<xj3d::TopoName> names;
    for (const auto& entry : outcome.names)
        names.insert(entry.second.begin(), entry.second.end());
    return names;
}

const char* wayName(CombinationWay way)
{
    switch (way) {
    case CombinationWay::OneOperation:
        return "one operation";
    case CombinationWay::CopyByCopy:
        return "copy by copy";
    case CombinationWay::None:
        break;
    }
    return "no combination";
}

struct Totals {
    int families = 0;
    int oneOperation = 0;      // families whose build took the one operation
    int steps = 0;             // builds and edits compared
    int stepsOneOperation = 0;
    int differing = 0;         // families with a difference
    int differences = 0;       // lines
    int loopInvalid = 0;       // families whose copy-by-copy solid is invalid at a step
    int refused = 0;           // families that could not be built
    int timedOut = 0;          // families stopped at the time limit of one family
    int twiceDiffering = 0;    // families whose second build differs from the first
    int filletFamilies = 0;    // families with a fillet on a copy checked after edits
    int filletChecks = 0;      // edits after which a fillet was checked
    int filletElsewhere = 0;   // checks that found the fillet away from its copy
    int filletFailed = 0;      // checks where the fillet failed with its own error, its copy standing
    int waysDiffering = 0;     // families whose two ways differ
    int reopened = 0;          // families saved and opened in a second process
    int reopenDiffering = 0;   // families whose opened document differs from the one that saved it
    int reopenStopped = 0;     // families whose opened document's process stopped or crashed
    int undoDiffering = 0;     // families whose edit undone and made again names otherwise than the first time
};

struct FamilyResult {
    bool oneOperation = false;
    bool loopInvalid = false;
    bool refused = false;
    bool timedOut = false;
    bool twiceDiffers = false;
    int steps = 0;
    int stepsOneOperation = 0;
    int filletChecks = 0;
    int filletElsewhere = 0;
    int filletFailed = 0;
    int waysDifferences = 0;    // lines between the two ways, but for their outcome
    int outcomeByWay = 0;       // errors of what follows the pattern differing between the two ways
    int reopenDifferences = 0;  // lines between the saved document and the opened one
    int undoDifferences = 0;    // lines between an edit and the same edit undone and made again
    bool reopened = false;
    bool reopenStopped = false;  // the opened document's process stopped or crashed
    std::vector<std::string> lines;  // the report, step by step
    int differences = 0;
};

constexpr const char* kBetweenWays = "one operation / copy by copy";
constexpr const char* kBetweenSaved = "saved / opened in a second process";
constexpr const char* kBetweenUndone = "the edit / undone and made again";

// What no result may be without an error: empty (no faces, no volume; but
// where the tool of a cut after the pattern holds the whole host), or holding
// a face of no area.
std::vector<std::string> faultsOf(const PatternOutcome& outcome, const char* which, bool emptyIsRight = false)
{
    std::vector<std::string> lines;
    if (outcome.patternError != 0 || outcome.hostError != 0)
        return lines;
    if (outcome.faces == 0 && emptyIsRight)
        return lines;
    if (outcome.faces == 0 || !(outcome.volume > 1e-9))
        lines.push_back(std::string(which) + ": an empty result without an error (volume " +
                        std::to_string(outcome.volume) + ", " + std::to_string(outcome.faces) + " faces)");
    else if (outcome.smallestFace < 1e-12)
        lines.push_back(std::string(which) + ": a face of no area without an error (" +
                        std::to_string(outcome.smallestFace) + ")");
    return lines;
}

std::string pointText(const gp_Pnt& p)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.4f, %.4f, %.4f)", p.X(), p.Y(), p.Z());
    return text;
}

// The distance from `point` to `shape`, whose box enlarged by 1e-5 is `box`;
// above 1e-5 when the point is out of the box.
double distanceTo(const TopoDS_Shape& shape, const Bnd_Box& box, const gp_Pnt& point)
{
    if (box.IsOut(point))
        return 1;
    BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(point).Vertex(), shape);
    return distance.IsDone() ? distance.Value() : 1;
}

// A point on each edge of `host` between two faces that is the tool
// `copy`'s (a copy of the source where it stands) alone, in the host's
// order: the copy's pieces a fillet can take, each through a point it can
// be found by. An edge is the copy's when it lies on the copy's boundary
// from end to end: one that runs on over other copies (copies sharing a
// wall or overlapping, their edges merged into one) is named after one of
// them only. Its point is the one nearest its middle of those more than
// 1e-5 from every copy of the `others`: an edge with no such point lies on
// another copy too (copies all but on one another), and one through such a
// point could be another copy's edge a few precisions away.
std::vector<gp_Pnt> copyEdgePoints(const TopoDS_Shape& host, const TopoDS_Shape& copy,
                                   const std::vector<TopoDS_Shape>& others)
{
    std::vector<gp_Pnt> points;
    TopTools_IndexedDataMapOfShapeListOfShape faces;
    TopExp::MapShapesAndAncestors(host, TopAbs_EDGE, TopAbs_FACE, faces);
    const auto boxOf = [](const TopoDS_Shape& shape) {
        Bnd_Box box;
        BRepBndLib::Add(shape, box);
        box.Enlarge(1e-5);
        return box;
    };
    const Bnd_Box box = boxOf(copy);
    std::vector<Bnd_Box> otherBoxes;
    for (const TopoDS_Shape& other : others)
        otherBoxes.push_back(boxOf(other));
    constexpr int kSteps = 8;
    for (int k = 1; k <= faces.Extent(); ++k) {
        const TopoDS_Edge& edge = TopoDS::Edge(faces.FindKey(k));
        TopTools_IndexedMapOfShape distinct;
        for (const TopoDS_Shape& face : faces(k))
            distinct.Add(face);
        if (distinct.Extent() != 2 || BRep_Tool::Degenerated(edge))
            continue;
        const BRepAdaptor_Curve curve(edge);
        const auto at = [&](int step) {
            return curve.Value(curve.FirstParameter() +
                               (curve.LastParameter() - curve.FirstParameter()) * step / kSteps);
        };
        if (distanceTo(copy, box, at(kSteps / 2)) > 1e-6)
            continue;
        bool whole = true;
        for (int step = 0; step <= kSteps && whole; ++step)
            whole = distanceTo(copy, box, at(step)) <= 1e-6;
        if (!whole)
            continue;
        for (const int step : {4, 3, 5, 2, 6, 1, 7}) {
            const gp_Pnt point = at(step);
            bool apart = true;
            for (size_t o = 0; o < others.size() && apart; ++o)
                apart = distanceTo(others[o], otherBoxes[o], point) > 1e-5;
            if (apart) {
                points.push_back(point);
                break;
            }
        }
    }
    return points;
}

// What a child process writes to `fd` until it closes it, waited for no
// longer than `limit` seconds (0: no limit), after which it is killed; its
// wait status in `status`. False when it was stopped.
bool collect(int fd, pid_t child, double limit, std::string& text, int& status)
{
    const auto start = std::chrono::steady_clock::now();
    bool late = false;
    for (;;) {
        int wait = -1;
        if (limit > 0) {
            const double left = limit - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (left <= 0) {
                late = true;
                break;
            }
            wait = static_cast<int>(left * 1000) + 1;
        }
        pollfd in{fd, POLLIN, 0};
        const int ready = poll(&in, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    if (late)
        kill(child, SIGKILL);
    status = 0;
    waitpid(child, &status, 0);
    return !late;
}

// The document `saved` wrote to `file`, opened in a second process (this
// program run with --open, see openedAndEdited): its outcome as opened, then
// after each of the family's edits from `from` on, made in it. Fewer when
// that process stopped (after `limit` seconds), crashed or failed, and why
// in `trouble`.
std::vector<Outcome> openApart(const std::string& file, const GeneratedFamily& g, const Document& saved, size_t from,
                               double limit, std::string& trouble)
{
    const FamilyIds& ids = saved.ids();
    const std::string idText = std::to_string(ids.hostId.value()) + "," + std::to_string(ids.sourceId.value()) + "," +
                               std::to_string(ids.patternId.value()) + "," + std::to_string(ids.secondId.value()) +
                               "," + std::to_string(ids.secondOnHost) + "," + std::to_string(saved.blendId().value()) +
                               "," + std::to_string(ids.afterId.value());
    const std::string seedText = std::to_string(g.seed);
    const std::string fromText = std::to_string(from);
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("no pipe");
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("no child process");
    if (child == 0) {
        // Ended with the family's process, when that is stopped.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(126);
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        execl("/proc/self/exe", "xj3d_pattern_differential", "--open", file.c_str(), "--seed", seedText.c_str(),
              "--ids", idText.c_str(), "--from", fromText.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    int status = 0;
    const bool ended = collect(fds[0], child, limit, text, status);
    std::vector<Outcome> outcomes;
    std::istringstream in(text);
    for (Outcome o; parsed(in, o);)
        outcomes.push_back(std::move(o));
    const size_t wanted = 1 + (g.edits.size() > from ? g.edits.size() - from : 0);
    if (!ended)
        trouble = "stopped after " + number(limit) + " seconds";
    else if (WIFSIGNALED(status))
        trouble = "crashed with signal " + std::to_string(WTERMSIG(status));
    else if (outcomes.size() < wanted) {
        trouble = "ended with " + std::to_string(outcomes.size()) + " of " + std::to_string(wanted) + " results";
        const size_t error = text.find("ERROR ");
        if (error != std::string::npos)
            trouble += ": " + text.substr(error + 6, text.find('\n', error) - error - 6);
    }
    return outcomes;
}

// A temporary folder of the family's process, removed with what it holds.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/xj3d_pattern_differential.XXXXXX";
        if (mkdtemp(pattern.data()))
            _path = pattern;
    }
    ~TemporaryFolder()
    {
        if (!_path.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(_path, ec);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// With `selfCheck`, the first document is forced copy by copy as well: a
// check of the program itself, which must then find no difference. `limit`
// bounds the opened documents' processes (a third of it each).
FamilyResult compare(const GeneratedFamily& g, bool verbose, bool selfCheck, bool twice, bool reopen, double limit)
{
    FamilyResult result;
    const auto report = [&](const std::string& step, const std::vector<std::string>& lines,
                            const char* between = kBetweenWays) {
        if (lines.empty())
            return;
        result.differences += static_cast<int>(lines.size());
        if (between == kBetweenWays) {
            // What follows can succeed after one way and fail after the
            // other (Open CASCADE's offsets): told apart from names.
            for (const std::string& line : lines) {
                const bool outcome = line.rfind("blend error", 0) == 0 || line.rfind("second pattern error", 0) == 0 ||
                                     line.rfind("error of the feature after the pattern", 0) == 0;
                ++(outcome ? result.outcomeByWay : result.waysDifferences);
            }
        }
        if (between == kBetweenSaved)
            result.reopenDifferences += static_cast<int>(lines.size());
        if (between == kBetweenUndone)
            result.undoDifferences += static_cast<int>(lines.size());
        result.lines.push_back("  " + step + ": " + std::to_string(lines.size()) + " difference(s) (" + between + ")");
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!verbose && i == kLinesPerStep) {
                result.lines.push_back("    ... and " + std::to_string(lines.size() - kLinesPerStep) + " more");
                break;
            }
            result.lines.push_back("    " + lines[i]);
        }
    };
    Document one(g, selfCheck);
    Document loop(g, true);
    std::optional<Document> again;
    if (twice || g.twice)
        again.emplace(g, selfCheck);
    result.oneOperation = one.way() == CombinationWay::OneOperation;
    const auto counted = [&](const Document& document) {
        ++result.steps;
        result.stepsOneOperation += document.way() == CombinationWay::OneOperation;
    };
    counted(one);
    Outcome oneBefore = one.outcome();
    Outcome loopBefore = loop.outcome();
    result.lines.push_back("  built: " + std::string(wayName(one.way())));
    // The two ways are compared while the copy-by-copy solid holds; after
    // that the family is counted apart, the rest (the second build, the
    // fillet) goes on.
    bool ways = true;
    const auto loopHolds = [&](const std::string& step, const PatternOutcome& outcome) {
        if (!ways)
            return false;
        if (outcome.valid && !loop.loopInvalid())
            return true;
        ways = false;
        result.loopInvalid = true;
        result.lines.push_back("  " + step + ": the copy-by-copy solid is invalid" +
                               (loop.loopInvalid() ? " (the loop's own check)" : ""));
        return false;
    };
    const auto secondBuild = [&](const std::string& step, const Outcome& first) {
        if (!again)
            return;
        const std::vector<std::string> lines = differencesOf(first, again->outcome());
        result.twiceDiffers = result.twiceDiffers || !lines.empty();
        report(step, lines, "first build / second build");
    };
    const auto sound = [&](const std::string& step, const PatternOutcome& first, const PatternOutcome& other) {
        // Nothing left is right where the cut after the pattern holds the
        // whole host.
        const bool emptyIsRight = one.afterCutHoldsTheHost();
        std::vector<std::string> lines = faultsOf(first, "as built", emptyIsRight);
        if (ways)
            for (const std::string& line : faultsOf(other, "copy by copy", emptyIsRight))
                lines.push_back(line);
        report(step, lines, "results");
    };
    sound("built", oneBefore, loopBefore);
    if (loopHolds("built", loopBefore))
        report("built", differencesOf(oneBefore, loopBefore));
    secondBuild("built", oneBefore);

    // The blend (a fillet, or a chamfer): on an edge of the chosen copy's
    // piece in the first document, the same edge in the others.
    const char* blendName = g.fillet.chamfer ? "chamfer" : "fillet";
    std::optional<gp_Pnt> filleted;  // the picked point in the copy's own frame (copy 0's place)
    bool filletSense = false;        // a ring's sense when the fillet took its edge
    if (g.fillet.wanted) {
        const std::optional<gp_Trsf> placement = one.copyPlacement(g.fillet.copy1, g.fillet.copy2);
        std::vector<gp_Pnt> points;
        if (placement) {
            std::vector<TopoDS_Shape> others;
            for (const auto& [index, other] : one.copyPlacements()) {
                if (index != std::make_pair(g.fillet.copy1, g.fillet.copy2))
                    others.push_back(BRepBuilderAPI_Transform(one.sourceShape(), other, true).Shape());
            }
            // And the copies of a second pattern on the host, where there is one.
            if (const TopoDS_Shape second = one.secondSourceShape(); !second.IsNull())
                for (const auto& [index, other] : one.copyPlacements(true))
                    others.push_back(BRepBuilderAPI_Transform(second, other, true).Shape());
            // And the tool of a boss or cut made after the pattern, whose
            // edges where it meets the copy are its own.
            if (const TopoDS_Shape after = one.afterToolShape(); !after.IsNull())
                others.push_back(after);
            points = copyEdgePoints(one.hostShape(),
                                    BRepBuilderAPI_Transform(one.sourceShape(), *placement, true).Shape(), others);
        }
        if (points.empty()) {
            result.lines.push_back(std::string("  ") + blendName + ": the copy has no edge to take one");
        } else {
            const gp_Pnt point = points[std::min(points.size() - 1, static_cast<size_t>(g.fillet.pick * points.size()))];
            const bool made = one.addFillet(point, g.fillet.radius, g.fillet.chamfer);
            result.lines.push_back(std::string("  ") + blendName + " on the edge through " + pointText(point) + ": " +
                                   (made ? "error " + std::to_string(one.filletError()) : std::string("not made")));
            if (made) {
                // Checked where it took its edge; carried along in any case,
                // the documents compared with it.
                // Followed only where the blend, as made, leaves no sharp
                // edge through its point: the check after each edit would
                // otherwise find one there wherever the blend stands.
                if (one.filletError() == 0) {
                    if (!one.outcome().valid)
                        report(blendName, {"kept without an error, the solid invalid"}, "as made");
                    else if (benchshape::edgeThrough(one.hostShape(), point))
                        result.lines.push_back(std::string("  ") + blendName +
                                               ": an edge through its point is still sharp as made (the result "
                                               "valid); not followed");
                    else
                        filleted = point.Transformed(placement->Inverted());
                }
                filletSense = one.clockwise();
                if (ways && !loop.addFillet(point, g.fillet.radius, g.fillet.chamfer))
                    report(blendName, {"no edge through " + pointText(point) + " copy by copy"});
                if (again && !again->addFillet(point, g.fillet.radius, g.fillet.chamfer))
                    report(blendName, {"no edge through " + pointText(point) + " in the second build"},
                           "first build / second build");
                oneBefore = one.outcome();
                loopBefore = loop.outcome();
                if (loopHolds(blendName, loopBefore))
                    report(blendName, differencesOf(oneBefore, loopBefore));
                secondBuild(blendName, oneBefore);
            }
        }
    }
    // What comes after the blend: a second pattern.
    if (g.afterBlend) {
        one.stage(g.afterBlend);
        loop.stage(g.afterBlend);
        if (again)
            again->stage(g.afterBlend);
        counted(one);
        oneBefore = one.outcome();
        loopBefore = loop.outcome();
        const std::string step = std::string("second pattern after the ") + blendName;
        result.lines.push_back("  " + step + ": " + wayName(one.way()));
        sound(step, oneBefore, loopBefore);
        if (loopHolds(step, loopBefore))
            report(step, differencesOf(oneBefore, loopBefore));
        secondBuild(step, oneBefore);
    }

    // Saved and opened in a second process, which makes the edits too.
    TemporaryFolder folder;
    std::vector<Outcome> opened;
    const auto openedAs = [&](const std::string& name, size_t from) {
        std::vector<Outcome> outcomes;
        result.reopened = true;
        const std::string file = folder.path() + "/" + name + ".orvt";
        if (folder.path().empty() || !one.save(file)) {
            report(name, {"not saved"}, kBetweenSaved);
            return outcomes;
        }
        std::string trouble;
        outcomes = openApart(file, g, one, from, limit / 3, trouble);
        result.lines.push_back("  " + name + ": saved, opened in a second process, " +
                               std::to_string(outcomes.size()) + " step(s) compared");
        if (trouble.rfind("ended", 0) == 0) {
            report(name + ", opened", {"the opened document " + trouble}, kBetweenSaved);
        } else if (!trouble.empty()) {
            result.reopenStopped = true;
            result.lines.push_back("  " + name + ": OPENED DOCUMENT'S PROCESS " + trouble);
        }
        return outcomes;
    };
    if (reopen) {
        opened = openedAs("built", 0);
        if (!opened.empty())
            report("built, opened", differencesOf(oneBefore, opened[0]), kBetweenSaved);
    }

    // Where the blend is after an edit: on the piece of its copy where the
    // copy now stands (no edge left through the picked point carried there),
    // or failed with its own error. Not while a ring turns the other way:
    // its copies' neighbours then stand on their other sides, and the edges
    // they cut with them with them.
    const auto filletLands = [&](const std::string& step, Document& document, const char* which) {
        if (!filleted || !document.hasFillet() || document.clockwise() != filletSense)
            return;
        const std::optional<gp_Trsf> now = document.copyPlacement(g.fillet.copy1, g.fillet.copy2);
        const unsigned error = document.filletError();
        ++result.filletChecks;
        if (!now) {
            if (error == 0) {
                ++result.filletElsewhere;
                result.lines.push_back("  " + step + ": " + (g.fillet.chamfer ? "CHAMFER" : "FILLET") + " (" + which +
                                       ") kept without error though its copy is gone");
            }
            return;
        }
        const gp_Pnt expected = filleted->Transformed(*now);
        if (error != 0) {
            ++result.filletFailed;
            result.lines.push_back("  " + step + ": the " + blendName + " (" + which + ") fails with error " +
                                   std::to_string(error) + ", its copy standing");
            return;
        }
        const TopoDS_Shape shape = document.hostShape();
        if (const std::optional<int> sharp = benchshape::edgeThrough(shape, expected)) {
            // Another copy standing within 1e-5 of the point after the edit
            // (copies all but on one another): the sharp edge may be that
            // copy's, a few precisions from where the blend stands.
            std::vector<std::pair<TopoDS_Shape, gp_Trsf>> others;
            for (const auto& [index, other] : document.copyPlacements())
                if (index != std::make_pair(g.fillet.copy1, g.fillet.copy2))
                    others.push_back({document.sourceShape(), other});
            if (const TopoDS_Shape second = document.secondSourceShape(); !second.IsNull())
                for (const auto& [index, other] : document.copyPlacements(true))
                    others.push_back({second, other});
            if (const TopoDS_Shape after = document.afterToolShape(); !after.IsNull())
                others.push_back({after, gp_Trsf()});
            for (const auto& [source, placement] : others) {
                const TopoDS_Shape copy = BRepBuilderAPI_Transform(source, placement, true).Shape();
                Bnd_Box box;
                BRepBndLib::Add(copy, box);
                box.Enlarge(1e-5);
                if (distanceTo(copy, box, expected) <= 1e-5) {
                    result.lines.push_back("  " + step + ": the " + blendName + " (" + which +
                                           ") not checked: another copy (or the tool made after the pattern) "
                                           "stands within 1e-5 of its place");
                    return;
                }
            }
            ++result.filletElsewhere;
            TopTools_IndexedMapOfShape edges;
            TopExp::MapShapes(shape, TopAbs_EDGE, edges);
            GProp_GProps length;
            BRepGProp::LinearProperties(edges(*sharp + 1), length);
            result.lines.push_back("  " + step + ": " + (g.fillet.chamfer ? "CHAMFER" : "FILLET") + " (" + which +
                                   ") NOT ON ITS COPY: the edge through " + pointText(expected) + " (" +
                                   number(length.Mass()) + " long) is still sharp");
        }
    };

    for (size_t k = 0; k < g.edits.size(); ++k) {
        const GeneratedFamily::Edit& edit = g.edits[k];
        if (!ways && !again && !filleted && !reopen)
            break;
        if (verbose) {
            // As it starts: a family stopped at the time limit reports nothing else.
            std::fprintf(stderr, "  %s ...\n", edit.what.c_str());
            std::fflush(stderr);
        }
        one.edit(edit);
        loop.edit(edit);
        if (again)
            again->edit(edit);
        if (filleted && edit.applyAll && !one.ids().secondOnHost) {
            // The source's own pattern moved its pieces: the blend's place is
            // no longer where the copy's placement carries it.
            filleted.reset();
            result.lines.push_back("  " + edit.what + ": the blend no longer followed");
        }
        const Outcome oneAfter = one.outcome();
        const Outcome loopAfter = loop.outcome();
        counted(one);
        result.lines.push_back("  " + edit.what + ": " + wayName(one.way()));
        sound(edit.what, oneAfter, loopAfter);
        if (loopHolds(edit.what, loopAfter)) {
            std::vector<std::string> lines = differencesOf(oneAfter, loopAfter);
            // A name the loop keeps across the edit is kept by the other way.
            const std::set<xj3d::TopoName> loopAfterNames = namesIn(loopAfter);
            const std::set<xj3d::TopoName> oneBeforeNames = namesIn(oneBefore);
            const std::set<xj3d::TopoName> oneAfterNames = namesIn(oneAfter);
            for (const xj3d::TopoName& name : namesIn(loopBefore)) {
                if (loopAfterNames.count(name) && !(oneBeforeNames.count(name) && oneAfterNames.count(name)))
                    lines.push_back("kept by the edit copy by copy, not in one operation: " + orvextest::textOf(name));
            }
            report(edit.what, lines);
            filletLands(edit.what, loop, "copy by copy");
        }
        secondBuild(edit.what, oneAfter);
        filletLands(edit.what, one, "as built");
        if (k + 1 < opened.size())
            report(edit.what + ", made in the opened document", differencesOf(oneAfter, opened[k + 1]),
                   kBetweenSaved);
        oneBefore = oneAfter;
        loopBefore = loopAfter;
        if (g.undoAgain && k + 1 == g.edits.size()) {
            // The edit undone and made again (not redone) in each document:
            // the same inputs, so the same names as the first time.
            const std::string step = edit.what + ", undone and made again";
            one.undo();
            one.edit(edit);
            const Outcome oneAgain = one.outcome();
            counted(one);
            result.lines.push_back("  " + step + ": " + wayName(one.way()));
            report(step + " (as built)", differencesOf(oneAfter, oneAgain), kBetweenUndone);
            filletLands(step, one, "as built");
            if (ways) {
                loop.undo();
                loop.edit(edit);
                const Outcome loopAgain = loop.outcome();
                report(step + " (copy by copy)", differencesOf(loopAfter, loopAgain), kBetweenUndone);
                if (loopHolds(step, loopAgain)) {
                    report(step, differencesOf(oneAgain, loopAgain));
                    filletLands(step, loop, "copy by copy");
                }
                loopBefore = loopAgain;
            }
            oneBefore = oneAgain;
        }
    }
    if (reopen && !g.edits.empty()) {
        const std::vector<Outcome> last = openedAs("edited", g.edits.size());
        if (!last.empty())
            report("edited, opened", differencesOf(oneBefore, last[0]), kBetweenSaved);
    }
    return result;
}

// The opened document's side of openApart: the document at `path` opened
// in this process, its outcome printed, then the family's edits from
// `from` on made in it, the outcome printed after each.
int openedAndEdited(const std::string& path, uint64_t seed, const std::string& idText, size_t from)
{
    try {
        OCC_CATCH_SIGNALS
        const GeneratedFamily g = familyOf(seed);
        std::vector<uint32_t> values;
        std::stringstream list(idText);
        for (std::string item; std::getline(list, item, ',');)
            values.push_back(static_cast<uint32_t>(std::stoul(item)));
        if (values.size() != 7)
            throw std::runtime_error("bad ids");
        FamilyIds ids;
        ids.hostId = values[0];
        ids.sourceId = values[1];
        ids.patternId = values[2];
        ids.secondId = values[3];
        ids.secondOnHost = values[4] != 0;
        ids.afterId = values[6];
        Document document(path, ids, values[5]);
        std::fputs(serialized(document.outcome()).c_str(), stdout);
        std::fflush(stdout);
        for (size_t k = from; k < g.edits.size(); ++k) {
            document.edit(g.edits[k]);
            std::fputs(serialized(document.outcome()).c_str(), stdout);
            std::fflush(stdout);
        }
    } catch (const Standard_Failure& failure) {
        std::printf("ERROR %s\n", failure.GetMessageString());
        return 3;
    } catch (const std::exception& failure) {
        std::printf("ERROR %s\n", failure.what());
        return 3;
    }
    return 0;
}

// The comparison run in a child process: a family that takes longer than
// `limit` seconds (0: no limit) is stopped and reported as such, and one
// that crashes does not end the run.
FamilyResult compareApart(const GeneratedFamily& g, bool verbose, bool selfCheck, bool twice, bool reopen,
                          double limit)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("no child process");
    if (child == 0) {
        close(fds[0]);
        FamilyResult result;
        try {
            OCC_CATCH_SIGNALS
            result = compare(g, verbose, selfCheck, twice, reopen, limit);
        } catch (const Standard_Failure& failure) {
            result.refused = true;
            result.lines.push_back(std::string("  not built: ") + failure.GetMessageString());
        } catch (const std::exception& failure) {
            result.refused = true;
            result.lines.push_back(std::string("  not built: ") + failure.what());
        }
        std::string text;
        for (const int flag : {int(result.oneOperation), int(result.loopInvalid), int(result.refused), result.steps,
                               result.stepsOneOperation, result.differences, int(result.twiceDiffers),
                               result.filletChecks, result.filletElsewhere, result.filletFailed,
                               result.waysDifferences, result.reopenDifferences, int(result.reopened),
                               int(result.reopenStopped), result.undoDifferences, result.outcomeByWay})
            text += std::to_string(flag) + " ";
        text += "\n";
        for (const std::string& line : result.lines)
            text += line + "\n";
        for (size_t done = 0; done < text.size();) {
            const ssize_t written = write(fds[1], text.data() + done, text.size() - done);
            if (written <= 0)
                break;
            done += static_cast<size_t>(written);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    int status = 0;
    const bool ended = collect(fds[0], child, limit, text, status);
    FamilyResult result;
    if (!ended) {
        result.timedOut = true;
        result.lines.push_back("  stopped after " + number(limit) + " seconds");
        return result;
    }
    std::istringstream lines(text);
    std::string line;
    int flags[16] = {};
    std::getline(lines, line);
    std::istringstream head(line);
    for (int& flag : flags)
        head >> flag;
    if (!head) {
        result.refused = true;
        result.lines.push_back(WIFSIGNALED(status) ? "  crashed with signal " + std::to_string(WTERMSIG(status))
                                                   : std::string("  ended without a result"));
        return result;
    }
    result.oneOperation = flags[0];
    result.loopInvalid = flags[1];
    result.refused = flags[2];
    result.steps = flags[3];
    result.stepsOneOperation = flags[4];
    result.differences = flags[5];
    result.twiceDiffers = flags[6];
    result.filletChecks = flags[7];
    result.filletElsewhere = flags[8];
    result.filletFailed = flags[9];
    result.waysDifferences = flags[10];
    result.reopenDifferences = flags[11];
    result.reopened = flags[12];
    result.reopenStopped = flags[13];
    result.undoDifferences = flags[14];
    result.outcomeByWay = flags[15];
    while (std::getline(lines, line))
        result.lines.push_back(line);
    return result;
}

// ---- the run --------------------------------------------------------------------------

int usage()
{
    std::fprintf(stderr,
                 "usage: xj3d_pattern_differential [--seed S] [--count N] [--seeds S1,S2,...] [--seconds T] "
                 "[--family-seconds L] [--verbose] [--self-check] [--twice] [--reopen] [--list]\n"
                 "  seeds from %llu on draw the further kinds (moved, turned, mirrored and placed sources,\n"
                 "  parallel and skew grids, holes across a big hole's wall, radial tools on a shaft, revolved\n"
                 "  and cylindrical hosts, slots, tools on the bottom face, tilted and clockwise rings), each\n"
                 "  built a second time and compared with itself, some with a fillet on a copy; --twice builds\n"
                 "  the families of lower seeds a second time as well; --list prints the families only\n"
                 "  seeds from %llu on draw the widened kinds (tools made by Mirror, Rotate, Move, revolve,\n"
                 "  sweep and loft, a flange with its own ring of holes, two patterns on one host, a blend before\n"
                 "  a second pattern), each saved and opened in a second process; --reopen does so for all\n"
                 "  seeds from %llu on draw a feature after the pattern (a boss or a cut over several copies,\n"
                 "  a cut along a row of overlapping bosses, a blend on a copy, a shell), saved and opened as\n"
                 "  the widened kinds, some with the last edit undone and made again\n",
                 static_cast<unsigned long long>(kNewKindsFrom), static_cast<unsigned long long>(kWideKindsFrom),
                 static_cast<unsigned long long>(kAfterKindsFrom));
    return 2;
}

bool parseNumber(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value) && value >= 0;
}

}  // namespace

int main(int argc, char** argv)
{
    OSD::SetSignal(Standard_False);
    uint64_t first = 1;
    std::optional<uint64_t> count;  // 20, or as many as --seconds leaves time for
    double seconds = 0;
    double familySeconds = 300;
    bool verbose = false;
    bool selfCheck = false;
    bool twice = false;
    bool list = false;
    bool reopenAll = false;
    std::vector<uint64_t> listed;
    // The opened document's process of a family (openApart).
    if (argc == 9 && std::string(argv[1]) == "--open" && std::string(argv[3]) == "--seed" &&
        std::string(argv[5]) == "--ids" && std::string(argv[7]) == "--from")
        return openedAndEdited(argv[2], std::strtoull(argv[4], nullptr, 10), argv[6],
                               static_cast<size_t>(std::strtoull(argv[8], nullptr, 10)));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        double value = 0;
        if (arg == "--reopen") {
            reopenAll = true;
        } else if (arg == "--verbose" || arg == "-v") {
            verbose = true;
        } else if (arg == "--self-check") {
            selfCheck = true;
        } else if (arg == "--twice") {
            twice = true;
        } else if (arg == "--list") {
            list = true;
        } else if (i + 1 < argc && arg == "--seeds") {
            std::stringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) {
                if (!parseNumber(item.c_str(), value))
                    return usage();
                listed.push_back(static_cast<uint64_t>(value));
            }
        } else if (i + 1 < argc &&
                   (arg == "--seed" || arg == "--count" || arg == "--seconds" || arg == "--family-seconds") &&
                   parseNumber(argv[i + 1], value)) {
            ++i;
            if (arg == "--seed")
                first = static_cast<uint64_t>(value);
            else if (arg == "--count")
                count = static_cast<uint64_t>(value);
            else if (arg == "--seconds")
                seconds = value;
            else
                familySeconds = value;
        } else {
            return usage();
        }
    }
    std::vector<uint64_t> seeds = listed;
    if (seeds.empty())
        for (uint64_t k = 0; k < count.value_or(seconds > 0 ? 1000000 : 20); ++k)
            seeds.push_back(first + k);

    if (list) {
        for (uint64_t seed : seeds)
            std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), familyOf(seed).description.c_str());
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    Totals totals;
    // By kind (the further kinds by name, the others together): families,
    // one operation at the build, and the seeds that differ or stop.
    struct KindTotals {
        int families = 0;
        int oneOperation = 0;
        int loopInvalid = 0;
        int reopened = 0;
        std::vector<uint64_t> differing;
        std::vector<uint64_t> waysDiffering;
        std::vector<uint64_t> outcomeByWay;
        std::vector<uint64_t> reopenDiffering;
        std::vector<uint64_t> stopped;  // stopped at the limit, crashed, not built, or the opened document's process
        std::vector<uint64_t> filletElsewhere;
        std::vector<uint64_t> undoDiffering;
    };
    std::map<std::string, KindTotals> byKind;
    for (uint64_t seed : seeds) {
        if (seconds > 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
            break;
        const GeneratedFamily g = familyOf(seed);
        if (verbose) {
            std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), g.description.c_str());
            std::fflush(stdout);
        }
        const FamilyResult result = compareApart(g, verbose, selfCheck, twice, reopenAll || g.reopen, familySeconds);
        ++totals.families;
        totals.oneOperation += result.oneOperation;
        totals.loopInvalid += result.loopInvalid;
        totals.refused += result.refused;
        totals.timedOut += result.timedOut;
        totals.differences += result.differences;
        totals.differing += result.differences > 0;
        totals.steps += result.steps;
        totals.stepsOneOperation += result.stepsOneOperation;
        totals.twiceDiffering += result.twiceDiffers;
        totals.filletFamilies += result.filletChecks > 0;
        totals.filletChecks += result.filletChecks;
        totals.filletElsewhere += result.filletElsewhere;
        totals.filletFailed += result.filletFailed;
        totals.waysDiffering += result.waysDifferences > 0;
        totals.reopened += result.reopened;
        totals.reopenDiffering += result.reopenDifferences > 0;
        totals.reopenStopped += result.reopenStopped;
        totals.undoDiffering += result.undoDifferences > 0;
        KindTotals& kind = byKind[g.newKind.empty() ? std::string("first kinds") : g.newKind];
        ++kind.families;
        kind.oneOperation += result.oneOperation;
        kind.loopInvalid += result.loopInvalid;
        if (result.differences > 0 || result.refused)
            kind.differing.push_back(seed);
        if (result.waysDifferences > 0)
            kind.waysDiffering.push_back(seed);
        if (result.outcomeByWay > 0)
            kind.outcomeByWay.push_back(seed);
        if (result.reopenDifferences > 0)
            kind.reopenDiffering.push_back(seed);
        kind.reopened += result.reopened;
        if (result.timedOut || result.reopenStopped || result.refused)
            kind.stopped.push_back(seed);
        if (result.filletElsewhere > 0)
            kind.filletElsewhere.push_back(seed);
        if (result.undoDifferences > 0)
            kind.undoDiffering.push_back(seed);
        const bool faulty = result.differences > 0 || result.filletElsewhere > 0;
        if (verbose || faulty || result.loopInvalid || result.refused || result.timedOut || result.reopenStopped) {
            const char* label = result.differences > 0      ? "DIFFERS"
                                : result.filletElsewhere > 0 ? "BLEND ELSEWHERE"
                                : result.reopenStopped      ? "opened document stopped"
                                : result.loopInvalid        ? "loop invalid"
                                : result.refused            ? "not built"
                                : result.timedOut           ? "stopped"
                                                            : "same";
            std::printf("seed %llu [%s] %s\n  class: %s\n", static_cast<unsigned long long>(seed), label,
                        g.description.c_str(), g.kind.c_str());
            for (const std::string& line : result.lines)
                std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\n| families | one operation at the build | steps (builds and edits) | of them one operation "
                "| families differing | differences | of them the two ways | of them second build "
                "| of them undone and made again | saved and opened | of them differing | of them the opened document's process stopped "
                "| loop invalid (apart) | not built | stopped (apart) | blends checked (families / checks) "
                "| blend elsewhere | blend failed, copy standing | seconds |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::printf("| %d | %d (%.0f%%) | %d | %d (%.0f%%) | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d / %d "
                "| %d | %d | %.1f |\n",
                totals.families, totals.oneOperation,
                totals.families ? 100.0 * totals.oneOperation / totals.families : 0.0, totals.steps,
                totals.stepsOneOperation, totals.steps ? 100.0 * totals.stepsOneOperation / totals.steps : 0.0,
                totals.differing, totals.differences, totals.waysDiffering, totals.twiceDiffering,
                totals.undoDiffering, totals.reopened,
                totals.reopenDiffering, totals.reopenStopped, totals.loopInvalid, totals.refused, totals.timedOut,
                totals.filletFamilies, totals.filletChecks, totals.filletElsewhere, totals.filletFailed, elapsed);
    const auto seedList = [](const std::vector<uint64_t>& list) {
        std::string text;
        for (uint64_t seed : list)
            text += (text.empty() ? "" : " ") + std::to_string(seed);
        return text.empty() ? std::string("-") : text;
    };
    std::printf("\n| kind | families | one operation at the build | loop invalid | differing (seeds) "
                "| the two ways differing (seeds) | saved and opened | saved / opened differing (seeds) "
                "| stopped, crashed or not built (seeds) | blend on another edge (seeds) "
                "| undone and made again differing (seeds) | outcome by the way (seeds) |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [name, kind] : byKind)
        std::printf("| %s | %d | %d | %d | %zu: %s | %zu: %s | %d | %zu: %s | %zu: %s | %zu: %s | %zu: %s | %zu: %s |\n",
                    name.c_str(),
                    kind.families, kind.oneOperation, kind.loopInvalid, kind.differing.size(),
                    seedList(kind.differing).c_str(), kind.waysDiffering.size(), seedList(kind.waysDiffering).c_str(),
                    kind.reopened, kind.reopenDiffering.size(), seedList(kind.reopenDiffering).c_str(),
                    kind.stopped.size(), seedList(kind.stopped).c_str(), kind.filletElsewhere.size(),
                    seedList(kind.filletElsewhere).c_str(), kind.undoDiffering.size(),
                    seedList(kind.undoDiffering).c_str(), kind.outcomeByWay.size(), seedList(kind.outcomeByWay).c_str());
    return totals.differing > 0 || totals.refused > 0 || totals.filletElsewhere > 0 || totals.reopenStopped > 0 ? 1
                                                                                                                : 0;
}
