#pragma once

#include <xj/ErrorStatus.h>
#include <xjap/Export.h>
#include <xjap/GizmoManagerReactor.h>

#include <cstdint>
#include <memory>

namespace xjap {

class GizmoFactoryIF;

// The registered gizmos (changed in two phases), the one active gizmo and
// the installed factory.
class XJAP_API GizmoManager {
public:
    virtual GizmoFactoryIF* getGizmoFactory() = 0;
    // Destroys the factory held before.
    virtual void setGizmoFactory(std::unique_ptr<GizmoFactoryIF> factory) = 0;
    virtual const GizmoSet& getGizmos() = 0;
    // An empty gizmo deactivates; false for a gizmo that is not registered.
    virtual bool activateGizmo(std::shared_ptr<Gizmo> gizmo, uint32_t part) = 0;
    virtual std::shared_ptr<Gizmo> getActiveGizmo() = 0;
    virtual void discardPendingChanges() = 0;
    virtual void applyPendingChanges() = 0;
    virtual bool addGizmo(std::shared_ptr<Gizmo> gizmo) = 0;
    virtual bool removeGizmo(std::shared_ptr<Gizmo> gizmo) = 0;
    virtual void removeAllGizmos() = 0;
    virtual void setOnlyGizmo(std::shared_ptr<Gizmo> gizmo) = 0;
    virtual void setGizmos(const GizmoSet& gizmos) = 0;
    virtual xj::ErrorStatus addReactor(GizmoManagerReactor* reactor) = 0;
    virtual xj::ErrorStatus removeReactor(GizmoManagerReactor* reactor) = 0;

protected:
    // The implementation is destroyed through its document-reactor base,
    // never through this interface.
    ~GizmoManager() = default;
};

}  // namespace xjap
