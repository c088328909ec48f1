#pragma once

// Selection routines of the solid commands. A top-level solid is a solid
// without owner.

#include <xjdb/ElementId.h>

namespace xjdb {
class Database;
}
namespace xjap {
class SelectionSet;
}
namespace xj3d {
class Solid;
}

// The only top-level solid that is not a cut; null when there is none or
// more than one.
xj3d::Solid* findSingleTopLevelSolid(xjdb::Database* database);

// The id of the one whole-element selection when it is a solid that can be
// patterned; the null id otherwise.
xjdb::ElementId getSelectedSolidForPattern(const xjap::SelectionSet& selections);

// A solid the pattern commands take as source: a top-level solid (its copies
// are pasted) or a feature solid whose owner can pattern it.
bool canBePatterned(const xjdb::Database* database, const xjdb::ElementId& id);

// The whole-element selections of top-level solids.
xjap::SelectionSet filterTopLevelSolids(const xjap::SelectionSet& selections);
