// Feeds arbitrary bytes to the native document reader with the kernel
// library linked, so every kernel class is registered and every loaded
// element is rebuilt. Beyond the sanitizers' checks it asserts what the
// reader promises:
// - the status is 0, 302 or 303 (the database is fresh and no file is opened);
// - a failed load leaves no element behind and the database fresh;
// - a successful load keeps the id counter at 1000 or above and at or above
//   every loaded id, and its document, written, read again and written
//   again, gives the same records. Numbers may differ in their last digits
//   (1e-9 relative, or both near zero): a plane's frame is re-orthonormalised
//   on read and Open CASCADE re-normalises directions in stored shape text.

#include "DocumentFile.h"
#include "FuzzSupport.h"

#include <xj3d/Encodings.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/ErrorCodes.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

bool isEmpty(const xjdb::Database& database)
{
    return database.newIterator()->done() && database.getImpl()->getLargestIdValue() == 0;
}

std::string write(const xjdb::Database& database)
{
    std::ostringstream out;
    if (xjdb::writeDocument(*database.getImpl(), out) != xjdb::kOk)
        fuzz::fail("a loaded document cannot be written");
    return out.str();
}

// A Base64 token's text, or nothing for a token that is none.
bool decoded(const std::string& token, std::string& text)
{
    try {
        text = xj3d::base64Decode(token);
        return true;
    } catch (...) {
        return false;
    }
}

// Two documents' records, word by word: the same words, numbers close
// enough, and Base64 tokens (stored shape text) whose texts are the same
// that way.
bool sameRecords(const std::string& a, const std::string& b, bool tokens)
{
    std::istringstream left(a);
    std::istringstream right(b);
    std::string x;
    std::string y;
    while (true) {
        const bool more = static_cast<bool>(left >> x);
        if (more != static_cast<bool>(right >> y))
            return false;
        if (!more)
            return true;
        if (x == y || fuzz::closeNumbers(x, y))
            continue;
        std::string xText;
        std::string yText;
        if (!tokens || !decoded(x, xText) || !decoded(y, yText) || !sameRecords(xText, yText, false))
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpOpenCascade();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    xjdb::Database database;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const xj::ErrorStatus status = xjdb::readDocument(*database.getImpl(), in);

    if (status != xjdb::kOk) {
        if (status != xjdb::kBadDocument && status != xjdb::kNewerDocument)
            fuzz::fail("unexpected status");
        if (!isEmpty(database) || !database.getImpl()->isFresh() ||
            database.getImpl()->getIdCounter() != xjdb::DatabaseImpl::kIdCounterStart)
            fuzz::fail("a failed load left something behind");
        return 0;
    }

    const xjdb::DatabaseImpl& impl = *database.getImpl();
    if (impl.getIdCounter() < xjdb::DatabaseImpl::kIdCounterStart || impl.getIdCounter() < impl.getLargestIdValue())
        fuzz::fail("id counter below the loaded ids or 1000");
    if (impl.isFresh())
        fuzz::fail("a loaded database still counts as fresh");

    const std::string saved = write(database);
    xjdb::Database reloaded;
    std::istringstream again(saved);
    if (xjdb::readDocument(*reloaded.getImpl(), again) != xjdb::kOk)
        fuzz::fail("a written document does not read back");
    if (!sameRecords(write(reloaded), saved, true))
        fuzz::fail("a written document reads back differently");
    return 0;
}
