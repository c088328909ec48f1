// Union, difference and intersection of solids: their shapes and names, the
// ownership of target and tools, cancelling and dissolving, documents.

#include <xj3d/Boolean.h>
#include <xj3d/BooleanImpl.h>
#include <xj3d/Box.h>
#include <xj3d/Difference.h>
#include <xj3d/Intersection.h>
#include <xj3d/PatternImpl.h>
#include <xj3d/Union.h>

#include <any>
#include <functional>

#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using orvextest::countOf;
using orvextest::isSolid;
using orvextest::volumeOf;
using xjdb::ElementId;
using xjge::Vector3;

// Each test starts with two overlapping cubes that no boolean owns yet. The helpers look elements
// up by id on each call, so after an edit or an undo they show the current state.
class BooleanTest : public test::SolidTest {
protected:
    // 10-cubes A at the origin and B at (5, 0, 0).
    void SetUp() override
    {
        aId = extrudedRectangle(0, 0, 10, 10, 10);
        bId = extrudedRectangle(5, 0, 10, 10, 10);
    }

    // Returns the status of create, so tests can check refusals as well. booleanId changes only on
    // success; after a refused call boolean() still shows the last one that was made.
    template <class Kind>
    xj::ErrorStatus combine(const ElementId& target, const std::vector<ElementId>& tools)
    {
        xj::ErrorStatus status = 0;
        inLeaf([&](xjdb::Transaction& leaf) {
            std::vector<Solid*> toolSolids;
            for (const ElementId& id : tools)
                toolSolids.push_back(opened<Solid>(leaf, id));
            Kind* made = nullptr;
            // A null target id is passed on as a null pointer, not looked up.
            status = Kind::create(&db, target.isNull() ? nullptr : opened<Solid>(leaf, target), toolSolids, made);
            if (status == 0) {
                EXPECT_EQ(leaf.addElement(made), 0);
                booleanId = made->getId();
            } else {
                EXPECT_EQ(made, nullptr);
            }
        });
        return status;
    }

    const Boolean* boolean() const { return element<Boolean>(booleanId); }
    const Solid* solid(const ElementId& id) const { return element<Solid>(id); }

    // Adds a 1 x 1 x 1 box and moves it within the same leaf transaction.
    ElementId unitBox(const Vector3& position)
    {
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            Box* box = nullptr;
            added(leaf, Box::create(&db, 1, 1, 1, box), box);
            EXPECT_EQ(box->setPosition(position), 0);
            id = box->getId();
        });
        return id;
    }

    ElementId aId, bId, booleanId;
};

// The cubes share x from 5 to 10, a volume of 500. That gives 1000 + 1000 - 500 = 1500 for the
// union and 500 for each of the others. All three results are plain boxes, so 6 faces and 12 edges
// also show that coplanar faces were merged.
TEST_F(BooleanTest, EachKindCombinesTheCubesAndOwnsThem)
{
    const struct {
        const char* name;
        BooleanType type;
        double volume;
        int faces, edges;
    } cases[] = {
        {"union", BooleanType::Union, 1500, 6, 12},
        {"difference", BooleanType::Difference, 500, 6, 12},
        {"intersection", BooleanType::Intersection, 500, 6, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New cubes are needed for each kind, since the previous boolean owns the old ones and an
        // owned solid is refused as an operand.
        aId = extrudedRectangle(0, 0, 10, 10, 10);
        bId = extrudedRectangle(5, 0, 10, 10, 10);
        // The kind is a template argument and cannot come from the table at run time, so the
        // conditional picks the instantiation.
        ASSERT_EQ(c.type == BooleanType::Union        ? combine<Union>(aId, {bId})
                  : c.type == BooleanType::Difference ? combine<Difference>(aId, {bId})
                                                      : combine<Intersection>(aId, {bId}),
                  0);
        EXPECT_EQ(errorOf(booleanId), 0u);
        EXPECT_EQ(boolean()->getBooleanType(), c.type);
        EXPECT_TRUE(isSolid(boolean()->getShape(), c.volume, c.faces, c.edges));
        EXPECT_TRUE(test::checksOut(boolean()));
        EXPECT_EQ(solid(aId)->getOwner(), booleanId);
        EXPECT_EQ(solid(bId)->getOwner(), booleanId);
        EXPECT_EQ(boolean()->getTarget(), aId);
        EXPECT_EQ(boolean()->getTools(), std::vector<ElementId>{bId});
        // The target comes first among the children, followed by the tools.
        EXPECT_EQ(boolean()->getChildren(), (std::vector<ElementId>{aId, bId}));
        // The operands keep their own shapes.
        EXPECT_TRUE(isSolid(solid(bId)->getShape(), 1000, 6, 12));
    }
}

TEST_F(BooleanTest, NamesFollowTheTargetThroughEditsAndUndo)
{
    ASSERT_EQ(combine<Union>(aId, {bId}), 0);
    // The point lies above the overlap of A and B, on the top face that the union merges into one.
    const TopoDS_Shape top = test::subShapeAt(boolean()->getShape(), TopAbs_FACE, gp_Pnt(7.5, 5, 10));
    ASSERT_FALSE(top.IsNull());
    const TopoName topName = test::namingOf(boolean()).getName(top);
    EXPECT_FALSE(topName.empty());
    // B grows to a height of 20: the union's merged top face splits, and
    // its name stays with the part on A.
    const ElementId bSketch = Extrusion::cast(db.getElement(bId))->getSketch();
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened<Extrusion>(leaf, bId)->setDepth(20), 0); });
    // A contributes the 500 outside B and B now has 2000, together 2500. The result is an L-shaped
    // prism: six sides and two ends make 8 faces, with 18 edges.
    EXPECT_TRUE(isSolid(boolean()->getShape(), 2500, 8, 18));
    EXPECT_TRUE(test::checksOut(boolean()));
    const TopoDS_Shape aTop = test::namingOf(boolean()).getShape(TopAbs_FACE, topName);
    ASSERT_FALSE(aTop.IsNull());
    // The top of A now runs from x = 0 to 5 and the top of B starts at 5, so a lower bound at 0
    // proves that the name stayed with A.
    EXPECT_LT(test::boundsOf(aTop).xmin, 1e-9);
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_TRUE(isSolid(boolean()->getShape(), 1500, 6, 12));
    // After the undo the same point must carry the very name it had before the edit.
    EXPECT_EQ(
        test::namingOf(boolean()).getName(test::subShapeAt(boolean()->getShape(), TopAbs_FACE, gp_Pnt(7.5, 5, 10))),
        topName);
    EXPECT_FALSE(bSketch.isNull());
}

// The boxes do not touch. Create still succeeds, and the problem shows up as an error on the
// element, with a shape that exists but has no edges.
TEST_F(BooleanTest, DisjointIntersectionStoresAnEdgelessResultWith101)
{
    const ElementId first = unitBox(Vector3(0, 0, 0));
    const ElementId second = unitBox(Vector3(5, 5, 5));
    ASSERT_EQ(combine<Intersection>(first, {second}), 0);
    EXPECT_EQ(errorOf(booleanId), 101u);
    EXPECT_FALSE(boolean()->getShape().IsNull());
    EXPECT_EQ(countOf(boolean()->getShape(), TopAbs_EDGE), 0);
}

TEST_F(BooleanTest, CreateRefusesAndLeavesNothingBehind)
{
    // C and D stand apart from the cubes and stay unowned, so any owner found on them later would
    // come from a refused call.
    const ElementId cId = extrudedRectangle(0, 20, 5, 5, 5);
    ASSERT_EQ(combine<Union>(aId, {bId}), 0);
    const ElementId otherBoolean = booleanId;
    const ElementId dId = extrudedRectangle(0, 40, 5, 5, 5);
    inLeaf([&](xjdb::Transaction& leaf) {
        Union* made = nullptr;
        Solid* c = opened<Solid>(leaf, cId);
        // Null arguments and an empty tool list are turned down with distinct codes for the
        // database and the operands, and the output pointer stays null.
        EXPECT_EQ(Union::create(nullptr, c, std::vector<Solid*>{opened<Solid>(leaf, dId)}, made), 22);
        EXPECT_EQ(Union::create(&db, c, std::vector<Solid*>{}, made), 20);
        EXPECT_EQ(Union::create(&db, nullptr, opened<Solid>(leaf, dId), made), 20);
        EXPECT_EQ(made, nullptr);
    });
    // Remembers the last id handed out, so the loop at the end can look up each id used by the
    // refused calls.
    const uint32_t before = idCounter();
    const struct {
        const char* name;
        ElementId target;
        std::vector<ElementId> tools;
    } refused[] = {
        {"target as tool", cId, {dId, cId}},
        {"another boolean's tool", cId, {dId, bId}},
        {"an owned target", aId, {dId}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(combine<Difference>(c.target, c.tools), 30);
        // Every solid keeps the owner it had; the new element is gone.
        EXPECT_TRUE(solid(cId)->getOwner().isNull());
        EXPECT_TRUE(solid(dId)->getOwner().isNull());
        EXPECT_EQ(solid(aId)->getOwner(), otherBoolean);
        EXPECT_EQ(solid(bId)->getOwner(), otherBoolean);
    }
    for (uint32_t value = before + 1; value <= idCounter(); ++value)
        EXPECT_EQ(db.getElement(ElementId(value, 8)), nullptr);
    // boolean() is still the first union here, because the refused calls did not change booleanId.
    EXPECT_TRUE(isSolid(boolean()->getShape(), 1500, 6, 12));
}

TEST_F(BooleanTest, AMissingToolIsSkippedAndAMissingTargetBuildsNothing)
{
    // A 20 x 10 x 10 block minus A and B: the last 5 in x remain.
    const ElementId cId = extrudedRectangle(0, 0, 20, 10, 10);
    ASSERT_EQ(combine<Difference>(cId, {aId, bId}), 0);
    EXPECT_TRUE(isSolid(boolean()->getShape(), 500, 6, 12));
    const ElementId sketchId = Extrusion::cast(db.getElement(aId))->getSketch();
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* impl = static_cast<BooleanImpl*>(opened<Boolean>(leaf, booleanId)->getImpl());
        // Of the three tools one id has no element, one is a solid and one is a sketch. The call
        // itself succeeds, and the error appears on the boolean.
        EXPECT_EQ(impl->setTools({ElementId(99999, 20), bId, sketchId}), 0);
    });
    EXPECT_EQ(errorOf(booleanId), 1402u);
    // Only B is cut: two blocks at either end.
    EXPECT_TRUE(isSolid(boolean()->getShape(), 1000, 12, 24));
    EXPECT_EQ(countOf(boolean()->getShape(), TopAbs_SOLID), 2);
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* impl = static_cast<BooleanImpl*>(opened<Boolean>(leaf, booleanId)->getImpl());
        // The field is written directly to give the boolean a target that exists but is no solid.
        // Unlike a bad tool, this leaves no shape at all.
        impl->setFieldValue("_target", std::any(sketchId));
        EXPECT_EQ(impl->setTools({bId}), 0);
    });
    EXPECT_EQ(errorOf(booleanId), 1401u);
    EXPECT_TRUE(boolean()->getShape().IsNull());
}

TEST_F(BooleanTest, CancelFreesEverythingInOneUndoableStep)
{
    // C lies entirely inside A, so it is a real tool that adds nothing to the volume: the union
    // stays at 1500.
    const ElementId cId = extrudedRectangle(0, 2, 3, 3, 3);
    ASSERT_EQ(combine<Union>(aId, {bId, cId}), 0);
    // Outside a transaction nothing changes.
    auto* outside = Boolean::cast(const_cast<xjdb::Element*>(db.getElement(booleanId)));
    // The refusal with 200 must come before any change, which the next line confirms.
    EXPECT_EQ(outside->cancelBoolean(), 200);
    EXPECT_FALSE(boolean()->isErased());

    // Cancelling erases only the boolean. It clears the operand lists and the owners, while the
    // solids live on.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened<Boolean>(leaf, booleanId)->cancelBoolean(), 0); });
    EXPECT_TRUE(boolean()->isErased());
    EXPECT_TRUE(boolean()->getTarget().isNull());
    EXPECT_TRUE(boolean()->getTools().empty());
    for (const ElementId& id : {aId, bId, cId}) {
        EXPECT_FALSE(solid(id)->isErased());
        EXPECT_TRUE(solid(id)->getOwner().isNull());
    }
    // One undo has to bring back the element, its target, the order of its tools and the owner of
    // each solid together.
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_FALSE(boolean()->isErased());
    EXPECT_EQ(boolean()->getTarget(), aId);
    EXPECT_EQ(boolean()->getTools(), (std::vector<ElementId>{bId, cId}));
    for (const ElementId& id : {aId, bId, cId})
        EXPECT_EQ(solid(id)->getOwner(), booleanId);
    EXPECT_TRUE(isSolid(boolean()->getShape(), 1500, 6, 12));
}

// A boolean needs a target and at least one tool. The tool pass erases the only tool; the target
// pass has two tools, so the loss of the target alone must dissolve it.
TEST_F(BooleanTest, ErasingTheOnlyToolOrTheTargetDissolves)
{
    const ElementId cId = extrudedRectangle(0, 0, 2, 2, 2);
    for (const bool eraseTarget : {false, true}) {
        SCOPED_TRACE(eraseTarget ? "target" : "tool");
        aId = extrudedRectangle(0, 0, 10, 10, 10);
        bId = extrudedRectangle(5, 0, 10, 10, 10);
        ASSERT_EQ(
            combine<Difference>(aId, eraseTarget ? std::vector<ElementId>{bId, cId} : std::vector<ElementId>{bId}), 0);
        const ElementId erased = eraseTarget ? aId : bId;
        inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(erased)->erase(true), 0); });
        EXPECT_TRUE(boolean()->isErased());
        // The operands that were not erased must survive and be free again.
        for (const ElementId& id : eraseTarget ? std::vector<ElementId>{bId, cId} : std::vector<ElementId>{aId}) {
            EXPECT_FALSE(solid(id)->isErased());
            EXPECT_TRUE(solid(id)->getOwner().isNull());
        }
        ASSERT_EQ(manager().undo(), 0);
        EXPECT_FALSE(boolean()->isErased());
        EXPECT_EQ(solid(aId)->getOwner(), booleanId);
        // Also shows that a boolean brought back by undo can still be cancelled.
        inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened<Boolean>(leaf, booleanId)->cancelBoolean(), 0); });
    }
}

// Erasing differs from cancelling: the solids go with the boolean instead of being set free.
TEST_F(BooleanTest, ErasingTheBooleanErasesItsSolidsAndUndoBringsThemBack)
{
    ASSERT_EQ(combine<Union>(aId, {bId}), 0);
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(booleanId)->erase(true), 0); });
    EXPECT_TRUE(solid(aId)->isErased());
    EXPECT_TRUE(solid(bId)->isErased());
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_FALSE(solid(aId)->isErased());
    EXPECT_TRUE(isSolid(boolean()->getShape(), 1500, 6, 12));
}

// Being a tool of a boolean bars a solid as a pattern source, but being added to a box as a
// modification does not. Both solids are made the same way, so only their use differs.
TEST_F(BooleanTest, ToolsOfABooleanAreNoPatternSourcesUnlikeToolsOfAPrimitive)
{
    const ElementId bossId = extrudedRectangle(2, 2, 1, 1, 20);
    ASSERT_EQ(combine<Union>(aId, {bId}), 0);
    inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(opened<Boolean>(leaf, booleanId)->addTool(opened<Solid>(leaf, bossId)), 0);
    });
    EXPECT_FALSE(PatternImpl::isValidSource(solid(bossId)));

    ElementId boxId;
    const ElementId pinId = extrudedRectangle(2, 2, 1, 1, 40);
    inLeaf([&](xjdb::Transaction& leaf) {
        Box* box = nullptr;
        added(leaf, Box::create(&db, 30, 30, 30, box), box);
        boxId = box->getId();
        EXPECT_EQ(box->addModification(opened<Solid>(leaf, pinId)), 0);
    });
    EXPECT_TRUE(PatternImpl::isValidSource(solid(pinId)));
}

// ---- documents

TEST_F(BooleanTest, RoundTripKeepsKindsOperandsNamesAndVolumes)
{
    const ElementId cId = extrudedRectangle(0, 0, 10, 10, 20);
    const ElementId dId = extrudedRectangle(2, 2, 2, 2, 20);
    ASSERT_EQ(combine<Union>(aId, {bId}), 0);
    const ElementId unionId = booleanId;
    ASSERT_EQ(combine<Difference>(cId, {dId}), 0);
    const ElementId differenceId = booleanId;

    test::TempDocument file("booleans");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    EXPECT_TRUE(xjdb::DatabaseImpl::of(&reopened)->getTransactionManager()->getElementErrors().empty());
    for (const ElementId& id : {unionId, differenceId}) {
        const Boolean* before = element<Boolean>(id);
        const Boolean* after = Boolean::cast(reopened.getElement(id));
        ASSERT_NE(after, nullptr);
        // Comparing addresses shows that both elements have the same class, not merely the same
        // base.
        EXPECT_EQ(&after->getClassInfo(), &before->getClassInfo());
        EXPECT_EQ(after->getBooleanType(), before->getBooleanType());
        EXPECT_EQ(after->getTarget(), before->getTarget());
        EXPECT_EQ(after->getTools(), before->getTools());
        EXPECT_NEAR(volumeOf(after->getShape()), volumeOf(before->getShape()), 1e-6);
        EXPECT_EQ(test::namesInOrder(test::namingOf(after), after->getShape()),
                  test::namesInOrder(test::namingOf(before), before->getShape()));
    }
    test::TempDocument again("booleans_again");
    ASSERT_EQ(reopened.xjOut(again.wide()), 0);
    // Writing the reopened document again must give identical content, so reading has neither lost
    // nor reordered anything.
    EXPECT_EQ(again.read(), file.read());

    // A damaged tool count refuses the document.
    const std::string text = file.read();
    const std::string record = "xj3d::Difference " + std::to_string(differenceId.value()) + " ";
    const size_t start = text.find(record);
    ASSERT_NE(start, std::string::npos);
    // In the record the tool count 1 stands directly before the id of the only tool, which makes
    // this text a way to find the count.
    const std::string tail = " 1 " + std::to_string(dId.value()) + " ";
    const size_t at = text.find(tail, start);
    // The match must come before the next '#', so that it belongs to this record. A failed search
    // gives npos, the largest value, and fails here as well.
    ASSERT_LT(at, text.find('#', start));
    std::string damaged = text;
    // Only the three characters of the count are replaced, by the largest 32-bit value. The tool's
    // id stays, so the record claims far more tools than it holds.
    damaged.replace(at, 3, " 4294967295 ");
    file.write(damaged);
    xjdb::Database refused;
    EXPECT_EQ(refused.xjIn(file.wide()), 302);
}

}  // namespace
}  // namespace xj3d
