#pragma once

#include <string>

namespace xjdb {
class Database;
}

// Reads a file into a new imported solid, one undo step; false leaves the
// database as it was. Paths are wide strings.
class Importer {
public:
    virtual ~Importer() = default;
    virtual bool importFile(xjdb::Database* database, const std::wstring& path);
};
