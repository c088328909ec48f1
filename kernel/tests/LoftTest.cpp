// Lofts rebuilt in the chain update: solids through section sketches in
// order, point sections, the sections' life, create's checks and damaged
// documents.

#include <xj3d/Loft.h>
#include <xj3d/LoftImpl.h>
#include <xj3d/PatternImpl.h>

#include <regex>

#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using test::isSolid;
using test::kPi;
using test::TempDocument;
using xjdb::ElementId;

// Origin, normal and x direction in that order. The local x and y axes run along the world's, so
// squares drawn with the same numbers at two heights lie straight above one another.
SketchPlane planeAt(double z)
{
    return SketchPlane(xjge::Vector3(0, 0, z), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
}

// The helpers make sections and a loft inside an open leaf and leave the loft's id in loftId. The
// tests look at the shape, the error and the owners after inLeaf has returned, since the loft is
// built in the update that follows the leaf's changes.
class LoftTest : public test::SolidTest {
public:
    // For the tables of cases, whose functions take the fixture.
    using test::SolidTest::addCircle;
    using test::SolidTest::addLine;
    using test::SolidTest::added;
    using test::SolidTest::db;
    using test::SolidTest::newSketch;

    Sketch* square(xjdb::Transaction& leaf, double z)
    {
        Sketch* sketch = newSketch(leaf, planeAt(z));
        addRectangle(leaf, sketch, 0, 0, 10, 10);
        return sketch;
    }

    // A sketch that holds one point and no curve, the form in which a loft takes an apex. The
    // point joins the leaf before the sketch takes it as an entity; x and y are coordinates in the
    // sketch plane.
    Sketch* pointSketch(xjdb::Transaction& leaf, double z, double x = 0, double y = 0)
    {
        Sketch* sketch = newSketch(leaf, planeAt(z));
        SketchPoint* point = nullptr;
        added(leaf, SketchPoint::create(&db, xjge::Vector2(x, y), point), point);
        EXPECT_EQ(sketch->addEntity(point), 0);
        return sketch;
    }

    // The order of the sketches is the order of the sections. Each call overwrites loftId, so a
    // test that makes several lofts in turn looks at the latest one.
    ElementId loftOf(xjdb::Transaction& leaf, const std::vector<Sketch*>& sketches)
    {
        Loft* loft = nullptr;
        loftId = added(leaf, Loft::create(&db, sketches, loft), loft)->getId();
        return loftId;
    }

    // Looked up again at each call instead of kept as a pointer. An erased loft is still found,
    // which the test of erased sections relies on.
    const Loft* loft() const { return element<Loft>(loftId); }

    ElementId loftId;
};

TEST_F(LoftTest, TwoSquaresGiveABlockWhicheverWayTheyAreDrawn)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* upper = newSketch(leaf, planeAt(10));
        // Clockwise, from the far corner.
        addLine(leaf, upper, 10, 10, 10, 0);
        addLine(leaf, upper, 10, 0, 0, 0);
        addLine(leaf, upper, 0, 0, 0, 10);
        addLine(leaf, upper, 0, 10, 10, 10);
        loftOf(leaf, {square(leaf, 0), upper});
    });
    EXPECT_EQ(errorOf(loftId), 0u);
    // 10 x 10 x 10 is 1000. Pairing the corners in the order they were drawn would twist the side
    // faces, so the volume with the plain block's 6 faces and 12 edges shows that direction and
    // starting corner are evened out.
    EXPECT_TRUE(isSolid(loft()->getShape(), 1000, 6, 12));
    EXPECT_TRUE(test::checksOut(loft()));
    // The loft takes its sections over: they are its children, in section order, and each names
    // the loft as its owner.
    EXPECT_EQ(loft()->getChildren(), loft()->getProfiles());
    for (const ElementId& id : loft()->getProfiles())
        EXPECT_EQ(element<Sketch>(id)->getOwner(), loftId);
}

TEST_F(LoftTest, PointSectionEndsTheLoftInAnApex)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* circle = newSketch(leaf, planeAt(0));
        addCircle(leaf, circle, 0, 0, 5);
        loftOf(leaf, {circle, pointSketch(leaf, 10)});
    });
    EXPECT_EQ(errorOf(loftId), 0u);
    const TopoDS_Shape shape = loft()->getShape();
    ASSERT_FALSE(shape.IsNull());
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    // A cone of radius 5 and height 10: 25 * pi * 10 / 3 = 250 * pi / 3.
    EXPECT_NEAR(test::volumeOf(shape), 250 * kPi / 3, 1e-4);
    EXPECT_NEAR(test::boundsOf(shape).zmax, 10, 1e-6);
    EXPECT_TRUE(test::checksOut(loft()));
}

TEST_F(LoftTest, HolesOfASectionAreLeftOut)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* lower = square(leaf, 0);
        // The circle takes 4 * pi out of the lower section's area of 100. The result is still the
        // full block of 1000 with six faces, so just the outer loop is lofted.
        addCircle(leaf, lower, 5, 5, 2);
        loftOf(leaf, {lower, square(leaf, 10)});
    });
    EXPECT_EQ(errorOf(loftId), 0u);
    EXPECT_TRUE(isSolid(loft()->getShape(), 1000, 6, 12));
}

TEST_F(LoftTest, SectionsThatAreNeitherProfileNorPointGiveTheAnalysisCode)
{
    // Create accepts these sketches; the fault shows when the loft is rebuilt, as an error code on
    // the loft and a null shape. The second case adds a point to a sketch that already has one,
    // since a single point would be a valid end.
    const struct {
        const char* what;
        std::function<Sketch*(LoftTest&, xjdb::Transaction&)> section;
        unsigned int error;
    } cases[] = {
        {"open line",
         [](LoftTest& t, xjdb::Transaction& leaf) {
             Sketch* sketch = t.newSketch(leaf, planeAt(10));
             t.addLine(leaf, sketch, 0, 0, 10, 0);
             return sketch;
         },
         1204},
        {"two points",
         [](LoftTest& t, xjdb::Transaction& leaf) {
             Sketch* sketch = t.pointSketch(leaf, 10);
             SketchPoint* point = nullptr;
             t.added(leaf, SketchPoint::create(&t.db, xjge::Vector2(1, 1), point), point);
             EXPECT_EQ(sketch->addEntity(point), 0);
             return sketch;
         },
         1202},
    };
    for (const auto& c : cases) {
        inLeaf([&](xjdb::Transaction& leaf) { loftOf(leaf, {square(leaf, 0), c.section(*this, leaf)}); });
        EXPECT_EQ(errorOf(loftId), c.error) << c.what;
        EXPECT_TRUE(loft()->getShape().IsNull()) << c.what;
    }
}

TEST_F(LoftTest, CreateRefusesBadListsAndChangesNothing)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* a = square(leaf, 0);
        Sketch* b = square(leaf, 10);
        Sketch* owned = square(leaf, 20);
        // The extrusion becomes the owner of this sketch, which makes it unusable as a section of
        // a loft.
        extrude(leaf, owned, 1);
        const ElementId ownedBy = owned->getOwner();
        const uint32_t ids = idCounter();
        // A single section gives 30, an empty list or a null entry 20. A sketch with an owner
        // gives 30 whether it stands first or last, so the whole list has to be checked before any
        // section is claimed.
        const struct {
            std::vector<Sketch*> sketches;
            xj::ErrorStatus status;
        } cases[] = {
            {{a}, 30}, {{}, 20}, {{a, nullptr}, 20}, {{a, b, owned}, 30}, {{owned, a}, 30},
        };
        for (const auto& c : cases) {
            Loft* result = nullptr;
            EXPECT_EQ(Loft::create(&db, c.sketches, result), c.status) << c.sketches.size();
            EXPECT_EQ(result, nullptr);
            // The solid is null as well, yet the status is still the one for the list.
            EXPECT_EQ(Loft::createCut(&db, c.sketches, nullptr, result), c.status) << c.sketches.size();
        }
        Loft* result = nullptr;
        EXPECT_EQ(Loft::create(nullptr, {a, b}, result), 22);
        // No id was used up since the count was taken after the setup, so the refusals come before
        // a loft is entered in the database.
        EXPECT_EQ(idCounter(), ids);
        EXPECT_TRUE(a->getOwner().isNull());
        EXPECT_TRUE(b->getOwner().isNull());
        EXPECT_EQ(owned->getOwner(), ownedBy);
    });
}

TEST_F(LoftTest, CreateStoppedHalfWayGivesBackTheOwnersItSet)
{
    ElementId firstId;
    ElementId secondId;
    inLeaf([&](xjdb::Transaction& leaf) {
        firstId = square(leaf, 0)->getId();
        secondId = square(leaf, 10)->getId();
    });
    // A new leaf, because sketches made in the same leaf would still be open for write and both
    // claims would succeed.
    inLeaf([&](xjdb::Transaction& leaf) {
        // The second section is not open for write: claiming it fails after
        // the first has been claimed.
        auto* second = const_cast<Sketch*>(element<Sketch>(secondId));
        Loft* result = nullptr;
        EXPECT_NE(Loft::create(&db, {opened<Sketch>(leaf, firstId), second}, result), 0);
        EXPECT_EQ(result, nullptr);
        EXPECT_TRUE(element<Sketch>(firstId)->getOwner().isNull());
        EXPECT_TRUE(element<Sketch>(secondId)->getOwner().isNull());
        // The counter holds the last id given out. Here that is the id of the loft that failed,
        // and finding nothing under it shows that the loft was taken out of the database again.
        EXPECT_EQ(db.getElement(ElementId(idCounter())), nullptr);
    });
    // Checked again once the leaf has ended, so the update that follows must not bring the owner
    // back.
    EXPECT_TRUE(element<Sketch>(firstId)->getOwner().isNull());
}

TEST_F(LoftTest, ErasedSectionsAreDroppedWhileTwoRemain)
{
    std::vector<ElementId> sections;
    inLeaf([&](xjdb::Transaction& leaf) {
        std::vector<Sketch*> sketches{square(leaf, 0), pointSketch(leaf, 5, 5, 5), square(leaf, 10)};
        for (Sketch* s : sketches)
            sections.push_back(s->getId());
        loftOf(leaf, sketches);
    });
    // A point between two sections cannot be lofted.
    EXPECT_EQ(errorOf(loftId), 1100u);
    EXPECT_TRUE(loft()->getShape().IsNull());

    // Losing the middle section leaves two squares, which can be lofted: the same loft is rebuilt
    // as a block and the remaining sections keep their order.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(sections[1])->erase(true), 0); });
    EXPECT_FALSE(loft()->isErased());
    EXPECT_EQ(loft()->getProfiles(), (std::vector<ElementId>{sections[0], sections[2]}));
    EXPECT_TRUE(isSolid(loft()->getShape(), 1000, 6, 12));

    // One section would be left, too few for a loft. The loft then erases itself, empties its list
    // and takes the last sketch along.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(sections[2])->erase(true), 0); });
    EXPECT_TRUE(loft()->isErased());
    EXPECT_TRUE(loft()->getProfiles().empty());
    EXPECT_TRUE(element<Sketch>(sections[0])->isErased());

    // One undo brings back the section, the loft and the other sketch, as they went in one step.
    // The list returns with two sections, not three, because the point was erased in an earlier
    // step.
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_FALSE(loft()->isErased());
    EXPECT_FALSE(element<Sketch>(sections[0])->isErased());
    EXPECT_FALSE(element<Sketch>(sections[2])->isErased());
    EXPECT_EQ(loft()->getProfiles(), (std::vector<ElementId>{sections[0], sections[2]}));
    EXPECT_TRUE(isSolid(loft()->getShape(), 1000, 6, 12));
}

TEST_F(LoftTest, CutLoftRemovesItsVolumeAndItsToolsCanBePatterned)
{
    const ElementId block = extrudedRectangle(-1, -1, 12, 12, 20);
    inLeaf([&](xjdb::Transaction& leaf) {
        Loft* cut = nullptr;
        loftId = added(leaf, Loft::createCut(&db, {square(leaf, 0), square(leaf, 10)}, opened<Solid>(leaf, block),
                                             cut),
                       cut)->getId();
    });
    EXPECT_TRUE(loft()->isCut());
    // The block holds 12 * 12 * 20 = 2880 and the loft lies wholly inside it, so 2880 - 1000 =
    // 1880 remains.
    EXPECT_NEAR(test::volumeOf(element<Solid>(block)->getShape()), 12 * 12 * 20 - 1000, 1e-4);

    ElementId tool;
    // The cut loft is itself the host of a further cut, and the tool of that inner cut must still
    // be accepted as the source of a pattern.
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* host = opened<Loft>(leaf, loftId);
        ASSERT_NE(host, nullptr);
        Sketch* sketch = newSketch(leaf);
        addRectangle(leaf, sketch, 1, 1, 2, 2);
        Extrusion* hole = nullptr;
        tool = added(leaf, Extrusion::createCut(&db, sketch, 1, host, hole), hole)->getId();
    });
    EXPECT_TRUE(PatternImpl::isValidSource(element<Solid>(tool)));
}

TEST_F(LoftTest, RoundTripKeepsSectionsAndTheShape)
{
    inLeaf([&](xjdb::Transaction& leaf) { loftOf(leaf, {square(leaf, 0), square(leaf, 10)}); });
    TempDocument file("loft");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    const auto* copy = Loft::cast(reopened.getElement(loftId));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getProfiles(), loft()->getProfiles());
    EXPECT_TRUE(isSolid(copy->getShape(), 1000, 6, 12));
    // The names of the shape's parts must survive the load too, since a shape of the right size
    // could still carry other names.
    EXPECT_EQ(test::namesInOrder(test::namingOf(copy), copy->getShape()),
              test::namesInOrder(test::namingOf(loft()), loft()->getShape()));
    TempDocument again("loft_again");
    ASSERT_EQ(reopened.xjOut(again.wide()), 0);
    // Saving the loaded database gives the same text, so loading neither drops nor alters a value
    // that is written.
    EXPECT_EQ(again.read(), file.read());
}

// Damaged counts of the loft's sections and of a solid's chain are refused
// before anything is read for them, whatever size they claim.
TEST_F(LoftTest, DamagedCountsFailTheLoad)
{
    inLeaf([&](xjdb::Transaction& leaf) { loftOf(leaf, {square(leaf, 0), square(leaf, 10)}); });
    TempDocument file("loft_counts");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    const std::string text = file.read();
    // Id, flags, solid flags, owner, chain count, section count, the two ids.
    const std::regex record("(xj3d::Loft \\d+ \\d+ \\d+ \\d+ )0 2 (\\d+ \\d+ #)");
    // Without a match the replacement would return the text unchanged, and the cases below would
    // test an undamaged document.
    ASSERT_TRUE(std::regex_search(text, record)) << text;
    // The groups are written with two digits, $01 and $02, so that a digit behind them belongs to
    // the count: $014294967295 is group 1 followed by 4294967295. The first two cases damage the
    // chain count, the others the section count, where 5 claims more ids than the two that follow
    // and 1 is fewer than a loft needs.
    for (const char* damaged : {"$01100000000 2 $02", "$014294967295 2 $02", "$010 100000000 $02",
                                "$010 -1 $02", "$010 2147483647 $02", "$010 5 $02", "$010 1 $02"}) {
        file.write(std::regex_replace(text, record, damaged));
        xjdb::Database loaded;
        EXPECT_EQ(loaded.xjIn(file.wide()), 302) << damaged;
    }
}

}  // namespace
}  // namespace xj3d
