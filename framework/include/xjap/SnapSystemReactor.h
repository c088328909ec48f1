/*
 * Lets a listener follow a snap system through two callbacks, one carrying sets of snap objects
 * and one carrying the new and the old result as shared pointers.
 */
#pragma once

#include <xjap/Export.h>

#include <memory>
#include <set>

namespace xjap {

class SnapObject;
class SnapResult;

using SnapObjectSet = std::set<std::shared_ptr<SnapObject>>;

// Snap notifications. Defaults do nothing.
class XJAP_API SnapSystemReactor {
public:
    virtual ~SnapSystemReactor();
    virtual void onSnapObjectsChanged(const SnapObjectSet& added, const SnapObjectSet& removed,
                                      const SnapObjectSet& registered);
    virtual void onSnapResultChanged(std::shared_ptr<SnapResult> newResult, std::shared_ptr<SnapResult> oldResult);
};

}  // namespace xjap
