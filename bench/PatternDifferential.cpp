// A pattern's two ways of combining its copies with its host, against each
// other on random families:
//
//   build/bin/xj3d_pattern_differential [--seed S] [--count N] [--seeds S1,S2,..]
//                                       [--seconds T] [--verbose]
//
// Each family comes from a seed of its own (S, S + 1, ... S + N - 1, or the
// listed seeds), so that `--seed S --count 1` builds family S again. A
// family is a plate or a disc with a tool of it (a round hole, a rectangular
// pocket, or a round or rectangular boss; cut blind, flush with the bottom
// face or deeper than the host), patterned in a linear grid of one or two
// directions or in a ring (a full turn, or 359.99999 degrees, whose last copy
// closes on the first); its copies stand apart, tangent, overlapping,
// sharing walls, meeting at a vertex, or a gap of 1e-9 to 1e-3 of their size
// apart, some across the host's edges. Each family is built twice, in two
// documents: once as the program builds it (all copies in one general
// operation where the pattern can name the result), once with the copies
// forced one by one; then two or three edits of a count, a spacing or an
// angle go through both documents. After the build and after each edit the
// two are compared: validity, volume, face and edge counts, the names of
// every face and edge by place, the pattern's new-face record, the errors of
// the pattern and the host, and whether every name is given once; and every
// name that an edit keeps in the copy-by-copy document (present before and
// after it) must be kept in the other.
//
// Every difference is printed with its family's seed and description. A
// family whose copy-by-copy solid is invalid (BRepCheck_Analyzer) is
// counted apart, not as a difference. The program ends with a table (the
// families, how many took the one operation, the differences) and exits
// with 1 when a difference was found, 2 on bad arguments.
//
// Each family runs in a child process of its own: one that crashes is
// reported as not built, one that takes longer than --family-seconds
// (default 300) is stopped and counted apart.
//
// --seconds stops starting new families after that time; --verbose prints
// every family and all names that differ (otherwise the first 12 lines of
// each step); --self-check forces both documents copy by copy, which must
// show no difference (a check of the comparison itself: the same family
// built twice is named alike).

#include <orvextest/PatternFamily.h>

#include <xj3d/CircularPattern.h>
#include <xj3d/LinearPattern.h>

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <OSD.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PatternCombination.h"

namespace {

using orvextest::PatternFamily;
using orvextest::PatternOutcome;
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

// How neighbouring copies stand to each other.
enum class Relation { Apart, Touching, Overlapping, AtAVertex, Gap };

// A family with what it is made of, in words, and the edits made to it.
struct GeneratedFamily {
    PatternFamily family{};
    std::string description;
    std::string kind;  // the class it is grouped in: tool, depth, host, layout, relation, edges
    struct Edit {
        std::string what;
        std::function<void(xjdb::Transaction&, const xjdb::ElementId&)> apply;
    };
    std::vector<Edit> edits;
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

GeneratedFamily familyOf(uint64_t seed)
{
    Random random(seed);
    GeneratedFamily g;
    const Tool tool = randomTool(random);
    if (random.chance(0.6))
        makeGrid(random, tool, g);
    else
        makeRing(random, tool, g);
    g.family.what = g.description.c_str();
    return g;
}

// ---- one family both ways -------------------------------------------------------------

class Document {
public:
    // Builds the family, the copies one by one when `forced`.
    Document(const PatternFamily& family, bool forced) : _forced(forced)
    {
        inLeaf([&](xjdb::Transaction& leaf) { _ids = orvextest::buildFamilyHostAndTool(_db, leaf, family); });
        inLeaf([&](xjdb::Transaction& leaf) {
            const xj::ErrorStatus status = orvextest::addFamilyPattern(_db, leaf, family, _ids);
            if (status != 0)
                throw std::runtime_error("pattern refused: " + std::to_string(status));
        });
    }

    void edit(const std::function<void(xjdb::Transaction&, const xjdb::ElementId&)>& apply)
    {
        inLeaf([&](xjdb::Transaction& leaf) { apply(leaf, _ids.patternId); });
    }

    PatternOutcome outcome() { return orvextest::outcomeOf(_db, _ids.hostId, _ids.patternId); }
    CombinationWay way() const { return _way; }

private:
    void inLeaf(const std::function<void(xjdb::Transaction&)>& body)
    {
        auto& manager = *xjdb::DatabaseImpl::of(&_db)->getTransactionManager();
        xjdb::Transaction* leaf = manager.startTransaction();
        if (!leaf)
            throw std::runtime_error("no leaf");
        xj3d::detail::forceCopyByCopy(_forced);
        body(*leaf);
        const xj::ErrorStatus status = manager.endTransaction();
        _way = xj3d::detail::lastCombinationWay();
        xj3d::detail::forceCopyByCopy(false);
        if (status != 0)
            throw std::runtime_error("commit failed: " + std::to_string(status));
    }

    bool _forced;
    xjdb::Database _db;
    orvextest::PatternFamilyIds _ids;
    CombinationWay _way = CombinationWay::None;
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
};

struct FamilyResult {
    bool oneOperation = false;
    bool loopInvalid = false;
    bool refused = false;
    bool timedOut = false;
    int steps = 0;
    int stepsOneOperation = 0;
    std::vector<std::string> lines;  // the report, step by step
    int differences = 0;
};

// With `selfCheck`, the first document is forced copy by copy as well: a
// check of the program itself, which must then find no difference.
FamilyResult compare(const GeneratedFamily& g, bool verbose, bool selfCheck)
{
    FamilyResult result;
    const auto report = [&](const std::string& step, const std::vector<std::string>& lines) {
        if (lines.empty())
            return;
        result.differences += static_cast<int>(lines.size());
        result.lines.push_back("  " + step + ": " + std::to_string(lines.size()) +
                               " difference(s) (one operation / copy by copy)");
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!verbose && i == kLinesPerStep) {
                result.lines.push_back("    ... and " + std::to_string(lines.size() - kLinesPerStep) + " more");
                break;
            }
            result.lines.push_back("    " + lines[i]);
        }
    };
    Document one(g.family, selfCheck);
    Document loop(g.family, true);
    result.oneOperation = one.way() == CombinationWay::OneOperation;
    const auto counted = [&](const Document& document) {
        ++result.steps;
        result.stepsOneOperation += document.way() == CombinationWay::OneOperation;
    };
    counted(one);
    PatternOutcome oneBefore = one.outcome();
    PatternOutcome loopBefore = loop.outcome();
    result.lines.push_back("  built: " + std::string(wayName(one.way())));
    if (!loopBefore.valid) {
        result.loopInvalid = true;
        result.lines.push_back("  built: the copy-by-copy solid is invalid");
        return result;
    }
    report("built", orvextest::differencesBetween(oneBefore, loopBefore));
    for (const auto& edit : g.edits) {
        one.edit(edit.apply);
        loop.edit(edit.apply);
        const PatternOutcome oneAfter = one.outcome();
        const PatternOutcome loopAfter = loop.outcome();
        counted(one);
        result.lines.push_back("  " + edit.what + ": " + wayName(one.way()));
        if (!loopAfter.valid) {
            result.loopInvalid = true;
            result.lines.push_back("  " + edit.what + ": the copy-by-copy solid is invalid");
            break;
        }
        std::vector<std::string> lines = orvextest::differencesBetween(oneAfter, loopAfter);
        // A name the loop keeps across the edit is kept by the other way.
        const std::set<xj3d::TopoName> loopAfterNames = namesIn(loopAfter);
        const std::set<xj3d::TopoName> oneBeforeNames = namesIn(oneBefore);
        const std::set<xj3d::TopoName> oneAfterNames = namesIn(oneAfter);
        for (const xj3d::TopoName& name : namesIn(loopBefore)) {
            if (loopAfterNames.count(name) && !(oneBeforeNames.count(name) && oneAfterNames.count(name)))
                lines.push_back("kept by the edit copy by copy, not in one operation: " + orvextest::textOf(name));
        }
        report(edit.what, lines);
        oneBefore = oneAfter;
        loopBefore = loopAfter;
    }
    return result;
}

// The comparison run in a child process: a family that takes longer than
// `limit` seconds (0: no limit) is stopped and reported as such, and one
// that crashes does not end the run.
FamilyResult compareApart(const GeneratedFamily& g, bool verbose, bool selfCheck, double limit)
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
            result = compare(g, verbose, selfCheck);
        } catch (const Standard_Failure& failure) {
            result.refused = true;
            result.lines.push_back(std::string("  not built: ") + failure.GetMessageString());
        } catch (const std::exception& failure) {
            result.refused = true;
            result.lines.push_back(std::string("  not built: ") + failure.what());
        }
        std::string text = std::to_string(result.oneOperation) + " " + std::to_string(result.loopInvalid) + " " +
                           std::to_string(result.refused) + " " + std::to_string(result.steps) + " " +
                           std::to_string(result.stepsOneOperation) + " " + std::to_string(result.differences) +
                           "\n";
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
        pollfd in{fds[0], POLLIN, 0};
        const int ready = poll(&in, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    if (late)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    FamilyResult result;
    if (late) {
        result.timedOut = true;
        result.lines.push_back("  stopped after " + number(limit) + " seconds");
        return result;
    }
    std::istringstream lines(text);
    std::string line;
    int flags[6] = {};
    if (!std::getline(lines, line) ||
        std::sscanf(line.c_str(), "%d %d %d %d %d %d", &flags[0], &flags[1], &flags[2], &flags[3], &flags[4],
                    &flags[5]) != 6) {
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
    while (std::getline(lines, line))
        result.lines.push_back(line);
    return result;
}

// ---- the run --------------------------------------------------------------------------

int usage()
{
    std::fprintf(stderr,
                 "usage: xj3d_pattern_differential [--seed S] [--count N] [--seeds S1,S2,...] [--seconds T] "
                 "[--family-seconds L] [--verbose] [--self-check]\n");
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
    uint64_t count = 20;
    double seconds = 0;
    double familySeconds = 300;
    bool verbose = false;
    bool selfCheck = false;
    std::vector<uint64_t> listed;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        double value = 0;
        if (arg == "--verbose" || arg == "-v") {
            verbose = true;
        } else if (arg == "--self-check") {
            selfCheck = true;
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
        for (uint64_t k = 0; k < count; ++k)
            seeds.push_back(first + k);

    const auto start = std::chrono::steady_clock::now();
    Totals totals;
    for (uint64_t seed : seeds) {
        if (seconds > 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
            break;
        const GeneratedFamily g = familyOf(seed);
        if (verbose) {
            std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), g.description.c_str());
            std::fflush(stdout);
        }
        const FamilyResult result = compareApart(g, verbose, selfCheck, familySeconds);
        ++totals.families;
        totals.oneOperation += result.oneOperation;
        totals.loopInvalid += result.loopInvalid;
        totals.refused += result.refused;
        totals.timedOut += result.timedOut;
        totals.differences += result.differences;
        totals.differing += result.differences > 0;
        totals.steps += result.steps;
        totals.stepsOneOperation += result.stepsOneOperation;
        if (verbose || result.differences > 0 || result.loopInvalid || result.refused || result.timedOut) {
            const char* label = result.differences > 0 ? "DIFFERS"
                                : result.loopInvalid  ? "loop invalid"
                                : result.refused      ? "not built"
                                : result.timedOut     ? "stopped"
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
                "| families differing | differences | loop invalid (apart) | not built | stopped (apart) | seconds |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    std::printf("| %d | %d (%.0f%%) | %d | %d (%.0f%%) | %d | %d | %d | %d | %d | %.1f |\n", totals.families,
                totals.oneOperation, totals.families ? 100.0 * totals.oneOperation / totals.families : 0.0,
                totals.steps, totals.stepsOneOperation,
                totals.steps ? 100.0 * totals.stepsOneOperation / totals.steps : 0.0, totals.differing,
                totals.differences, totals.loopInvalid, totals.refused, totals.timedOut, elapsed);
    return totals.differing > 0 || totals.refused > 0 ? 1 : 0;
}
