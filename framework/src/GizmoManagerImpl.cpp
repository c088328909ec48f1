/*
 * Keeps the set of registered gizmos and at most one active gizmo, and tells reactors when either
 * changes. Edits to the set take two steps: the add, remove and set methods fill two pending sets,
 * and applyPendingChanges carries them into _registered and sends one notification. Activation
 * takes effect at once but accepts only a registered gizmo, so a newly added one must be applied
 * first.
 */
#include <xjap/GizmoManagerImpl.h>

#include <xjap/Gizmo.h>
#include <xjap/GizmoFactoryIF.h>

#include "ReactorList.h"

namespace xjap {

Gizmo::Gizmo() = default;
Gizmo::~Gizmo() = default;
void Gizmo::setActivePart(uint32_t part) { _activePart = part; }

GizmoManagerImpl::GizmoManagerImpl() = default;
GizmoManagerImpl::~GizmoManagerImpl() = default;

void GizmoManagerImpl::setGizmoFactory(std::unique_ptr<GizmoFactoryIF> factory)
{
    // Installing the held factory again must not destroy it.
    if (factory.get() == _factory.get()) {
        // Two unique_ptrs now hold the same object, so the argument gives up its claim without
        // deleting. Two nulls also end here, where release does nothing.
        factory.release();
        return;
    }
    _factory = std::move(factory);
}

void GizmoManagerImpl::deactivate()
{
    if (!_active)
        return;
    std::shared_ptr<Gizmo> active = _active;
    // Reactors hear this while the gizmo is still active and still has its part. The local
    // shared_ptr keeps it alive through the calls.
    detail::notifyReactors(_reactors, [&active](GizmoManagerReactor* r) { r->onGizmoToBeDeactivated(active); });
    active->setActivePart(Gizmo::kNoActivePart);
    _active.reset();
}

bool GizmoManagerImpl::activateGizmo(std::shared_ptr<Gizmo> gizmo, uint32_t part)
{
    if (!gizmo) {
        deactivate();
        return true;
    }
    // The same gizmo with a different part is not a repeat: it goes through a full deactivation
    // and activation below.
    if (gizmo == _active && gizmo->getActivePart() == part)
        return true;
    // Tested before deactivate, so a refused gizmo leaves the current one active.
    if (!_registered.count(gizmo))
        return false;
    deactivate();
    detail::notifyReactors(_reactors, [&gizmo, part](GizmoManagerReactor* r) { r->onGizmoToBeActivated(gizmo, part); });
    _active = gizmo;
    gizmo->setActivePart(part);
    detail::notifyReactors(_reactors, [&gizmo](GizmoManagerReactor* r) { r->onGizmoActivated(gizmo); });
    return true;
}

void GizmoManagerImpl::discardPendingChanges()
{
    _pendingAdditions.clear();
    _pendingRemovals.clear();
}

void GizmoManagerImpl::applyPendingChanges()
{
    if (_pendingAdditions.empty() && _pendingRemovals.empty())
        return;
    // The active gizmo always stays registered, so it goes inactive first.
    if (_active && _pendingRemovals.count(_active))
        activateGizmo(nullptr, Gizmo::kNoActivePart);
    for (const auto& gizmo : _pendingRemovals)
        _registered.erase(gizmo);
    for (const auto& gizmo : _pendingAdditions)
        _registered.insert(gizmo);
    // The swaps empty the pending sets before reactors run, so anything a reactor queues waits for
    // the next apply.
    GizmoSet added;
    GizmoSet removed;
    added.swap(_pendingAdditions);
    removed.swap(_pendingRemovals);
    detail::notifyReactors(_reactors, [&](GizmoManagerReactor* r) { r->onGizmosChanged(added, removed, _registered); });
}

// Only queues the gizmo. False means null, already registered or already queued.
bool GizmoManagerImpl::addGizmo(std::shared_ptr<Gizmo> gizmo)
{
    if (!gizmo || _registered.count(gizmo))
        return false;
    return _pendingAdditions.insert(gizmo).second;
}

bool GizmoManagerImpl::removeGizmo(std::shared_ptr<Gizmo> gizmo)
{
    if (!gizmo || !_registered.count(gizmo))
        return false;
    return _pendingRemovals.insert(gizmo).second;
}

void GizmoManagerImpl::removeAllGizmos()
{
    _pendingAdditions.clear();
    _pendingRemovals = _registered;
}

// With A and B registered, asking for A queues the removal of B; asking for C queues C as an
// addition and both A and B as removals. Earlier queued changes are replaced.
void GizmoManagerImpl::setOnlyGizmo(std::shared_ptr<Gizmo> gizmo)
{
    if (!gizmo)
        return;
    if (_registered.count(gizmo)) {
        _pendingAdditions.clear();
        _pendingRemovals = _registered;
        _pendingRemovals.erase(gizmo);
    } else {
        _pendingAdditions.clear();
        _pendingAdditions.insert(gizmo);
        _pendingRemovals = _registered;
    }
}

// Queues the difference to the registered set: with {A, B} registered and {B, C} given, C is
// added, A removed and B left alone. Null entries are skipped.
void GizmoManagerImpl::setGizmos(const GizmoSet& gizmos)
{
    GizmoSet additions;
    GizmoSet removals;
    for (const auto& gizmo : gizmos) {
        if (gizmo && !_registered.count(gizmo))
            additions.insert(gizmo);
    }
    for (const auto& gizmo : _registered) {
        if (!gizmos.count(gizmo))
            removals.insert(gizmo);
    }
    _pendingAdditions.swap(additions);
    _pendingRemovals.swap(removals);
}

xj::ErrorStatus GizmoManagerImpl::addReactor(GizmoManagerReactor* reactor)
{
    return detail::addReactor(_reactors, reactor);
}

xj::ErrorStatus GizmoManagerImpl::removeReactor(GizmoManagerReactor* reactor)
{
    return detail::removeReactor(_reactors, reactor);
}

// The active gizmo goes first, then reactors get one change that lists the whole registered set as
// removed.
void GizmoManagerImpl::onDocumentToBeDeactivated(Document*)
{
    deactivate();
    discardPendingChanges();
    removeAllGizmos();
    applyPendingChanges();
}

}  // namespace xjap
