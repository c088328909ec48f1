/*
 * Stores selections without duplicates in a sorted set and answers questions about single
 * selections or whole elements. Because the order starts with the element id, an element's
 * selections form one run, which the id-based methods find with lower_bound on elementKey.
 */
#include <xjap/SelectionSet.h>

namespace xjap {

namespace {

// Sorts before every selection of the element: type 0 is the smallest type
// and the empty path the shortest.
Selection elementKey(const xjdb::ElementId& id) { return Selection(kSelNull, id); }

}  // namespace

SelectionSet::SelectionSet() = default;
SelectionSet::SelectionSet(const SelectionSet& other) = default;

// Swapping with the new empty set leaves the source empty for certain, which SelManagerImpl counts
// on when it moves its pending sets out.
SelectionSet::SelectionSet(SelectionSet&& other) noexcept { _items.swap(other._items); }

SelectionSet& SelectionSet::operator=(const SelectionSet& other) = default;

SelectionSet& SelectionSet::operator=(SelectionSet&& other) noexcept
{
    // Clearing first leaves the source empty rather than holding the old content; on
    // self-assignment it would wipe the set.
    if (this != &other) {
        _items.clear();
        _items.swap(other._items);
    }
    return *this;
}

SelectionSet::~SelectionSet() = default;

void SelectionSet::swap(SelectionSet& other) noexcept { _items.swap(other._items); }

bool SelectionSet::add(const Selection& selection) { return _items.insert(selection).second; }

bool SelectionSet::remove(const Selection& selection) { return _items.erase(selection) != 0; }

bool SelectionSet::remove(const xjdb::ElementId& id)
{
    auto first = _items.lower_bound(elementKey(id));
    // For elements 4, 7, 7, 9 and id 7, the range starts at the first 7 and ends at 9.
    auto last = first;
    while (last != _items.end() && last->getElementId() == id)
        ++last;
    if (first == last)
        return false;
    _items.erase(first, last);
    return true;
}

bool SelectionSet::contains(const Selection& selection) const { return _items.count(selection) != 0; }

bool SelectionSet::contains(const xjdb::ElementId& id) const
{
    auto it = _items.lower_bound(elementKey(id));
    return it != _items.end() && it->getElementId() == id;
}

// Appends to the list without clearing it and returns how many were appended.
uint32_t SelectionSet::getSelections(const xjdb::ElementId& id, std::list<Selection>& out) const
{
    uint32_t found = 0;
    for (auto it = _items.lower_bound(elementKey(id)); it != _items.end() && it->getElementId() == id; ++it) {
        out.push_back(*it);
        ++found;
    }
    return found;
}

// The iterator points into this set, so the set must outlive it and the item it stands on must not
// be removed.
std::shared_ptr<Iterator<const Selection&>> SelectionSet::newIterator() const
{
    return std::make_shared<SelectionSetImplConstIterator>(_items);
}

SelectionSetImplConstIterator::SelectionSetImplConstIterator(const std::set<Selection>& items)
    : _items(&items), _position(items.begin())
{
}

SelectionSetImplConstIterator::~SelectionSetImplConstIterator() = default;

bool SelectionSetImplConstIterator::done() const { return _position == _items->end(); }

void SelectionSetImplConstIterator::next()
{
    if (_position != _items->end())
        ++_position;
}

// Call only while done() is false; there is no item at the end.
const Selection& SelectionSetImplConstIterator::item() const { return *_position; }

}  // namespace xjap
