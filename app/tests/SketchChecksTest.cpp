// The sketch checks on a table of real sketches, and the sketch queries.

#include "CommandUtilsTestSupport.h"

#include "commands/ErrorText.h"
#include "commands/SketchChecks.h"

#include <xj3d/SketchImpl.h>

#include <functional>

namespace command_utils_test {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kPass = 0;
constexpr int kAny = -1;  // not what the case is about
// A marker put into the text before a check runs. If it is still there afterwards, a passing check
// has left its output alone.
const QString kUntouched = QStringLiteral("untouched");

using Check = std::function<bool(const xj3d::Sketch*, QString&)>;

// Each check either passes leaving the text alone, or fails with the
// message of the expected code.
::testing::AssertionResult checks(const Check& check, const xj3d::Sketch* sketch, int expectedCode)
{
    // Runs the check and judges its return value and text together, so a check that fails with the
    // wrong reason, or passes but writes a text, does not get through.
    QString text = kUntouched;
    const bool passed = check(sketch, text);
    // The check has already run by now. A kAny entry still exercises it on that sketch; just the
    // outcome is ignored.
    if (expectedCode == kAny)
        return ::testing::AssertionSuccess();
    if (expectedCode == kPass) {
        if (passed && text == kUntouched)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected to pass untouched; got " << passed << " \""
                                             << text.toStdString() << "\"";
    }
    if (!passed && text == errorCodeText(expectedCode))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected code " << expectedCode << "; got " << passed << " \""
                                         << text.toStdString() << "\"";
}

class SketchChecksTest : public SketchDatabaseTest {};

TEST_F(SketchChecksTest, TableOfSketches)
{
    // One row is a drawing and the outcome expected from each of the five checks: an error code,
    // kPass or kAny. The last field is the plain answer of isSinglePointSketch.
    struct Case {
        const char* name;
        std::function<void()> draw;
        int profile;
        int revolution;
        int path;
        int pointOrProfile;
        int helix;
        bool singlePoint;
    };
    // The drawings are stored as functions and run later, one sketch per row. A rectangle without
    // a centre line fails the revolution with 1302 and one with two centre lines with 1303. The
    // helix check wants a single circle: points, centre lines and construction lines beside it are
    // ignored, but an arc or a second circle is not, whichever is drawn first. A construction
    // circle alone gives the same profile and path codes as an empty sketch.
    const Case cases[] = {
        {"empty", [] {}, 1202, 1302, 1162, 1202, 1702, false},
        {"one point", [&] { point({1, 1}); }, 1202, 1302, 1162, kPass, 1702, true},
        {"two points",
         [&] {
             point({1, 1});
             point({2, 1});
         },
         1202, kAny, kAny, 1202, 1702, false},
        {"one line", [&] { line({0, 0}, {1, 0}); }, 1204, kAny, kPass, 1204, 1702, false},
        {"rectangle", [&] { rectangle(0, 0, 2, 1); }, kPass, 1302, kPass, kPass, 1702, false},
        {"rectangle and its axis",
         [&] {
             rectangle(1, 0, 2, 1);
             centerLine({0, 0}, {0, 1});
         },
         kPass, kPass, kPass, kPass, 1702, false},
        {"rectangle and two axes",
         [&] {
             rectangle(1, 0, 2, 1);
             centerLine({0, 0}, {0, 1});
             centerLine({0, 0}, {1, 0});
         },
         kPass, 1303, kAny, kPass, 1702, false},
        {"open chain",
         [&] {
             line({0, 0}, {1, 0});
             line({1, 0}, {1, 1});
             line({1, 1}, {0, 1});
         },
         1204, 1302, kPass, 1204, 1702, false},
        {"helix base: a circle, two centre lines and a construction line",
         [&] {
             centerLine({0, 0}, {0, 5});
             circle({0, 0}, 2);
             centerLine({0, 0}, {5, 0});
             constructionLine({-3, -3}, {3, 3});
         },
         kPass, 1303, kPass, kPass, kPass, false},
        {"a point and a circle",
         [&] {
             point({9, 9});
             circle({0, 0}, 2);
         },
         kPass, kAny, kAny, kPass, kPass, false},
        {"a circle and an arc",
         [&] {
             circle({0, 0}, 2);
             arc({10, 0}, 1, 0, kPi);
         },
         kAny, kAny, kAny, kAny, 1702, false},
        {"an arc and then a circle",
         [&] {
             arc({10, 0}, 1, 0, kPi);
             circle({0, 0}, 2);
         },
         kAny, kAny, kAny, kAny, 1702, false},
        {"two circles",
         [&] {
             circle({0, 0}, 2);
             circle({10, 0}, 2);
         },
         kPass, kAny, kAny, kPass, 1702, false},
        {"a construction circle only", [&] { circle({0, 0}, 2)->setConstruction(true); }, 1202, kAny, 1162, 1202,
         1702, false},
        {"an ellipse", [&] { ellipse({0, 0}, {3, 0}, 0.5); }, kPass, kAny, kPass, kPass, 1702, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All six queries of a row look at this one sketch, so they also show that the checks can
        // differ on the same drawing: one line is a path but no profile.
        const xj3d::Sketch* sketch = draw(c.draw);
        ASSERT_NE(sketch, nullptr);
        EXPECT_TRUE(checks(checkProfileSketch, sketch, c.profile)) << "profile";
        EXPECT_TRUE(checks(checkRevolutionSketch, sketch, c.revolution)) << "revolution";
        EXPECT_TRUE(checks(checkPathSketch, sketch, c.path)) << "path";
        EXPECT_TRUE(checks(checkPointOrProfileSketch, sketch, c.pointOrProfile)) << "point or profile";
        EXPECT_TRUE(checks(checkHelixSketch, sketch, c.helix)) << "helix";
        EXPECT_EQ(isSinglePointSketch(sketch), c.singlePoint);
    }
}

TEST_F(SketchChecksTest, NoSketchFailsWithTheGeneralReason)
{
    // A missing sketch has codes of its own, 1201 and for the path 1161, apart from the 1202 and
    // 1162 that an empty sketch gets.
    EXPECT_TRUE(checks(checkProfileSketch, nullptr, 1201));
    EXPECT_TRUE(checks(checkRevolutionSketch, nullptr, 1201));
    EXPECT_TRUE(checks(checkPathSketch, nullptr, 1161));
    EXPECT_TRUE(checks(checkPointOrProfileSketch, nullptr, 1201));
    EXPECT_TRUE(checks(checkHelixSketch, nullptr, 1201));
    EXPECT_FALSE(isSinglePointSketch(nullptr));
}

TEST_F(SketchChecksTest, SketchOriginOnlyForSketches)
{
    xj3d::SketchLine* entity = nullptr;
    // The plane's origin is set away from zero, so a real answer cannot be mistaken for the zero
    // vector returned in the failing cases below.
    const xj3d::Sketch* sketch =
        draw([&] { entity = line({0, 0}, {1, 0}); }, xj3d::SketchPlane({1, 2, 3}, {0, 1, 0}, {1, 0, 0}));

    const xjge::Vector3 origin = getSketchOrigin(&db, sketch->getId());
    EXPECT_EQ(origin, xjge::Vector3(1, 2, 3));
    // The id of an entity inside the sketch, the null id, an unknown id and a null database all
    // give the zero vector, so a caller cannot tell these from a sketch that lies at the origin.
    EXPECT_EQ(getSketchOrigin(&db, entity->getId()), xjge::Vector3());
    EXPECT_EQ(getSketchOrigin(&db, xjdb::ElementId::kNull), xjge::Vector3());
    EXPECT_EQ(getSketchOrigin(&db, xjdb::ElementId(999999)), xjge::Vector3());
    EXPECT_EQ(getSketchOrigin(nullptr, sketch->getId()), xjge::Vector3());
}

TEST_F(SketchChecksTest, FreeSketchesAreThoseWithoutOwner)
{
    EXPECT_FALSE(hasFreeSketch(nullptr));
    EXPECT_FALSE(hasFreeSketch(&db));

    // An element outside any sketch stands in for the feature that takes a sketch.
    xj3d::SketchLine* owner = nullptr;
    inLeaf([&](xjdb::Transaction& leaf) {
        owner = added(leaf, xj3d::SketchLine::create(&db, {0, 0}, {1, 0}, owner), owner);
    });
    const xj3d::Sketch* taken = draw([] {});
    // Sets the owner of a sketch inside a transaction of its own; the null id releases the sketch
    // again. The inner ASSERT leaves just the innermost lambda, so the test itself goes on after a
    // failure.
    const auto takeOrFree = [&](const xj3d::Sketch* sketch, const xjdb::ElementId& ownerId) {
        inLeaf([&](xjdb::Transaction& leaf) {
            auto* open = xj3d::Sketch::cast(leaf.openElement(sketch->getId()));
            ASSERT_NE(open, nullptr);
            EXPECT_EQ(static_cast<xj3d::SketchImpl*>(open->getImpl())->setOwnerId(ownerId), 0);
        });
    };
    takeOrFree(taken, owner->getId());
    EXPECT_FALSE(hasFreeSketch(&db)) << "a taken sketch is not free";

    // With the first sketch still taken, this one is the sole free sketch. Erasing it must
    // therefore turn the answer back to false.
    const xj3d::Sketch* freeSketch = draw([] {});
    EXPECT_TRUE(hasFreeSketch(&db));

    inLeaf([&](xjdb::Transaction& leaf) {
        xjdb::Element* open = leaf.openElement(freeSketch->getId());
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->erase(), 0);
    });
    EXPECT_FALSE(hasFreeSketch(&db)) << "an erased sketch is not free";

    // Releasing the first sketch makes it free again, which shows that the answer follows the
    // present owner and not whether the sketch was ever taken.
    takeOrFree(taken, xjdb::ElementId::kNull);
    EXPECT_TRUE(hasFreeSketch(&db));
}

}  // namespace
}  // namespace command_utils_test
