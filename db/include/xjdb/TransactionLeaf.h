#pragma once

#include <xjdb/ChainUpdatePass.h>
#include <xjdb/ObjectUndoRedoFields.h>
#include <xjdb/TransactionImpl.h>

#include <map>
#include <memory>
#include <set>

namespace xjdb {

// The transaction where work is done: elements are opened and created in it;
// its commit propagates erasures, refreshes dependencies and runs the chain
// update.
class XJDB_API TransactionLeaf final : public TransactionImpl {
public:
    using WriteRecords = std::map<ElementId, std::unique_ptr<ObjectUndoRedoFields>>;

    explicit TransactionLeaf(TransactionManagerImpl* manager);
    ~TransactionLeaf() override;

    bool isGroup() const override { return false; }
    using TransactionImpl::getElement;
    Element* openElement(const ElementId& id) override;
    xj::ErrorStatus openElement(const ElementId& id, Element*& out) override;
    xj::ErrorStatus addElement(Element* element) override;

    void collectChanges(std::set<ElementId>& added, std::set<ElementId>& modified, std::set<ElementId>& erased,
                        std::set<ElementId>& temporary, DatabaseChangedDetails& details) const override;
    void mergeElementErrors(ElementErrors& target) override;
    void undoChanges() override;
    void redoChanges() override;
    xj::ErrorStatus commit() override;
    // Restores the before values, clears "open for write" and flags the
    // elements this leaf created as erased (they keep the created flag;
    // their creators remove them with DatabaseImpl::removeElement). A commit
    // that was cut short by an exception is undone as well: what its erase
    // propagation and chain update wrote, and the dependencies it registered.
    xj::ErrorStatus rollback() override;
    void setFlagOnOpenedElements(ElementImplFlag flag, bool enable) override;
    void setFlagOnAddedElements(ElementImplFlag flag, bool enable) override;
    void onLeaveUndoStack() override;
    void onLeaveRedoStack() override;

    // Stores (inserts or overwrites) an element error; called by elements
    // while they rebuild in the chain update.
    void setElementError(const ElementId& id, unsigned int code) { _elementErrors[id] = code; }

    // Erase propagation over the opened elements (or the pass
    // record's while one exists).
    void propagateErase();
    // Dependency refresh: re-registration or removal mode, over the opened
    // elements or, for undo and redo, only those the write records restore
    // fields of.
    void refreshDependencies(bool reregister, bool restoredOnly = false);
    // One chain-update pass and the passes its callbacks ask for.
    void runChainUpdate();

    const std::set<ElementId>& getOpenedElements() const { return _opened; }
    const std::map<ElementId, bool>& getErasedElements() const { return _erased; }
    const WriteRecords& getWriteRecords() const { return _writeRecords; }
    const std::set<ElementId>& getAddedElements() const { return _added; }
    const std::set<ElementId>& getTemporaryElements() const { return _temporary; }
    const ChainUpdatePass* getPass() const { return _pass.get(); }

    // Set on a freshly started leaf to commit without chain update.
    bool skipChainUpdate = false;

private:
    friend class TransactionManagerImpl;

    void collectWriteRecords();
    void restoreFieldValues(bool captureAfterValues);
    void mergeLeaf(TransactionLeaf& child);
    bool runOnePass();
    const std::set<ElementId>& workingOpened() const { return _pass ? _pass->opened : _opened; }
    const std::set<ElementId>& workingAdded() const { return _pass ? _pass->added : _added; }
    unsigned short changeFlags(const ElementId& id) const;

    std::set<ElementId> _opened;
    std::map<ElementId, bool> _erased;
    WriteRecords _writeRecords;
    std::set<ElementId> _added;
    std::set<ElementId> _temporary;
    bool _afterValuesCaptured = false;
    std::unique_ptr<ChainUpdatePass> _pass;
    bool _dependenciesRegistered = false;  // the commit has begun changing the dependency graph
};

}  // namespace xjdb
