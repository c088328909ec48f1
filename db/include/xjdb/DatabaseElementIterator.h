#pragma once

#include <xjdb/ElementId.h>
#include <xjdb/Export.h>
#include <xjdb/Iterator.h>

#include <cstddef>
#include <memory>

namespace xjdb {

class DatabaseImpl;

// Iterator over every non-erased element of a database: table 1 first, then
// table 2 and so on, ascending id within a table.
class XJDB_API DatabaseElementIterator final : public Iterator<ElementId> {
public:
    explicit DatabaseElementIterator(const DatabaseImpl* database);
    bool done() const override { return _done; }
    void next() override;
    ElementId item() const override;

private:
    void skipDoneTables();

    const DatabaseImpl* _database;
    size_t _tablePosition = 0;
    std::shared_ptr<Iterator<ElementId>> _tableIterator;
    bool _done = false;
};

}  // namespace xjdb
