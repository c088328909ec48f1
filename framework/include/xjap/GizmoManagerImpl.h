/*
 * Manages the gizmos on screen in two phases: additions and removals gather in pending sets, and
 * applying them updates the registered set. Activation is separate and works only on a gizmo that
 * is already registered. The manager also listens to document changes, so gizmos do not outlast
 * the document's turn as the current one.
 */
#pragma once

#include <xjap/DocManagerReactor.h>
#include <xjap/GizmoManager.h>

#include <memory>
#include <vector>

namespace xjap {

// Deactivates and removes every gizmo when the current document is about to
// be deactivated.
class XJAP_API GizmoManagerImpl : public GizmoManager, public DocManagerReactor {
public:
    GizmoManagerImpl();
    ~GizmoManagerImpl() override;
    GizmoManagerImpl(const GizmoManagerImpl&) = delete;
    GizmoManagerImpl& operator=(const GizmoManagerImpl&) = delete;

    // The manager keeps ownership; the pointer dangles once setGizmoFactory replaces the factory.
    GizmoFactoryIF* getGizmoFactory() override { return _factory.get(); }
    void setGizmoFactory(std::unique_ptr<GizmoFactoryIF> factory) override;
    const GizmoSet& getGizmos() override { return _registered; }
    bool activateGizmo(std::shared_ptr<Gizmo> gizmo, uint32_t part) override;
    std::shared_ptr<Gizmo> getActiveGizmo() override { return _active; }
    void discardPendingChanges() override;
    void applyPendingChanges() override;
    bool addGizmo(std::shared_ptr<Gizmo> gizmo) override;
    bool removeGizmo(std::shared_ptr<Gizmo> gizmo) override;
    void removeAllGizmos() override;
    void setOnlyGizmo(std::shared_ptr<Gizmo> gizmo) override;
    void setGizmos(const GizmoSet& gizmos) override;
    xj::ErrorStatus addReactor(GizmoManagerReactor* reactor) override;
    xj::ErrorStatus removeReactor(GizmoManagerReactor* reactor) override;

    void onDocumentToBeDeactivated(Document* document) override;

private:
    void deactivate();

    std::unique_ptr<GizmoFactoryIF> _factory;
    GizmoSet _registered;
    // Shared ownership keeps the active gizmo alive here even after the sets let go of it.
    std::shared_ptr<Gizmo> _active;
    GizmoSet _pendingAdditions;
    GizmoSet _pendingRemovals;
    std::vector<GizmoManagerReactor*> _reactors;
};

}  // namespace xjap
