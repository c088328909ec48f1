// Commit, abort, undo and redo.

#include "TestSupport.h"

#include <xjdb/TransactionGroup.h>

namespace {

using namespace xjdb;
using namespace xjdbtest;

// These cases follow a step from commit through undo and redo. A commit pushes the outermost
// transaction onto the undo stack, which holds at most 100 entries, and empties the redo stack;
// undo and redo move entries between the two. While a group is open, undo and redo act on its
// committed children instead. Erased elements stay in the database as long as a step could bring
// them back, and leave it when that step is discarded, so tests copy an id before the step that
// may remove its element.
class UndoRedoTest : public DbTest {
protected:
    // A committed leaf that changes the radius of `probe`.
    void changeRadius(Probe* probe, double radius)
    {
        // The leaf lands in whatever group is open, as one more committed child, or else becomes
        // an undo entry of its own. It must not be called while a leaf is open, since a leaf takes
        // no child.
        leaf();
        open(probe)->setRadius(radius);
        end();
    }
};

TEST_F(UndoRedoTest, UndoRestoresFirstBeforeValueRedoTheLast)
{
    Probe* probe = committedProbe(5.0);
    leaf();
    open(probe)->setRadius(7.0);
    // No second open is needed: the probe stays open for writing until the leaf ends. The 7.0 in
    // between is never seen again, as undo goes to 5.0 and redo to 9.0.
    probe->setRadius(9.0);
    end();
    // Cleared after the commit so that whatever the log holds later comes from undo or redo.
    runLog().clear();
    ASSERT_EQ(0, tm()->undo());
    EXPECT_EQ(5.0, probe->radius());
    ASSERT_EQ(0, tm()->redo());
    EXPECT_EQ(9.0, probe->radius());
    EXPECT_TRUE(runLog().empty());  // no chain update in undo and redo
    ASSERT_EQ(0, tm()->undo());
    EXPECT_EQ(5.0, probe->radius());
}

// Undo only flags the created element as erased. The object itself stays, so redo can bring the
// same one back and the pointer remains usable throughout.
TEST_F(UndoRedoTest, UndoOfCreationErasesRedoUnerases)
{
    leaf();
    Probe* probe = Probe::createIn(&db);
    end();
    runLog().clear();
    ASSERT_EQ(0, tm()->undo());
    EXPECT_TRUE(probe->isErased());
    EXPECT_TRUE(iterated().empty());
    ASSERT_EQ(0, tm()->redo());
    EXPECT_FALSE(probe->isErased());
    EXPECT_TRUE(runLog().empty());
}

// An erase lock holds against undo too: the step moves to the redo stack, but its element stays
// alive.
TEST_F(UndoRedoTest, EraseLockedCreationStaysAfterUndo)
{
    leaf();
    Probe* probe = Probe::createIn(&db);
    probe->lockErase();
    end();
    ASSERT_EQ(0, tm()->undo());
    EXPECT_FALSE(probe->isErased());
    ASSERT_EQ(0, tm()->redo());
    EXPECT_FALSE(probe->isErased());
    // A commit now discards the redo stack: the element must survive.
    tm()->undo();
    // This commit empties the redo stack, which takes undone creations out of the database, as
    // CommitAfterTwoUndosDiscardsBothRedoEntries shows. The locked element was never erased, so it
    // must not go with them.
    committedProbe();
    EXPECT_EQ(probe, db.getElement(probe->getId()));
    EXPECT_FALSE(probe->isErased());
}

TEST_F(UndoRedoTest, StatusTableOfUndoAndRedo)
{
    EXPECT_EQ(kNothingToUndo, tm()->undo());
    EXPECT_EQ(kNothingToRedo, tm()->redo());
    leaf();
    // Both stacks are empty here as well, so the open leaf is reported ahead of the missing entry.
    EXPECT_EQ(kCannotUndoNow, tm()->undo());
    EXPECT_EQ(kCannotRedoNow, tm()->redo());
    end();
    // The leaf changed nothing and still counts as a step that can be undone.
    EXPECT_TRUE(tm()->canUndo());
    EXPECT_FALSE(tm()->canRedo());
    EXPECT_EQ(0, tm()->undo());
    EXPECT_FALSE(tm()->canUndo());
    EXPECT_TRUE(tm()->canRedo());
    EXPECT_EQ(kNothingToUndo, tm()->undo());
}

TEST_F(UndoRedoTest, LocalUndoInsideAGroup)
{
    Probe* probe = committedProbe(1.0);
    auto* g = static_cast<TransactionGroup*>(group());
    changeRadius(probe, 2.0);
    changeRadius(probe, 3.0);
    EXPECT_FALSE(tm()->canUndo() && tm()->getUndoStack().size() > 1);  // only the first leaf is on the stack
    EXPECT_EQ(1u, tm()->getUndoStack().size());
    EXPECT_TRUE(g->canLocallyUndo());
    EXPECT_FALSE(g->canLocallyRedo());
    EXPECT_EQ(kNothingToRedo, tm()->redo());
    ASSERT_EQ(0, tm()->undo());
    EXPECT_EQ(2.0, probe->radius());
    ASSERT_EQ(0, tm()->undo());
    EXPECT_EQ(1.0, probe->radius());
    // The manager's stack still holds the creation of the probe, but undo inside a group stops at
    // the group's first child and does not go on to that stack.
    EXPECT_EQ(kNothingToUndo, tm()->undo());
    EXPECT_FALSE(g->canLocallyUndo());
    EXPECT_TRUE(g->canLocallyRedo());
    ASSERT_EQ(0, tm()->redo());
    EXPECT_EQ(2.0, probe->radius());
    ASSERT_EQ(0, tm()->redo());
    EXPECT_EQ(3.0, probe->radius());
    EXPECT_EQ(kNothingToRedo, tm()->redo());
    // An open leaf blocks undo in a group just as it does at the top level, even with committed
    // children present.
    leaf();
    EXPECT_EQ(kCannotUndoNow, tm()->undo());
    end();
    end();
    // The two entries are the creation of the probe and the whole group, whose three leaves count
    // as one step.
    EXPECT_EQ(2u, tm()->getUndoStack().size());
}

// canUndo() looks at the manager's stack only. Since undo() works on the children of an open
// group, a false answer here does not mean that undo() would find nothing; ask canLocallyUndo() on
// the group for that.
TEST_F(UndoRedoTest, CanUndoIgnoresOpenGroups)
{
    auto* g = static_cast<TransactionGroup*>(group());
    leaf();
    Probe::createIn(&db);
    end();
    EXPECT_FALSE(tm()->canUndo());
    EXPECT_TRUE(g->canLocallyUndo());
    end();
    EXPECT_TRUE(tm()->canUndo());
}

TEST_F(UndoRedoTest, CommitOfAChildDiscardsLocallyUndoneChildren)
{
    group();
    leaf();
    Probe* created = Probe::createIn(&db);
    const ElementId id = created->getId();
    end();
    tm()->undo();
    EXPECT_TRUE(created->isErased());
    // Even an empty leaf counts as a commit and clears the group's locally undone children.
    leaf();
    end();  // discards the locally undone child, which created `created`
    EXPECT_EQ(nullptr, db.getElement(id));
    end();
}

TEST_F(UndoRedoTest, HundredAndFirstCommitPushesTheOldestOut)
{
    Probe* victim = committedProbe();
    const ElementId victimId = victim->getId();
    leaf();
    open(victim)->erase(true);
    end();  // undo entry 2 erased the victim
    Probe* probe = committedProbe();
    // Creation, erasure and the second probe make three entries, and 97 changes fill the stack to
    // exactly 100.
    for (int i = 0; i < 97; ++i) changeRadius(probe, i + 1.0);
    ASSERT_EQ(100u, tm()->getUndoStack().size());
    EXPECT_EQ(victim, db.getElement(victim->getId()));
    changeRadius(probe, 500.0);  // drops entry 1 (creation of the victim)
    EXPECT_EQ(100u, tm()->getUndoStack().size());
    // The victim must still be there: its erasure is now the oldest entry, and undoing that would
    // need the element.
    EXPECT_EQ(victim, db.getElement(victim->getId()));
    changeRadius(probe, 501.0);  // drops entry 2: the victim leaves its table
    EXPECT_EQ(100u, tm()->getUndoStack().size());
    EXPECT_EQ(nullptr, db.getElement(victimId));
}

TEST_F(UndoRedoTest, RedoOntoAFullUndoStackDropsTheOldest)
{
    Probe* victim = committedProbe();
    const ElementId victimId = victim->getId();
    leaf();
    open(victim)->erase(true);
    end();
    Probe* probe = committedProbe();
    // Three steps and 98 changes make 101 commits, so the last one already pushes out the creation
    // of the victim. Its erasure is then the oldest entry and keeps the element in its table.
    for (int i = 0; i < 98; ++i) changeRadius(probe, i + 1.0);
    ASSERT_EQ(100u, tm()->getUndoStack().size());
    // Undo leaves 99 entries, so the next commit fits without pushing out the oldest.
    ASSERT_EQ(0, tm()->undo());
    changeRadius(probe, 1000.0);  // back to 100 entries; the redo entry is gone
    ASSERT_EQ(0, tm()->undo());
    ASSERT_EQ(0, tm()->redo());   // pushes onto 99 entries: nothing dropped
    EXPECT_EQ(100u, tm()->getUndoStack().size());
    EXPECT_EQ(victim, db.getElement(victimId));
    changeRadius(probe, 1001.0);  // drops the creation of the victim
    changeRadius(probe, 1002.0);  // drops its erasure: the victim leaves its table
    EXPECT_EQ(nullptr, db.getElement(victimId));
}

TEST_F(UndoRedoTest, CommitAfterTwoUndosDiscardsBothRedoEntries)
{
    leaf();
    Probe* first = Probe::createIn(&db);
    end();
    leaf();
    Probe* second = Probe::createIn(&db);
    end();
    // Taken before the commit below, which removes both elements from the database.
    ElementId a = first->getId(), b = second->getId();
    tm()->undo();
    tm()->undo();
    EXPECT_EQ(2u, tm()->getRedoStack().size());
    committedProbe();
    EXPECT_TRUE(tm()->getRedoStack().empty());
    EXPECT_EQ(nullptr, db.getElement(a));
    EXPECT_EQ(nullptr, db.getElement(b));
}

TEST_F(UndoRedoTest, AbortLeafRestoresAndErasesItsCreations)
{
    Probe* probe = committedProbe(1.0);
    // Registered after the probe was committed, so its notes cover only what the aborted leaf
    // does.
    RecordingReactor reactor;
    db.addReactor(&reactor);
    leaf();
    open(probe)->setRadius(2.0);
    probe->hide(true);
    Probe* created = Probe::createIn(&db);
    ASSERT_EQ(0, tm()->abortTransaction());
    EXPECT_EQ(1.0, probe->radius());
    EXPECT_FALSE(probe->isHidden());
    EXPECT_FALSE(probe->getImpl()->hasFlag(ElementImplFlag::OpenForWrite));
    EXPECT_TRUE(created->isErased());
    EXPECT_TRUE(created->getImpl()->hasFlag(ElementImplFlag::NewlyCreated));
    EXPECT_EQ(std::vector<ElementId>{probe->getId()}, iterated());
    // An aborted leaf notifies no one, unlike an aborted group whose children were already
    // committed.
    EXPECT_TRUE(reactor.notes.empty());
    EXPECT_EQ(1u, tm()->getUndoStack().size());
    EXPECT_EQ(0, dbi()->removeElement(created));
    // The reactor lives on this function's stack, so it has to be unregistered before the function
    // returns.
    db.removeReactor(&reactor);
}

TEST_F(UndoRedoTest, AbortGroupUndoesChildrenAndNotifiesOnce)
{
    Probe* probe = committedProbe(1.0);
    RecordingReactor reactor;
    db.addReactor(&reactor);
    group();
    changeRadius(probe, 2.0);
    leaf();
    Probe* created = Probe::createIn(&db);
    end();
    changeRadius(probe, 3.0);
    leaf();  // an open child is rolled back too... by aborting it first
    // This closes only the open leaf and makes the group current, so the second abort acts on the
    // group.
    ASSERT_EQ(0, tm()->abortTransaction());
    // Drops the notes gathered so far, leaving just the one from the group's abort to count.
    reactor.notes.clear();
    ASSERT_EQ(0, tm()->abortTransaction());
    // Children must be undone newest first: 3.0 to 2.0, then 2.0 to 1.0. In the opposite order the
    // last child's before value would win and leave 2.0.
    EXPECT_EQ(1.0, probe->radius());
    EXPECT_TRUE(created->isErased());
    EXPECT_TRUE(created->getImpl()->hasFlag(ElementImplFlag::NewlyCreated));
    ASSERT_EQ(1u, reactor.notes.size());
    EXPECT_EQ(ids({created->getId()}), reactor.notes[0].erased);
    // Two children changed the probe, but the single note lists it once.
    EXPECT_EQ(ids({probe->getId()}), reactor.notes[0].modified);
    EXPECT_EQ(nullptr, tm()->getCurrentTransaction());
    EXPECT_EQ(1u, tm()->getUndoStack().size());
    db.removeReactor(&reactor);
}

// Merging keeps the earliest before value and the latest after value of each field. The radius
// steps 1.0 to 2.0 and 2.0 to 3.0 become 1.0 to 3.0, and one undo or redo then covers all three
// leaves.
TEST_F(UndoRedoTest, MergeThreeLeaves)
{
    Probe* probe = committedProbe(1.0);
    auto* g = static_cast<TransactionGroup*>(group());
    changeRadius(probe, 2.0);
    leaf();
    Probe* created = Probe::createIn(&db);
    end();
    leaf();
    open(probe)->setRadius(3.0);
    probe->hide(true);
    end();
    ASSERT_EQ(3u, g->getCommittedChildren().size());
    ASSERT_EQ(0, tm()->mergeTransaction());
    ASSERT_EQ(1u, g->getCommittedChildren().size());
    auto* merged = static_cast<TransactionLeaf*>(g->getCommittedChildren()[0]);
    EXPECT_FALSE(merged->isGroup());
    EXPECT_EQ(TransactionStatus::Ended, merged->getStatus());
    EXPECT_EQ(ids({created->getId()}), merged->getAddedElements());
    EXPECT_EQ(ids({probe->getId()}), merged->getOpenedElements());
    end();
    ASSERT_EQ(0, tm()->undo());
    EXPECT_EQ(1.0, probe->radius());
    EXPECT_FALSE(probe->isHidden());
    EXPECT_TRUE(created->isErased());
    ASSERT_EQ(0, tm()->redo());
    EXPECT_EQ(3.0, probe->radius());
    EXPECT_TRUE(probe->isHidden());
    EXPECT_FALSE(created->isErased());
}

// Created in one leaf and erased in the next, the element has no net effect once both are one
// step. The merged leaf therefore lists it as temporary and not as added.
TEST_F(UndoRedoTest, MergeMakesCreatedThenErasedTemporary)
{
    auto* g = static_cast<TransactionGroup*>(group());
    leaf();
    Probe* created = Probe::createIn(&db);
    end();
    leaf();
    open(created)->erase(true);
    end();
    ASSERT_EQ(0, tm()->mergeTransaction());
    auto* merged = static_cast<TransactionLeaf*>(g->getCommittedChildren()[0]);
    EXPECT_TRUE(merged->getAddedElements().empty());
    EXPECT_EQ(ids({created->getId()}), merged->getTemporaryElements());
    end();
}

// Merging reaches into child groups as well. The direct leaf and the two nested ones become one
// leaf that leads from 1.0 to 4.0, with 2.0 and 3.0 gone.
TEST_F(UndoRedoTest, MergeNestedGroups)
{
    Probe* probe = committedProbe(1.0);
    auto* g = static_cast<TransactionGroup*>(group());
    changeRadius(probe, 2.0);
    group();
    changeRadius(probe, 3.0);
    changeRadius(probe, 4.0);
    end();
    group();  // an empty child group is left alone
    end();
    ASSERT_EQ(0, tm()->mergeTransaction());
    ASSERT_EQ(1u, g->getCommittedChildren().size());
    end();
    tm()->undo();
    EXPECT_EQ(1.0, probe->radius());
    tm()->redo();
    EXPECT_EQ(4.0, probe->radius());
}

TEST_F(UndoRedoTest, MergeStatusTable)
{
    auto* g = static_cast<TransactionGroup*>(group());
    EXPECT_EQ(0, tm()->mergeTransaction());  // no committed child: nothing changes
    EXPECT_TRUE(g->getCommittedChildren().empty());
    leaf();
    // Merging needs a group as the current transaction; an open leaf is refused and stays open.
    EXPECT_EQ(kWrongTransactionState, tm()->mergeTransaction());
    end();
    end();
}

TEST_F(UndoRedoTest, EndWithoutRecord)
{
    RecordingReactor reactor;
    db.addReactor(&reactor);
    leaf();
    Probe* probe = Probe::createIn(&db);
    probe->errorOnRebuild = 1501;
    ASSERT_EQ(0, tm()->endTransactionWithoutRecord());
    // Apart from the missing undo entry this is a full commit: the reactor is notified, rebuild
    // errors are kept and the element loses its newly created flag.
    EXPECT_EQ(1u, reactor.notes.size());
    EXPECT_FALSE(tm()->canUndo());
    EXPECT_EQ(nullptr, tm()->getCurrentTransaction());
    EXPECT_EQ((ElementErrors{{probe->getId(), 1501}}), tm()->getElementErrors());
    EXPECT_FALSE(probe->getImpl()->hasFlag(ElementImplFlag::NewlyCreated));

    committedProbe();
    leaf();
    // The same call is refused now that the undo stack holds an entry, and the leaf stays open for
    // a normal end.
    EXPECT_EQ(kWrongTransactionState, tm()->endTransactionWithoutRecord());
    EXPECT_NE(nullptr, tm()->getCurrentTransaction());  // still open
    end();
    group();
    leaf();
    db.removeReactor(&reactor);
}

// The undo stack is empty here, so it is the enclosing group alone that causes the refusal.
TEST_F(UndoRedoTest, EndWithoutRecordNestedIs4)
{
    group();
    leaf();
    EXPECT_EQ(kWrongTransactionState, tm()->endTransactionWithoutRecord());
    end();
    end();
}

TEST_F(UndoRedoTest, EndSeparatelyKeepsEachChild)
{
    const ElementId undone = committedProbe(1.0)->getId();
    tm()->undo();
    EXPECT_EQ(1u, tm()->getRedoStack().size());
    group();
    leaf();
    Probe* a = Probe::createIn(&db);
    end();
    leaf();
    Probe* b = Probe::createIn(&db);
    end();
    leaf();
    Probe::createIn(&db);
    end();
    // The group is dissolved and its three leaves become separate undo entries. This counts as a
    // commit, so the redo stack is emptied too.
    ASSERT_EQ(0, tm()->endTransactionSeparately());
    EXPECT_EQ(3u, tm()->getUndoStack().size());
    EXPECT_TRUE(tm()->getRedoStack().empty());
    EXPECT_EQ(nullptr, db.getElement(undone));  // its creation left the redo stack
    // Takes back only the third leaf, whose element has no name here; the next undo reaches b.
    tm()->undo();
    EXPECT_FALSE(b->isErased());
    tm()->undo();
    EXPECT_TRUE(b->isErased());
    EXPECT_FALSE(a->isErased());
}

TEST_F(UndoRedoTest, EndSeparatelyNested)
{
    auto* outer = static_cast<TransactionGroup*>(group());
    group();
    leaf();
    end();
    leaf();
    end();
    ASSERT_EQ(0, tm()->endTransactionSeparately());
    EXPECT_EQ(2u, outer->getCommittedChildren().size());
    // The leaves moved up from the inner group, so their parent must now be the outer one.
    for (TransactionImpl* child : outer->getCommittedChildren()) EXPECT_EQ(outer, child->getParent());
    leaf();
    ASSERT_EQ(0, tm()->endTransactionSeparately());  // a leaf is appended itself
    EXPECT_EQ(3u, outer->getCommittedChildren().size());
    end();
}

TEST_F(UndoRedoTest, ElementErrorsFollowTheSteps)
{
    leaf();
    Probe* probe = Probe::createIn(&db);
    probe->errorOnRebuild = 1501;
    end();
    EXPECT_EQ((ElementErrors{{probe->getId(), 1501}}), tm()->getElementErrors());
    // Reset so that the 1501 expected after the undo can only come from the errors stored with the
    // first step, not from a new rebuild.
    probe->errorOnRebuild = 0;
    Probe* other = committedProbe();
    (void)other;
    EXPECT_TRUE(tm()->getElementErrors().empty());  // that step's errors
    tm()->undo();
    // With the second step undone, the first is again the newest undo entry, and its errors are
    // the ones reported.
    EXPECT_EQ((ElementErrors{{probe->getId(), 1501}}), tm()->getElementErrors());
    tm()->undo();
    EXPECT_TRUE(tm()->getElementErrors().empty());  // base errors
}

TEST_F(UndoRedoTest, ElementErrorsOfAGroup)
{
    Probe* probe = committedProbe();
    probe->errorOnRebuild = 1501;
    group();
    EXPECT_TRUE(tm()->getElementErrors().empty());  // no child yet: newest undo entry
    changeRadius(probe, 2.0);
    EXPECT_EQ((ElementErrors{{probe->getId(), 1501}}), tm()->getElementErrors());
    leaf();
    currentLeaf()->setElementError(ElementId(4711), 7);
    // An open leaf answers with its own errors only, so the 1501 of its committed sibling does not
    // show.
    EXPECT_EQ((ElementErrors{{ElementId(4711), 7}}), tm()->getElementErrors());
    end();
    probe->errorOnRebuild = 1502;
    changeRadius(probe, 3.0);
    end();
    // The group's errors: later results replace earlier ones per element.
    ElementErrors expected{{probe->getId(), 1502}, {ElementId(4711), 7}};
    // The first child gave 1501, the second added 7 for id 4711 and the third gave 1502. Hence
    // 1502 replaces 1501, while the 7 stays.
    EXPECT_EQ(expected, tm()->getElementErrors());
    // The children keep their own step's errors (copied, not moved).
    auto* g = static_cast<TransactionGroup*>(tm()->getUndoStack().back());
    EXPECT_EQ((ElementErrors{{probe->getId(), 1501}}), g->getCommittedChildren()[0]->getElementErrors());
}

}  // namespace
