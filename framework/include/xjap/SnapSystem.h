#pragma once

#include <xj/ErrorStatus.h>
#include <xjap/Export.h>
#include <xjdb/ElementId.h>

#include <memory>
#include <set>

namespace xjap {

class SnapContext;
class SnapObject;
class SnapObjectFactoryIF;
class SnapResult;
class SnapSystemReactor;

// Answers which 3-D snap point the cursor catches: first the registered
// global snap objects, then those of the elements under the cursor.
class XJAP_API SnapSystem {
public:
    virtual ~SnapSystem();
    // Drops the current result, the pending changes and the element cache.
    virtual void reset() = 0;
    // x, y: window coordinates of the cursor. The answer, possibly empty,
    // becomes the current result.
    virtual std::shared_ptr<SnapResult> snap(double x, double y, std::shared_ptr<SnapContext> context,
                                             const std::set<xjdb::ElementId>* excluded) = 0;
    virtual std::shared_ptr<SnapResult> snap(double x, double y, std::shared_ptr<SnapContext> context) = 0;
    virtual void clearSnapResult() = 0;
    virtual xj::ErrorStatus addReactor(SnapSystemReactor* reactor) = 0;
    virtual xj::ErrorStatus removeReactor(SnapSystemReactor* reactor) = 0;
    virtual void discardPendingChanges() = 0;
    virtual void applyPendingChanges() = 0;
    virtual bool addSnapObject(std::shared_ptr<SnapObject> object) = 0;
    virtual bool removeSnapObject(std::shared_ptr<SnapObject> object) = 0;
    virtual void removeAllSnapObjects() = 0;

    // Assigned by the application right after start-up.
    std::shared_ptr<SnapObjectFactoryIF> snapObjectFactory;
};

}  // namespace xjap
