/*
 * Tests selections at three levels: the ordering of single values, the sorted set built on that
 * ordering, and the manager that queues changes to the current set. Requests to the manager only
 * record what is pending; applyPendingChanges() carries them out and sends one notification with
 * the added, removed and current members. Erasing selected elements or leaving the document
 * changes the set at once, without that call. The manager tests share a recorder that keeps the
 * last notification and a call counter, which is reset after the starting selection is set up.
 */
#include "TestSupport.h"

#include <xjap/DocManager.h>
#include <xjap/SelManager.h>
#include <xjap/SelManagerReactor.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>

using namespace xjap;
using namespace xjaptest;

namespace {

// Face and edge get a path with a single entry, the index; whole() below leaves the path empty.
Selection face(uint32_t id, uint32_t index) { return Selection(kSelSolidFace, xjdb::ElementId(id), {index}); }
Selection edge(uint32_t id, uint32_t index) { return Selection(kSelSolidEdge, xjdb::ElementId(id), {index}); }
Selection whole(uint32_t id) { return Selection(xjdb::ElementId(id)); }

// Copies the members out in iteration order, so a comparison with a list also checks the sorting.
std::vector<Selection> members(const SelectionSet& set)
{
    std::vector<Selection> out;
    for (auto it = set.newIterator(); !it->done(); it->next())
        out.push_back(it->item());
    return out;
}

// Equality as the set sees it: neither value is less than the other. Parts that the order ignores,
// such as the pick position, are ignored here as well.
bool same(const Selection& a, const Selection& b) { return !(a < b) && !(b < a); }

::testing::AssertionResult sameMembers(const SelectionSet& set, const std::vector<Selection>& expected)
{
    std::vector<Selection> got = members(set);
    // Sizes are compared first, so the loop below can index both vectors with the same i.
    if (got.size() != expected.size())
        return ::testing::AssertionFailure() << got.size() << " members, expected " << expected.size();
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (!same(got[i], expected[i]))
            return ::testing::AssertionFailure() << "member " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

// Records every selection notification.
class SelRecorder : public SelManagerReactor {
public:
    void onSelectionChanged(const SelectionSet& a, const SelectionSet& r, const SelectionSet& c) override
    {
        // Counts calls and keeps copies of the sets, so a test can look at them after the
        // notification is over. The copies stay until the next call overwrites them.
        ++calls;
        added = a;
        removed = r;
        current = c;
    }
    int calls = 0;
    SelectionSet added;
    SelectionSet removed;
    SelectionSet current;
};

class SelectionFixture : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        sel = app.selManager;
        // Registered before any test body runs, so a notification during the test cannot be
        // missed.
        ASSERT_EQ(0, sel->addReactor(&recorder));
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, so it is taken out before the
        // base tears down the framework.
        sel->removeReactor(&recorder);
        FrameworkTest::TearDown();
    }
    // Adds to whatever is already selected, it does not replace it. Only the counter is reset
    // afterwards; the recorder's three sets still describe this setup step.
    void selectNow(const std::vector<Selection>& items)
    {
        for (const Selection& s : items)
            sel->select(s);
        sel->applyPendingChanges();
        recorder.calls = 0;
    }

    SelManager* sel = nullptr;
    SelRecorder recorder;
};

}  // namespace

// Each row holds a pair in which one rule decides against the next one. Face {7} comes before edge
// {0} because the type outranks the path, and {9} comes before {0, 0} because the length outranks
// the entries.
TEST(SelectionOrderTest, OrderTable)
{
    struct Case {
        const char* label;
        Selection lesser;
        Selection greater;
    };
    // In the last row 0x80000000 would be negative as a signed number and sort before 1; compared
    // as unsigned it comes after it.
    const Case cases[] = {
        {"element id first, whatever the type", Selection(kSelSketchSubEntity, 1001, {9}), whole(1002)},
        {"ids by value, not table index", Selection(kSelElement, xjdb::ElementId(1001, 50)),
         Selection(kSelElement, xjdb::ElementId(1002, 1))},
        {"then type as unsigned", whole(1001), face(1001, 0)},
        {"face before edge", face(1001, 7), edge(1001, 0)},
        {"search key before every selection of its element", Selection(kSelNull, 1001), whole(1001)},
        {"shorter path first", Selection(kSelSolidFace, 1001, {9}), Selection(kSelSolidFace, 1001, {0, 0})},
        {"first differing entry", Selection(kSelSolidFace, 1001, {3, 1}), Selection(kSelSolidFace, 1001, {3, 2})},
        {"entries as unsigned", face(1001, 1), face(1001, 0x80000000u)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both directions are checked, since an order that answers true both ways would break a
        // sorted set.
        EXPECT_TRUE(c.lesser < c.greater);
        EXPECT_FALSE(c.greater < c.lesser);
    }

    Selection picked = face(1001, 4);
    picked.setPickPosition(xjge::Vector3(1.0, 2.0, 3.0));
    EXPECT_TRUE(same(picked, face(1001, 4))) << "the pick position takes no part in the order";
    // The second argument of the element id, 3 against 0, has no influence either: only the id
    // value 1001 counts.
    EXPECT_TRUE(same(Selection(kSelElement, xjdb::ElementId(1001, 3)), Selection(kSelElement, xjdb::ElementId(1001, 0))));
}

TEST(SelectionOrderTest, ValueBasics)
{
    EXPECT_TRUE(Selection::kNull.isNull());
    EXPECT_EQ(0u, Selection::kNull.getType());
    EXPECT_TRUE(Selection::kNull.getPath().empty());
    EXPECT_TRUE(Selection::kNull.getPickPosition().isZero());
    // A selection is null as soon as one half is missing: here the element, in the next line the
    // type. A path does not make up for it.
    EXPECT_TRUE(Selection(kSelSolidFace, xjdb::ElementId::kNull, {1}).isNull());
    EXPECT_TRUE(Selection(kSelNull, 1001).isNull());
    EXPECT_FALSE(whole(1001).isNull());
    EXPECT_EQ(uint32_t(kSelElement), whole(1001).getType());
    EXPECT_TRUE(whole(1001).getPath().empty());

    std::vector<uint32_t> path{5, 6};
    // The path is handed over by move; what matters is that its entries arrive in the selection
    // unchanged.
    Selection moved(kSelSketchSubEntity, 1001, std::move(path));
    EXPECT_EQ((std::vector<uint32_t>{5, 6}), moved.getPath());
    Selection copy(moved);
    copy.setPickPosition(xjge::Vector3(4, 5, 6));
    // The pick position must travel with the value even though comparisons ignore it.
    Selection target = std::move(copy);
    EXPECT_EQ(xjge::Vector3(4, 5, 6), target.getPickPosition());
    EXPECT_EQ((std::vector<uint32_t>{5, 6}), target.getPath());
}

TEST(SelectionSetTest, SetOperations)
{
    SelectionSet set;
    EXPECT_TRUE(set.isEmpty());
    // Members are added out of order on purpose, so that the sorted listing further down proves
    // something.
    EXPECT_TRUE(set.add(edge(1002, 1)));
    EXPECT_TRUE(set.add(face(1001, 2)));
    EXPECT_TRUE(set.add(whole(1001)));
    EXPECT_TRUE(set.add(Selection(kSelSolidFace, 1001, {0, 0})));
    EXPECT_TRUE(set.add(face(1001, 1)));
    EXPECT_TRUE(set.add(whole(1003)));
    Selection again = face(1001, 1);
    again.setPickPosition(xjge::Vector3(9, 9, 9));
    // Differs from the stored face only in its pick position, so it is refused as a duplicate and
    // the count stays at 6.
    EXPECT_FALSE(set.add(again));
    EXPECT_EQ(6u, set.count());
    // Sorted by element, then type, then path: within 1001 the whole element leads, faces {1} and
    // {2} follow, and the longer path {0, 0} comes last.
    EXPECT_TRUE(sameMembers(set, {whole(1001), face(1001, 1), face(1001, 2), Selection(kSelSolidFace, 1001, {0, 0}),
                                  edge(1002, 1), whole(1003)}));

    std::list<Selection> of1001;
    // Returns how many selections were appended, here the four of element 1001. The later query
    // for 1004 returns 0 and leaves those four in the list.
    EXPECT_EQ(4u, set.getSelections(xjdb::ElementId(1001), of1001));
    ASSERT_EQ(4u, of1001.size());
    EXPECT_TRUE(same(whole(1001), of1001.front()));
    EXPECT_EQ(0u, set.getSelections(xjdb::ElementId(1004), of1001));
    EXPECT_EQ(4u, of1001.size()) << "appends, never clears";

    // By element id it is enough that some selection of the element is present; with a full
    // selection the exact member must be there.
    EXPECT_TRUE(set.contains(xjdb::ElementId(1002)));
    EXPECT_FALSE(set.contains(xjdb::ElementId(1000)));
    EXPECT_TRUE(set.contains(face(1001, 2)));
    EXPECT_FALSE(set.contains(face(1001, 3)));

    EXPECT_FALSE(set.remove(face(1001, 3)));
    EXPECT_TRUE(set.remove(face(1001, 2)));
    // Takes out what is left of the element in one call: the whole element, face {1} and the path
    // {0, 0}. The repeat finds nothing and gives false.
    EXPECT_TRUE(set.remove(xjdb::ElementId(1001)));
    EXPECT_FALSE(set.remove(xjdb::ElementId(1001)));
    EXPECT_TRUE(sameMembers(set, {edge(1002, 1), whole(1003)}));

    SelectionSet other;
    other.add(whole(1005));
    set.swap(other);
    EXPECT_TRUE(sameMembers(set, {whole(1005)}));
    // The swap went both ways: other now has the two members that set had before.
    EXPECT_EQ(2u, other.count());

    SelectionSet moved(std::move(other));
    // A set that was moved from is empty and can still be queried; the same holds after move
    // assignment below.
    EXPECT_TRUE(other.isEmpty());
    EXPECT_EQ(2u, moved.count());
    SelectionSet assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(2u, assigned.count());
    SelectionSet copied(assigned);
    // Clearing the copy must not touch the source, so the two do not share their members.
    copied.clear();
    EXPECT_EQ(2u, assigned.count());
}

TEST_F(SelectionFixture, QueueingRules)
{
    selectNow({whole(1001), face(1002, 0)});

    // select() is judged against the current set, not against what the set will be once the queue
    // is applied. That is why a pending removal cannot be undone by selecting again.
    EXPECT_FALSE(sel->select(whole(1001))) << "already selected";
    EXPECT_TRUE(sel->deselect(whole(1001)));
    EXPECT_FALSE(sel->select(whole(1001))) << "already selected, even with its removal pending";
    EXPECT_FALSE(sel->deselect(whole(1001))) << "removal already pending";
    Selection moved = face(1002, 0);
    moved.setPickPosition(xjge::Vector3(1, 1, 1));
    EXPECT_FALSE(sel->select(moved)) << "another pick position is the same selection";

    EXPECT_TRUE(sel->select(whole(1003)));
    EXPECT_FALSE(sel->select(whole(1003))) << "already pending";
    // deselect() likewise looks at the current set, so an addition that is only queued cannot be
    // taken back this way.
    EXPECT_FALSE(sel->deselect(whole(1003))) << "not selected yet";
    EXPECT_FALSE(sel->deselectElement(xjdb::ElementId(1003)));
    EXPECT_EQ(0, recorder.calls) << "queueing tells nobody";
    // The set still has its two starting members, although one removal and one addition are
    // waiting.
    EXPECT_EQ(2u, sel->getSelectionSet().count());

    sel->applyPendingChanges();
    // One addition and one removal arrive together in a single notification. Of 1001 and face 1002
    // only the face stays, and 1003 joins it.
    EXPECT_EQ(1, recorder.calls);
    EXPECT_TRUE(sameMembers(recorder.added, {whole(1003)}));
    EXPECT_TRUE(sameMembers(recorder.removed, {whole(1001)}));
    EXPECT_TRUE(sameMembers(sel->getSelectionSet(), {face(1002, 0), whole(1003)}));
    EXPECT_TRUE(sameMembers(recorder.current, {face(1002, 0), whole(1003)}));

    sel->applyPendingChanges();
    EXPECT_EQ(1, recorder.calls) << "nothing pending, nobody told";
}

TEST_F(SelectionFixture, DeselectOfAPendingSelectionIsRefused)
{
    EXPECT_TRUE(sel->select(whole(1001)));
    // The refusal must also leave the queued addition alone, which is why 1001 is selected after
    // the changes are applied.
    EXPECT_FALSE(sel->deselect(whole(1001)));
    sel->applyPendingChanges();
    EXPECT_TRUE(sameMembers(sel->getSelectionSet(), {whole(1001)}));
    EXPECT_EQ(1, recorder.calls);
}

TEST_F(SelectionFixture, BulkOperations)
{
    struct Case {
        const char* label;
        // Only queues the requests; the loop applies them afterwards, so several requests in one
        // case count as one notification.
        std::function<void(SelManager*)> queue;
        std::vector<Selection> after;
        int notifications;
        std::vector<Selection> added;
        std::vector<Selection> removed;
    };
    const std::vector<Selection> start{whole(1001), face(1001, 3), whole(1002)};
    // The same members as a set, for the row that sets the selection to what it already is. No
    // difference remains in that case, so no notification is expected.
    SelectionSet startSet;
    for (const Selection& s : start)
        startSet.add(s);
    const Case cases[] = {
        {"deselectAll", [](SelManager* m) { m->deselectAll(); }, {}, 1, {}, start},
        {"deselectAll drops pending additions", [](SelManager* m) { m->select(whole(1009)); m->deselectAll(); }, {}, 1, {},
         start},
        {"selectOnly of a selected one", [](SelManager* m) { m->selectOnly(face(1001, 3)); }, {face(1001, 3)}, 1, {},
         {whole(1001), whole(1002)}},
        {"selectOnly of a new one", [](SelManager* m) { m->selectOnly(edge(1003, 0)); }, {edge(1003, 0)}, 1,
         {edge(1003, 0)}, start},
        {"setSelection with the current selection", [startSet](SelManager* m) { m->setSelection(startSet); }, start, 0,
         {}, {}},
        {"setSelection with an empty set", [](SelManager* m) { m->setSelection(SelectionSet()); }, {}, 1, {}, start},
        {"setSelection replaces what was pending",
         [](SelManager* m) {
             m->select(whole(1009));
             SelectionSet s;
             s.add(whole(1002));
             s.add(whole(1004));
             // The difference is taken against the current set: 1002 is in both and is not
             // reported, 1004 is added, both selections of 1001 are removed, and the queued 1009
             // is forgotten.
             m->setSelection(s);
         },
         {whole(1002), whole(1004)}, 1, {whole(1004)}, {whole(1001), face(1001, 3)}},
        {"deselectElement takes every selection of it",
         [](SelManager* m) { EXPECT_TRUE(m->deselectElement(xjdb::ElementId(1001))); }, {whole(1002)}, 1, {},
         {whole(1001), face(1001, 3)}},
        {"discard drops everything queued",
         [](SelManager* m) {
             m->select(whole(1005));
             m->deselectAll();
             m->discardPendingChanges();
         },
         start, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears leftovers of the previous case, first the queue and then the set, because
        // selectNow() would only add to them.
        sel->discardPendingChanges();
        sel->deselectAll();
        sel->applyPendingChanges();
        selectNow(start);
        // Stops the test when the starting point is wrong, as the results below would mean nothing
        // then.
        ASSERT_TRUE(sameMembers(sel->getSelectionSet(), start));

        c.queue(sel);
        sel->applyPendingChanges();
        EXPECT_EQ(c.notifications, recorder.calls);
        EXPECT_TRUE(sameMembers(sel->getSelectionSet(), c.after));
        // Without a notification the recorder still holds the sets from selectNow(), so comparing
        // them would say nothing about this case.
        if (c.notifications) {
            EXPECT_TRUE(sameMembers(recorder.added, c.added));
            EXPECT_TRUE(sameMembers(recorder.removed, c.removed));
            EXPECT_TRUE(sameMembers(recorder.current, c.after));
        }
    }
}

TEST_F(SelectionFixture, EmptySelectionClearedSilently)
{
    // Nothing is selected, so the request leaves no difference to apply and no notification goes
    // out.
    sel->deselectAll();
    sel->applyPendingChanges();
    EXPECT_EQ(0, recorder.calls);
}

TEST_F(SelectionFixture, ErasedElementsLeaveTheSelection)
{
    Document* document = openCurrentDocument();
    xjdb::Database* database = document->getDatabase();
    const xjdb::ElementId a = addDoor(database);
    const xjdb::ElementId b = addDoor(database);
    const xjdb::ElementId c = addDoor(database);
    // Three selections of a, with different types, and one of b: erasing a has to remove the three
    // and keep b.
    selectNow({Selection(a), Selection(kSelSolidFace, a, {1}), Selection(kSelSolidEdge, a, {2}), Selection(b)});
    sel->select(Selection(c));  // pending, dropped by the erase

    // The notification comes with the erase itself, before applyPendingChanges() is called.
    eraseElements(database, {a, c});
    EXPECT_EQ(1, recorder.calls);
    EXPECT_TRUE(sameMembers(recorder.removed,
                            {Selection(a), Selection(kSelSolidFace, a, {1}), Selection(kSelSolidEdge, a, {2})}));
    EXPECT_TRUE(recorder.added.isEmpty());
    EXPECT_TRUE(sameMembers(sel->getSelectionSet(), {Selection(b)}));
    sel->applyPendingChanges();
    EXPECT_EQ(1, recorder.calls) << "the pending addition was discarded";

    // Changes that erase nothing selected tell nobody.
    const xjdb::ElementId d = addDoor(database);
    // The new element was never selected, so the counter stays at 1.
    eraseElements(database, {d});
    EXPECT_EQ(1, recorder.calls);
}

TEST_F(SelectionFixture, DeactivationClearsTheSelection)
{
    Document* document = openCurrentDocument();
    const xjdb::ElementId a = addDoor(document->getDatabase());
    selectNow({Selection(a)});

    // Leaving the document empties the selection at once, with a single notification and nothing
    // to apply.
    ASSERT_TRUE(app.docManager->setCurrentDocument(nullptr));
    EXPECT_EQ(1, recorder.calls);
    EXPECT_TRUE(sel->getSelectionSet().isEmpty());

    // No longer a reactor of that database: selecting and erasing there tells nobody.
    selectNow({Selection(a)});
    // The erased element stays in the set, which shows that the manager no longer hears from this
    // database.
    eraseElements(document->getDatabase(), {a});
    EXPECT_EQ(0, recorder.calls);
    EXPECT_EQ(1u, sel->getSelectionSet().count());

    // Deactivating with an empty selection tells nobody.
    sel->deselectAll();
    sel->applyPendingChanges();
    app.docManager->setCurrentDocument(document);
    // The deselection just applied was notified too, so the counter is reset before the step under
    // test.
    recorder.calls = 0;
    app.docManager->setCurrentDocument(nullptr);
    EXPECT_EQ(0, recorder.calls);
}
