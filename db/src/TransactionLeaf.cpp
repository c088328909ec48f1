// The leaf transaction: opening and adding elements, commit,
// rollback, undo, redo and merging, its changes,
// the chain update and the erase propagation and dependency
// refresh.

#include <xjdb/TransactionLeaf.h>

#include <xjdb/ChainUpdateSorter.h>
#include <xjdb/ChainUpdaterCallbacksManagerImpl.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/ElemChainUpdaterDataPiecesImpl.h>
#include <xjdb/Element.h>
#include <xjdb/ElementAccess.h>
#include <xjdb/ElementImpl.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ObjectUndoRedoFields.h>

#include <vector>

namespace xjdb {

namespace {

// Sets "in undo or redo" for the duration of a restoring write.
class UndoRedoScope {
public:
    // The element must not be null, and its impl must outlive the scope. Scopes on one element do
    // not nest: the inner destructor would clear the flag while the outer one is still writing.
    explicit UndoRedoScope(Element* element) : _impl(element->getImpl())
    {
        _impl->enableFlag(ElementImplFlag::InUndoRedo);
    }
    // Runs when an exception leaves the scope as well, for instance a std::bad_any_cast from a
    // setFieldValue, so the flag does not stay set.
    ~UndoRedoScope() { _impl->disableFlag(ElementImplFlag::InUndoRedo); }

private:
    ElementImpl* _impl;
};

}  // namespace

TransactionLeaf::TransactionLeaf(TransactionManagerImpl* manager) : TransactionImpl(manager) {}

TransactionLeaf::~TransactionLeaf() = default;

// Returns null for every failure, because the overload clears its out parameter first. Use the
// overload where the reason matters.
Element* TransactionLeaf::openElement(const ElementId& id)
{
    Element* element = nullptr;
    openElement(id, element);
    return element;
}

xj::ErrorStatus TransactionLeaf::openElement(const ElementId& id, Element*& out)
{
    out = nullptr;
    // Commit comes through here too, from propagateErase and runOnePass, so the status must be one
    // of these two while it runs. Otherwise each open would fail and those steps would skip their
    // elements.
    if (_status != TransactionStatus::Open && _status != TransactionStatus::Ending) return kWrongTransactionState;
    Element* element = nullptr;
    xj::ErrorStatus status = getElement(id, element);
    if (status != 0) return status;
    if (element->isErased()) return kElementErased;
    ElementImpl* impl = element->getImpl();
    const ElementId fullId = element->getId();
    // An element still being created can be opened only by the leaf that added it. It gets no undo
    // record and does not enter _opened: undoing its creation erases the whole element, so the old
    // values of its fields are not needed.
    if (impl->hasFlag(ElementImplFlag::NewlyCreated)) {
        if (!_added.count(fullId)) return kCreatedElsewhere;
        out = element;
        return 0;
    }
    _opened.insert(fullId);
    // While a pass record exists, it notes separately what is opened, so that runOnePass can tell
    // whether its callbacks touched anything.
    if (_pass) _pass->opened.insert(fullId);
    // An existing record is kept. Opening the element a second time in the same transaction must
    // not lose the values from before the first write.
    if (!impl->hasUndoRedoFields()) impl->setUndoRedoFields(new ObjectUndoRedoFields());
    impl->enableFlag(ElementImplFlag::OpenForWrite);
    out = element;
    return 0;
}

xj::ErrorStatus TransactionLeaf::addElement(Element* element)
{
    if (!element) return kNullElement;
    if (_status != TransactionStatus::Open && _status != TransactionStatus::Ending) return kWrongTransactionState;
    // Commit takes this flag off, so an element that an earlier transaction committed cannot be
    // added again.
    if (!element->getImpl()->hasFlag(ElementImplFlag::NewlyCreated)) return kNotNewlyCreated;
    _added.insert(element->getId());
    if (_pass) _pass->added.insert(element->getId());
    return 0;
}

// Commit and its steps

xj::ErrorStatus TransactionLeaf::commit()
{
    // The steps depend on their order. Propagation comes first, so that the elements it erases or
    // changes are among the opened ones when their edges are refreshed. The chain update then
    // walks a graph that matches the current fields. The write records are collected last, so that
    // they include what the chain update wrote.
    propagateErase();
    // Set before the refresh, so a rollback after an exception halfway through it still puts the
    // edges back.
    _dependenciesRegistered = true;
    refreshDependencies(true);
    if (!skipChainUpdate) {
        runChainUpdate();
        // A record left here would make the next runOnePass take itself for a repeat and skip the
        // dirty pieces as seeds.
        _pass.reset();
    }
    collectWriteRecords();
    setFlagOnOpenedElements(ElementImplFlag::OpenForWrite, false);
    // From here on other transactions can open the created elements; openElement refuses them
    // while the flag is set.
    setFlagOnAddedElements(ElementImplFlag::NewlyCreated, false);
    return 0;
}

// Moves the undo records from the elements into the leaf and sorts out which opened elements were
// erased and which added ones are temporary. Commit and rollback both call it. An element without
// a record to pop keeps the entry that _writeRecords may already hold for it.
void TransactionLeaf::collectWriteRecords()
{
    DatabaseImpl* database = getDatabaseImpl();
    for (const ElementId& id : _opened) {
        Element* element = database->getElement(id);
        if (!element) continue;
        ObjectUndoRedoFields* popped = element->getImpl()->popUndoRedoFields();
        if (popped) _writeRecords[id].reset(popped);
        if (!element->isErased()) continue;
        // True only if the Erased bit is the sole change. With 1 as the Erased bit, flags going
        // from 4 to 5 give an XOR of 1, and the element counts as erased only. Going from 4 to 7
        // gives 3, so it counts as modified too. An element without a record, or with a second
        // recorded field, also gets false.
        bool onlyErased = false;
        auto recordIt = _writeRecords.find(id);
        if (recordIt != _writeRecords.end()) {
            const auto& fields = recordIt->second->getFields();
            if (fields.size() == 1 && fields.begin()->first == "_flags") {
                const std::any& before = fields.begin()->second.first;
                if (const uint16_t* beforeFlags = std::any_cast<uint16_t>(&before)) {
                    std::any now;
                    ElementAccess::getFieldValue(*element, "_flags", now);
                    const uint16_t* nowFlags = std::any_cast<uint16_t>(&now);
                    onlyErased = nowFlags && static_cast<uint16_t>(*beforeFlags ^ *nowFlags) ==
                                                 static_cast<uint16_t>(ElementFlag::Erased);
                }
            }
        }
        _erased[id] = onlyErased;
    }
    for (const ElementId& id : _added) {
        Element* element = database->getElement(id);
        // Created and erased in the same transaction: undo and redo skip such elements, since
        // neither should bring them to life.
        if (element && element->isErased()) _temporary.insert(id);
    }
}

void TransactionLeaf::setFlagOnOpenedElements(ElementImplFlag flag, bool enable)
{
    DatabaseImpl* database = getDatabaseImpl();
    for (const ElementId& id : _opened) {
        if (Element* element = database->getElement(id)) {
            if (enable)
                element->getImpl()->enableFlag(flag);
            else
                element->getImpl()->disableFlag(flag);
        }
    }
}

void TransactionLeaf::setFlagOnAddedElements(ElementImplFlag flag, bool enable)
{
    DatabaseImpl* database = getDatabaseImpl();
    for (const ElementId& id : _added) {
        if (Element* element = database->getElement(id)) {
            if (enable)
                element->getImpl()->enableFlag(flag);
            else
                element->getImpl()->disableFlag(flag);
        }
    }
}

// Rollback, undo, redo

xj::ErrorStatus TransactionLeaf::rollback()
{
    _pass.reset();  // left by a chain update that an exception ended
    // A rollback may come before any commit step has run, so the old values may still sit on the
    // elements and have to be fetched first.
    collectWriteRecords();
    // No after values are captured, because a rolled back transaction is not meant to be redone.
    restoreFieldValues(false);
    setFlagOnOpenedElements(ElementImplFlag::OpenForWrite, false);
    // A cancelled creation must never be iterated nor saved: flag it erased,
    // as undoing a creation does. It stays in its table with the created
    // flag; its creator removes it (DatabaseImpl::removeElement).
    DatabaseImpl* database = getDatabaseImpl();
    for (const ElementId& id : _added) {
        Element* element = database->getElement(id);
        if (!element || element->isErased()) continue;
        UndoRedoScope scope(element);
        element->getImpl()->erase(true);  // an erase-locked element stays
    }
    // Until commit starts its first refresh, this leaf has written no edges and the graph needs no
    // repair.
    if (_dependenciesRegistered) {
        // The restored elements report what they reported before the commit;
        // the created ones lose the edges it gave them.
        refreshDependencies(false);
        _dependenciesRegistered = false;
    }
    return 0;
}

// Each recorded field holds a pair: first is the value before the transaction, second the value
// after it, which stays empty until the first undo captures it. For a thickness changed from 1 to
// 2, first is 1; undo stores 2 as second and writes 1, and redo writes 2 again.
void TransactionLeaf::restoreFieldValues(bool captureAfterValues)
{
    DatabaseImpl* database = getDatabaseImpl();
    for (auto& [id, record] : _writeRecords) {
        if (record->getFields().empty()) continue;  // only dirty pieces: nothing to restore
        Element* element = database->getElement(id);
        if (!element) continue;
        UndoRedoScope scope(element);
        if (captureAfterValues && !_afterValuesCaptured) {
            // All fields of the element are read before the loop below writes the first one, so no
            // captured value can be affected by a restored one.
            for (auto& [key, values] : record->getFields()) {
                std::any after;
                ElementAccess::getFieldValue(*element, key, after);
                values.second = after;
            }
        }
        for (auto& [key, values] : record->getFields()) {
            // A field without a recorded value is left alone. An empty any passed on to a setter
            // such as Door::setFieldValue would make std::any_cast throw.
            if (values.first.has_value()) ElementAccess::setFieldValue(*element, key, values.first);
        }
    }
    // Later undos of the same transaction reuse the values from the first one instead of reading
    // them again.
    if (captureAfterValues) _afterValuesCaptured = true;
}

void TransactionLeaf::undoChanges()
{
    restoreFieldValues(true);
    DatabaseImpl* database = getDatabaseImpl();
    for (const ElementId& id : _added) {
        if (_temporary.count(id)) continue;
        Element* element = database->getElement(id);
        if (!element) continue;
        UndoRedoScope scope(element);
        element->getImpl()->erase(true);  // refused (3) for an erase-locked element, which stays
    }
    // Comes after the fields are restored and the creations erased: the reports are taken from the
    // current fields, and elements that are now erased must end up without edges.
    refreshDependencies(false, true);
}

// Relies on an earlier undoChanges: only that fills in the after values, and a field without one
// is not written.
void TransactionLeaf::redoChanges()
{
    DatabaseImpl* database = getDatabaseImpl();
    for (auto& [id, record] : _writeRecords) {
        if (record->getFields().empty()) continue;
        Element* element = database->getElement(id);
        if (!element) continue;
        UndoRedoScope scope(element);
        for (auto& [key, values] : record->getFields()) {
            if (values.second.has_value()) ElementAccess::setFieldValue(*element, key, values.second);
        }
    }
    for (const ElementId& id : _added) {
        if (_temporary.count(id)) continue;
        Element* element = database->getElement(id);
        if (!element) continue;
        UndoRedoScope scope(element);
        // Revives the element that undo had flagged erased. It kept its place in the table, so its
        // id still finds it.
        element->getImpl()->erase(false);
    }
    // The fields must be back first, because an element reports its dependencies from them, as
    // Door does from _hostId. The created elements get their edges again here.
    refreshDependencies(true, true);
}

void TransactionLeaf::onLeaveUndoStack()
{
    // Only what is still erased goes: an element that exists must never be destroyed.
    DatabaseImpl* database = getDatabaseImpl();
    // While the transaction could still be undone, these elements had to stay in the table to be
    // revived. The set also merges ids found in both collections.
    std::set<ElementId> gone;
    for (const auto& entry : _erased) gone.insert(entry.first);
    gone.insert(_temporary.begin(), _temporary.end());
    for (const ElementId& id : gone) {
        Element* element = database->getElement(id);
        if (element && element->isErased()) database->removeElement(element);
    }
}

// Once redo is no longer possible, the creations that undo flagged as erased cannot come back, so
// they leave the table. Those that are alive are kept.
void TransactionLeaf::onLeaveRedoStack()
{
    DatabaseImpl* database = getDatabaseImpl();
    for (const ElementId& id : _added) {
        Element* element = database->getElement(id);
        if (element && element->isErased()) database->removeElement(element);
    }
}

// Changes and element errors

unsigned short TransactionLeaf::changeFlags(const ElementId& id) const
{
    // A write record takes precedence: its dirty piece types are joined with OR, so types 1 and 4
    // give 5, and a record without dirty pieces gives 0. Without a record, a created element that
    // survived counts as changed in full, and anything else as unchanged.
    auto it = _writeRecords.find(id);
    if (it != _writeRecords.end()) {
        unsigned short flags = 0;
        for (const ElemDataPiece& piece : it->second->getDirtyPieces())
            flags |= static_cast<unsigned short>(piece.getType());
        return flags;
    }
    if (_added.count(id) && !_temporary.count(id)) return DatabaseChangedDetails::kAll;
    return 0;
}

void TransactionLeaf::collectChanges(std::set<ElementId>& added, std::set<ElementId>& modified,
                                     std::set<ElementId>& erased, std::set<ElementId>& temporary,
                                     DatabaseChangedDetails& details) const
{
    for (const ElementId& id : _opened) {
        auto erasedIt = _erased.find(id);
        if (erasedIt != _erased.end()) {
            erased.insert(id);
            // An element that was also edited before it was erased appears in both sets. One whose
            // only change is the Erased flag appears in erased alone.
            if (!erasedIt->second) {
                modified.insert(id);
                details.append(id, changeFlags(id));
            }
            continue;
        }
        auto recordIt = _writeRecords.find(id);
        // Opening alone is no modification; the record must hold something.
        if (recordIt != _writeRecords.end() && !recordIt->second->isEmpty()) {
            modified.insert(id);
            details.append(id, changeFlags(id));
        }
    }
    for (const ElementId& id : _added) {
        if (_temporary.count(id)) continue;
        added.insert(id);
        details.append(id, DatabaseChangedDetails::kAll);
    }
    temporary.insert(_temporary.begin(), _temporary.end());
}

void TransactionLeaf::mergeElementErrors(ElementErrors& target)
{
    if (!target.empty()) {
        for (const ElementId& id : _opened) {
            // An older error is dropped only if this leaf really changed the element. One that was
            // opened and left as it was keeps its error.
            auto recordIt = _writeRecords.find(id);
            if (recordIt != _writeRecords.end() && !recordIt->second->isEmpty()) target.erase(id);
        }
        for (const auto& entry : _elementErrors) target.insert(entry);
    } else if (!_elementErrors.empty()) {
        // Copied rather than moved, so the leaf keeps its own step's errors.
        target = _elementErrors;
    }
}

// Folds a later leaf into this one, so that the pair can be undone as a single step.
void TransactionLeaf::mergeLeaf(TransactionLeaf& child)
{
    // Must come before the loop, which asks _added whether an element was created by either leaf.
    _added.insert(child._added.begin(), child._added.end());
    for (const ElementId& id : child._opened) {
        auto childRecord = child._writeRecords.find(id);
        auto childErased = child._erased.find(id);
        // Only elements that existed before both leaves need a record here. For a created one the
        // child's record is passed over, since undo erases the element as a whole.
        if (!_added.count(id)) {
            _opened.insert(id);
            if (childRecord != child._writeRecords.end()) {
                auto own = _writeRecords.find(id);
                if (own == _writeRecords.end())
                    _writeRecords[id] = std::move(childRecord->second);
                else
                    own->second->mergeFrom(*childRecord->second);
            }
            if (childErased != child._erased.end() && !_erased.count(id)) _erased.insert(*childErased);
        } else if (childErased != child._erased.end()) {
            // Added here and erased by the child: after the merge the element never existed for
            // anyone else. If 7 was in _added, it moves to _temporary and is not listed in
            // _erased.
            _added.erase(id);
            _temporary.insert(id);
        }
    }
    _temporary.insert(child._temporary.begin(), child._temporary.end());
    child.mergeElementErrors(_elementErrors);
}

// Erase propagation and dependency refresh

void TransactionLeaf::propagateErase()
{
    // Spreads erasure in waves along the dependency graph. If a wall with one door is erased, the
    // first wave is the wall, whose dependent door erases itself. The second wave is the door,
    // whose dependent wall has already been visited, so the loop ends. The edges used are those of
    // the last refresh, not the ones implied by edits since then.
    DatabaseImpl* database = getDatabaseImpl();
    const DependencyGraph* graph = database->getDependencyGraph();
    std::set<ElementId> wave;
    for (const ElementId& id : workingOpened()) {
        Element* element = database->getElement(id);
        if (element && element->isErased()) wave.insert(id);
    }
    // Only erased elements count as visited. A dependent that survives one wave is asked again if
    // another of its dependencies falls in a later one.
    std::set<ElementId> visited = wave;
    while (!wave.empty()) {
        std::set<ElementId> candidates;
        for (const ElementId& id : wave) {
            if (const auto* dependents = graph->getDependents(id)) {
                for (const ElementId& dependent : *dependents) {
                    if (!visited.count(dependent)) candidates.insert(dependent);
                }
            }
        }
        std::set<ElementId> newlyErased;
        for (const ElementId& id : candidates) {
            Element* element = nullptr;
            // Opening comes before the response, so that what the element changes or erases in it
            // can be undone. Elements that cannot be opened, among them those already erased, are
            // skipped.
            if (openElement(id, element) != 0) continue;
            ElementAccess::onResponseOfDependencyErased(*element, wave);
            // Only erased dependents carry the wave on. A wall that merely drops a door from its
            // set ends the spread there.
            if (element->isErased()) newlyErased.insert(element->getId());
        }
        visited.insert(newlyErased.begin(), newlyErased.end());
        wave = std::move(newlyErased);
    }
}

// With reregister, created elements get the edges they report; without it, they lose theirs.
// Opened elements are brought into line with their current state in both cases. With restoredOnly,
// just those with recorded fields are looked at.
void TransactionLeaf::refreshDependencies(bool reregister, bool restoredOnly)
{
    // Only the differences between what an element reports and what the
    // graph holds for it are written: an undo or redo usually leaves every
    // dependency as it was, and then costs no graph update at all.
    DatabaseImpl* database = getDatabaseImpl();
    DependencyGraph* graph = database->getDependencyGraph();
    auto setEdges = [graph](const ElementId& id, const std::set<ElementId>& wanted, bool keepOthers) {
        const auto* current = graph->getDependencies(id);
        if (current && *current == wanted) return;
        // The differences are gathered before anything is written, since current comes from the
        // graph and must not change while it is being walked. If the graph holds A and B and the
        // element reports B and C, A is stale and C is missing; with keepOthers, A stays.
        std::vector<ElementId> stale;
        std::vector<ElementId> missing;
        if (current) {
            if (!keepOthers) {
                for (const ElementId& dependency : *current) {
                    if (!wanted.count(dependency)) stale.push_back(dependency);
                }
            }
            for (const ElementId& dependency : wanted) {
                if (!current->count(dependency)) missing.push_back(dependency);
            }
        } else {
            missing.assign(wanted.begin(), wanted.end());
        }
        for (const ElementId& dependency : stale) graph->removeDependency(dependency, id);
        for (const ElementId& dependency : missing) graph->addDependency(dependency, id);
    };
    const std::set<ElementId> none;
    auto reported = [](const Element& element) {
        std::set<ElementId> ids;
        ElementAccess::reportDependencies(element, ids);
        return ids;
    };
    auto refreshOpened = [&](const ElementId& id) {
        Element* element = database->getElement(id);
        // An erased element is given an empty set, which removes the edges to its dependencies.
        // The edges from its own dependents are untouched here.
        if (element) setEdges(id, element->isErased() ? none : reported(*element), false);
    };
    if (restoredOnly) {
        // Undo and redo change only the fields in the write records; an
        // element they restore nothing of reports what it reported before.
        for (const auto& [id, record] : _writeRecords) {
            if (!record->getFields().empty()) refreshOpened(id);
        }
    } else {
        for (const ElementId& id : workingOpened()) refreshOpened(id);
    }
    for (const ElementId& id : workingAdded()) {
        Element* element = database->getElement(id);
        if (!element) continue;
        // Re-registration only adds the created element's edges; removal
        // takes all of them.
        if (reregister)
            setEdges(element->getId(), reported(*element), true);
        else
            setEdges(id, none, false);
    }
}

// Chain update

void TransactionLeaf::runChainUpdate()
{
    // Ends when a pass queues no callbacks, or when its callbacks neither open nor add an element.
    while (runOnePass()) {
    }
}

bool TransactionLeaf::runOnePass()
{
    DatabaseImpl* database = getDatabaseImpl();
    const DependencyGraph* graph = database->getDependencyGraph();
    const bool repeat = _pass != nullptr;
    // Copies, because running the updaters opens more elements and step 8 empties the pass record,
    // while the steps below need the state at the start.
    const std::set<ElementId> opened = workingOpened();
    const std::set<ElementId> added = workingAdded();

    // 1. Seeds.
    std::set<ElemDataPiece> seeds;
    // In a repeat pass the opened elements still widen the affected set, but only the added ones
    // supply seeds.
    if (!repeat) {
        for (const ElementId& id : opened) {
            if (Element* element = database->getElement(id)) {
                std::set<ElemDataPiece> dirty = element->getImpl()->getDirtyDataPieces();
                seeds.insert(dirty.begin(), dirty.end());
            }
        }
    }
    for (const ElementId& id : added) {
        if (Element* element = database->getElement(id))
            seeds.insert(ElemDataPiece(element->getId(), ElemDataPieceType::Shape));
    }

    // 2, 3. Touched elements and everything depending on them.
    std::set<ElementId> affected;
    std::vector<ElementId> frontier;
    for (const std::set<ElementId>* source : {&opened, &added}) {
        for (const ElementId& id : *source) {
            if (database->getElement(id) && affected.insert(id).second) frontier.push_back(id);
        }
    }
    while (!frontier.empty()) {
        std::vector<ElementId> next;
        for (const ElementId& id : frontier) {
            if (const auto* dependents = graph->getDependents(id)) {
                for (const ElementId& dependent : *dependents) {
                    // Each element enters the frontier once, so the walk ends even where elements
                    // depend on each other, as a wall and its doors do.
                    if (affected.insert(dependent).second) next.push_back(dependent);
                }
            }
        }
        frontier = std::move(next);
    }

    // 4. Piece graph from the reports of the affected elements.
    ChainUpdateSorter::Graph pieceGraph;
    for (const ElementId& id : affected) {
        Element* element = database->getElement(id);
        if (!element) continue;
        ElemChainUpdaterDataPiecesImpl report(element->getId());
        ElementAccess::reportChainUpdaterDataPieces(*element, report);
        for (const auto& [own, inputs] : report.getPieces()) {
            for (const ElemDataPiece& input : inputs) {
                // An edge leads from an input to the piece computed from it. Inputs of elements
                // outside the affected set are left out. For a hosted door the graph reads door
                // thickness, door shape, wall shape.
                if (affected.count(input.getId())) pieceGraph[input].insert(own);
            }
        }
    }

    // 5. Pieces reached from the seeds.
    std::set<ElemDataPiece> reached = seeds;
    std::vector<ElemDataPiece> pending(seeds.begin(), seeds.end());
    while (!pending.empty()) {
        ElemDataPiece piece = pending.back();
        pending.pop_back();
        auto it = pieceGraph.find(piece);
        if (it == pieceGraph.end()) continue;
        for (const ElemDataPiece& successor : it->second) {
            if (reached.insert(successor).second) pending.push_back(successor);
        }
    }

    // 6. Order. Pieces on a cycle and those computed from them cannot be
    // ordered: they do not run, and the elements owning the cycle's pieces
    // get an element error. Everything else still runs.
    std::vector<ElemDataPiece> order;
    ChainUpdateSorter sorter(pieceGraph, reached);
    if (!sorter.sort(order)) {
        const std::set<ElemDataPiece> onCycle = sorter.findCyclePieces();
        for (const ElemDataPiece& piece : onCycle) setElementError(piece.getId(), kDependencyCycle);
        const std::set<ElemDataPiece> blocked = sorter.downstreamOf(onCycle);
        std::set<ElemDataPiece> runnable;
        // If A and B feed each other, C is computed from B, and D stands apart, then A and B get
        // the error, C is blocked along with them, and D alone is sorted and run.
        for (const ElemDataPiece& piece : reached) {
            if (!blocked.count(piece)) runnable.insert(piece);
        }
        ChainUpdateSorter(pieceGraph, runnable).sort(order);
    }

    // 7. Run.
    ChainUpdaterCallbacksManagerImpl callbacks;
    for (const ElemDataPiece& piece : order) {
        Element* element = nullptr;
        // Opening first gives the updater's writes an undo record. Pieces of erased elements are
        // passed over.
        if (openElement(piece.getId(), element) != 0) continue;
        ElementAccess::executeChainUpdater(*element, piece.getType(), piece.getValue(), &callbacks);
        // The piece is noted in the write record, where changeFlags later finds its type. An
        // element without a record has nothing to note it in.
        if (ObjectUndoRedoFields* record = element->getImpl()->getUndoRedoFields()) record->addDirtyPiece(piece);
    }

    // 8. What a pass record gathered joins the leaf.
    if (_pass) {
        _opened.insert(_pass->opened.begin(), _pass->opened.end());
        _added.insert(_pass->added.begin(), _pass->added.end());
        // Emptied before the callbacks run, so that whatever the record holds afterwards comes
        // from them alone.
        _pass->opened.clear();
        _pass->added.clear();
    }

    // 9. Callbacks, and another pass for what they opened or added.
    if (callbacks.isEmpty()) return false;
    // Must exist before the callbacks: openElement and addElement write to it only if it is there,
    // and its presence marks the next pass as a repeat.
    if (!_pass) _pass = std::make_unique<ChainUpdatePass>();
    for (auto& callback : callbacks.getCallbacks()) callback->execute(this);
    if (_pass->opened.empty() && _pass->added.empty()) return false;
    // The callbacks may have erased elements or changed dependencies, so both steps of commit are
    // repeated before the next pass walks the graph.
    propagateErase();
    refreshDependencies(true);
    return true;
}

}  // namespace xjdb
