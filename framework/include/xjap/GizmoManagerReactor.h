/*
 * Tells listeners about changes to the registered gizmos and about the active gizmo, using sets
 * that order shared pointers by address, so iteration order carries no meaning.
 */
#pragma once

#include <xjap/Export.h>

#include <cstdint>
#include <memory>
#include <set>

namespace xjap {

class Gizmo;

using GizmoSet = std::set<std::shared_ptr<Gizmo>>;

// Gizmo notifications. Defaults do nothing.
class XJAP_API GizmoManagerReactor {
public:
    virtual ~GizmoManagerReactor();
    virtual void onGizmosChanged(const GizmoSet& added, const GizmoSet& removed, const GizmoSet& registered);
    virtual void onGizmoToBeDeactivated(std::shared_ptr<Gizmo> gizmo);
    // Comes before the activation, with the part about to become active.
    virtual void onGizmoToBeActivated(std::shared_ptr<Gizmo> gizmo, uint32_t part);
    virtual void onGizmoActivated(std::shared_ptr<Gizmo> gizmo);
};

}  // namespace xjap
