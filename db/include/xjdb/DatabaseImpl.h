#pragma once

#include <xj/ErrorStatus.h>
#include <xjdb/DependencyGraph.h>
#include <xjdb/ElementId.h>
#include <xjdb/Export.h>
#include <xjdb/Iterator.h>
#include <xjdb/Version.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace xjdb {

class Database;
class DatabaseReactor;
class Element;
class ElementTable;
class TransactionManagerImpl;

// Implementation of xjdb::Database.
//
// Elements put in a table leave it only through removeElement, which also
// destroys them; nobody else deletes such an element.
class XJDB_API DatabaseImpl {
public:
    static constexpr uint16_t kTableCount = 50;
    static constexpr uint32_t kIdCounterStart = 1000;

    explicit DatabaseImpl(Database* owner);
    ~DatabaseImpl();
    DatabaseImpl(const DatabaseImpl&) = delete;
    DatabaseImpl& operator=(const DatabaseImpl&) = delete;

    static DatabaseImpl* of(Database* database);
    static const DatabaseImpl* of(const Database* database);

    // The public facade that holds this implementation.
    Database* getDatabase() const { return _owner; }
    Version getVersion() const { return _version; }

    // Lookups as Database::getElement (21, 35, 10).
    xj::ErrorStatus getElement(const ElementId& id, Element*& out) const;
    Element* getElement(const ElementId& id) const;

    std::shared_ptr<Iterator<ElementId>> newIterator() const;
    // One table's non-erased elements; the index must be 1..50.
    std::shared_ptr<Iterator<ElementId>> newIterator(uint16_t tableIndex) const;
    // The table with the index 1..50, null otherwise.
    ElementTable* getTable(uint16_t tableIndex) const;

    // Puts the element into the table of its tableIndex(); a null id gets a
    // new one. The element's database becomes this one.
    xj::ErrorStatus addElement(Element* element);
    // Document reader: stores the element in the table of its tableIndex()
    // under its existing id (table index of the id set to that table), sets
    // its database, and marks the database as no longer fresh.
    xj::ErrorStatus insertElement(Element* element);
    // Takes the element out of its table and destroys it: 20 null, or the
    // table's failure (10, 21; then nothing is destroyed), else 0.
    xj::ErrorStatus removeElement(Element* element);

    // Increments the counter: {counter, tableIndex}; the first is 1001. The
    // null id once every id value has been given out.
    ElementId newId(uint16_t tableIndex);
    // True only while nothing was created (newId) or loaded (insertElement,
    // setIdCounter) in this database.
    bool isFresh() const { return _fresh; }
    // The last id value given out (1000 at construction).
    uint32_t getIdCounter() const { return _idCounter; }
    // After a load: the counter becomes max(1000, value) so new ids never
    // collide with loaded ones nor fall to 1000 or below (such words are
    // not ids in name lists). Clears the fresh flag.
    void setIdCounter(uint32_t value);
    // The largest id value held by any table, erased elements included; 0 when empty.
    uint32_t getLargestIdValue() const;

    TransactionManagerImpl* getTransactionManager() const { return _transactionManager; }
    DependencyGraph* getDependencyGraph() { return &_dependencyGraph; }
    const DependencyGraph* getDependencyGraph() const { return &_dependencyGraph; }

    xj::ErrorStatus addReactor(DatabaseReactor* reactor);
    xj::ErrorStatus removeReactor(DatabaseReactor* reactor);
    size_t getReactorCount() const { return _reactors.size(); }
    // Null beyond the end.
    DatabaseReactor* getReactor(size_t position) const
    {
        return position < _reactors.size() ? _reactors[position] : nullptr;
    }

private:
    Database* _owner;
    Version _version;
    std::vector<ElementTable*> _tables;
    uint32_t _idCounter = kIdCounterStart;
    bool _fresh = true;
    TransactionManagerImpl* _transactionManager;
    DependencyGraph _dependencyGraph;
    std::vector<DatabaseReactor*> _reactors;
};

}  // namespace xjdb
