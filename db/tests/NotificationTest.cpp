// Change notification.

#include "TestSupport.h"

namespace {

using namespace xjdb;
using namespace xjdbtest;

// Registers one RecordingReactor with db, so a test reads from reactor.notes what each commit,
// undo, redo or abort announced. Setup work such as committedProbe() leaves notes there too, which
// is why tests that count notes clear them first.
class NotificationTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db.addReactor(&reactor);
    }
    // The reactor is registered by address, so it is taken off before the fixture's members are
    // destroyed.
    void TearDown() override { db.removeReactor(&reactor); }
    // Hands out a reference into reactor.notes, so a caller that keeps it must let no further
    // notification or clear() happen meanwhile.
    const Notification& last()
    {
        EXPECT_FALSE(reactor.notes.empty());
        return reactor.notes.back();
    }
    RecordingReactor reactor;
};

TEST(DatabaseChangedDetails, Operations)
{
    DatabaseChangedDetails details;
    // An id that was never appended answers 0 instead of failing, so callers may ask about any
    // element.
    EXPECT_EQ(0, details.getChangedFlags(ElementId(1001)));
    details.append(ElementId(1001, 2), 1);
    // Same key as the line before: the second part of an ElementId plays no role in the lookup.
    // The new flags replace the old ones, so the result is 8 and not 1 | 8 = 9.
    details.append(ElementId(1001), 8);
    EXPECT_EQ(8, details.getChangedFlags(ElementId(1001, 7)));
    EXPECT_TRUE(details.isApperanceChanged(ElementId(1001)));
    EXPECT_FALSE(details.isShapeChanged(ElementId(1001)));
    details.append(ElementId(1002), 1 | 2 | 4);
    EXPECT_TRUE(details.isShapeChanged(ElementId(1002)));
    EXPECT_TRUE(details.isTransformChanged(ElementId(1002)));
    EXPECT_TRUE(details.isLevelChanged(ElementId(1002)));
    EXPECT_FALSE(details.isApperanceChanged(ElementId(1002)));
    EXPECT_FALSE(details.isShapeChanged(ElementId(4711)));

    // The copy owns its entries: erasing 1001 from details leaves its flags 8 in the copy.
    DatabaseChangedDetails copy(details);
    details.erase(ElementId(1001));
    EXPECT_EQ(0, details.getChangedFlags(ElementId(1001)));
    EXPECT_EQ(8, copy.getChangedFlags(ElementId(1001)));
    copy = copy;  // self-assignment does nothing
    EXPECT_EQ(2u, copy.getAll().size());
    DatabaseChangedDetails moved(std::move(copy));
    EXPECT_EQ(2u, moved.getAll().size());
    details = moved;
    EXPECT_EQ(2u, details.getAll().size());
    details.clear();
    EXPECT_TRUE(details.getAll().empty());

    std::map<ElementId, unsigned short> source{{ElementId(5), 16}};
    // This constructor takes over the caller's map instead of copying it, which leaves source
    // empty.
    DatabaseChangedDetails taken(std::move(source));
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(16, taken.getChangedFlags(ElementId(5)));
}

TEST_F(NotificationTest, CreateAndChange)
{
    // Committed before the leaf under test, so its change counts as modified, while the element
    // created inside the leaf is listed as added only.
    Probe* changed = committedProbe(1.0);
    leaf();
    Probe* created = Probe::createIn(&db);
    open(changed)->setRadius(2.0);
    end();
    const Notification& note = last();
    EXPECT_EQ(&db, note.database);
    EXPECT_EQ(ids({created->getId()}), note.added);
    EXPECT_EQ(ids({changed->getId()}), note.modified);
    EXPECT_TRUE(note.erased.empty());
    // 63 is 1+2+4+8+16+32: a new element is reported with all six flags, whereas a changed one
    // carries just the flags of what changed.
    EXPECT_EQ(63, note.details.getChangedFlags(created->getId()));
    // ParamChanged "Radius" set by the setter and the Shape computed from it.
    EXPECT_EQ(16 | 1, note.details.getChangedFlags(changed->getId()));
}

TEST_F(NotificationTest, OpenedOnlyReportsNothing)
{
    Probe* probe = committedProbe();
    // Drops the note of committedProbe(), so the count below covers this leaf alone.
    reactor.notes.clear();
    leaf();
    open(probe);
    end();
    // A leaf without changes still sends its one note; merely the sets and details in it are
    // empty.
    ASSERT_EQ(1u, reactor.notes.size());
    EXPECT_TRUE(last().added.empty());
    EXPECT_TRUE(last().modified.empty());
    EXPECT_TRUE(last().erased.empty());
    EXPECT_TRUE(last().details.getAll().empty());
}

TEST_F(NotificationTest, EraseOnlyAndEraseWithChanges)
{
    Probe* plain = committedProbe();
    Probe* changed = committedProbe();
    leaf();
    open(plain)->erase(true);
    // The setter runs before the erase, so this element is reported both as modified and as
    // erased; plain appears in erased only and has flags 0.
    open(changed)->setRadius(4.0);
    changed->erase(true);
    end();
    EXPECT_EQ(ids({plain->getId(), changed->getId()}), last().erased);
    EXPECT_EQ(ids({changed->getId()}), last().modified);
    EXPECT_EQ(0, last().details.getChangedFlags(plain->getId()));
    EXPECT_EQ(16, last().details.getChangedFlags(changed->getId()));  // erased: its pieces do not run
}

TEST_F(NotificationTest, CreatedAndErasedInOneLeafIsReportedNowhere)
{
    leaf();
    Probe* probe = Probe::createIn(&db);
    probe->erase(true);
    end();
    EXPECT_TRUE(last().added.empty());
    EXPECT_TRUE(last().modified.empty());
    EXPECT_TRUE(last().erased.empty());
    // The leaf still remembers the element as temporary although no set in the note names it. The
    // cast holds because a top-level leaf was committed last, so the top of the undo stack is a
    // leaf.
    auto* committed = static_cast<TransactionLeaf*>(tm()->getUndoStack().back());
    EXPECT_EQ(ids({probe->getId()}), committed->getTemporaryElements());
}

TEST_F(NotificationTest, UndoAndRedoOfCreationAndErase)
{
    leaf();
    Probe* probe = Probe::createIn(&db);
    end();
    tm()->undo();
    // Undoing a creation is announced as an erase, and erased elements get no details.
    EXPECT_EQ(ids({probe->getId()}), last().erased);
    EXPECT_TRUE(last().added.empty());
    EXPECT_TRUE(last().details.getAll().empty());
    tm()->redo();
    EXPECT_EQ(ids({probe->getId()}), last().added);
    EXPECT_EQ(63, last().details.getChangedFlags(probe->getId()));

    leaf();
    open(probe)->erase(true);
    end();
    tm()->undo();
    // Undoing an erase looks like a creation to reactors: the element is in added with the full
    // mask 63, although none of its fields changed.
    EXPECT_EQ(ids({probe->getId()}), last().added);
    EXPECT_EQ(63, last().details.getChangedFlags(probe->getId()));
    EXPECT_TRUE(last().erased.empty());
}

TEST_F(NotificationTest, UndoNeverReportsAnExistingElementAsErased)
{
    leaf();
    Probe* locked = Probe::createIn(&db);
    // Undo cannot erase a locked element. It stays live after its creation is undone, so the note
    // must leave it out and name normal alone.
    locked->lockErase();
    Probe* normal = Probe::createIn(&db);
    end();
    tm()->undo();
    EXPECT_EQ(ids({normal->getId()}), last().erased);
    EXPECT_FALSE(locked->isErased());

    group();
    leaf();
    Probe* lockedInGroup = Probe::createIn(&db);
    lockedInGroup->lockErase();
    end();
    // The same rule when a group is aborted after its leaf was committed: the locked element
    // survives and is not announced as erased.
    tm()->abortTransaction();
    EXPECT_TRUE(last().erased.empty());
    EXPECT_FALSE(lockedInGroup->isErased());
}

TEST_F(NotificationTest, GroupFoldsItsChildren)
{
    group();
    leaf();
    Probe* probe = Probe::createIn(&db);
    end();
    leaf();
    open(probe)->hide(true);
    end();
    leaf();
    // Created in one leaf and erased in the next, so within the group as a whole it cancels out
    // and must not show up in the group's note.
    Probe* temporary = Probe::createIn(&db);
    end();
    leaf();
    open(temporary)->erase(true);
    end();
    // The leaves inside the group have already sent their own notes; clearing them isolates what
    // closing the group does.
    reactor.notes.clear();
    end();
    EXPECT_TRUE(reactor.notes.empty());  // a group's commit does not notify
    tm()->undo();
    // The group is undone and redone as one step, so the last note describes all its leaves folded
    // together.
    tm()->redo();
    const Notification& note = last();
    EXPECT_EQ(ids({probe->getId()}), note.added);
    EXPECT_TRUE(note.modified.empty());
    EXPECT_TRUE(note.erased.empty());
    // Hiding adds 8, which 63 already contains, so the result stays 63 and the element is in added
    // without also being in modified.
    EXPECT_EQ(63 | 8, note.details.getChangedFlags(probe->getId()));
    EXPECT_EQ(0, note.details.getChangedFlags(temporary->getId()));
}

TEST_F(NotificationTest, AbortedGroupAnnouncesTheReverse)
{
    Probe* erased = committedProbe();
    Probe* changed = committedProbe();
    group();
    leaf();
    Probe* created = Probe::createIn(&db);
    open(erased)->erase(true);
    open(changed)->hide(true);
    end();
    reactor.notes.clear();
    // One note covers the whole rollback, seen from the reactor's side: the erased element returns
    // as added, the created one goes as erased, and the hidden one is modified with flag 8.
    ASSERT_EQ(0, tm()->abortTransaction());
    ASSERT_EQ(1u, reactor.notes.size());
    const Notification& note = last();
    EXPECT_EQ(ids({erased->getId()}), note.added);
    EXPECT_EQ(ids({created->getId()}), note.erased);
    EXPECT_EQ(ids({changed->getId()}), note.modified);
    EXPECT_EQ(63, note.details.getChangedFlags(erased->getId()));
    EXPECT_EQ(0, note.details.getChangedFlags(created->getId()));
    EXPECT_EQ(8, note.details.getChangedFlags(changed->getId()));
    EXPECT_FALSE(erased->isErased());
    EXPECT_FALSE(changed->isHidden());
}

TEST_F(NotificationTest, EndSeparatelyNotifiesOnlyForLeaves)
{
    group();
    leaf();
    Probe::createIn(&db);
    end();
    leaf();
    end();
    reactor.notes.clear();
    // Ending the group sends nothing, while the empty leaf ended the same way below sends one
    // note.
    ASSERT_EQ(0, tm()->endTransactionSeparately());
    EXPECT_TRUE(reactor.notes.empty());
    leaf();
    ASSERT_EQ(0, tm()->endTransactionSeparately());
    EXPECT_EQ(1u, reactor.notes.size());
}

TEST_F(NotificationTest, ReactorsInRegistrationOrderGetTheSameObjects)
{
    struct Ordered : DatabaseReactor {
        std::vector<int>* order;
        int tag;
        // Keeps only the address of the set for comparison; it must not be dereferenced after the
        // callback.
        const std::set<ElementId>* seen = nullptr;
        void onDatabaseChanged(const Database*, const std::set<ElementId>& added, const std::set<ElementId>&,
                               const std::set<ElementId>&, const DatabaseChangedDetails&) override
        {
            order->push_back(tag);
            seen = &added;
        }
    };
    std::vector<int> order;
    Ordered a, b;
    a.order = b.order = &order;
    a.tag = 1;
    b.tag = 2;
    // b goes first, so the tags must arrive as 2, 1, which rules out any ordering by tag or by
    // declaration.
    db.addReactor(&b);
    db.addReactor(&a);
    committedProbe();
    EXPECT_EQ((std::vector<int>{2, 1}), order);
    // Equal addresses prove that both reactors were handed the same set object, not copies.
    EXPECT_EQ(a.seen, b.seen);
    // a and b are locals registered by address, so they have to be removed before the test
    // returns.
    db.removeReactor(&a);
    db.removeReactor(&b);
}

TEST_F(NotificationTest, ReactorCanQueryTheManager)
{
    struct Query : DatabaseReactor {
        TransactionManagerImpl* tm = nullptr;
        bool canUndo = false;
        void onDatabaseChanged(const Database*, const std::set<ElementId>&, const std::set<ElementId>&,
                               const std::set<ElementId>&, const DatabaseChangedDetails&) override
        {
            canUndo = tm->canUndo();
        }
    } query;
    // Set before registering, because the callback dereferences it during the commit.
    query.tm = tm();
    db.addReactor(&query);
    committedProbe();
    EXPECT_TRUE(query.canUndo);  // already on the undo stack
    db.removeReactor(&query);
}

TEST(NotificationWithoutReactors, WorksUnchanged)
{
    // Uses its own Database because the fixture would register a reactor; commit, undo and redo
    // must succeed with no one listening.
    Database db;
    auto* tm = db.getImpl()->getTransactionManager();
    tm->startTransaction();
    Probe* probe = Probe::createIn(&db);
    EXPECT_EQ(0, tm->endTransaction());
    EXPECT_EQ(0, tm->undo());
    // Undoing the creation only marks the object erased, so the pointer stays usable and redo can
    // revive the same object.
    EXPECT_TRUE(probe->isErased());
    EXPECT_EQ(0, tm->redo());
    EXPECT_FALSE(probe->isErased());
}

}  // namespace
