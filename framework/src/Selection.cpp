/*
 * Describes one selected thing by an element id, a type and a path of numbers, and gives such
 * values the strict order that SelectionSet stores them in.
 */
#include <xjap/Selection.h>

namespace xjap {

const Selection Selection::kNull(kSelNull, xjdb::ElementId::kNull);

Selection::Selection(const xjdb::ElementId& id) : _type(kSelElement), _elementId(id) {}

Selection::Selection(uint32_t type, const xjdb::ElementId& id) : _type(type), _elementId(id) {}

Selection::Selection(uint32_t type, const xjdb::ElementId& id, const std::vector<uint32_t>& path)
    : _type(type), _elementId(id), _path(path)
{
}

Selection::Selection(uint32_t type, const xjdb::ElementId& id, std::vector<uint32_t>&& path)
    : _type(type), _elementId(id), _path(std::move(path))
{
}

Selection::Selection(const Selection& other) = default;
Selection::Selection(Selection&& other) noexcept = default;
Selection& Selection::operator=(const Selection& other) = default;
Selection& Selection::operator=(Selection&& other) noexcept = default;
Selection::~Selection() = default;

// The element id must be compared first: SelectionSet relies on an element's selections being
// neighbours. Type follows, then path length, then path content, so path {9} sorts before {1, 2}
// because it is shorter. Equal values yield false both ways.
bool Selection::operator<(const Selection& other) const
{
    if (_elementId != other._elementId)
        return _elementId < other._elementId;
    if (_type != other._type)
        return _type < other._type;
    if (_path.size() != other._path.size())
        return _path.size() < other._path.size();
    for (std::size_t i = 0; i < _path.size(); ++i) {
        if (_path[i] != other._path[i])
            return _path[i] < other._path[i];
    }
    return false;
}

}  // namespace xjap
