/*
 * Records which ids depend on which, in two mirrored maps, so that both directions can be looked
 * up directly. Each change must touch both maps, or the two answers would disagree.
 */
#include <xjdb/DependencyGraph.h>

namespace xjdb {

void DependencyGraph::addDependency(const ElementId& dependency, const ElementId& dependent)
{
    _dependents[dependency].insert(dependent);
    _dependencies[dependent].insert(dependency);
}

void DependencyGraph::removeDependency(const ElementId& dependency, const ElementId& dependent)
{
    auto it = _dependents.find(dependency);
    // Erasing by key drops the pair however often it was added. The emptied set stays in the map,
    // so the getters may return an empty set as well as null.
    if (it != _dependents.end()) it->second.erase(dependent);
    auto jt = _dependencies.find(dependent);
    if (jt != _dependencies.end()) jt->second.erase(dependency);
}

const DependencyGraph::IdSet* DependencyGraph::getDependents(const ElementId& id) const
{
    auto it = _dependents.find(id);
    return it == _dependents.end() ? nullptr : &it->second;
}

const DependencyGraph::IdSet* DependencyGraph::getDependencies(const ElementId& id) const
{
    auto it = _dependencies.find(id);
    return it == _dependencies.end() ? nullptr : &it->second;
}

}  // namespace xjdb
