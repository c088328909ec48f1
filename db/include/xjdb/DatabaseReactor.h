#pragma once

#include <xjdb/DatabaseChangedDetails.h>
#include <xjdb/ElementId.h>
#include <xjdb/Export.h>

#include <set>

namespace xjdb {

class Database;

// Kinds of notification.
enum class ChangeKind : int { Commit = 0, Abort = 1, Undo = 2, Redo = 3 };

// Observer of a database, told once after each commit of a leaf, abort of a
// group, undo and redo. It must not add or remove reactors while called.
class XJDB_API DatabaseReactor {
public:
    virtual ~DatabaseReactor() = default;
    virtual void onDatabaseChanged(const Database* database, const std::set<ElementId>& added,
                                   const std::set<ElementId>& modified, const std::set<ElementId>& erased,
                                   const DatabaseChangedDetails& details) = 0;
};

}  // namespace xjdb
