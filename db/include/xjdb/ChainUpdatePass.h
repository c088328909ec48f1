#pragma once

#include <xjdb/ElementId.h>

#include <set>

namespace xjdb {

// What a leaf opened and added since the last chain-update pass; exists only
// while chain-update callbacks have been queued.
struct ChainUpdatePass {
    std::set<ElementId> opened;
    std::set<ElementId> added;
};

}  // namespace xjdb
