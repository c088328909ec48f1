/*
 * Tests how a snap query finds its result and when listeners are told about it. Registered global
 * snap objects are asked first; if none answers, the view is picked and the elements found are
 * walked in pick order, with snap objects from the factory. Objects made for an element are kept
 * in a small cache, so the factory's call list shows which elements were not found there. The
 * tests steer this through the view's picked list and the factory's hits. The current document
 * matters throughout: switching it empties the cache and drops the result and pending changes.
 */
#include "TestSupport.h"

#include <xjap/DocManager.h>
#include <xjap/SnapContext.h>
#include <xjap/SnapObjectFactoryIF.h>
#include <xjap/SnapSystem.h>
#include <xjap/SnapSystemImpl.h>
#include <xjap/SnapSystemReactor.h>
#include <xjap/ViewManager.h>

#include <xjdb/DatabaseImpl.h>

#include <array>
#include <map>

using namespace xjap;
using namespace xjaptest;

namespace {

// One snap object per element, catching when the element is listed in `hits`.
class TestFactory : public SnapObjectFactoryIF {
public:
    // Notes the element before answering, so calls lists each request in order. An element without
    // an entry in hits still gets a snap object, but one that holds no result.
    std::list<std::shared_ptr<SnapObject>> createSnapObjects(const xjdb::Element* element) override
    {
        calls.push_back(element->getId().value());
        auto it = hits.find(element->getId().value());
        return {std::make_shared<FakeSnapObject>(it == hits.end() ? nullptr : it->second)};
    }
    std::vector<uint32_t> calls;
    std::map<uint32_t, std::shared_ptr<SnapResult>> hits;
};

class ResultRecorder : public SnapSystemReactor {
public:
    void onSnapObjectsChanged(const SnapObjectSet& a, const SnapObjectSet& r, const SnapObjectSet& all) override
    {
        // Keeps only the sizes, in the order added, removed, all; {1, 0, 1} means one object was
        // added and is now the only one.
        objectChanges.push_back({a.size(), r.size(), all.size()});
    }
    void onSnapResultChanged(std::shared_ptr<SnapResult> now, std::shared_ptr<SnapResult> old) override
    {
        // The new result comes first and the old one second; the tests read them as first and
        // second.
        results.push_back({now, old});
    }
    std::vector<std::array<std::size_t, 3>> objectChanges;
    std::vector<std::pair<std::shared_ptr<SnapResult>, std::shared_ptr<SnapResult>>> results;
};

class SnapFixture : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // The tests need the factory member and the cached ids of the implementation class, so a
        // failed cast ends the setup.
        snap = dynamic_cast<SnapSystemImpl*>(app.snapSystem);
        ASSERT_NE(nullptr, snap);
        // Replaces the factory before the first query, so requests for snap objects are recorded
        // from the start.
        snap->snapObjectFactory = factory;
        ASSERT_EQ(0, snap->addReactor(&recorder));
        document = app.docManager->newDocument(L"doc.orvt");
        view = static_cast<FakeView*>(app.viewManager->createView(document));
        app.docManager->setCurrentDocument(document);
        // 25 elements are more than the walk will examine and more than the cache will hold, so
        // both limits can be crossed.
        for (int i = 0; i < 25; ++i)
            ids.push_back(addDoor(document->getDatabase()));
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture, so it leaves the list before the framework is
        // torn down.
        snap->removeReactor(&recorder);
        FrameworkTest::TearDown();
    }
    // Always passes the same position and context, so that the outcome depends on picks, hits,
    // exclusions and cached objects alone.
    std::shared_ptr<SnapResult> query(const std::set<xjdb::ElementId>* excluded = nullptr)
    {
        return snap->snap(10, 20, context, excluded);
    }
    // Keeps the cache's own order: the oldest element is at the front and the newest at the back.
    std::vector<uint32_t> cached() const
    {
        std::vector<uint32_t> out;
        for (const auto& id : snap->getCachedElementIds())
            out.push_back(id.value());
        return out;
    }
    // Replaces the previous picks. The indexes refer to ids, and their order is the order in which
    // the query walks them.
    void pick(std::initializer_list<std::size_t> indexes)
    {
        view->picked.clear();
        for (std::size_t i : indexes)
            view->picked.push_back(ids[i]);
    }

    SnapSystemImpl* snap = nullptr;
    std::shared_ptr<TestFactory> factory = std::make_shared<TestFactory>();
    std::shared_ptr<SnapContext> context = std::make_shared<SnapContext>();
    ResultRecorder recorder;
    Document* document = nullptr;
    FakeView* view = nullptr;
    std::vector<xjdb::ElementId> ids;
};

}  // namespace

TEST_F(SnapFixture, GlobalSnapObjectAnswersWithoutPicking)
{
    auto result = std::make_shared<FakeSnapResult>();
    auto origin = std::make_shared<FakeSnapObject>(result);
    // Queued only; the object takes part in queries after applyPendingChanges().
    ASSERT_TRUE(snap->addSnapObject(origin));
    snap->applyPendingChanges();
    pick({0, 1});

    EXPECT_EQ(result, query());
    // The global object already answered, so the two picks prepared above are never asked for.
    EXPECT_EQ(0, view->pickCalls);
    EXPECT_TRUE(factory->calls.empty());
    EXPECT_EQ(result, snap->getSnapResult());
}

TEST_F(SnapFixture, MissingPiecesGiveAnEmptyResult)
{
    auto result = std::make_shared<FakeSnapResult>();
    // This object would answer a complete query, so each null below comes from the piece that is
    // missing.
    snap->addSnapObject(std::make_shared<FakeSnapObject>(result));
    snap->applyPendingChanges();

    EXPECT_EQ(nullptr, snap->snap(1, 1, nullptr)) << "no context";
    app.docManager->setCurrentDocument(nullptr);
    EXPECT_EQ(nullptr, query()) << "no current document";
    Document* viewless = app.docManager->newDocument(L"viewless.orvt");
    app.docManager->setCurrentDocument(viewless);
    EXPECT_EQ(nullptr, query()) << "no view";
    // The result was empty from the start and stays empty, so there is no change to report.
    EXPECT_TRUE(recorder.results.empty());
}

TEST_F(SnapFixture, WalkExaminesAtMostNineteenCountedIds)
{
    struct Case {
        const char* label;
        std::size_t picked;  // ids 0..picked-1 in pick order
        std::set<std::size_t> excluded;
        std::size_t hitAt;  // index of the id that snaps; npos: none
        bool expectHit;
        std::size_t factoryCalls;
    };
    // No valid index reaches this value, so it marks a case in which no element snaps.
    const std::size_t none = std::size_t(-1);
    // Indexes start at 0, so the 19th id has index 18. With ids 0 to 2 excluded, index 21 is again
    // the 19th that counts: 22 ids up to there, less 3.
    const Case cases[] = {
        {"19th counted id is examined", 25, {}, 18, true, 19},
        {"20th counted id is not", 25, {}, 19, false, 19},
        {"excluded ids do not count", 25, {0, 1, 2}, 21, true, 19},
        {"fewer picks than the limit", 5, {}, none, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Snap system, factory and picks start over for each case, so the counts do not depend on
        // the case before.
        snap->reset();
        factory->calls.clear();
        factory->hits.clear();
        view->picked.clear();
        std::set<xjdb::ElementId> excluded;
        for (std::size_t i = 0; i < c.picked; ++i)
            view->picked.push_back(ids[i]);
        for (std::size_t i : c.excluded)
            excluded.insert(ids[i]);
        auto result = std::make_shared<FakeSnapResult>();
        if (c.hitAt != none)
            factory->hits[ids[c.hitAt].value()] = result;

        auto answer = query(&excluded);
        // When the hit lies one place beyond the limit the answer is null, although 19 elements
        // were examined.
        EXPECT_EQ(c.expectHit ? result : nullptr, answer);
        EXPECT_EQ(c.factoryCalls, factory->calls.size());
        // An excluded id must not even reach the factory; leaving it out of the result would not
        // be enough.
        for (uint32_t called : factory->calls)
            EXPECT_EQ(0u, excluded.count(xjdb::ElementId(called)));
    }
}

TEST_F(SnapFixture, PickedIdWithoutElementCounts)
{
    view->picked.clear();
    // These 19 ids use up the whole limit although no element belongs to them, so ids[0] in 20th
    // place is not reached and the factory is never called.
    for (uint32_t i = 0; i < 19; ++i)
        view->picked.push_back(xjdb::ElementId(900000 + i));  // no such elements
    view->picked.push_back(ids[0]);
    auto result = std::make_shared<FakeSnapResult>();
    factory->hits[ids[0].value()] = result;
    EXPECT_EQ(nullptr, query());
    EXPECT_TRUE(factory->calls.empty());
}

TEST_F(SnapFixture, CacheIsAFifoOfTenElements)
{
    // Ten distinct elements fill the cache.
    for (std::size_t i = 0; i < 10; ++i) {
        // One element per query, none of which snaps, so they enter the cache in the order of
        // their index.
        pick({i});
        query();
    }
    ASSERT_EQ(10u, cached().size());
    EXPECT_EQ(ids[0].value(), cached().front());

    // A hit on the oldest does not refresh it.
    factory->calls.clear();
    pick({0});
    query();
    // No new factory call proves the hit; the unchanged front proves that using an entry does not
    // move it.
    EXPECT_TRUE(factory->calls.empty());
    EXPECT_EQ(ids[0].value(), cached().front());

    // The eleventh evicts the oldest, even though it was used last.
    pick({10});
    query();
    EXPECT_EQ(10u, cached().size());
    // The cache went from 0..9 to 1..10: the oldest entry had to go, although it was the last one
    // used.
    EXPECT_EQ(ids[1].value(), cached().front());
    EXPECT_EQ(ids[10].value(), cached().back());
    factory->calls.clear();
    pick({0});
    query();
    // Element 0 has to be made again. It enters at the back and pushes out element 1, which leaves
    // element 2 at the front.
    EXPECT_EQ(std::vector<uint32_t>{ids[0].value()}, factory->calls);
    EXPECT_EQ(ids[2].value(), cached().front());
}

TEST_F(SnapFixture, ChangedElementsLeaveTheCache)
{
    pick({0, 1, 2});
    query();
    ASSERT_EQ(3u, cached().size());
    factory->calls.clear();

    // A modified element and an erased one both leave the cache as soon as the database changes,
    // with no query in between.
    touchDoor(document->getDatabase(), ids[1], 2.5);
    eraseElements(document->getDatabase(), {ids[2]});
    EXPECT_EQ(std::vector<uint32_t>{ids[0].value()}, cached());

    addDoor(document->getDatabase());  // additions leave the cache alone
    EXPECT_EQ(1u, cached().size());

    pick({0, 1});
    query();
    // Element 0 is still cached, so the factory hears of element 1 alone.
    EXPECT_EQ(std::vector<uint32_t>{ids[1].value()}, factory->calls) << "only the changed one is made again";
}

TEST_F(SnapFixture, ResultChangesAreToldOnce)
{
    auto result = std::make_shared<FakeSnapResult>();
    factory->hits[ids[0].value()] = result;
    pick({0});
    EXPECT_EQ(result, query());
    // The second query finds the same result object, so it is not a change and is not reported
    // again.
    EXPECT_EQ(result, query());
    ASSERT_EQ(1u, recorder.results.size());
    EXPECT_EQ(result, recorder.results[0].first);
    EXPECT_EQ(nullptr, recorder.results[0].second);

    pick({});
    // With nothing picked the result falls back to null, and that counts as a change: null is new,
    // the former result is old.
    EXPECT_EQ(nullptr, query());
    ASSERT_EQ(2u, recorder.results.size());
    EXPECT_EQ(nullptr, recorder.results[1].first);
    EXPECT_EQ(result, recorder.results[1].second);

    snap->reset();
    snap->clearSnapResult();
    EXPECT_EQ(2u, recorder.results.size()) << "an empty result stays empty silently";

    pick({0});
    query();
    snap->clearSnapResult();
    // Two more than before: the query set the result and the clearing took it away again.
    EXPECT_EQ(4u, recorder.results.size());
}

TEST_F(SnapFixture, GlobalSnapObjectQueueing)
{
    auto origin = std::make_shared<FakeSnapObject>();
    auto other = std::make_shared<FakeSnapObject>();
    // False means nothing was queued: for null, for an object already waiting, and for removing
    // one that is not registered yet.
    EXPECT_FALSE(snap->addSnapObject(nullptr));
    EXPECT_TRUE(snap->addSnapObject(origin));
    EXPECT_FALSE(snap->addSnapObject(origin));
    EXPECT_FALSE(snap->removeSnapObject(origin)) << "not registered yet";
    snap->applyPendingChanges();
    ASSERT_EQ(1u, recorder.objectChanges.size());
    // The refused repeat left no trace: one object added, none removed, one in total.
    EXPECT_EQ((std::array<std::size_t, 3>{1, 0, 1}), recorder.objectChanges[0]);

    snap->applyPendingChanges();
    EXPECT_EQ(1u, recorder.objectChanges.size()) << "nothing pending";

    EXPECT_TRUE(snap->removeSnapObject(origin));
    snap->applyPendingChanges();
    ASSERT_EQ(2u, recorder.objectChanges.size());
    EXPECT_EQ((std::array<std::size_t, 3>{0, 1, 0}), recorder.objectChanges[1]);

    snap->addSnapObject(origin);
    snap->addSnapObject(other);
    snap->applyPendingChanges();
    // Also takes effect only when applied; both objects are gone after the next line.
    snap->removeAllSnapObjects();
    snap->applyPendingChanges();
    EXPECT_TRUE(snap->getSnapObjects().empty());

    // Global objects survive document switches; pending changes do not.
    snap->addSnapObject(origin);
    snap->applyPendingChanges();
    snap->addSnapObject(other);
    app.docManager->setCurrentDocument(nullptr);
    snap->applyPendingChanges();
    // The document change threw away the queued addition of other, so the later apply has nothing
    // to do and only origin remains.
    EXPECT_EQ(1u, snap->getSnapObjects().size());
}

TEST_F(SnapFixture, DocumentSwitchEmptiesTheCache)
{
    // Neither the miss on the first element nor the hit on the second keeps it out of the cache,
    // so two entries are expected.
    pick({0, 1});
    auto result = std::make_shared<FakeSnapResult>();
    factory->hits[ids[1].value()] = result;
    query();
    ASSERT_EQ(2u, cached().size());
    // Forgets the change from the query above; the single entry counted below is then the loss of
    // the result.
    recorder.results.clear();

    app.docManager->setCurrentDocument(nullptr);
    EXPECT_TRUE(cached().empty());
    EXPECT_EQ(nullptr, snap->getSnapResult());
    EXPECT_EQ(1u, recorder.results.size());

    // Listening to the current document's database only while it is current.
    auto listens = [&]() {
        const xjdb::DatabaseImpl* impl = xjdb::DatabaseImpl::of(document->getDatabase());
        for (std::size_t i = 0; i < impl->getReactorCount(); ++i) {
            // Compares with the reactor base of snap, because with several base classes its
            // address can differ from that of the whole object.
            if (impl->getReactor(i) == static_cast<xjdb::DatabaseReactor*>(snap))
                return true;
        }
        return false;
    };
    EXPECT_FALSE(listens());
    app.docManager->setCurrentDocument(document);
    // Making the document current again also registers the snap system with its database again.
    EXPECT_TRUE(listens());
}
