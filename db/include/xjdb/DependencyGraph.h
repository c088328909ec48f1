#pragma once

#include <xjdb/ElementId.h>
#include <xjdb/Export.h>

#include <map>
#include <set>

namespace xjdb {

// Dependencies between element ids: an edge "B depends on A" is B in the
// dependents of A and A in the dependencies of B. Emptied entries stay.
class XJDB_API DependencyGraph {
public:
    using IdSet = std::set<ElementId>;

    void addDependency(const ElementId& dependency, const ElementId& dependent);
    void removeDependency(const ElementId& dependency, const ElementId& dependent);
    // The set, or null when the map has no entry for the id.
    const IdSet* getDependents(const ElementId& id) const;
    const IdSet* getDependencies(const ElementId& id) const;

private:
    std::map<ElementId, IdSet> _dependents;
    std::map<ElementId, IdSet> _dependencies;
};

}  // namespace xjdb
