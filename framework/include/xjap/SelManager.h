#pragma once

#include <xj/ErrorStatus.h>
#include <xjap/Export.h>

namespace xjdb {
class ElementId;
}

namespace xjap {

class Selection;
class SelectionSet;
class SelManagerReactor;

// The selection of the current document, changed in two phases: callers
// queue additions and removals, then applyPendingChanges carries them out
// and tells the reactors once.
class XJAP_API SelManager {
public:
    virtual ~SelManager();
    virtual const SelectionSet& getSelectionSet() = 0;
    virtual void discardPendingChanges() = 0;
    // Removals first, then additions; one notification when anything was pending.
    virtual void applyPendingChanges() = 0;
    virtual bool select(const Selection& selection) = 0;
    virtual bool deselect(const Selection& selection) = 0;
    virtual bool deselectElement(const xjdb::ElementId& id) = 0;
    virtual void deselectAll() = 0;
    virtual void selectOnly(const Selection& selection) = 0;
    virtual void setSelection(const SelectionSet& selections) = 0;
    virtual xj::ErrorStatus addReactor(SelManagerReactor* reactor) = 0;
    virtual xj::ErrorStatus removeReactor(SelManagerReactor* reactor) = 0;
};

}  // namespace xjap
