/*
 * Holds the element tables, the id counter, the reactor list and the transaction manager behind a
 * Database. Tables are numbered from 1 while their vector counts from 0, so lookups subtract one.
 * Calls on an element pick the table from the element's own table index and set its database
 * before handing it over. The iterator defined at the end walks the tables in number order and
 * presents them as one sequence.
 */
#include <xjdb/DatabaseImpl.h>

#include <xjdb/Database.h>
#include <xjdb/DatabaseElementIterator.h>
#include <xjdb/Element.h>
#include <xjdb/ElementImpl.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/NormalElementTable.h>
#include <xjdb/TransactionManagerImpl.h>

#include <algorithm>
#include <limits>

namespace xjdb {

DatabaseImpl::DatabaseImpl(Database* owner) : _owner(owner)
{
    _tables.reserve(kTableCount);
    // Filling in ascending order puts table n at _tables[n - 1], which the lookups rely on. The
    // tables exist before the transaction manager receives this object.
    for (uint16_t index = 1; index <= kTableCount; ++index) _tables.push_back(new NormalElementTable(index));
    _transactionManager = new TransactionManagerImpl(this);
    _reactors.reserve(20);
}

DatabaseImpl::~DatabaseImpl()
{
    // Tables are deleted while the transaction manager still exists; reactors are only forgotten,
    // since the list does not own them.
    for (ElementTable* table : _tables) delete table;
    _tables.clear();
    _reactors.clear();
    delete _transactionManager;
}

DatabaseImpl* DatabaseImpl::of(Database* database) { return database ? database->getImpl() : nullptr; }
const DatabaseImpl* DatabaseImpl::of(const Database* database) { return database ? database->getImpl() : nullptr; }

// An id with table index 0 does not say where its element lives, so the tables are searched in
// order and the first hit wins. An index of 1 or more asks that table alone and returns its status
// unchanged.
xj::ErrorStatus DatabaseImpl::getElement(const ElementId& id, Element*& out) const
{
    out = nullptr;
    if (id.isNull()) return kNullId;
    uint32_t index = id.tableIndex();
    if (index > kTableCount) return kTableIndexOutOfRange;
    if (index >= 1) return _tables[index - 1]->getElement(id, out);
    for (ElementTable* table : _tables) {
        if (table->getElement(id, out) == 0) return 0;
    }
    out = nullptr;
    return kNotFound;
}

Element* DatabaseImpl::getElement(const ElementId& id) const
{
    Element* element = nullptr;
    getElement(id, element);
    return element;
}

std::shared_ptr<Iterator<ElementId>> DatabaseImpl::newIterator() const
{
    return std::make_shared<DatabaseElementIterator>(this);
}

// Precondition: tableIndex is between 1 and kTableCount. Use getTable where the index may be out
// of range, as it answers null.
std::shared_ptr<Iterator<ElementId>> DatabaseImpl::newIterator(uint16_t tableIndex) const
{
    return _tables[tableIndex - 1]->newIterator();
}

ElementTable* DatabaseImpl::getTable(uint16_t tableIndex) const
{
    return tableIndex >= 1 && tableIndex <= kTableCount ? _tables[tableIndex - 1] : nullptr;
}

xj::ErrorStatus DatabaseImpl::addElement(Element* element)
{
    if (!element) return kNullElement;
    ElementTable* table = getTable(element->getImpl()->tableIndex());
    if (!table) return kTableIndexOutOfRange;
    element->getImpl()->_setDatabase(_owner);
    return table->addElement(element);
}

xj::ErrorStatus DatabaseImpl::insertElement(Element* element)
{
    if (!element) return kNullElement;
    ElementImpl* impl = element->getImpl();
    uint16_t index = impl->tableIndex();
    ElementTable* table = getTable(index);
    if (!table) return kTableIndexOutOfRange;
    if (impl->getId().isNull()) return kNullId;
    // Rebuilds the id with the table index and keeps its value: value 1500 for table 3 becomes
    // (1500, 3). This must happen before the table receives the element.
    impl->_setId(ElementId(impl->getId().value(), index));
    impl->_setDatabase(_owner);
    xj::ErrorStatus status = table->insertElement(element);
    // A refused insert leaves _fresh as it was, so a load that fails on its first element does not
    // use up the database's freshness.
    if (status == 0) _fresh = false;
    return status;
}

xj::ErrorStatus DatabaseImpl::removeElement(Element* element)
{
    if (!element) return kNullElement;
    ElementTable* table = getTable(element->getImpl()->tableIndex());
    if (!table) return kTableIndexOutOfRange;
    xj::ErrorStatus status = table->removeElement(element);
    if (status != 0) return status;
    // Success ends the element's life and leaves the caller's pointer dangling. If the table
    // refuses, the element is not deleted.
    delete element;
    return 0;
}

ElementId DatabaseImpl::newId(uint16_t tableIndex)
{
    // The id space is spent: wrapping round would hand out the null id and
    // then ids that are already taken.
    if (_idCounter == std::numeric_limits<uint32_t>::max()) return ElementId();
    _fresh = false;
    // The counter holds the last value given out, so it is raised first: a counter at 1500 yields
    // 1501.
    return ElementId(++_idCounter, tableIndex);
}

void DatabaseImpl::setIdCounter(uint32_t value)
{
    // The counter never drops below its start value. Loading an empty document passes 0 here and
    // gets kIdCounterStart, and the database stops being fresh even though no element came in.
    _idCounter = std::max(value, kIdCounterStart);
    _fresh = false;
}

uint32_t DatabaseImpl::getLargestIdValue() const
{
    uint32_t largest = 0;
    for (ElementTable* table : _tables) largest = std::max(largest, table->getLastId().value());
    return largest;
}

xj::ErrorStatus DatabaseImpl::addReactor(DatabaseReactor* reactor)
{
    if (!reactor) return kInvalidArgument;
    // Each reactor is listed at most once, so a single removeReactor call is enough to detach it.
    if (std::find(_reactors.begin(), _reactors.end(), reactor) != _reactors.end()) return kAlreadyRegistered;
    _reactors.push_back(reactor);
    return 0;
}

xj::ErrorStatus DatabaseImpl::removeReactor(DatabaseReactor* reactor)
{
    if (!reactor) return kInvalidArgument;
    auto it = std::find(_reactors.begin(), _reactors.end(), reactor);
    if (it == _reactors.end()) return kNotRegistered;
    _reactors.erase(it);
    return 0;
}

DatabaseElementIterator::DatabaseElementIterator(const DatabaseImpl* database) : _database(database)
{
    _tableIterator = _database->newIterator(1);
    skipDoneTables();
}

void DatabaseElementIterator::next()
{
    if (_done) return;
    _tableIterator->next();
    skipDoneTables();
}

ElementId DatabaseElementIterator::item() const { return _done ? ElementId() : _tableIterator->item(); }

// Restores the iterator's rule after construction and after each step: either _done is set or
// _tableIterator stands on an element. Empty tables are passed over in a loop, so several in a row
// are no problem.
void DatabaseElementIterator::skipDoneTables()
{
    while (_tableIterator->done()) {
        if (++_tablePosition >= DatabaseImpl::kTableCount) {
            _done = true;
            return;
        }
        // _tablePosition counts from 0 and table numbers from 1. Leaving table 1 raises the
        // position to 1, which opens table 2.
        _tableIterator = _database->newIterator(static_cast<uint16_t>(_tablePosition + 1));
    }
}

}  // namespace xjdb
