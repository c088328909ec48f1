/*
 * Keeps the current document's selection and changes it in two phases. Requests gather in the
 * pending additions and removals, and applyPendingChanges carries them into _current and tells the
 * reactors once. Document notifications decide which database is listened to, and database
 * notifications report erased elements.
 */
#pragma once

#include <xjap/DocManagerReactor.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/DatabaseReactor.h>

#include <vector>

namespace xjap {

// Listens to the current document's database (from its activation to its
// deactivation) so that erased elements leave the selection.
class XJAP_API SelManagerImpl : public SelManager, public DocManagerReactor, public xjdb::DatabaseReactor {
public:
    SelManagerImpl();
    ~SelManagerImpl() override;
    SelManagerImpl(const SelManagerImpl&) = delete;
    // A copied _database pointer would not make the copy a registered listener of that database.
    SelManagerImpl& operator=(const SelManagerImpl&) = delete;

    // Queued changes do not show here until they are applied.
    const SelectionSet& getSelectionSet() override { return _current; }
    void discardPendingChanges() override;
    void applyPendingChanges() override;
    bool select(const Selection& selection) override;
    bool deselect(const Selection& selection) override;
    bool deselectElement(const xjdb::ElementId& id) override;
    void deselectAll() override;
    void selectOnly(const Selection& selection) override;
    void setSelection(const SelectionSet& selections) override;
    xj::ErrorStatus addReactor(SelManagerReactor* reactor) override;
    xj::ErrorStatus removeReactor(SelManagerReactor* reactor) override;

    void onDocumentToBeDeactivated(Document* document) override;
    void onDocumentActivated(Document* document) override;

    void onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                           const std::set<xjdb::ElementId>& modified, const std::set<xjdb::ElementId>& erased,
                           const xjdb::DatabaseChangedDetails& details) override;

private:
    SelectionSet _current;
    // Removals are carried out first, so a selection present in both pending sets ends up
    // selected.
    SelectionSet _pendingAdditions;
    SelectionSet _pendingRemovals;
    std::vector<SelManagerReactor*> _reactors;
    // The database joined on activation, left again on deactivation or destruction.
    xjdb::Database* _database = nullptr;
};

}  // namespace xjap
