#pragma once

#include <xjdb/ChainUpdaterCallbacksManager.h>

#include <list>
#include <memory>

namespace xjdb {

// Keeps the queued callbacks in queueing order; destroys them with itself.
class XJDB_API ChainUpdaterCallbacksManagerImpl final : public ChainUpdaterCallbacksManager {
public:
    void addCallback(std::unique_ptr<ChainUpdaterCallback>&& callback) override;

    bool isEmpty() const { return _callbacks.empty(); }
    std::list<std::unique_ptr<ChainUpdaterCallback>>& getCallbacks() { return _callbacks; }

private:
    std::list<std::unique_ptr<ChainUpdaterCallback>> _callbacks;
};

}  // namespace xjdb
