/*
 * Ties the life cycle of documents to the linked framework. initialize gets the framework going
 * and puts this object on the managers' reactor lists, after which the document callbacks build,
 * attach, detach and destroy a view and scene pair for a document. The scene and view listen to
 * the database from creation to destruction, while the application itself is hooked up on
 * activation and unhooked on deactivation. executeCommand is a separate path that also feeds the
 * list of recent commands.
 */
#include "shell/ApplicationBase.h"

#include "platform/LibraryEntry.h"

#include <xjap/CmdManager.h>
#include <xjap/CmdStack.h>
#include <xjap/Command.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/EnvManager.h>
#include <xjap/GizmoManager.h>
#include <xjap/Scene.h>
#include <xjap/SceneManager.h>
#include <xjap/SelManager.h>
#include <xjap/SnapSystem.h>
#include <xjap/View.h>
#include <xjap/ViewManager.h>
#include <xjdb/Database.h>
#include <xjdb/ErrorCodes.h>

namespace xjap {

namespace {

constexpr size_t kMaxRecentCommands = 30;
constexpr int kRepeatableFlag = 16;

using InitializeFunction = bool (*)(ApplicationIF*);

// The framework is linked, so its library is already loaded; its entry is
// found by its plain exported name.
InitializeFunction findFrameworkEntry()
{
    return reinterpret_cast<InitializeFunction>(findLibraryEntry(frameworkLibraryName(), "xjapInitialize"));
}

}  // namespace

ApplicationBase::ApplicationBase() = default;

ApplicationBase::~ApplicationBase() = default;

bool ApplicationBase::initialize()
{
    InitializeFunction entry = findFrameworkEntry();
    if (!entry || !entry(this))
        return false;
    // The manager pointers are used without a null check, so the reactors can be added only once
    // the entry has returned true.
    docManager->addReactor(this);
    cmdManager->addReactor(this);
    envManager->addReactor(this);
    registerCommands();
    return true;
}

xj::ErrorStatus ApplicationBase::executeCommand(const std::string& name)
{
    // A missing command stack is reported like an unknown name.
    Command* command = cmdStack ? cmdStack->findCommand(name) : nullptr;
    if (!command)
        return xjdb::kCommandNotFound;
    const xj::ErrorStatus status = cmdManager->runCommand(command);
    if (status != 0)
        return status;
    if ((command->getFlags() & kRepeatableFlag) == 0)
        return 0;
    // Only a repeat of the newest name is dropped: running A, A, B, A leaves A, B, A.
    if (!recentCommands.empty() && recentCommands.back() == name)
        return 0;
    // The oldest name makes room, so a 31st entry pushes out the first and the list stays at 30.
    if (recentCommands.size() >= kMaxRecentCommands)
        recentCommands.pop_front();
    recentCommands.push_back(name);
    return 0;
}

void ApplicationBase::onDocumentCreated(Document* document)
{
    if (!document || !viewManager || !sceneManager)
        return;
    View* view = viewManager->createView(document);
    Scene* scene = sceneManager->createScene(document);
    if (view)
        view->setScene(scene);
    xjdb::Database* database = document->getDatabase();
    if (!database)
        return;
    if (scene)
        database->addReactor(scene);
    if (view)
        database->addReactor(view);
}

void ApplicationBase::onDocumentToBeDestroyed(Document* document)
{
    if (!document || !viewManager || !sceneManager)
        return;
    View* view = viewManager->getView(document);
    Scene* scene = sceneManager->getScene(document);
    // The reactors come off before the scene and view are destroyed, or the database would go on
    // notifying dead objects.
    if (xjdb::Database* database = document->getDatabase()) {
        if (view)
            database->removeReactor(view);
        if (scene)
            database->removeReactor(scene);
    }
    sceneManager->destroyScene(document);
    viewManager->destroyView(document);
}

void ApplicationBase::onDocumentToBeDeactivated(Document* document)
{
    if (!document || !viewManager || !sceneManager)
        return;
    View* view = viewManager->getView(document);
    Scene* scene = sceneManager->getScene(document);
    if (scene) {
        selManager->removeReactor(scene);
        gizmoManager->removeReactor(scene);
        snapSystem->removeReactor(scene);
        envManager->removeReactor(scene);
    }
    if (xjdb::Database* database = document->getDatabase())
        database->removeReactor(this);
    // The view is passed on unchecked, here and in onDocumentActivated, so an override has to cope
    // with null.
    onViewDeactivated(view);
}

void ApplicationBase::onDocumentActivated(Document* document)
{
    if (!document || !viewManager || !sceneManager)
        return;
    View* view = viewManager->getView(document);
    Scene* scene = sceneManager->getScene(document);
    if (view)
        view->attachScene();
    if (scene) {
        selManager->addReactor(scene);
        gizmoManager->addReactor(scene);
        snapSystem->addReactor(scene);
        envManager->addReactor(scene);
    }
    if (xjdb::Database* database = document->getDatabase())
        database->addReactor(this);
    onViewActivated(view);
}

}  // namespace xjap
