/*
 * Holds the current selection and tells reactors when it changes. Callers queue additions and
 * removals, and applyPendingChanges makes them current and notifies once for the whole batch. As a
 * document reactor it empties the selection when a document is about to be deactivated, and it
 * listens to the active document's database so that erased elements drop out of the selection.
 */
#include <xjap/SelManagerImpl.h>

#include <xjap/Document.h>
#include <xjap/SelManagerReactor.h>
#include <xjdb/Database.h>

#include "ReactorList.h"

namespace xjap {

SelManagerImpl::SelManagerImpl() = default;

// Without this the database would go on calling a reactor that no longer exists.
SelManagerImpl::~SelManagerImpl()
{
    if (_database)
        _database->removeReactor(this);
}

void SelManagerImpl::discardPendingChanges()
{
    _pendingAdditions.clear();
    _pendingRemovals.clear();
}

// The queueing methods add only what is not selected and remove only what is, so the two pending
// sets do not overlap. With both empty, reactors are not called.
void SelManagerImpl::applyPendingChanges()
{
    if (_pendingAdditions.isEmpty() && _pendingRemovals.isEmpty())
        return;
    for (const Selection& selection : _pendingRemovals.items())
        _current.remove(selection);
    for (const Selection& selection : _pendingAdditions.items())
        _current.add(selection);
    // The pending sets are handed to the reactors and emptied afterwards;
    // moving them out first keeps the notification's arguments stable even
    // if a reactor queues changes against the rules.
    SelectionSet added(std::move(_pendingAdditions));
    SelectionSet removed(std::move(_pendingRemovals));
    detail::notifyReactors(_reactors, [&](SelManagerReactor* r) { r->onSelectionChanged(added, removed, _current); });
}

bool SelManagerImpl::select(const Selection& selection)
{
    if (_current.contains(selection))
        return false;
    return _pendingAdditions.add(selection);
}

// False means the selection is not current or its removal is already queued.
bool SelManagerImpl::deselect(const Selection& selection)
{
    if (!_current.contains(selection))
        return false;
    return _pendingRemovals.add(selection);
}

// Queues the removal of each selection on the element. Unlike deselect, it also returns true when
// those removals were queued before.
bool SelManagerImpl::deselectElement(const xjdb::ElementId& id)
{
    std::list<Selection> selections;
    if (_current.getSelections(id, selections) == 0)
        return false;
    for (const Selection& selection : selections)
        _pendingRemovals.add(selection);
    return true;
}

void SelManagerImpl::deselectAll()
{
    _pendingAdditions.clear();
    _pendingRemovals = _current;
}

// With A and B selected, choosing A queues the removal of B, while choosing C queues C in and A
// and B out. If A alone is selected already, choosing it leaves both sets empty and the apply does
// nothing.
void SelManagerImpl::selectOnly(const Selection& selection)
{
    if (_current.contains(selection)) {
        _pendingAdditions.clear();
        _pendingRemovals = _current;
        _pendingRemovals.remove(selection);
    } else {
        _pendingAdditions.clear();
        _pendingAdditions.add(selection);
        _pendingRemovals = _current;
    }
}

// Queues just the difference, so selections in both sets stay untouched and do not show up as
// changes.
void SelManagerImpl::setSelection(const SelectionSet& selections)
{
    SelectionSet additions;
    SelectionSet removals;
    for (const Selection& selection : selections.items()) {
        if (!_current.contains(selection))
            additions.add(selection);
    }
    for (const Selection& selection : _current.items()) {
        if (!selections.contains(selection))
            removals.add(selection);
    }
    _pendingAdditions.swap(additions);
    _pendingRemovals.swap(removals);
}

xj::ErrorStatus SelManagerImpl::addReactor(SelManagerReactor* reactor)
{
    return detail::addReactor(_reactors, reactor);
}

xj::ErrorStatus SelManagerImpl::removeReactor(SelManagerReactor* reactor)
{
    return detail::removeReactor(_reactors, reactor);
}

void SelManagerImpl::onDocumentToBeDeactivated(Document* document)
{
    if (!_current.isEmpty()) {
        discardPendingChanges();
        deselectAll();
        applyPendingChanges();
    }
    if (document && document->getDatabase()) {
        document->getDatabase()->removeReactor(this);
        if (_database == document->getDatabase())
            _database = nullptr;
    }
}

void SelManagerImpl::onDocumentActivated(Document* document)
{
    // The database is remembered only if the registration succeeded, so the destructor removes a
    // registration that was really made.
    if (document && document->getDatabase() && document->getDatabase()->addReactor(this) == 0)
        _database = document->getDatabase();
}

void SelManagerImpl::onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&,
                                       const std::set<xjdb::ElementId>&, const std::set<xjdb::ElementId>& erased,
                                       const xjdb::DatabaseChangedDetails&)
{
    if (_current.isEmpty() || erased.empty())
        return;
    std::vector<xjdb::ElementId> gone;
    for (const xjdb::ElementId& id : erased) {
        if (_current.contains(id))
            gone.push_back(id);
    }
    if (gone.empty())
        return;
    // The apply below would also commit whatever a caller had half queued, so that is dropped
    // first.
    discardPendingChanges();
    // Queueing the elements together and applying once gives reactors one notification instead of
    // one per element.
    for (const xjdb::ElementId& id : gone)
        deselectElement(id);
    applyPendingChanges();
}

}  // namespace xjap
