// Out-of-line destructors and default notifications of the framework's
// interfaces, so that each has one home for its type information.
#include <xjap/ApplicationIF.h>
#include <xjap/Clipboard.h>
#include <xjap/CmdManager.h>
#include <xjap/CmdManagerReactor.h>
#include <xjap/CmdStack.h>
#include <xjap/Command.h>
#include <xjap/DocManager.h>
#include <xjap/DocManagerReactor.h>
#include <xjap/Document.h>
#include <xjap/EnvManager.h>
#include <xjap/EnvManagerReactor.h>
#include <xjap/GizmoFactoryIF.h>
#include <xjap/GizmoManagerReactor.h>
#include <xjap/Scene.h>
#include <xjap/SceneManager.h>
#include <xjap/SelManager.h>
#include <xjap/SelManagerReactor.h>
#include <xjap/SnapContext.h>
#include <xjap/SnapObject.h>
#include <xjap/SnapObjectFactoryIF.h>
#include <xjap/SnapResult.h>
#include <xjap/SnapSystem.h>
#include <xjap/SnapSystemReactor.h>
#include <xjap/View.h>
#include <xjap/ViewManager.h>

namespace xjap {

// These destructors are defaulted here and not in the headers, so a change to one of them rebuilds
// this source alone.
Command::~Command() = default;
CmdStack::~CmdStack() = default;
CmdManager::~CmdManager() = default;

CmdManagerReactor::~CmdManagerReactor() = default;
// The notification bodies in this source are empty so that a reactor overrides just the ones it
// needs.
void CmdManagerReactor::onCommandEnded(const Command*) {}
void CmdManagerReactor::onCommandAborted(const Command*) {}

Document::~Document() = default;
DocManager::~DocManager() = default;

DocManagerReactor::~DocManagerReactor() = default;
void DocManagerReactor::onDocumentCreated(Document*) {}
void DocManagerReactor::onDocumentToBeDestroyed(Document*) {}
// Unlike the other document notifications, this one passes a string and no Document pointer, so a
// reactor that needs the document itself has to use an earlier one.
void DocManagerReactor::onDocumentDestroyed(const std::wstring&) {}
void DocManagerReactor::onDocumentToBeDeactivated(Document*) {}
void DocManagerReactor::onDocumentToBeActivated(Document*) {}
void DocManagerReactor::onDocumentActivated(Document*) {}

SelManager::~SelManager() = default;
SelManagerReactor::~SelManagerReactor() = default;
// SelManagerImpl passes the added selections, the removed ones and the resulting selection, in
// that order.
void SelManagerReactor::onSelectionChanged(const SelectionSet&, const SelectionSet&, const SelectionSet&) {}

EnvManager::~EnvManager() = default;
EnvManagerReactor::~EnvManagerReactor() = default;
void EnvManagerReactor::onEnvironmentToBeEntered(Environment*) {}
void EnvManagerReactor::onEnvironmentEntered(Environment*) {}
void EnvManagerReactor::onEnvironmentToBeExited(Environment*) {}
void EnvManagerReactor::onEnvironmentExited(Environment*, bool) {}
void EnvManagerReactor::onEnvironmentToBeSuspended(Environment*) {}
void EnvManagerReactor::onEnvironmentSuspended(Environment*) {}
void EnvManagerReactor::onEnvironmentToBeResumed(Environment*) {}
void EnvManagerReactor::onEnvironmentResumed(Environment*) {}

GizmoFactoryIF::~GizmoFactoryIF() = default;
GizmoManagerReactor::~GizmoManagerReactor() = default;
// GizmoManagerImpl passes the added gizmos, the removed ones and the resulting registered set. The
// added and removed sets are locals of the sender, so a reactor must copy what it wants to keep.
void GizmoManagerReactor::onGizmosChanged(const GizmoSet&, const GizmoSet&, const GizmoSet&) {}
// Sent before the gizmo loses its active part.
void GizmoManagerReactor::onGizmoToBeDeactivated(std::shared_ptr<Gizmo>) {}
// Sent after the previous gizmo is inactive and before the new one is; the number is the part
// about to be set.
void GizmoManagerReactor::onGizmoToBeActivated(std::shared_ptr<Gizmo>, uint32_t) {}
// Sent once the gizmo is active and its part is set.
void GizmoManagerReactor::onGizmoActivated(std::shared_ptr<Gizmo>) {}

SnapObject::~SnapObject() = default;
SnapResult::~SnapResult() = default;
SnapContext::~SnapContext() = default;
SnapObjectFactoryIF::~SnapObjectFactoryIF() = default;
SnapSystem::~SnapSystem() = default;
SnapSystemReactor::~SnapSystemReactor() = default;
void SnapSystemReactor::onSnapObjectsChanged(const SnapObjectSet&, const SnapObjectSet&, const SnapObjectSet&) {}
// SnapSystemImpl passes the new result first and the old one second. Either can be null, but the
// two are never the same pointer.
void SnapSystemReactor::onSnapResultChanged(std::shared_ptr<SnapResult>, std::shared_ptr<SnapResult>) {}

// SceneManagerImpl and ViewManagerImpl delete what they own through Scene and View pointers, so
// these destructors run for the application's own scenes and views.
Scene::~Scene() = default;
View::~View() = default;
SceneManager::~SceneManager() = default;
ViewManager::~ViewManager() = default;

Clipboard::~Clipboard() = default;

ApplicationIF::~ApplicationIF() = default;

}  // namespace xjap
