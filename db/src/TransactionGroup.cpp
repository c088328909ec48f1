/*
 * Treats a sequence of child transactions as one unit. Undo, redo and commit are passed on to the
 * committed children whose status is Ended, backwards for undo and forwards for the others. The
 * net change of the group is not stored: collectChanges works it out from the children's change
 * sets in order, and the error merge and the clean-up on leaving the undo or redo stack build on
 * that result. The group opens no elements itself.
 */
#include <xjdb/TransactionGroup.h>

#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/ErrorCodes.h>

namespace xjdb {

TransactionGroup::~TransactionGroup()
{
    // The group owns its children. Each must sit in just one of these three places, or it would be
    // deleted twice; a null _current does no harm.
    delete _current;
    for (TransactionImpl* child : _committed) delete child;
    for (TransactionImpl* child : _locallyUndone) delete child;
}

xj::ErrorStatus TransactionGroup::openElement(const ElementId&, Element*& out)
{
    out = nullptr;
    return kEraseLockedOrGroup;
}

void TransactionGroup::collectChanges(std::set<ElementId>& added, std::set<ElementId>& modified,
                                      std::set<ElementId>& erased, std::set<ElementId>& temporary,
                                      DatabaseChangedDetails& details) const
{
    for (const TransactionImpl* child : _committed) {
        if (child->getStatus() != TransactionStatus::Ended) continue;
        std::set<ElementId> childAdded, childModified, childErased, childTemporary;
        DatabaseChangedDetails childDetails;
        child->collectChanges(childAdded, childModified, childErased, childTemporary, childDetails);
        for (const ElementId& id : childAdded) {
            added.insert(id);
            details.append(id, childDetails.getChangedFlags(id));
        }
        for (const ElementId& id : childModified) {
            // An element created within the group stays merely added when a later child changes
            // it, but its change flags are still joined.
            if (!added.count(id)) modified.insert(id);
            details.append(id, details.getChangedFlags(id) | childDetails.getChangedFlags(id));
        }
        for (const ElementId& id : childErased) {
            // Created and erased within the group, the element never existed as seen from outside.
            // If child 1 adds 7 and child 2 erases 7, only temporary holds 7 in the end.
            if (added.count(id)) {
                added.erase(id);
                details.erase(id);
                temporary.insert(id);
            } else {
                erased.insert(id);
            }
        }
        temporary.insert(childTemporary.begin(), childTemporary.end());
    }
}

void TransactionGroup::mergeElementErrors(ElementErrors& target)
{
    if (!target.empty()) {
        std::set<ElementId> added, modified, erased, temporary;
        DatabaseChangedDetails details;
        collectChanges(added, modified, erased, temporary, details);
        // Older errors go for the elements this group changed, so that its own results replace
        // them; errors of other elements stay.
        for (const ElementId& id : modified) target.erase(id);
        for (const ElementId& id : erased) target.erase(id);
        for (const auto& entry : _elementErrors) target.insert(entry);
    } else if (!_elementErrors.empty()) {
        target = _elementErrors;
    }
}

void TransactionGroup::undoChanges()
{
    // Newest first: if child 1 turned a value from 1 to 2 and child 2 from 2 to 3, this restores 2
    // and then 1. Oldest first would end at 2.
    for (auto it = _committed.rbegin(); it != _committed.rend(); ++it) {
        if ((*it)->getStatus() == TransactionStatus::Ended) (*it)->undoChanges();
    }
}

void TransactionGroup::redoChanges()
{
    for (TransactionImpl* child : _committed) {
        if (child->getStatus() == TransactionStatus::Ended) child->redoChanges();
    }
}

xj::ErrorStatus TransactionGroup::commit()
{
    // In commit order, so a later child clears the errors of elements it changed again before
    // adding its own.
    for (TransactionImpl* child : _committed) {
        if (child->getStatus() == TransactionStatus::Ended) child->mergeElementErrors(_elementErrors);
    }
    return 0;
}

xj::ErrorStatus TransactionGroup::rollback()
{
    undoChanges();
    // The created elements, erased by the undo, get the created flag again, the state in which a
    // leaf's rollback leaves them.
    setFlagOnAddedElements(ElementImplFlag::NewlyCreated, true);
    return 0;
}

void TransactionGroup::setFlagOnOpenedElements(ElementImplFlag flag, bool enable)
{
    for (TransactionImpl* child : _committed) child->setFlagOnOpenedElements(flag, enable);
    // The current child is held apart from _committed and needs its own call.
    if (_current) _current->setFlagOnOpenedElements(flag, enable);
}

void TransactionGroup::setFlagOnAddedElements(ElementImplFlag flag, bool enable)
{
    for (TransactionImpl* child : _committed) child->setFlagOnAddedElements(flag, enable);
    if (_current) _current->setFlagOnAddedElements(flag, enable);
}

void TransactionGroup::onLeaveUndoStack()
{
    std::set<ElementId> added, modified, erased, temporary;
    DatabaseChangedDetails details;
    collectChanges(added, modified, erased, temporary, details);
    // Temporary elements are erased too. They and the erased ones were kept for a possible undo,
    // and go now unless something has revived them.
    erased.insert(temporary.begin(), temporary.end());
    DatabaseImpl* database = getDatabaseImpl();
    for (const ElementId& id : erased) {
        Element* element = database->getElement(id);
        if (element && element->isErased()) database->removeElement(element);
    }
}

void TransactionGroup::onLeaveRedoStack()
{
    std::set<ElementId> added, modified, erased, temporary;
    DatabaseChangedDetails details;
    collectChanges(added, modified, erased, temporary, details);
    added.insert(temporary.begin(), temporary.end());
    DatabaseImpl* database = getDatabaseImpl();
    for (const ElementId& id : added) {
        Element* element = database->getElement(id);
        if (element && element->isErased()) database->removeElement(element);
    }
}

}  // namespace xjdb
