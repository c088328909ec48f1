#pragma once

#include <cstdint>

namespace xjdb {

// Persistent `_flags` bits of an element (filed and recorded for undo).
enum class ElementFlag : uint16_t {
    Erased = 1,
    Hidden = 2,
};

// Transient bits of an element implementation, never filed or recorded.
enum class ElementImplFlag : uint16_t {
    NewlyCreated = 1,  // set by the constructor, cleared when the creating leaf commits
    OpenForWrite = 2,  // set while open in a leaf
    InUndoRedo = 4,    // set while the transaction code restores values
    EraseLocked = 8,   // erase(true) is refused with 3
};

}  // namespace xjdb
