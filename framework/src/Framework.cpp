#include <xjap/Framework.h>

#include <xjap/ApplicationIF.h>
#include <xjap/ClipboardImpl.h>
#include <xjap/CmdManagerImpl.h>
#include <xjap/CmdStackImpl.h>
#include <xjap/DocManagerImpl.h>
#include <xjap/EnvManagerImpl.h>
#include <xjap/GizmoManagerImpl.h>
#include <xjap/SceneManagerImpl.h>
#include <xjap/SelManagerImpl.h>
#include <xjap/SnapSystemImpl.h>
#include <xjap/ViewManagerImpl.h>

#include "Globals.h"

namespace xjap {

namespace {

// Process-wide state: the application object and the ten managers, in the
// order of creation.
ApplicationIF* gApplication = nullptr;
DocManagerImpl* gDocManager = nullptr;
SelManagerImpl* gSelManager = nullptr;
GizmoManagerImpl* gGizmoManager = nullptr;
SnapSystemImpl* gSnapSystem = nullptr;
CmdStackImpl* gCmdStack = nullptr;
CmdManagerImpl* gCmdManager = nullptr;
ViewManagerImpl* gViewManager = nullptr;
SceneManagerImpl* gSceneManager = nullptr;
ClipboardImpl* gClipboard = nullptr;
EnvManagerImpl* gEnvManager = nullptr;

template <class T>
void destroy(T*& manager)
{
    delete manager;
    manager = nullptr;
}

}  // namespace

ApplicationIF* detail::application() { return gApplication; }

DocManager* getDocManagerPtr() { return gDocManager; }

}  // namespace xjap

using namespace xjap;

bool xjapInitialize(ApplicationIF* app)
{
    // Without an application there is nowhere to put the managers; a second
    // call would leak the first set.
    if (!app || gDocManager)
        return false;

    gApplication = app;

    app->docManager = gDocManager = new DocManagerImpl();
    app->selManager = gSelManager = new SelManagerImpl();
    app->gizmoManager = gGizmoManager = new GizmoManagerImpl();
    app->snapSystem = gSnapSystem = new SnapSystemImpl();
    app->cmdStack = gCmdStack = new CmdStackImpl();
    app->cmdManager = gCmdManager = new CmdManagerImpl();
    app->viewManager = gViewManager = new ViewManagerImpl();
    app->sceneManager = gSceneManager = new SceneManagerImpl();
    app->clipboard = gClipboard = new ClipboardImpl();
    app->envManager = gEnvManager = new EnvManagerImpl();

    // Registered before the application registers itself, so these four
    // always hear document notifications first, in this order.
    gDocManager->addReactor(gSelManager);
    gDocManager->addReactor(gGizmoManager);
    gDocManager->addReactor(gSnapSystem);
    gDocManager->addReactor(gEnvManager);
    return true;
}

bool xjapTerminate()
{
    if (gDocManager) {
        gDocManager->removeReactor(gEnvManager);
        gDocManager->removeReactor(gSnapSystem);
        gDocManager->removeReactor(gGizmoManager);
        gDocManager->removeReactor(gSelManager);
    }

    destroy(gEnvManager);
    destroy(gClipboard);
    destroy(gSceneManager);
    destroy(gViewManager);
    destroy(gCmdManager);
    destroy(gCmdStack);
    destroy(gSnapSystem);
    destroy(gGizmoManager);
    destroy(gSelManager);
    destroy(gDocManager);
    // The application's manager fields still point at the destroyed managers;
    // forgetting the application keeps framework code that runs later (an
    // executor's default start, a scene request) from following them.
    gApplication = nullptr;
    return true;
}
