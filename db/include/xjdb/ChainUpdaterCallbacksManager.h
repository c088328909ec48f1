#pragma once

#include <xjdb/ChainUpdaterCallback.h>
#include <xjdb/Export.h>

#include <list>
#include <memory>

namespace xjdb {

// Collects the callbacks queued during one chain-update pass.
class XJDB_API ChainUpdaterCallbacksManager {
public:
    // Takes ownership and leaves `callback` null; a null pointer is ignored.
    virtual void addCallback(std::unique_ptr<ChainUpdaterCallback>&& callback) = 0;
    virtual ~ChainUpdaterCallbacksManager() = default;
};

}  // namespace xjdb
