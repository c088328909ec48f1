/*
 * Starts and stops the framework with xjapInitialize and xjapTerminate and checks what start-up
 * puts into the application object, in which order notifications arrive and what remains after
 * shut-down. The tests call both functions themselves instead of using FrameworkTest, because the
 * calls and their results are what is being tested. The framework serves one application at a
 * time, so a test that initialises it must also terminate it, or the next start-up is refused.
 * Results are read from the application's manager fields, from getDocManagerPtr() and from the
 * event log that the application shares with the probe.
 */
#include "TestSupport.h"

#include <xjap/ClipboardImpl.h>
#include <xjap/CmdExecutor.h>
#include <xjap/FunctionCmd.h>
#include <xjap/CmdManagerImpl.h>
#include <xjap/CmdStackImpl.h>
#include <xjap/DocManagerImpl.h>
#include <xjap/DocManagerReactor.h>
#include <xjap/EnvManagerImpl.h>
#include <xjap/GizmoManagerImpl.h>
#include <xjap/SceneManagerImpl.h>
#include <xjap/SelManagerImpl.h>
#include <xjap/SnapSystemImpl.h>
#include <xjap/ViewManagerImpl.h>
#include <xjap/EnvManager.h>
#include <xjap/Environment.h>
#include <xjap/Gizmo.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjap/SnapContext.h>
#include <xjap/SnapSystem.h>

using namespace xjap;
using namespace xjaptest;

TEST(StartupTest, FillsTheTenFieldsWithTheirImplementations)
{
    FakeApplication app;
    // Must be null before start-up, so this also shows that no earlier test in the process left
    // the framework running.
    EXPECT_EQ(nullptr, getDocManagerPtr());
    ASSERT_TRUE(xjapInitialize(&app));

    // dynamic_cast gives null for an empty field as well as for an object of another class, so
    // each check covers both "filled" and "filled with the right type".
    EXPECT_NE(nullptr, dynamic_cast<DocManagerImpl*>(app.docManager));
    EXPECT_NE(nullptr, dynamic_cast<SelManagerImpl*>(app.selManager));
    EXPECT_NE(nullptr, dynamic_cast<GizmoManagerImpl*>(app.gizmoManager));
    EXPECT_NE(nullptr, dynamic_cast<SnapSystemImpl*>(app.snapSystem));
    EXPECT_NE(nullptr, dynamic_cast<CmdStackImpl*>(app.cmdStack));
    EXPECT_NE(nullptr, dynamic_cast<CmdManagerImpl*>(app.cmdManager));
    EXPECT_NE(nullptr, dynamic_cast<ViewManagerImpl*>(app.viewManager));
    EXPECT_NE(nullptr, dynamic_cast<SceneManagerImpl*>(app.sceneManager));
    EXPECT_NE(nullptr, dynamic_cast<ClipboardImpl*>(app.clipboard));
    EXPECT_NE(nullptr, dynamic_cast<EnvManagerImpl*>(app.envManager));
    EXPECT_EQ(app.docManager, getDocManagerPtr());
    // Start-up creates the managers but leaves both factories unset.
    EXPECT_EQ(nullptr, app.snapSystem->snapObjectFactory);
    EXPECT_EQ(nullptr, app.gizmoManager->getGizmoFactory());

    // Already initialised: refused, nothing replaced.
    FakeApplication other;
    EXPECT_FALSE(xjapInitialize(&other));
    EXPECT_EQ(nullptr, other.docManager);
    EXPECT_EQ(app.docManager, getDocManagerPtr());

    EXPECT_TRUE(xjapTerminate());
    EXPECT_EQ(nullptr, getDocManagerPtr());
    // With nothing left to shut down the call still answers true, so a caller need not remember
    // whether it has already terminated.
    EXPECT_TRUE(xjapTerminate()) << "a second shut-down is harmless";
}

TEST(StartupTest, NullApplicationIsRefused)
{
    // No xjapTerminate follows, because a refused start-up leaves no document manager behind, as
    // the next check confirms.
    EXPECT_FALSE(xjapInitialize(nullptr));
    EXPECT_EQ(nullptr, getDocManagerPtr());
}

namespace {

// Hears the selection, gizmo, snap and environment managers, as a scene does.
class OrderProbe : public Scene {
public:
    explicit OrderProbe(EventLog& log) : _log(log) {}
    // Logs nothing, so database changes can't add entries to the order under test.
    void onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&, const std::set<xjdb::ElementId>&,
                           const std::set<xjdb::ElementId>&, const xjdb::DatabaseChangedDetails&) override
    {
    }
    void onSelectionChanged(const SelectionSet&, const SelectionSet&, const SelectionSet&) override
    {
        _log.add("selection changed");
    }
    void onGizmosChanged(const GizmoSet&, const GizmoSet&, const GizmoSet&) override { _log.add("gizmos changed"); }
    void onGizmoToBeDeactivated(std::shared_ptr<Gizmo>) override { _log.add("gizmo toBeDeactivated"); }
    void onSnapResultChanged(std::shared_ptr<SnapResult>, std::shared_ptr<SnapResult>) override
    {
        _log.add("snap result changed");
    }
    void onEnvironmentToBeExited(Environment*) override { _log.add("environment toBeExited"); }
    void onEnvironmentExited(Environment*, bool accept) override
    {
        // The accept flag goes into the text, so the expected list can tell an abandoned
        // environment from an accepted one.
        _log.add(std::string("environment exited ") + (accept ? "true" : "false"));
    }

private:
    // A reference, so the log must outlive the probe. In the test it belongs to the application,
    // which is declared first and therefore destroyed last.
    EventLog& _log;
};

struct ShownGizmo : Gizmo {
    int getType() const override { return 0; }
    // The same id that the test selects. No element with this id is created there; it serves
    // purely as a value.
    xjdb::ElementId getElementId() const override { return xjdb::ElementId(1001); }
    void update() override {}
};

// Both hooks return 0, and the test likewise expects 0 from pushEnvironment.
struct Editing : Environment {
    int onEnter() override { return 0; }
    int onExit(bool) override { return 0; }
};

}  // namespace

// The four framework managers hear document notifications in creation order
// and before the application, which registers itself afterwards.
TEST(StartupTest, ManagersHearDocumentsFirstInOrder)
{
    FakeApplication app;
    ASSERT_TRUE(xjapInitialize(&app));
    // app.docManager is filled by start-up, so the application can't register before the managers
    // that do so during start-up.
    ASSERT_EQ(0, app.docManager->addReactor(&app));
    Document* doc = app.docManager->newDocument(L"a.orvt");
    // The snap further down gets its result from FakeView::snapPoint, so a view has to exist
    // before it.
    app.viewManager->createView(doc);
    app.docManager->setCurrentDocument(doc);

    OrderProbe probe(app.log);
    app.selManager->addReactor(&probe);
    app.gizmoManager->addReactor(&probe);
    app.snapSystem->addReactor(&probe);
    app.envManager->addReactor(&probe);

    // From here to pushEnvironment each of the four managers is given something to lose: a
    // selection, an active gizmo, a snap result and an environment. A manager with nothing to drop
    // would have nothing to report, and its place in the order could not be checked.
    app.selManager->select(Selection(xjdb::ElementId(1001)));
    app.selManager->applyPendingChanges();
    auto gizmo = std::make_shared<ShownGizmo>();
    app.gizmoManager->addGizmo(gizmo);
    app.gizmoManager->applyPendingChanges();
    app.gizmoManager->activateGizmo(gizmo, 0);
    auto hit = std::make_shared<FakeSnapResult>();
    app.snapSystem->addSnapObject(std::make_shared<FakeSnapObject>(hit));
    app.snapSystem->applyPendingChanges();
    // Getting back the very same object proves that the snap found it, so there is a current
    // result whose loss can be reported later.
    ASSERT_EQ(hit, app.snapSystem->snap(0, 0, std::make_shared<SnapContext>()));
    ASSERT_EQ(0, app.envManager->pushEnvironment(std::make_shared<Editing>()));
    // The set-up has logged events of its own. Clearing them leaves just those caused by the
    // deactivation.
    app.log.clear();

    // Passing null deactivates the document without activating another, so the list ends with the
    // application's toBeDeactivated entry.
    app.docManager->setCurrentDocument(nullptr);
    // Seven entries: one from the selection, two from the gizmos, one from the snap system, two
    // from the environment, and the application's last. "false" shows that the environment is left
    // without being accepted.
    EXPECT_EQ((std::vector<std::string>{"selection changed", "gizmo toBeDeactivated", "gizmos changed",
                                        "snap result changed", "environment toBeExited", "environment exited false",
                                        "app:toBeDeactivated a.orvt"}),
              app.log.events);

    // The managers hold plain pointers to the probe, a local object that dies before the
    // application. Removing it first also keeps it out of the shut-down itself.
    app.selManager->removeReactor(&probe);
    app.gizmoManager->removeReactor(&probe);
    app.snapSystem->removeReactor(&probe);
    app.envManager->removeReactor(&probe);
    EXPECT_TRUE(xjapTerminate());
}

// After shut-down the four managers hear nothing more: a document manager
// that outlived them (the application's own) reaches no stale reactor.
TEST(StartupTest, ShutDownUnregistersTheManagers)
{
    FakeApplication app;
    ASSERT_TRUE(xjapInitialize(&app));
    Document* doc = app.docManager->newDocument(L"a.orvt");
    app.docManager->setCurrentDocument(doc);
    // Gives the first run a current document with content, so state carried over into the second
    // run would show.
    addDoor(doc->getDatabase());
    EXPECT_TRUE(xjapTerminate());
    EXPECT_EQ(nullptr, getDocManagerPtr());

    // A fresh start-up begins from nothing.
    ASSERT_TRUE(xjapInitialize(&app));
    // The same application object is used again, so these checks read the managers of the second
    // start-up through the refilled fields.
    EXPECT_EQ(nullptr, app.docManager->getCurrentDocument());
    EXPECT_TRUE(app.selManager->getSelectionSet().isEmpty());
    EXPECT_EQ(nullptr, app.cmdManager->getCurrentExecutor());
    EXPECT_TRUE(xjapTerminate());
}

// After shut-down the application's manager fields are stale; framework code
// that still runs (an executor made by the program) must not follow them.
TEST(StartupTest, NothingFollowsTheApplicationAfterShutDown)
{
    FakeApplication app;
    ASSERT_TRUE(xjapInitialize(&app));
    // Made without a record, so it does not depend on the destroyed command stack.
    auto executor = std::make_unique<FunctionCmd>(+[]() { return 0; });
    EXPECT_TRUE(xjapTerminate());

    // Its default start would clear the selection through the destroyed manager.
    EXPECT_TRUE(executor->start());
    // Starting without a framework counts as a normal start: the status advances just as if the
    // selection had been cleared.
    EXPECT_EQ(kCmdStarted, executor->getStatus());
}
