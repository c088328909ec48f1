#pragma once

#include <string>

namespace xjdb {
class Database;
}

// Reads a file into a new imported solid, one undo step; false leaves the
// database as it was, with the solid's read error (see ImportedSolid.h) in
// `readError` where one was left (0 otherwise). Paths are wide strings.
class Importer {
public:
    virtual ~Importer() = default;
    virtual bool importFile(xjdb::Database* database, const std::wstring& path, unsigned int* readError = nullptr);
};
