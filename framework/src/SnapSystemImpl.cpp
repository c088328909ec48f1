/*
 * Finds the snap result for a point and remembers the latest one, telling reactors when it
 * changes. A query asks the current document's view to try the registered snap objects first, then
 * the objects the factory makes for the elements picked at the point. Those made objects are
 * cached per element up to a limit, and database notifications drop entries whose element was
 * modified or erased. Registered objects are edited through pending sets that take effect in
 * applyPendingChanges.
 */
#include <xjap/SnapSystemImpl.h>

#include <xjap/ApplicationIF.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/SnapObjectFactoryIF.h>
#include <xjap/View.h>
#include <xjap/ViewManager.h>
#include <xjdb/Database.h>

#include <algorithm>

#include "Globals.h"
#include "ReactorList.h"

namespace xjap {

SnapSystemImpl::SnapSystemImpl() = default;

SnapSystemImpl::~SnapSystemImpl()
{
    if (_database)
        _database->removeReactor(this);
}

// Results are compared by pointer, so a new object with equal content still counts as a change.
// The member is updated before the reactors run, and the local copy keeps the old result alive for
// them.
void SnapSystemImpl::setSnapResult(std::shared_ptr<SnapResult> result)
{
    if (result == _result)
        return;
    std::shared_ptr<SnapResult> old = std::move(_result);
    _result = result;
    detail::notifyReactors(_reactors, [&](SnapSystemReactor* r) { r->onSnapResultChanged(result, old); });
}

std::shared_ptr<SnapResult> SnapSystemImpl::snap(double x, double y, std::shared_ptr<SnapContext> context,
                                                 const std::set<xjdb::ElementId>* excluded)
{
    std::shared_ptr<SnapResult> answer = query(x, y, context, excluded);
    // A null answer is stored too, so a miss clears the previous result and reactors hear of it.
    setSnapResult(answer);
    return answer;
}

std::shared_ptr<SnapResult> SnapSystemImpl::snap(double x, double y, std::shared_ptr<SnapContext> context)
{
    return snap(x, y, std::move(context), nullptr);
}

std::shared_ptr<SnapResult> SnapSystemImpl::query(double x, double y, const std::shared_ptr<SnapContext>& context,
                                                  const std::set<xjdb::ElementId>* excluded)
{
    if (!context)
        return nullptr;
    ApplicationIF* app = detail::application();
    if (!app || !app->docManager || !app->viewManager)
        return nullptr;
    Document* document = app->docManager->getCurrentDocument();
    View* view = document ? app->viewManager->getView(document) : nullptr;
    if (!view)
        return nullptr;

    // Registered objects win: if one of them snaps, no element is examined.
    if (std::shared_ptr<SnapResult> result = view->snapPoint(x, y, _registered))
        return result;

    xjdb::Database* database = document->getDatabase();
    if (!database)
        return nullptr;
    unsigned counted = 0;
    for (const xjdb::ElementId& id : view->pickElementIds(x, y)) {
        // Skipped before counting, so excluded elements do not use up the limit.
        if (excluded && excluded->count(id))
            continue;
        // If the limit were 3, the third element would still be examined and the fourth would end
        // the loop. Ids without an element count as well.
        if (++counted > kMaxExaminedElements)
            break;
        const xjdb::Element* element = database->getElement(id);
        if (!element)
            continue;

        std::list<std::shared_ptr<SnapObject>> made;
        // Points at the list to try: the cached one, the one just moved into the cache, or the
        // local list when nothing is cached. Without a factory the local list stays empty.
        const std::list<std::shared_ptr<SnapObject>>* objects = &made;
        auto cached = _elementCache.find(id);
        if (cached != _elementCache.end()) {
            objects = &cached->second;
        } else if (snapObjectFactory) {
            made = snapObjectFactory->createSnapObjects(element);
            // A null id is not cached, and a limit of zero turns caching off; the objects then
            // live only for this round of the loop.
            if (!id.isNull() && _cacheLimit > 0) {
                // Makes room by dropping the entries cached first; a cache hit does not renew an
                // entry. With a limit of 2 and a, b cached, storing c drops a and leaves b, c.
                while (!_cacheOrder.empty() && _cacheOrder.size() >= _cacheLimit)
                    evict(_cacheOrder.front());
                _cacheOrder.push_back(id);
                objects = &(_elementCache[id] = std::move(made));
            }
        }
        if (std::shared_ptr<SnapResult> result = view->snapPoint(x, y, *objects))
            return result;
    }
    return nullptr;
}

// Removes the id from both containers, because the limit is checked against _cacheOrder while
// lookups use _elementCache.
void SnapSystemImpl::evict(const xjdb::ElementId& id)
{
    _elementCache.erase(id);
    _cacheOrder.erase(std::remove(_cacheOrder.begin(), _cacheOrder.end(), id), _cacheOrder.end());
}

void SnapSystemImpl::clearSnapResult() { setSnapResult(nullptr); }

// Registered snap objects survive a reset; the result, the queued changes and the cache do not.
void SnapSystemImpl::reset()
{
    setSnapResult(nullptr);
    discardPendingChanges();
    _elementCache.clear();
    _cacheOrder.clear();
}

xj::ErrorStatus SnapSystemImpl::addReactor(SnapSystemReactor* reactor)
{
    return detail::addReactor(_reactors, reactor);
}

xj::ErrorStatus SnapSystemImpl::removeReactor(SnapSystemReactor* reactor)
{
    return detail::removeReactor(_reactors, reactor);
}

void SnapSystemImpl::discardPendingChanges()
{
    _pendingAdditions.clear();
    _pendingRemovals.clear();
}

// Removals and additions are sent as one change. The pending sets are emptied by the swaps before
// reactors run, so what they queue waits for the next apply.
void SnapSystemImpl::applyPendingChanges()
{
    if (_pendingAdditions.empty() && _pendingRemovals.empty())
        return;
    for (const auto& object : _pendingRemovals)
        _registered.erase(object);
    for (const auto& object : _pendingAdditions)
        _registered.insert(object);
    SnapObjectSet added;
    SnapObjectSet removed;
    added.swap(_pendingAdditions);
    removed.swap(_pendingRemovals);
    detail::notifyReactors(_reactors, [&](SnapSystemReactor* r) { r->onSnapObjectsChanged(added, removed, _registered); });
}

bool SnapSystemImpl::addSnapObject(std::shared_ptr<SnapObject> object)
{
    if (!object || _registered.count(object))
        return false;
    return _pendingAdditions.insert(object).second;
}

bool SnapSystemImpl::removeSnapObject(std::shared_ptr<SnapObject> object)
{
    if (!object || !_registered.count(object))
        return false;
    return _pendingRemovals.insert(object).second;
}

void SnapSystemImpl::removeAllSnapObjects()
{
    _pendingAdditions.clear();
    _pendingRemovals = _registered;
}

void SnapSystemImpl::onDocumentActivated(Document* document)
{
    // The cache is keyed by element id alone, so entries left from another document could be taken
    // for elements of this one.
    reset();
    if (document && document->getDatabase() && document->getDatabase()->addReactor(this) == 0)
        _database = document->getDatabase();
}

void SnapSystemImpl::onDocumentToBeDeactivated(Document* document)
{
    reset();
    if (document && document->getDatabase()) {
        document->getDatabase()->removeReactor(this);
        if (_database == document->getDatabase())
            _database = nullptr;
    }
}

void SnapSystemImpl::onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&,
                                       const std::set<xjdb::ElementId>& modified,
                                       const std::set<xjdb::ElementId>& erased, const xjdb::DatabaseChangedDetails&)
{
    if (_elementCache.empty())
        return;
    std::vector<xjdb::ElementId> stale;
    // Stale ids are collected first because evict erases from the map this loop walks. New objects
    // are made when a later query meets the element.
    for (const auto& entry : _elementCache) {
        if (modified.count(entry.first) || erased.count(entry.first))
            stale.push_back(entry.first);
    }
    for (const xjdb::ElementId& id : stale)
        evict(id);
}

}  // namespace xjap
