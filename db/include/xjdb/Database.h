#pragma once

#include <xj/ErrorStatus.h>
#include <xjdb/ElementId.h>
#include <xjdb/Export.h>
#include <xjdb/Iterator.h>
#include <xjdb/Version.h>

#include <memory>
#include <string>

namespace xjdb {

class DatabaseImpl;
class DatabaseReactor;
class Element;
class TransactionManager;

// One document's elements: fifty tables, one id counter, the dependency
// graph, the reactor list and the transaction manager. Every operation
// forwards to DatabaseImpl (DatabaseImpl::of reaches it).
class XJDB_API Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // 21 null id, 35 table index above 50, 10 not found; erased elements
    // are found like any other. Index 0 asks tables 1..50 in order.
    xj::ErrorStatus getElement(const ElementId& id, const Element*& out) const;
    const Element* getElement(const ElementId& id) const;
    // Every element that is not erased, table 1 to 50, ascending id in each.
    std::shared_ptr<Iterator<ElementId>> newIterator() const;
    // 30 null, 12 already registered.
    xj::ErrorStatus addReactor(DatabaseReactor* reactor);
    // 30 null, 11 not registered.
    xj::ErrorStatus removeReactor(DatabaseReactor* reactor);
    TransactionManager* getTransactionManager() const;
    Version getVersion() const;

    // Native document file; defined in DocumentFile.cpp.
    xj::ErrorStatus xjOut(const std::wstring& path);
    xj::ErrorStatus xjIn(const std::wstring& path);

    DatabaseImpl* getImpl() const { return _impl; }

private:
    DatabaseImpl* _impl;
};

}  // namespace xjdb
