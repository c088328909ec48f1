// Transactions (starting, opening, adding).

#include "TestSupport.h"

#include <xjdb/ObjectUndoRedoFields.h>
#include <xjdb/TransactionGroup.h>

namespace {

using namespace xjdb;
using namespace xjdbtest;

// These cases drive the transaction manager through the fixture's helpers and check the status
// codes, the out parameters and the state left behind. Transactions form a chain: a group can take
// a child, a leaf ends the chain, and the innermost open one is current. It stays current until
// end() or an abort closes it, so the order of these calls decides which transaction a step acts
// on. Elements are opened and added in a leaf only, while a lookup also works on a group or an
// ended transaction.
class TransactionTest : public DbTest {};

TEST_F(TransactionTest, NestingAndStatuses)
{
    EXPECT_EQ(nullptr, tm()->getCurrentTransaction());
    Transaction* outer = group();
    EXPECT_TRUE(outer->isGroup());
    EXPECT_EQ(TransactionStatus::Open, outer->getStatus());
    EXPECT_EQ(outer, tm()->getCurrentTransaction());  // a group without current child
    Transaction* inner = group();
    EXPECT_EQ(inner, tm()->getCurrentTransaction());
    EXPECT_EQ(outer, static_cast<TransactionImpl*>(inner)->getParent());
    EXPECT_EQ(inner, static_cast<TransactionGroup*>(outer)->getCurrentChild());
    Transaction* work = leaf();
    EXPECT_FALSE(work->isGroup());
    EXPECT_EQ(work, tm()->getCurrentTransaction());

    // out starts as a valid pointer, so the null afterwards proves that a refused start clears its
    // out parameter and does not merely leave it alone.
    Transaction* out = work;
    EXPECT_EQ(kWrongTransactionState, tm()->startTransaction(out));
    EXPECT_EQ(nullptr, out);
    out = work;
    EXPECT_EQ(kWrongTransactionState, tm()->startTransactionGroup(out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(nullptr, tm()->startTransaction());
    EXPECT_EQ(nullptr, tm()->startTransactionGroup());
    EXPECT_EQ(work, tm()->getCurrentTransaction());  // chain unchanged

    // Each end() closes just the innermost transaction and makes its parent current. Only the
    // outermost one reaches the undo stack, so three ends leave one entry, the outer group.
    end();
    EXPECT_EQ(inner, tm()->getCurrentTransaction());
    end();
    EXPECT_EQ(outer, tm()->getCurrentTransaction());
    end();
    EXPECT_EQ(nullptr, tm()->getCurrentTransaction());
    ASSERT_EQ(1u, tm()->getUndoStack().size());
    EXPECT_EQ(TransactionStatus::Ended, tm()->getUndoStack()[0]->getStatus());
}

// The radius goes 1.0, 2.0, 3.0 within one leaf. The write record must keep 1.0 as the first half
// of the pair, since undo has to return to the state before the leaf, not to the value between the
// two opens.
TEST_F(TransactionTest, OpenTwiceKeepsOneEntryAndFirstBeforeValue)
{
    Probe* probe = committedProbe(1.0);
    leaf();
    open(probe)->setRadius(2.0);
    open(probe)->setRadius(3.0);
    EXPECT_EQ(1u, currentLeaf()->getOpenedElements().size());
    end();
    auto* last = static_cast<TransactionLeaf*>(tm()->getUndoStack().back());
    EXPECT_EQ(1u, last->getWriteRecords().size());
    EXPECT_EQ(1.0, std::any_cast<double>(last->getWriteRecords().at(probe->getId())->getFields().at("_radius").first));
}

// Opening an element in the leaf that created it succeeds but records nothing: no entry among the
// opened elements and no write flag. Undoing a creation erases the whole element, so no before
// values are needed.
TEST_F(TransactionTest, OpenJustCreatedElementInItsLeaf)
{
    leaf();
    Probe* probe = Probe::createIn(&db);
    Element* out = nullptr;
    EXPECT_EQ(0, currentLeaf()->openElement(probe->getId(), out));
    EXPECT_EQ(probe, out);
    EXPECT_TRUE(currentLeaf()->getOpenedElements().empty());
    EXPECT_FALSE(probe->getImpl()->hasFlag(ElementImplFlag::OpenForWrite));
    end();
}

TEST_F(TransactionTest, OpenStatusTable)
{
    Probe* committed = committedProbe();
    Probe* erased = committedProbe();
    leaf();
    open(erased)->erase(true);
    end();
    // Still flagged as newly created but held by no leaf, so the leaf below answers
    // kCreatedElsewhere for it.
    Probe* neverAdded = Probe::create(&db);  // created but never added to a leaf

    leaf();
    struct Row {
        ElementId id;
        xj::ErrorStatus status;
    } rows[] = {
        {committed->getId(), 0},
        {ElementId(committed->getId().value()), 0},  // table index 0
        {erased->getId(), kElementErased},
        {neverAdded->getId(), kCreatedElsewhere},
        {ElementId(), kNullId},
        {ElementId(4711), kNotFound},
        {ElementId(committed->getId().value(), 51), kTableIndexOutOfRange},
    };
    for (const Row& row : rows) {
        // A non-null dummy that is never dereferenced. Finding null after a failed row shows that
        // openElement wrote the parameter.
        Element* out = reinterpret_cast<Element*>(1);
        EXPECT_EQ(row.status, currentLeaf()->openElement(row.id, out)) << row.id.value();
        EXPECT_EQ(row.status == 0 ? committed : nullptr, out);
        // On the two good rows this is a repeated open of the same element, which must succeed
        // again.
        EXPECT_EQ(row.status == 0 ? committed : nullptr, currentLeaf()->openElement(row.id));
    }
    end();
    // No leaf took this element in, so the test removes it by hand.
    dbi()->removeElement(neverAdded);
}

// The erased state wins even though this same leaf holds the element open, so a leaf cannot get
// back to an element by reopening it after erasing it.
TEST_F(TransactionTest, ErasedFailsEvenInTheErasingLeaf)
{
    Probe* probe = committedProbe();
    leaf();
    open(probe)->erase(true);
    Element* out = nullptr;
    EXPECT_EQ(kElementErased, currentLeaf()->openElement(probe->getId(), out));
    end();
}

// After the abort the element is both erased and still newly created, so two refusals would fit.
// The later leaf must report the erasure, which means that check comes first.
TEST_F(TransactionTest, AbortedCreationIsErasedAnd222ComesBefore212)
{
    leaf();
    Probe* probe = Probe::createIn(&db);
    // Copied now because the last lookup needs the id after the element has been removed.
    ElementId id = probe->getId();
    ASSERT_EQ(0, tm()->abortTransaction());
    // Flagged erased: never iterated nor saved, still flagged created.
    EXPECT_TRUE(probe->isErased());
    EXPECT_TRUE(probe->getImpl()->hasFlag(ElementImplFlag::NewlyCreated));
    EXPECT_TRUE(iterated().empty());
    leaf();
    Element* out = nullptr;
    EXPECT_EQ(kElementErased, currentLeaf()->openElement(id, out));
    end();
    // Its creator discards it through the database.
    EXPECT_EQ(0, dbi()->removeElement(probe));
    EXPECT_EQ(nullptr, db.getElement(id));
}

TEST_F(TransactionTest, AddElementStatusTable)
{
    Probe* committed = committedProbe();
    leaf();
    Probe* fresh = Probe::create(&db);
    EXPECT_EQ(kNullElement, currentLeaf()->addElement(nullptr));
    EXPECT_EQ(kNotNewlyCreated, currentLeaf()->addElement(committed));
    EXPECT_EQ(0, currentLeaf()->addElement(fresh));
    EXPECT_EQ(0, currentLeaf()->addElement(fresh));  // a set: once
    EXPECT_EQ(1u, currentLeaf()->getAddedElements().size());
    // The conditional gives null only when no data piece is dirty, so this passes when adding the
    // element has marked none.
    EXPECT_EQ(nullptr, fresh->getImpl()->getDirtyDataPieces().empty() ? nullptr : fresh);
    end();
    // Ending the leaf clears the flag, and that is why the committed probe was refused above.
    EXPECT_FALSE(fresh->getImpl()->hasFlag(ElementImplFlag::NewlyCreated));
}

TEST_F(TransactionTest, GroupRefusesOpenAndAddButFinds)
{
    Probe* probe = committedProbe();
    Transaction* g = group();
    Element* out = reinterpret_cast<Element*>(1);
    EXPECT_EQ(kEraseLockedOrGroup, g->openElement(probe->getId(), out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(nullptr, g->openElement(probe->getId()));
    Probe* fresh = Probe::create(&db);
    EXPECT_EQ(kEraseLockedOrGroup, g->addElement(fresh));
    EXPECT_EQ(probe, g->getElement(probe->getId()));
    EXPECT_EQ(0, g->getElement(probe->getId(), out));
    EXPECT_EQ(probe, out);
    EXPECT_EQ(kNotFound, g->getElement(ElementId(4711), out));
    EXPECT_EQ(kNullId, g->getElement(ElementId(), out));
    EXPECT_EQ(kTableIndexOutOfRange, g->getElement(ElementId(1, 60), out));
    end();
    // The group refused the element, so it belongs to no leaf and is removed by hand.
    dbi()->removeElement(fresh);
}

TEST_F(TransactionTest, OpenAfterEndIsWrongState)
{
    Probe* probe = committedProbe();
    Transaction* t = leaf();
    end();
    // t is on the undo stack now, ended.
    Element* out = nullptr;
    EXPECT_EQ(kWrongTransactionState, t->openElement(probe->getId(), out));
    EXPECT_EQ(kWrongTransactionState, t->addElement(Probe::create(&db)));
    EXPECT_EQ(probe, t->getElement(probe->getId()));  // any status
}

// The two ids differ only in their table index, yet one entry remains: errors are kept per id
// value, and 1502 replaces 1501. No element with this id is created here, so recording an error
// does not require one.
TEST_F(TransactionTest, SetElementErrorKeepsTheSecondCode)
{
    leaf();
    currentLeaf()->setElementError(ElementId(1001), 1501);
    currentLeaf()->setElementError(ElementId(1001, 3), 1502);
    EXPECT_EQ((ElementErrors{{ElementId(1001), 1502}}), currentLeaf()->getElementErrors());
    end();
}

// With no transaction open, each of the five closing calls must answer with a status of its own
// accord and leave nothing to clean up.
TEST_F(TransactionTest, EndAndAbortWithoutTransaction)
{
    EXPECT_EQ(kNoOpenTransaction, tm()->endTransaction());
    EXPECT_EQ(kNoOpenTransaction, tm()->abortTransaction());
    EXPECT_EQ(kNoOpenTransaction, tm()->mergeTransaction());
    EXPECT_EQ(kNoOpenTransaction, tm()->endTransactionSeparately());
    EXPECT_EQ(kNoOpenTransaction, tm()->endTransactionWithoutRecord());
}

}  // namespace
