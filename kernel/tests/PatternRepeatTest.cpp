// One document, one result: the same pattern document built twice in one
// process, one after the other, ends with the same shape, names, new-face
// record and errors; and a document saved and opened again rebuilds to the
// shape and names of its first build. The rows are rings whose copies touch
// on curved faces or come round to all but lie on the source (359.99999
// degrees), where a result that depended on where shapes happen to lie in
// memory would show first.

#include <xj3d/CircularPattern.h>
#include <xj3d/ParamNames.h>
#include <xj3d/SketchArc.h>

#include <xjdb/ParameterValue.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "SolidTestSupport.h"

#include <orvextest/PatternFamily.h>

namespace xj3d {
namespace {

using test::kPi;
using test::TempDocument;
using xjdb::ElementId;
using xjge::Vector2;
using xjge::Vector3;

constexpr double kDegree = kPi / 180;

// A disc 5 thick about the z axis, a boss on its top (round, or an obround
// whose long axis runs along y) and a ring of it; then the edits.
struct RingCase {
    const char* what;
    double discRadius;
    bool obround;     // 2.5 long overall and 1.5 wide, else a circle of `bossRadius`
    double x;         // the boss's centre on the x axis
    double bossRadius;
    double height;    // up from the top, or down into the disc when `cut`
    bool cut;
    Vector3 axis;
    uint32_t count;
    double angle;
    struct Edit {
        const char* what;
        std::function<void(CircularPattern&)> apply;
    };
    std::vector<Edit> edits;
};

// One document in a database of its own.
class RingDocument : private test::OwnedDatabase, public orvextest::ModelBuilder {
public:
    RingDocument() : ModelBuilder(database) {}

    void build(const RingCase& c)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* outline = newSketch(leaf, SketchPlane());
            addCircle(leaf, outline, 0, 0, c.discRadius);
            Extrusion* disc = nullptr;
            ids.hostId = added(leaf, Extrusion::create(&db, outline, orvextest::kPatternHostThickness, disc), disc)
                             ->getId();
            Sketch* sketch = newSketch(
                leaf, SketchPlane(Vector3(0, 0, orvextest::kPatternHostThickness), Vector3::kZAxis, Vector3::kXAxis));
            if (c.obround) {
                // Half circles of radius 0.75 about (x, -0.5) and (x, 0.5)
                // joined by the two sides x -+ 0.75.
                addArc(leaf, sketch, c.x, -0.5, 0.75, kPi, 2 * kPi);
                addLine(leaf, sketch, c.x + 0.75, -0.5, c.x + 0.75, 0.5);
                addArc(leaf, sketch, c.x, 0.5, 0.75, 0, kPi);
                addLine(leaf, sketch, c.x - 0.75, 0.5, c.x - 0.75, -0.5);
            } else {
                addCircle(leaf, sketch, c.x, 0, c.bossRadius);
            }
            Extrusion* tool = nullptr;
            if (c.cut) {
                ids.sourceId = added(leaf, Extrusion::createCut(&db, sketch, -c.height, disc, tool), tool)->getId();
            } else {
                ids.sourceId = added(leaf, Extrusion::create(&db, sketch, c.height, tool), tool)->getId();
                ASSERT_EQ(disc->addModification(tool), 0);
            }
        });
        inLeaf([&](xjdb::Transaction& leaf) {
            CircularPattern* ring = nullptr;
            added(leaf,
                  CircularPattern::create(opened(leaf, Solid::cast(db.getElement(ids.hostId))),
                                          Solid::cast(db.getElement(ids.sourceId)), Vector3::kZero, c.axis, c.angle,
                                          c.count, false, ring),
                  ring);
            ids.patternId = ring->getId();
        });
    }

    void edit(const RingCase::Edit& e)
    {
        inLeaf([&](xjdb::Transaction& leaf) { e.apply(*opened<CircularPattern>(leaf, ids.patternId)); });
    }

    orvextest::PatternOutcome outcome() { return orvextest::outcomeOf(db, ids.hostId, ids.patternId); }

    xjdb::Database& document() { return db; }

    orvextest::PatternFamilyIds ids;

private:
    Sketch* newSketch(xjdb::Transaction& leaf, const SketchPlane& plane)
    {
        Sketch* sketch = nullptr;
        return added(leaf, Sketch::create(&db, plane, sketch), sketch);
    }
    void addCircle(xjdb::Transaction& leaf, Sketch* sketch, double x, double y, double r)
    {
        SketchCircle* circle = nullptr;
        EXPECT_EQ(sketch->addEntity(added(leaf, SketchCircle::create(&db, Vector2(x, y), r, circle), circle)), 0);
    }
    void addArc(xjdb::Transaction& leaf, Sketch* sketch, double x, double y, double r, double a0, double a1)
    {
        SketchArc* arc = nullptr;
        EXPECT_EQ(sketch->addEntity(added(leaf, SketchArc::create(&db, Vector2(x, y), r, a0, a1, arc), arc)), 0);
    }
    void addLine(xjdb::Transaction& leaf, Sketch* sketch, double x0, double y0, double x1, double y1)
    {
        SketchLine* line = nullptr;
        EXPECT_EQ(sketch->addEntity(
                      added(leaf, SketchLine::create(&db, Vector2(x0, y0), Vector2(x1, y1), line), line)),
                  0);
    }
};

std::string describe(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size() && i < 12; ++i)
        text += "\n  " + lines[i];
    if (lines.size() > 12)
        text += "\n  ... " + std::to_string(lines.size() - 12) + " more";
    return text;
}

std::string summary(const orvextest::PatternOutcome& o)
{
    return "volume " + std::to_string(o.volume) + ", " + std::to_string(o.faces) + " faces, " +
           std::to_string(o.edges) + " edges, errors " + std::to_string(o.patternError) + "/" +
           std::to_string(o.hostError);
}

// The angle as a command gives it, in degrees.
xj::ErrorStatus setAngleInDegrees(CircularPattern& ring, double degrees)
{
    return ring.setParameterValue(ParamNames::CIRCULAR_PATTERN_TOTAL_ANGLE, xjdb::DoubleParameterValue(degrees));
}

const Vector3 kTilted(std::sin(3 * kDegree), 0, std::cos(3 * kDegree));
constexpr double kAllButATurn = 359.99999 * kDegree;

const RingCase kRings[] = {
    {"obround bosses, 24 round the disc, then 28 over 359.99999 degrees clockwise",
     11, true, 10, 0, 3, false, Vector3::kZAxis, 24, 2 * kPi,
     {{"angle to 359.99999 degrees", [](CircularPattern& ring) { EXPECT_EQ(setAngleInDegrees(ring, 359.99999), 0); }},
      {"count to 28", [](CircularPattern& ring) { EXPECT_EQ(ring.setInstanceCount(28), 0); }},
      {"clockwise", [](CircularPattern& ring) { EXPECT_EQ(ring.setClockWise(true), 0); }}}},
    // Neighbours 1.000001 diameters apart, the last all but on the source,
    // each boss over the disc's rim.
    {"round bosses over the rim, 12 over 359.99999 degrees about a tilted axis",
     3.0495, false, 3.5495, 1, 1, false, kTilted, 12, kAllButATurn,
     {{"centre to (0.5, -0.5, 0)", [](CircularPattern& ring) { EXPECT_EQ(ring.setCenterPoint({0.5, -0.5, 0}), 0); }},
      {"centre to (-0.5, -0.5, 0)",
       [](CircularPattern& ring) { EXPECT_EQ(ring.setCenterPoint({-0.5, -0.5, 0}), 0); }}}},
    // Round bosses whose sides touch their neighbours' along a line: the
    // ring's radius is the bosses' diameter over 2 sin(pi / 12); turned the
    // other way, then 13 of them overlapping.
    {"round bosses touching side to side, 12 round the disc",
     8, false, 1 / std::sin(kPi / 12), 1, 2, false, Vector3::kZAxis, 12, 2 * kPi,
     {{"clockwise", [](CircularPattern& ring) { EXPECT_EQ(ring.setClockWise(true), 0); }},
      {"count to 13", [](CircularPattern& ring) { EXPECT_EQ(ring.setInstanceCount(13), 0); }}}},
    // The same ring cut as blind holes, then opened to 359.99999 degrees.
    {"blind holes touching side to side, 12 round the disc, then over 359.99999 degrees",
     8, false, 1 / std::sin(kPi / 12), 1, 3, true, Vector3::kZAxis, 12, 2 * kPi,
     {{"angle to 359.99999 degrees", [](CircularPattern& ring) { EXPECT_EQ(ring.setTotalAngle(kAllButATurn), 0); }},
      {"clockwise", [](CircularPattern& ring) { EXPECT_EQ(ring.setClockWise(true), 0); }}}},
};

void PrintTo(const RingCase& c, std::ostream* out)
{
    *out << c.what;
}

class PatternRepeatTest : public ::testing::TestWithParam<RingCase> {};

// The outcome of each step: the build, then each edit.
std::vector<orvextest::PatternOutcome> stepsOf(RingDocument& document, const RingCase& c)
{
    std::vector<orvextest::PatternOutcome> steps;
    document.build(c);
    steps.push_back(document.outcome());
    for (const RingCase::Edit& e : c.edits) {
        document.edit(e);
        steps.push_back(document.outcome());
    }
    return steps;
}

// The second document, built and edited after the first is done, ends
// every step as the first did.
TEST_P(PatternRepeatTest, TheSameDocumentBuiltTwiceEndsTheSame)
{
    const RingCase& c = GetParam();
    RingDocument first;
    const std::vector<orvextest::PatternOutcome> one = stepsOf(first, c);
    RingDocument second;
    const std::vector<orvextest::PatternOutcome> two = stepsOf(second, c);
    ASSERT_EQ(one.size(), two.size());
    for (size_t i = 0; i < one.size(); ++i) {
        const std::vector<std::string> lines = orvextest::differencesBetween(one[i], two[i]);
        EXPECT_TRUE(lines.empty()) << (i == 0 ? std::string("build") : c.edits[i - 1].what) << ": "
                                   << summary(one[i]) << " / " << summary(two[i]) << describe(lines);
    }
}

// Saved after its edits and opened again, the document rebuilds to what its
// own build left.
TEST_P(PatternRepeatTest, AReopenedDocumentRebuildsToItsFirstBuild)
{
    const RingCase& c = GetParam();
    RingDocument built;
    built.build(c);
    for (const RingCase::Edit& e : c.edits)
        built.edit(e);
    const orvextest::PatternOutcome before = built.outcome();
    TempDocument file("pattern_repeat");
    ASSERT_EQ(built.document().xjOut(file.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    const orvextest::PatternOutcome after = orvextest::outcomeOf(reopened, built.ids.hostId, built.ids.patternId);
    EXPECT_TRUE(orvextest::differencesBetween(before, after).empty())
        << summary(before) << " / " << summary(after) << describe(orvextest::differencesBetween(before, after));
}

INSTANTIATE_TEST_SUITE_P(Rings, PatternRepeatTest, ::testing::ValuesIn(kRings));

}  // namespace
}  // namespace xj3d

