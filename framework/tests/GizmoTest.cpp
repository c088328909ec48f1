/*
 * Checks how the gizmo manager registers, activates and releases gizmos. Additions and removals
 * are queued and take effect together in applyPendingChanges, with one change notification, while
 * activation acts at once but only on registered gizmos. The gizmos and a recording reactor share
 * one log, so the place of setActivePart between the notifications is checked too. Other tests
 * cover the ownership of gizmos and of the factory, and the clearing that follows a document's
 * deactivation.
 */
#include "TestSupport.h"

#include <xjap/DocManager.h>
#include <xjap/Gizmo.h>
#include <xjap/GizmoFactoryIF.h>
#include <xjap/GizmoManager.h>
#include <xjap/GizmoManagerReactor.h>

using namespace xjap;
using namespace xjaptest;

namespace {

using Events = std::vector<std::string>;

// Type and element id are the same for every instance; the tests tell gizmos apart by name alone.
class TestGizmo : public Gizmo {
public:
    TestGizmo(std::string name, EventLog& log) : name(std::move(name)), _log(log) {}
    int getType() const override { return 1; }
    xjdb::ElementId getElementId() const override { return xjdb::ElementId(1001); }
    void update() override {}
    void setActivePart(uint32_t part) override
    {
        // kNoActivePart is written as "-1" instead of its unsigned value, which keeps a
        // deactivation easy to spot in the expected lists.
        _log.add(name + ".setActivePart " + (part == kNoActivePart ? std::string("-1") : std::to_string(part)));
        // The base class keeps the part that getActivePart reports, so the override has to pass it
        // on.
        Gizmo::setActivePart(part);
    }
    std::string name;

private:
    EventLog& _log;
};

// The cast is unchecked and null is not handled, so this is only for TestGizmo objects. The null
// that one case hands to setGizmos is left out by the manager and does not get here.
std::string nameOf(const std::shared_ptr<Gizmo>& g) { return static_cast<TestGizmo*>(g.get())->name; }

// Joins the names in sorted order, since the text would otherwise depend on the set's own
// iteration order. A set holding c and a gives "a,c", and an empty set gives an empty string.
std::string names(const GizmoSet& set)
{
    std::vector<std::string> all;
    for (const auto& g : set)
        all.push_back(nameOf(g));
    std::sort(all.begin(), all.end());
    std::string joined;
    for (const auto& n : all)
        joined += (joined.empty() ? "" : ",") + n;
    return joined;
}

class GizmoRecorder : public GizmoManagerReactor {
public:
    explicit GizmoRecorder(EventLog& log) : _log(log) {}
    void onGizmosChanged(const GizmoSet& a, const GizmoSet& r, const GizmoSet& all) override
    {
        // Lists what was added, what was removed and what is registered afterwards: "changed +d -a
        // =b,c,d" means that d came, a went, and b, c and d remain.
        _log.add("changed +" + names(a) + " -" + names(r) + " =" + names(all));
    }
    void onGizmoToBeDeactivated(std::shared_ptr<Gizmo> g) override { _log.add("toBeDeactivated " + nameOf(g)); }
    void onGizmoToBeActivated(std::shared_ptr<Gizmo> g, uint32_t part) override
    {
        _log.add("toBeActivated " + nameOf(g) + " " + std::to_string(part));
    }
    void onGizmoActivated(std::shared_ptr<Gizmo> g) override { _log.add("activated " + nameOf(g)); }

private:
    EventLog& _log;
};

// Counts destructions in a variable of the test, which has to outlive the factory. That count is
// how the ownership test sees when the manager lets go.
class CountingFactory : public GizmoFactoryIF {
public:
    explicit CountingFactory(int& destroyed) : _destroyed(destroyed) {}
    ~CountingFactory() override { ++_destroyed; }
    std::list<std::shared_ptr<Gizmo>> createGizmos(const xjdb::Element*) override { return {}; }

private:
    int& _destroyed;
};

class GizmoFixture : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        gm = app.gizmoManager;
        ASSERT_EQ(0, gm->addReactor(&recorder));
        a = std::make_shared<TestGizmo>("a", log);
        b = std::make_shared<TestGizmo>("b", log);
        c = std::make_shared<TestGizmo>("c", log);
    }
    void TearDown() override
    {
        gm->removeReactor(&recorder);
        FrameworkTest::TearDown();
    }
    // Registers the gizmos and clears the log, so that a test starts from a known set without the
    // entries of its own preparation.
    void registerNow(std::initializer_list<std::shared_ptr<Gizmo>> gizmos)
    {
        for (const auto& g : gizmos)
            gm->addGizmo(g);
        gm->applyPendingChanges();
        log.clear();
    }

    GizmoManager* gm = nullptr;
    EventLog log;
    GizmoRecorder recorder{log};
    // The fixture owns these as well, so they survive being removed from the manager.
    std::shared_ptr<Gizmo> a, b, c;
};

}  // namespace

TEST_F(GizmoFixture, ActivationNotifications)
{
    registerNow({a, b});
    struct Step {
        const char* label;
        std::shared_ptr<Gizmo> gizmo;
        uint32_t part;
        bool result;
        Events events;
    };
    // The steps build on each other through the active gizmo. Changing the part of the active one
    // counts as a full deactivation and activation: going from 2 to 3 passes through -1. The
    // refused c leaves b active, which is why the next step deactivates b. With an empty pointer
    // the part, here 5, plays no role.
    const Step steps[] = {
        {"activate", a, 2, true, {"toBeActivated a 2", "a.setActivePart 2", "activated a"}},
        {"same gizmo, same part", a, 2, true, {}},
        {"same gizmo, other part",
         a,
         3,
         true,
         {"toBeDeactivated a", "a.setActivePart -1", "toBeActivated a 3", "a.setActivePart 3", "activated a"}},
        {"another gizmo",
         b,
         0,
         true,
         {"toBeDeactivated a", "a.setActivePart -1", "toBeActivated b 0", "b.setActivePart 0", "activated b"}},
        {"not registered", c, 0, false, {}},
        {"empty pointer deactivates", nullptr, 5, true, {"toBeDeactivated b", "b.setActivePart -1"}},
        {"nothing active", nullptr, 0, true, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        log.clear();
        EXPECT_EQ(step.result, gm->activateGizmo(step.gizmo, step.part));
        EXPECT_EQ(step.events, log.events);
    }
    EXPECT_EQ(nullptr, gm->getActiveGizmo());
    EXPECT_EQ(Gizmo::kNoActivePart, a->getActivePart());
}

TEST_F(GizmoFixture, OnlyRegisteredGizmosActivate)
{
    gm->addGizmo(a);  // queued, not registered
    EXPECT_FALSE(gm->activateGizmo(a, 0));
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(nullptr, gm->getActiveGizmo());
}

TEST_F(GizmoFixture, QueueingAndApply)
{
    EXPECT_FALSE(gm->addGizmo(nullptr));
    EXPECT_TRUE(gm->addGizmo(a));
    EXPECT_FALSE(gm->addGizmo(a)) << "already pending";
    EXPECT_FALSE(gm->removeGizmo(b)) << "not registered";
    EXPECT_FALSE(gm->removeGizmo(nullptr));
    EXPECT_TRUE(log.events.empty());
    gm->applyPendingChanges();
    EXPECT_EQ(Events{"changed +a - =a"}, log.events);
    EXPECT_FALSE(gm->addGizmo(a)) << "already registered";

    log.clear();
    gm->applyPendingChanges();
    EXPECT_TRUE(log.events.empty()) << "nothing pending";

    // This addition would be accepted, but discarding empties the queue, so the apply after it
    // finds nothing to do.
    gm->addGizmo(b);
    gm->discardPendingChanges();
    gm->applyPendingChanges();
    EXPECT_TRUE(log.events.empty());
}

TEST_F(GizmoFixture, BulkQueueing)
{
    auto d = std::make_shared<TestGizmo>("d", log);
    struct Case {
        const char* label;
        std::function<void()> queue;
        std::string change;  // empty: nobody told
    };
    // Every case starts with a, b and c registered and states the net change. Setting the list b,
    // c, d and null adds d, removes a, leaves b and c alone and skips the null. Adding d and then
    // setting only a shows that an earlier request is dropped, since d never appears.
    const Case cases[] = {
        {"removeAll", [&] { gm->removeAllGizmos(); }, "changed + -a,b,c ="},
        {"removeAll drops pending additions", [&] { gm->addGizmo(d); gm->removeAllGizmos(); }, "changed + -a,b,c ="},
        {"setOnly of a registered one", [&] { gm->setOnlyGizmo(b); }, "changed + -a,c =b"},
        {"setOnly of a new one", [&] { gm->setOnlyGizmo(d); }, "changed +d -a,b,c =d"},
        {"setOnly of nothing", [&] { gm->setOnlyGizmo(nullptr); }, ""},
        {"setGizmos queues the difference",
         [&] { gm->setGizmos({b, c, d, nullptr}); }, "changed +d -a =b,c,d"},
        {"setGizmos with the registered set", [&] { gm->setGizmos({a, b, c}); }, ""},
        {"setGizmos replaces what was pending", [&] { gm->addGizmo(d); gm->setGizmos({a}); }, "changed + -b,c =a"},
    };
    // Named c0 because c is already the fixture's third gizmo, which the cases use.
    for (const Case& c0 : cases) {
        SCOPED_TRACE(c0.label);
        // Brings back the starting set whatever the case before left registered. This may send a
        // notification of its own, so the log is cleared afterwards.
        gm->discardPendingChanges();
        gm->setGizmos({a, b, c});
        gm->applyPendingChanges();
        log.clear();
        c0.queue();
        gm->applyPendingChanges();
        // An empty text has to become an empty list, because a list holding one empty string would
        // not equal an empty log.
        EXPECT_EQ(c0.change.empty() ? Events{} : Events{c0.change}, log.events);
    }
}

TEST_F(GizmoFixture, RemovingTheActiveGizmoDeactivatesItFirst)
{
    registerNow({a, b});
    ASSERT_TRUE(gm->activateGizmo(a, 1));
    log.clear();
    gm->removeGizmo(a);
    gm->applyPendingChanges();
    // The active part is reset before the change is announced, so reactors hear of the
    // deactivation before the removal.
    EXPECT_EQ((Events{"toBeDeactivated a", "a.setActivePart -1", "changed + -a =b"}), log.events);
    EXPECT_EQ(nullptr, gm->getActiveGizmo());
}

TEST_F(GizmoFixture, SharedOwnership)
{
    std::weak_ptr<Gizmo> watch = a;
    registerNow({a});
    // The list passed to registerNow is already gone, so after this reset only the manager still
    // owns the gizmo. The watch expires only if the manager keeps no reference in its queues
    // either.
    a.reset();
    EXPECT_FALSE(watch.expired());
    gm->removeAllGizmos();
    gm->applyPendingChanges();
    EXPECT_TRUE(watch.expired());
}

TEST_F(GizmoFixture, DocumentDeactivationRemovesEverything)
{
    Document* document = openCurrentDocument();
    registerNow({a, b});
    ASSERT_TRUE(gm->activateGizmo(b, 4));
    log.clear();
    // The test does not call applyPendingChanges here: the deactivation itself carries out the
    // removal, after deactivating b.
    app.docManager->setCurrentDocument(nullptr);
    EXPECT_EQ((Events{"toBeDeactivated b", "b.setActivePart -1", "changed + -a,b ="}), log.events);
    EXPECT_TRUE(gm->getGizmos().empty());

    app.docManager->setCurrentDocument(document);
    log.clear();
    app.docManager->setCurrentDocument(nullptr);
    EXPECT_TRUE(log.events.empty()) << "nothing shown, nothing told";
}

TEST_F(GizmoFixture, FactoryOwnership)
{
    int destroyed = 0;
    EXPECT_EQ(nullptr, gm->getGizmoFactory());
    auto first = std::make_unique<CountingFactory>(destroyed);
    // Kept for comparing addresses once ownership has moved to the manager.
    GizmoFactoryIF* raw = first.get();
    gm->setGizmoFactory(std::move(first));
    EXPECT_EQ(raw, gm->getGizmoFactory());

    // Wraps a pointer the manager already owns in a second unique_ptr. This works only because the
    // manager recognises its own factory and keeps it; destroying it as the old one would make the
    // count 1.
    gm->setGizmoFactory(std::unique_ptr<GizmoFactoryIF>(raw));  // the held one again
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(raw, gm->getGizmoFactory());

    // The new factory exists before the old one is destroyed, so the two cannot have the same
    // address and the comparison with raw is meaningful.
    gm->setGizmoFactory(std::make_unique<CountingFactory>(destroyed));
    EXPECT_EQ(1, destroyed);
    EXPECT_NE(raw, gm->getGizmoFactory());

    xjapTerminate();
    EXPECT_EQ(2, destroyed) << "the manager destroys the factory it holds";
    // Starts the framework again because TearDown still removes the recorder through gm. The
    // managers are new after this, so gm has to be fetched again and the recorder registered
    // again.
    ASSERT_TRUE(xjapInitialize(&app));
    gm = app.gizmoManager;
    gm->addReactor(&recorder);
}
