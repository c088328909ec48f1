// A whole start-up, a little work in every manager, and a shut-down, for
// running under a leak checker. Exits non-zero when a step misbehaves.

#include <xjap/ApplicationIF.h>
#include <xjap/Clipboard.h>
#include <xjap/CmdExecutor.h>
#include <xjap/CmdManager.h>
#include <xjap/CmdStack.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/EnvManager.h>
#include <xjap/Environment.h>
#include <xjap/Framework.h>
#include <xjap/Gizmo.h>
#include <xjap/GizmoFactoryIF.h>
#include <xjap/GizmoManager.h>
#include <xjap/Scene.h>
#include <xjap/SceneManager.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SnapContext.h>
#include <xjap/SnapObject.h>
#include <xjap/SnapObjectFactoryIF.h>
#include <xjap/SnapSystem.h>
#include <xjap/View.h>
#include <xjap/ViewManager.h>
#include <xjdb/Database.h>
#include <xjdb/Door.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <cstdio>

// The two commands live outside the anonymous namespace: their class
// description functions are exported to the registry, not all called here.
namespace xjaplifecycle {

// Does not exit by itself, so it is still the current executor after runCommand has returned. It
// is registered as "Select" below.
class Probe : public xjap::CmdExecutor {
public:
    XJRX_DECLARE_CLASS(Probe);
    bool isAutoExit() override { return false; }
};
XJRX_DEFINE_CLASS(Probe, xjap::CmdExecutor, "xjaplifecycle::Probe")

class OneShot : public xjap::CmdExecutor {
public:
    // Leaves isAutoExit to the base class, unlike Probe. Both "NewFile" and "Undo" are registered
    // with this class.
    XJRX_DECLARE_CLASS(OneShot);
};
XJRX_DEFINE_CLASS(OneShot, xjap::CmdExecutor, "xjaplifecycle::OneShot")

}  // namespace xjaplifecycle

using xjaplifecycle::OneShot;
using xjaplifecycle::Probe;

namespace {

// Failed checks are counted instead of ending the program, so the shut-down at the end still runs
// and the leak checker sees a complete cycle.
int failures = 0;

// Being a function and not a macro, it evaluates its argument in every build, so calls that do the
// real work can be placed inside it.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "lifecycle: %s\n", what);
        ++failures;
    }
}

class PlainScene : public xjap::Scene {
    void onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&, const std::set<xjdb::ElementId>&,
                           const std::set<xjdb::ElementId>&, const xjdb::DatabaseChangedDetails&) override
    {
    }
};

class PlainView : public xjap::View {
    void onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&, const std::set<xjdb::ElementId>&,
                           const std::set<xjdb::ElementId>&, const xjdb::DatabaseChangedDetails&) override
    {
    }
    void setScene(xjap::Scene*) override {}
    void attachScene() override {}
    // Ignores the position and returns what main has stored in picked, which lets main decide
    // which element lies under the cursor.
    std::list<xjdb::ElementId> pickElementIds(double, double) override { return picked; }
    std::shared_ptr<xjap::SnapResult> snapPoint(double, double, const xjap::SnapObjectSet&) override { return nullptr; }
    std::shared_ptr<xjap::SnapResult> snapPoint(double, double,
                                                const std::list<std::shared_ptr<xjap::SnapObject>>&) override
    {
        return nullptr;
    }

public:
    std::list<xjdb::ElementId> picked;
};

// Returns one new object whatever the element is, so that snapping has something to create and
// release.
class PointFactory : public xjap::SnapObjectFactoryIF {
    std::list<std::shared_ptr<xjap::SnapObject>> createSnapObjects(const xjdb::Element*) override
    {
        return {std::make_shared<xjap::SnapObject>()};
    }
};

class Handle : public xjap::Gizmo {
    int getType() const override { return 0; }
    xjdb::ElementId getElementId() const override { return xjdb::ElementId(); }
    void update() override {}
};

class HandleFactory : public xjap::GizmoFactoryIF {
    std::list<std::shared_ptr<xjap::Gizmo>> createGizmos(const xjdb::Element*) override
    {
        return {std::make_shared<Handle>()};
    }
};

class Sketching : public xjap::Environment {
public:
    Sketching() : Environment("sketching") {}
    int onEnter() override { return 0; }
    int onExit(bool) override { return 0; }
};

// Wires scene and view as the program's application does.
class Application : public xjap::ApplicationIF {
public:
    // The raw pointer is handed to the scene manager, which is told to destroy the scene in
    // onDocumentToBeDestroyed. The view goes the same way through the view manager.
    xjap::Scene* createScene(xjap::Document*) override { return new PlainScene(); }
    xjap::View* createView(xjap::Document*) override { return new PlainView(); }
    void onDocumentCreated(xjap::Document* document) override
    {
        // Both objects are made through their managers, so that they can be looked up by document
        // later. They are then registered with the database and follow its changes.
        xjap::View* view = viewManager->createView(document);
        xjap::Scene* scene = sceneManager->createScene(document);
        view->setScene(scene);
        document->getDatabase()->addReactor(scene);
        document->getDatabase()->addReactor(view);
    }
    void onDocumentToBeDestroyed(xjap::Document* document) override
    {
        // Unregistering has to come before the destruction: the lookups need the view and scene to
        // be still there, and the database would otherwise keep pointers to deleted reactors.
        document->getDatabase()->removeReactor(viewManager->getView(document));
        document->getDatabase()->removeReactor(sceneManager->getScene(document));
        sceneManager->destroyScene(document);
        viewManager->destroyView(document);
    }
    // Goes back to Select whenever a command has ended, which is why main finds an executor
    // running after "NewFile". The command started here must not end by itself, or each end would
    // start it again without limit.
    void onCommandEnded(const xjap::Command*) override { cmdManager->runCommand("Select"); }
    void onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&, const std::set<xjdb::ElementId>&,
                           const std::set<xjdb::ElementId>&, const xjdb::DatabaseChangedDetails&) override
    {
    }
};

xjdb::ElementId addDoor(xjdb::Database* database)
{
    xjdb::TransactionManager* transactions = database->getTransactionManager();
    xjdb::Transaction* leaf = transactions->startTransaction();
    xjdb::Door* door = nullptr;
    check(xjdb::Door::create(database, door) == 0, "door created");
    // Without a transaction or a door nothing is added, but the transaction is still ended, and a
    // failed creation returns a default id.
    if (leaf && door)
        leaf->addElement(door);
    transactions->endTransaction();
    return door ? door->getId() : xjdb::ElementId();
}

}  // namespace

int main()
{
    Application app;
    check(xjapInitialize(&app), "start-up");
    // Registered before the first document exists, because the view and scene are made in
    // onDocumentCreated. A document created earlier would have neither.
    app.docManager->addReactor(&app);
    app.cmdManager->addReactor(&app);
    app.envManager->addReactor(&app);
    app.snapSystem->snapObjectFactory = std::make_shared<PointFactory>();
    app.snapSystem->addSnapObject(std::make_shared<xjap::SnapObject>());
    app.snapSystem->applyPendingChanges();
    app.gizmoManager->setGizmoFactory(std::make_unique<HandleFactory>());
    // Has to be registered before any command ends, since onCommandEnded runs "Select" by name.
    check(app.cmdStack->addCommand("Select", 0, Probe::desc()) == 0, "Select registered");
    check(app.cmdStack->addCommand("NewFile", 0, OneShot::desc()) == 0, "NewFile registered");
    check(app.cmdStack->addCommand("Undo", 1, OneShot::desc()) == 0, "Undo registered");

    xjap::Document* document = app.docManager->newDocument(L"first.orvt");
    app.docManager->setCurrentDocument(document);
    check(app.cmdManager->runCommand("NewFile") == 0, "NewFile ran");
    check(app.cmdManager->getCurrentExecutor() != nullptr, "Select running");
    // Runs while Select is still the current executor, so this also covers starting one command on
    // top of another.
    check(app.cmdManager->runCommand("Undo") == 0, "Undo ran");

    xjdb::Database* database = document->getDatabase();
    const xjdb::ElementId door = addDoor(database);
    app.selManager->select(xjap::Selection(door));
    app.selManager->applyPendingChanges();
    for (const auto& gizmo : app.gizmoManager->getGizmoFactory()->createGizmos(database->getElement(door)))
        app.gizmoManager->addGizmo(gizmo);
    app.gizmoManager->applyPendingChanges();
    // Activation accepts only registered gizmos, so the changes are applied first. Dereferencing
    // begin() relies on the set not being empty, which holds because the factory returns one
    // Handle.
    app.gizmoManager->activateGizmo(*app.gizmoManager->getGizmos().begin(), 0);

    // The cast is correct because createView makes nothing but PlainView objects. Reporting the
    // door as picked gives the snap call below an element to work on.
    static_cast<PlainView*>(app.viewManager->getView(document))->picked = {door};
    app.snapSystem->snap(1, 1, std::make_shared<xjap::SnapContext>());
    // Stays on the stack until the switch to the second document, where deactivating the first one
    // pops it.
    app.envManager->pushEnvironment(std::make_shared<Sketching>());

    std::list<xjdb::Element*> pasted;
    // getElement gives a pointer to const while copy takes non-const pointers, hence the cast. One
    // element goes in, so the paste has to give back exactly one.
    check(app.clipboard->copy({const_cast<xjdb::Element*>(database->getElement(door))}, ""), "copied");
    check(app.clipboard->paste(database, pasted) && pasted.size() == 1, "pasted");

    // A second document replaces the first, as opening a file does.
    xjap::Document* second = app.docManager->newDocument(L"second.orvt");
    // The second document is made current first, so closing the first one does not have to
    // deactivate it or look for a successor.
    app.docManager->setCurrentDocument(second);
    app.docManager->closeDocument(document);
    check(app.docManager->openDocument(L"/nonexistent-xjap-dir/x.orvt") == nullptr, "missing file refused");

    // Shut-down with a document, a running command and a held copy still there.
    check(xjapTerminate(), "shut-down");
    // Reduced to 0 or 1 because an exit status keeps only the low eight bits: returned directly,
    // 256 failures would read as success.
    return failures == 0 ? 0 : 1;
}
