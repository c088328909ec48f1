/*
 * Keeps finished children in two lists, committed and locally undone, beside the one that is
 * current. All three places own what they hold, so a child moved between them must leave the old
 * place, or it would be owned twice.
 */
#pragma once

#include <xjdb/TransactionImpl.h>

#include <vector>

namespace xjdb {

// Holds child transactions; lets an interactive command collect many leaves
// into one undo step. Elements are opened and created only in leaves.
class XJDB_API TransactionGroup final : public TransactionImpl {
public:
    explicit TransactionGroup(TransactionManagerImpl* manager) : TransactionImpl(manager) {}
    ~TransactionGroup() override;

    bool isGroup() const override { return true; }
    using TransactionImpl::getElement;
    // Gives null for every id without a lookup; the inherited getElement() still works on a group.
    Element* openElement(const ElementId& id) override { return nullptr; }
    xj::ErrorStatus openElement(const ElementId& id, Element*& out) override;
    // Refused before the element is looked at, so even a null element gives 3.
    xj::ErrorStatus addElement(Element* element) override { return 3; }

    void collectChanges(std::set<ElementId>& added, std::set<ElementId>& modified, std::set<ElementId>& erased,
                        std::set<ElementId>& temporary, DatabaseChangedDetails& details) const override;
    void mergeElementErrors(ElementErrors& target) override;
    void undoChanges() override;
    void redoChanges() override;
    xj::ErrorStatus commit() override;
    xj::ErrorStatus rollback() override;
    void setFlagOnOpenedElements(ElementImplFlag flag, bool enable) override;
    void setFlagOnAddedElements(ElementImplFlag flag, bool enable) override;
    void onLeaveUndoStack() override;
    void onLeaveRedoStack() override;

    // Looks at the committed list alone, so true does not mean that no child is current.
    bool canLocallyUndo() const { return !_committed.empty(); }
    bool canLocallyRedo() const { return !_locallyUndone.empty(); }

    TransactionImpl* getCurrentChild() const { return _current; }
    const std::vector<TransactionImpl*>& getCommittedChildren() const { return _committed; }
    const std::vector<TransactionImpl*>& getLocallyUndoneChildren() const { return _locallyUndone; }

private:
    friend class TransactionManagerImpl;

    TransactionImpl* _current = nullptr;             // owned
    std::vector<TransactionImpl*> _committed;        // owned, commit order
    // After A, B and C commit, undoing C and then B leaves {C, B} here. Taking from the back
    // brings B back first, which keeps the commit order.
    std::vector<TransactionImpl*> _locallyUndone;    // owned, most recently undone last
};

}  // namespace xjdb
