/*
 * Keeps elements in a map ordered by id and owns them: what is still in the map when the table is
 * destroyed is deleted. Status results are 0 for success or an error code. Elements flagged as
 * erased stay in the map, where getElement() and getLastId() still see them; only the iterator
 * passes over them.
 */
#include <xjdb/NormalElementTable.h>

#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/ElementImpl.h>
#include <xjdb/ErrorCodes.h>

namespace xjdb {

NormalElementTable::~NormalElementTable()
{
    for (auto& entry : _elements) delete entry.second;
}

ElementId NormalElementTable::getLastId() const
{
    return _elements.empty() ? ElementId() : _elements.rbegin()->first;
}

std::shared_ptr<Iterator<ElementId>> NormalElementTable::newIterator() const
{
    return std::make_shared<ElementIterator>(this);
}

xj::ErrorStatus NormalElementTable::getElement(const ElementId& id, Element*& out)
{
    auto it = _elements.find(id);
    if (it == _elements.end()) {
        out = nullptr;
        return kNotFound;
    }
    out = it->second;
    return 0;
}

xj::ErrorStatus NormalElementTable::addElement(Element* element)
{
    if (!element) return kNullElement;
    ElementImpl* impl = element->getImpl();
    if (impl->getId().isNull()) {
        if (!impl->getDatabase()) return kNullDatabase;
        const ElementId id = DatabaseImpl::of(impl->getDatabase())->newId(_tableIndex);
        if (id.isNull()) return kInvalidArgument;
        // Must come before the insert below, which takes its key from the element.
        impl->_setId(id);
    }
    _elements[impl->getId()] = element;
    return 0;
}

// Unlike addElement(), this draws no new id and needs no database: the element is filed under the
// id it already has.
xj::ErrorStatus NormalElementTable::insertElement(Element* element)
{
    if (!element) return kNullElement;
    _elements[element->getId()] = element;
    return 0;
}

xj::ErrorStatus NormalElementTable::removeElement(Element* element)
{
    if (!element) return kNullElement;
    ElementId id = element->getId();
    if (id.isNull()) return kNullId;
    auto it = _elements.find(id);
    // Another object stored under the same id is not this element.
    if (it == _elements.end() || it->second != element) return kNotFound;
    // The element is not deleted; the caller has to take it over, as the destructor no longer
    // reaches it.
    _elements.erase(it);
    return 0;
}

// Keeps a live map position, so the table must outlive the iterator and the current element must
// not be removed from it.
NormalElementTable::ElementIterator::ElementIterator(const NormalElementTable* table)
    : _table(table), _position(table->_elements.begin())
{
    // Without this, item() could return an erased element before the first next().
    skipErased();
}

bool NormalElementTable::ElementIterator::done() const { return _position == _table->_elements.end(); }

void NormalElementTable::ElementIterator::next()
{
    if (done()) return;
    ++_position;
    skipErased();
}

ElementId NormalElementTable::ElementIterator::item() const { return done() ? ElementId() : _position->first; }

void NormalElementTable::ElementIterator::skipErased()
{
    while (_position != _table->_elements.end() && _position->second->isErased()) ++_position;
}

}  // namespace xjdb
