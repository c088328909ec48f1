#pragma once

#include <xjap/CmdManagerReactor.h>
#include <xjap/DocManagerReactor.h>
#include <xjap/EnvManagerReactor.h>
#include <xjap/Export.h>
#include <xjdb/DatabaseReactor.h>

namespace xjap {

class Clipboard;
class CmdManager;
class CmdStack;
class DocManager;
class Document;
class EnvManager;
class GizmoManager;
class Scene;
class SceneManager;
class SelManager;
class SnapSystem;
class View;
class ViewManager;

// The application object as the framework sees it. xjapInitialize fills the
// ten manager pointers (in this order, the order of creation); the framework
// reads them directly to find sibling managers, and calls back createScene
// and createView to have a document's display objects made.
class XJAP_API ApplicationIF : public DocManagerReactor,
                               public CmdManagerReactor,
                               public EnvManagerReactor,
                               public xjdb::DatabaseReactor {
public:
    ~ApplicationIF() override;

    // The scene manager owns the result and destroys it through its virtual destructor.
    virtual Scene* createScene(Document* document) = 0;
    // The view manager owns the result likewise.
    virtual View* createView(Document* document) = 0;

    DocManager* docManager = nullptr;
    SelManager* selManager = nullptr;
    GizmoManager* gizmoManager = nullptr;
    SnapSystem* snapSystem = nullptr;
    CmdStack* cmdStack = nullptr;
    CmdManager* cmdManager = nullptr;
    ViewManager* viewManager = nullptr;
    SceneManager* sceneManager = nullptr;
    Clipboard* clipboard = nullptr;
    EnvManager* envManager = nullptr;
};

}  // namespace xjap
