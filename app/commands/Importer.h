#pragma once

#include <string>

namespace xjdb {
class Database;
}

// Why an import failed: the imported solid's read error (see
// ImportedSolid.h), or the path test's code when the path was refused
// (702 no such file, 703 not a regular file), with the figures of the bound
// the read passed where it has them (ImportedSolidImpl::ReadFailure); code 0
// when neither was left.
struct ImportFailure {
    unsigned int code = 0;
    unsigned long long count = 0;
    unsigned long long bound = 0;
};

// Reads a file into a new imported solid, one undo step; false leaves the
// database as it was, with why in `failure`. Paths are wide strings.
class Importer {
public:
    virtual ~Importer() = default;
    virtual bool importFile(xjdb::Database* database, const std::wstring& path, ImportFailure* failure = nullptr);
};
