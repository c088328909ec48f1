#pragma once

#include <xjdb/Export.h>

namespace xjdb {

class TransactionLeaf;

// Work an element queues during a chain-update pass, run after the pass with
// the committing leaf.
class XJDB_API ChainUpdaterCallback {
public:
    virtual void execute(TransactionLeaf* leaf) = 0;
    virtual ~ChainUpdaterCallback() = default;
};

}  // namespace xjdb
