// Feeds arbitrary bytes to the native document reader. Beyond the
// sanitizers' checks it asserts what the reader promises:
// - the status is 0, 302 or 303 (the database is fresh and no file is opened);
// - a failed load leaves no element behind and the database fresh;
// - a successful load keeps the id counter at 1000 or above and at or above
//   every loaded id, and its document, written and read again, reads back to
//   the same document.

#include "DocumentFile.h"

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/ErrorCodes.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "document_reader_fuzz: %s\n", what);
    std::abort();
}

bool isEmpty(const xjdb::Database& database)
{
    return database.newIterator()->done() && database.getImpl()->getLargestIdValue() == 0;
}

std::string write(const xjdb::Database& database)
{
    std::ostringstream out;
    if (xjdb::writeDocument(*database.getImpl(), out) != xjdb::kOk)
        fail("a loaded document cannot be written");
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    xjdb::Database database;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const xj::ErrorStatus status = xjdb::readDocument(*database.getImpl(), in);

    if (status != xjdb::kOk) {
        if (status != xjdb::kBadDocument && status != xjdb::kNewerDocument)
            fail("unexpected status");
        if (!isEmpty(database) || !database.getImpl()->isFresh() ||
            database.getImpl()->getIdCounter() != xjdb::DatabaseImpl::kIdCounterStart)
            fail("a failed load left something behind");
        return 0;
    }

    const xjdb::DatabaseImpl& impl = *database.getImpl();
    if (impl.getIdCounter() < xjdb::DatabaseImpl::kIdCounterStart || impl.getIdCounter() < impl.getLargestIdValue())
        fail("id counter below the loaded ids or 1000");
    if (impl.isFresh())
        fail("a loaded database still counts as fresh");

    const std::string saved = write(database);
    xjdb::Database reloaded;
    std::istringstream again(saved);
    if (xjdb::readDocument(*reloaded.getImpl(), again) != xjdb::kOk)
        fail("a written document does not read back");
    if (write(reloaded) != saved)
        fail("a written document reads back differently");
    return 0;
}
