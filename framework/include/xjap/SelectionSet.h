#pragma once

#include <xjap/Export.h>
#include <xjap/Selection.h>
#include <xjdb/Iterator.h>

#include <cstdint>
#include <list>
#include <memory>
#include <set>

namespace xjap {

// An ordered set of selections without duplicates. All selections of one
// element lie next to each other, whole-element first.
class XJAP_API SelectionSet {
public:
    SelectionSet();
    SelectionSet(const SelectionSet& other);
    // Leaves the source empty.
    SelectionSet(SelectionSet&& other) noexcept;
    SelectionSet& operator=(const SelectionSet& other);
    SelectionSet& operator=(SelectionSet&& other) noexcept;
    ~SelectionSet();

    void swap(SelectionSet& other) noexcept;

    // False when an equal selection is present.
    bool add(const Selection& selection);
    // False when there is no equal selection.
    bool remove(const Selection& selection);
    // Removes every selection of the element; false when there was none.
    bool remove(const xjdb::ElementId& id);
    bool contains(const Selection& selection) const;
    bool contains(const xjdb::ElementId& id) const;
    // Appends copies of the element's selections in set order; their number.
    uint32_t getSelections(const xjdb::ElementId& id, std::list<Selection>& out) const;

    uint32_t count() const { return static_cast<uint32_t>(_items.size()); }
    bool isEmpty() const { return _items.empty(); }
    void clear() { _items.clear(); }

    // Walks the set in order; must not outlive the set nor see it change.
    std::shared_ptr<Iterator<const Selection&>> newIterator() const;

    const std::set<Selection>& items() const { return _items; }

private:
    std::set<Selection> _items;
};

// The iterator newIterator hands out.
class XJAP_API SelectionSetImplConstIterator : public Iterator<const Selection&> {
public:
    explicit SelectionSetImplConstIterator(const std::set<Selection>& items);
    ~SelectionSetImplConstIterator() override;
    bool done() const override;
    void next() override;
    const Selection& item() const override;

private:
    const std::set<Selection>* _items;
    std::set<Selection>::const_iterator _position;
};

}  // namespace xjap
