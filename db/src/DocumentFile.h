#pragma once

#include <xj/ErrorStatus.h>
#include <xjdb/Export.h>

#include <istream>
#include <ostream>

namespace xjdb {

class DatabaseImpl;

// The native document format on streams; Database::xjOut and
// Database::xjIn add the files around them. Exported for the tests, the
// fuzzer and the benchmarks only; not part of the public headers.

// Writes the header, one record per element that is not erased (ascending
// id across all tables) and the trailer. 0; 1 when an element cannot be
// found or written (its xjOut returns non-zero) or the stream fails.
// Writing stops at the first failure: the caller must discard the output.
XJDB_API xj::ErrorStatus writeDocument(const DatabaseImpl& database, std::ostream& stream);

// Reads a document into a fresh database. 0; 301 when the database is not
// fresh (an element was created or loaded, a transaction is open or there is
// undo or redo history); 302 for any malformed document (bad header or
// version 0.0.0, unknown or non-element class, a record not ended by "#", a
// record count that does not match, a missing trailer, an id that is null,
// 1000 or below, or already read); 303 for a newer format version.
// Every record is read and checked before the first element enters the
// database, so a failed load leaves the database untouched and still fresh.
// After a load the id counter is max(1000, largest loaded id).
XJDB_API xj::ErrorStatus readDocument(DatabaseImpl& database, std::istream& stream);

// Whether readDocument would accept the database (see 301 above).
XJDB_API bool canLoadInto(const DatabaseImpl& database);

}  // namespace xjdb
