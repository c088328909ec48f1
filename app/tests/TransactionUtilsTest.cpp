// Open transactions, leaves that commit without the chain update, the
// transaction manager's implementation, rebuild errors and erasing.

#include "CommandUtilsTestSupport.h"

#include "commands/TransactionUtils.h"
#include "shell/Application.h"

#include <xj3d/SketchSplineImpl.h>
#include <xjdb/TransactionLeaf.h>
#include <xjdb/TransactionManagerImpl.h>

namespace command_utils_test {
namespace {

// The chain update is observed through a spline: its curve exists after the commit only if the
// update ran, so a null curve shows that the leaf skipped it.
class TransactionUtilsTest : public SketchDatabaseTest {
protected:
    // A spline made in the leaf; whether its curve was built by the commit.
    bool commitBuildsSplineCurve(xjdb::Transaction* leaf)
    {
        // `leaf` must be the current transaction, since endTransaction closes whichever one is
        // current. The caller must not use it afterwards.
        xj3d::SketchSpline* spline = nullptr;
        added(*leaf, xj3d::SketchSpline::create(&db, 2, {{0, 0}, {1, 1}, {2, 0}}, spline), spline);
        EXPECT_EQ(manager().endTransaction(), 0);
        return !static_cast<const xj3d::SketchSplineImpl*>(spline->getImpl())->getOccSpline().IsNull();
    }
};

TEST_F(TransactionUtilsTest, NoDocumentMeansNoOpenTransaction)
{
    // The call without an argument is about the application's current database, so the test first
    // makes sure that there is none.
    ASSERT_EQ(Application::instance()->getCurrentDatabase(), nullptr);
    EXPECT_FALSE(hasOpenTransaction());
}

TEST_F(TransactionUtilsTest, OpenLeavesAndGroupsCount)
{
    EXPECT_FALSE(hasOpenTransaction(nullptr));
    EXPECT_FALSE(hasOpenTransaction(&db));

    ASSERT_NE(manager().startTransactionGroup(), nullptr);
    EXPECT_TRUE(hasOpenTransaction(&db)) << "a group";
    ASSERT_NE(manager().startTransaction(), nullptr);
    EXPECT_TRUE(hasOpenTransaction(&db)) << "a leaf in a group";
    // Each endTransaction closes just the innermost level: this one ends the leaf, the next one
    // the group. An abort, as below, closes its level too.
    ASSERT_EQ(manager().endTransaction(), 0);
    EXPECT_TRUE(hasOpenTransaction(&db)) << "the group is still open";
    ASSERT_EQ(manager().endTransaction(), 0);
    EXPECT_FALSE(hasOpenTransaction(&db));

    ASSERT_NE(manager().startTransaction(), nullptr);
    EXPECT_TRUE(hasOpenTransaction(&db));
    ASSERT_EQ(manager().abortTransaction(), 0);
    EXPECT_FALSE(hasOpenTransaction(&db));
}

TEST_F(TransactionUtilsTest, LeafWithoutUpdateSkipsTheChainUpdate)
{
    // A null database gives a null leaf.
    EXPECT_EQ(startTransactionWithoutUpdate(nullptr), nullptr);

    xjdb::Transaction* leaf = startTransactionWithoutUpdate(&db);
    ASSERT_NE(leaf, nullptr);
    EXPECT_FALSE(leaf->isGroup());
    EXPECT_EQ(manager().getCurrentTransaction(), leaf);
    // This also commits the leaf, which has to be closed before the ordinary one can start.
    EXPECT_FALSE(commitBuildsSplineCurve(leaf));

    // The same work in an ordinary leaf rebuilds the curve.
    xjdb::Transaction* ordinary = manager().startTransaction();
    ASSERT_NE(ordinary, nullptr);
    EXPECT_TRUE(commitBuildsSplineCurve(ordinary));
}

TEST_F(TransactionUtilsTest, LeafWithoutUpdateOpensInsideAGroupButNotInsideALeaf)
{
    xjdb::Transaction* group = manager().startTransactionGroup();
    ASSERT_NE(group, nullptr);
    xjdb::Transaction* leaf = startTransactionWithoutUpdate(&db);
    ASSERT_NE(leaf, nullptr);
    EXPECT_NE(leaf, group);
    EXPECT_EQ(manager().getCurrentTransaction(), leaf);

    EXPECT_EQ(startTransactionWithoutUpdate(&db), nullptr) << "a leaf is open";
    // The refused call must leave the open leaf current; otherwise the commit below would close
    // the wrong level.
    EXPECT_EQ(manager().getCurrentTransaction(), leaf);

    EXPECT_FALSE(commitBuildsSplineCurve(leaf));
    EXPECT_EQ(manager().getCurrentTransaction(), group);
    ASSERT_EQ(manager().endTransaction(), 0);
}

TEST_F(TransactionUtilsTest, ManagerImplementationAndRebuildErrors)
{
    EXPECT_EQ(transactionManagerOf(nullptr), nullptr);
    xjdb::TransactionManagerImpl* impl = transactionManagerOf(&db);
    ASSERT_NE(impl, nullptr);
    // The cast to the base class makes both sides the same pointer type, so the check proves that
    // this is the very manager of the database.
    EXPECT_EQ(static_cast<xjdb::TransactionManager*>(impl), &manager());

    const xjdb::ElementId first = draw([] {})->getId();
    const xjdb::ElementId second = draw([] {})->getId();
    EXPECT_TRUE(rebuildErrorsOf(nullptr).empty());
    EXPECT_EQ(rebuildErrorOf(nullptr, first), 0u);
    EXPECT_EQ(rebuildErrorOf(&db, first), 0u);

    // The error is planted by hand in the open leaf's own table. It can be read through the
    // database once the leaf has been committed.
    inLeaf([&](xjdb::Transaction&) { impl->getCurrentTransactionImpl()->getElementErrors()[first] = 1201; });
    EXPECT_EQ(rebuildErrorOf(&db, first), 1201u);
    EXPECT_EQ(rebuildErrorOf(&db, second), 0u);
    // The map holds the failed elements and no others: `second` is absent from it, although asking
    // for its error gives 0.
    EXPECT_EQ(rebuildErrorsOf(&db), (std::map<xjdb::ElementId, unsigned int>{{first, 1201u}}));
}

TEST_F(TransactionUtilsTest, EraseElementsInOneUndoStep)
{
    EXPECT_FALSE(eraseElements(nullptr, {}));
    const xjdb::ElementId first = draw([] {})->getId();
    const xjdb::ElementId second = draw([] {})->getId();
    const xjdb::ElementId kept = draw([] {})->getId();
    // Taken after the three elements were drawn, so that their own undo steps are already counted.
    const size_t undoDepth = transactionManagerOf(&db)->getUndoStack().size();

    // Both ways of erasing run on the same elements. The undo at the end of each pass brings them
    // back and returns the stack to `undoDepth`, so one more step is right for the second pass
    // too.
    for (bool withoutUpdate : {false, true}) {
        SCOPED_TRACE(withoutUpdate);
        // An id that opens nothing is passed over.
        ASSERT_TRUE(eraseElements(&db, {first, second, xjdb::ElementId(999999)}, withoutUpdate));
        EXPECT_EQ(manager().getCurrentTransaction(), nullptr);
        EXPECT_EQ(transactionManagerOf(&db)->getUndoStack().size(), undoDepth + 1);
        // An erased element can still be fetched by its id and just carries the flag, which is why
        // undo can bring it back.
        EXPECT_TRUE(db.getElement(first)->isErased());
        EXPECT_TRUE(db.getElement(second)->isErased());
        EXPECT_FALSE(db.getElement(kept)->isErased());
        ASSERT_EQ(transactionManagerOf(&db)->undo(), 0);
        EXPECT_FALSE(db.getElement(first)->isErased());
        EXPECT_FALSE(db.getElement(second)->isErased());
    }

    // Inside an open leaf no second leaf opens, and nothing is erased.
    ASSERT_NE(manager().startTransaction(), nullptr);
    EXPECT_FALSE(eraseElements(&db, {first}));
    ASSERT_EQ(manager().abortTransaction(), 0);
    EXPECT_FALSE(db.getElement(first)->isErased());
}

}  // namespace
}  // namespace command_utils_test
