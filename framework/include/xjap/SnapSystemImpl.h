#pragma once

#include <xjap/DocManagerReactor.h>
#include <xjap/SnapSystem.h>
#include <xjap/SnapSystemReactor.h>
#include <xjdb/DatabaseReactor.h>

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <vector>

namespace xjap {

// Caches the snap objects of the last ten elements a query reached; entries
// go as soon as their element changes, and the whole cache on every document
// switch, so stale snap points are never offered.
class XJAP_API SnapSystemImpl : public SnapSystem, public DocManagerReactor, public xjdb::DatabaseReactor {
public:
    // A query examines at most this many picked, non-excluded elements.
    static constexpr unsigned kMaxExaminedElements = 19;

    SnapSystemImpl();
    ~SnapSystemImpl() override;
    SnapSystemImpl(const SnapSystemImpl&) = delete;
    SnapSystemImpl& operator=(const SnapSystemImpl&) = delete;

    void reset() override;
    std::shared_ptr<SnapResult> snap(double x, double y, std::shared_ptr<SnapContext> context,
                                     const std::set<xjdb::ElementId>* excluded) override;
    std::shared_ptr<SnapResult> snap(double x, double y, std::shared_ptr<SnapContext> context) override;
    void clearSnapResult() override;
    xj::ErrorStatus addReactor(SnapSystemReactor* reactor) override;
    xj::ErrorStatus removeReactor(SnapSystemReactor* reactor) override;
    void discardPendingChanges() override;
    void applyPendingChanges() override;
    bool addSnapObject(std::shared_ptr<SnapObject> object) override;
    bool removeSnapObject(std::shared_ptr<SnapObject> object) override;
    void removeAllSnapObjects() override;

    std::shared_ptr<SnapResult> getSnapResult() const { return _result; }
    const SnapObjectSet& getSnapObjects() const { return _registered; }
    // Cached element ids, oldest first.
    const std::deque<xjdb::ElementId>& getCachedElementIds() const { return _cacheOrder; }

    void onDocumentToBeDeactivated(Document* document) override;
    void onDocumentActivated(Document* document) override;

    void onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                           const std::set<xjdb::ElementId>& modified, const std::set<xjdb::ElementId>& erased,
                           const xjdb::DatabaseChangedDetails& details) override;

private:
    void setSnapResult(std::shared_ptr<SnapResult> result);
    std::shared_ptr<SnapResult> query(double x, double y, const std::shared_ptr<SnapContext>& context,
                                      const std::set<xjdb::ElementId>* excluded);
    void evict(const xjdb::ElementId& id);

    std::shared_ptr<SnapResult> _result;
    SnapObjectSet _registered;
    SnapObjectSet _pendingAdditions;
    SnapObjectSet _pendingRemovals;
    std::vector<SnapSystemReactor*> _reactors;
    uint64_t _cacheLimit = 10;
    std::deque<xjdb::ElementId> _cacheOrder;
    std::map<xjdb::ElementId, std::list<std::shared_ptr<SnapObject>>> _elementCache;
    // The database joined on activation, left again on deactivation or destruction.
    xjdb::Database* _database = nullptr;
};

}  // namespace xjap
