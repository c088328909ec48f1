// How often a pattern's host rebuilds its chain: once per edit that changes
// the pattern or its source, once when the document is opened, never on undo
// or redo. An edit that rebuilt the host twice would take twice as long as
// opening the same document: a pattern at its bound takes seconds to build.

#include <xj3d/CircularPattern.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/SolidModification.h>
#include <xj3d/SolidModificationImpl.h>

#include <xjdb/ParameterValue.h>

#include <cmath>
#include <map>

#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using test::TempDocument;
using test::volumeOf;
using xjdb::ElementId;
using xjge::Vector3;

// The times each host (by its id's value) ran a counting modification of its
// chain: a host's rebuild runs every modification of its chain once.
std::map<uint32_t, int> rebuilds;

class CountingModificationImpl : public SolidModificationImpl {
public:
    ShapeResult modify(const TopoDS_Shape& input, TopoNaming& naming) override
    {
        ++rebuilds[getOwner().value()];
        return SolidModificationImpl::modify(input, naming);
    }
};

class CountingModification : public SolidModification {
    XJRX_INLINE_CLASS(CountingModification, SolidModification, "xj3dtest::CountingModification")

public:
    CountingModification() : SolidModification(new CountingModificationImpl) {}
    static CountingModification* create(xjdb::Database* database)
    {
        auto* made = new CountingModification();
        EXPECT_EQ(made->initForCreate(database), 0);
        return made;
    }
};

class PatternRebuildCountTest : public test::SolidTest {
protected:
    // A 100 x 40 x 5 plate with a boss of radius 2 and height 5 at (5, 5)
    // (or a hole through it, cut), its pattern (linear 4 x 3 with spacing 10,
    // or circular: 6 round (50, 20)) and the counting modification last in
    // the plate's chain, in one leaf.
    void build(bool circularPattern, bool cut)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* outline = newSketch(leaf);
            addRectangle(leaf, outline, 0, 0, 100, 40);
            Extrusion* plate = extrude(leaf, outline, 5);
            plateId = plate->getId();
            Sketch* sketch = newSketch(leaf, SketchPlane(Vector3(0, 0, 5), Vector3::kZAxis, Vector3::kXAxis));
            addCircle(leaf, sketch, circularPattern ? 35 : 5, circularPattern ? 20 : 5, 2);
            Extrusion* source = nullptr;
            if (cut) {
                added(leaf, Extrusion::createCut(&db, sketch, -5, plate, source), source);
            } else {
                source = extrude(leaf, sketch, 5);
                EXPECT_EQ(plate->addModification(source), 0);
            }
            sourceId = source->getId();
            if (circularPattern) {
                CircularPattern* pattern = nullptr;
                added(leaf,
                      CircularPattern::create(plate, source, Vector3(50, 20, 0), Vector3::kZAxis, 2 * test::kPi, 6,
                                              false, pattern),
                      pattern);
                patternId = pattern->getId();
            } else {
                LinearPattern* pattern = nullptr;
                added(leaf,
                      LinearPattern::create(plate, source, Vector3::kXAxis, 4, 10, Vector3::kYAxis, 3, 10, pattern),
                      pattern);
                patternId = pattern->getId();
            }
            CountingModification* counting = CountingModification::create(&db);
            ASSERT_EQ(leaf.addElement(counting), 0);
            EXPECT_EQ(plate->addModification(counting), 0);
        });
    }

    double volume() const { return volumeOf(element<Solid>(plateId)->getShape()); }

    // The plate's rebuilds since the last call.
    int plateRebuilds()
    {
        const int counted = rebuilds[plateId.value()];
        rebuilds.clear();
        return counted;
    }

    ElementId plateId;
    ElementId sourceId;
    ElementId patternId;
};

TEST_F(PatternRebuildCountTest, AnEditRebuildsTheHostOnceAndUndoRedoAndOpeningAsOften)
{
    const struct {
        const char* what;
        bool circular;
        bool cut;
        // The edit, in its own leaf.
        const char* parameter;
        bool onSource;  // the parameter is the source's, else the pattern's
        int value;      // an integer, or a double for the source's depth
    } cases[] = {
        {"linear bosses, Count2nd", false, false, "Count2nd", false, 2},
        {"linear bosses, Count1st", false, false, "Count1st", false, 5},
        {"linear holes, Count2nd", false, true, "Count2nd", false, 2},
        {"linear bosses, the source's depth", false, false, "Depth", true, 7},
        {"circular holes, InstanceCount", true, true, "InstanceCount", false, 5},
        {"circular bosses, the source's depth", true, false, "Depth", true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xjdb::Database fresh;  // for the reopened document
        rebuilds.clear();
        build(c.circular, c.cut);
        EXPECT_EQ(plateRebuilds(), 1) << "the first build";
        const double before = volume();

        inLeaf([&](xjdb::Transaction& leaf) {
            xjdb::Element* edited = leaf.openElement(c.onSource ? sourceId : patternId);
            ASSERT_NE(edited, nullptr);
            const auto value = c.onSource ? xjdb::ParameterValue::createDoubleUPtr(c.value)
                                          : xjdb::ParameterValue::createIntegerUPtr(c.value);
            EXPECT_EQ(edited->setParameterValue(c.parameter, *value), 0);
        });
        EXPECT_EQ(plateRebuilds(), 1) << "the edit";
        EXPECT_EQ(errorOf(patternId), 0u);
        const double after = volume();
        EXPECT_GT(std::fabs(after - before), 1.0) << "the edit changed the shape";

        ASSERT_EQ(manager().undo(), 0);
        EXPECT_EQ(plateRebuilds(), 0) << "the undo";
        EXPECT_NEAR(volume(), before, 1e-6 * before);
        ASSERT_EQ(manager().redo(), 0);
        EXPECT_EQ(plateRebuilds(), 0) << "the redo";
        EXPECT_NEAR(volume(), after, 1e-6 * after);

        const TempDocument file("pattern_rebuild_count");
        ASSERT_EQ(db.xjOut(file.wide()), 0);
        ASSERT_EQ(fresh.xjIn(file.wide()), 0);
        EXPECT_EQ(plateRebuilds(), 1) << "the opening";
        const auto* reopened = Solid::cast(fresh.getElement(plateId));
        ASSERT_NE(reopened, nullptr);
        EXPECT_NEAR(volumeOf(reopened->getShape()), after, 1e-6 * after);
    }
}

}  // namespace
}  // namespace xj3d
