// The native document file: text tokens written and read
// through the text filers.

#include "DocumentFile.h"

#include "InFilerImpl.h"
#include "OutFilerImpl.h"

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/ElementImpl.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>
#include <xjdb/Utf8.h>
#include <xjrx/ClassInfo.h>
#include <xjrx/Object.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace xjdb {

namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "XJORT";
constexpr const char* kElementsWord = "ELEMENTS";
constexpr const char* kRecordEnd = "#";
constexpr const char* kElementsEndWord = "ENDELEMS";
constexpr const char* kTrailer = "EOF";
constexpr Version kFormatVersion{0, 9, 0};

// Element ids start above this value; smaller words in name lists are not ids.
constexpr uint32_t kLargestNonId = DatabaseImpl::kIdCounterStart;

struct ElementDeleter {
    void operator()(Element* element) const { delete element; }
};
using ElementPtr = std::unique_ptr<Element, ElementDeleter>;

// ---- writing ----------------------------------------------------------------

// A file next to the target that nothing else uses yet, created empty and
// exclusively (so an existing file or link of that name is never followed).
// Empty path when none can be created.
fs::path createTemporaryFile(const fs::path& target)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::string prefix = target.filename().string() + ".tmp";
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        fs::path candidate = target.parent_path() / (prefix + suffix);
        if (std::FILE* file = std::fopen(candidate.c_str(), "wx")) {
            std::fclose(file);
            return candidate;
        }
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec)))
            return {};  // the folder refuses new files: no point in trying other names
    }
    return {};
}

void removeQuietly(const fs::path& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

// ---- reading ----------------------------------------------------------------

bool readWord(InFilerImpl& filer, const char* expected)
{
    std::string token;
    filer >> token;
    return filer.good() && token == expected;
}

// Reads one element record after its class name. Null for a malformed record.
ElementPtr readRecord(InFilerImpl& filer, const std::string& className)
{
    xjrx::Object* object = xjrx::newObject(className);
    if (!object)
        return nullptr;
    Element* element = Element::cast(object);
    if (!element) {
        xjrx::deleteObject(object);
        return nullptr;
    }
    ElementPtr owned(element);
    // An element refuses values its setters would refuse (a damaged file is
    // the only source of them); the "#" catches fields that did not parse.
    if (owned->xjIn(filer) != 0)
        return nullptr;
    if (!readWord(filer, kRecordEnd))
        return nullptr;
    return owned;
}

}  // namespace

// ---- streams ------------------------------------------------------------------

xj::ErrorStatus writeDocument(const DatabaseImpl& database, std::ostream& stream)
{
    std::set<ElementId> ids;
    for (uint16_t table = 1; table <= DatabaseImpl::kTableCount; ++table) {
        for (auto it = database.newIterator(table); !it->done(); it->next())
            ids.insert(it->item());
    }

    OutFilerImpl filer(stream);
    stream << kHeader << '\n'
           << kFormatVersion.major << ' ' << kFormatVersion.minor << ' ' << kFormatVersion.patch << '\n'
           << kElementsWord << '\n'
           << ids.size() << '\n';

    for (const ElementId& id : ids) {
        Element* element = nullptr;
        if (database.getElement(id, element) != kOk || !element)
            return kFailed;
        filer << element->getClassInfo().className();
        if (element->xjOut(filer) != kOk)
            return kFailed;
        stream << kRecordEnd << '\n';
        if (!stream)
            return kFailed;
    }

    stream << kElementsEndWord << '\n' << kTrailer << '\n';
    stream.flush();
    return stream ? kOk : kFailed;
}

bool canLoadInto(const DatabaseImpl& database)
{
    const TransactionManagerImpl* manager = database.getTransactionManager();
    // The load ends its transaction without an undo record, which needs a
    // manager without open transactions and without history.
    return database.isFresh() && manager && !manager->getTopTransaction() && !manager->canUndo() &&
           !manager->canRedo();
}

xj::ErrorStatus readDocument(DatabaseImpl& database, std::istream& stream)
{
    if (!canLoadInto(database))
        return kDatabaseNotFresh;

    InFilerImpl filer(stream);
    if (!readWord(filer, kHeader))
        return kBadDocument;

    Version version{0, 0, 0};
    filer >> version.major >> version.minor >> version.patch;  // unreadable numbers are 0
    if (version.major == 0 && version.minor == 0 && version.patch == 0)
        return kBadDocument;
    if (version.major > kFormatVersion.major ||
        (version.major == kFormatVersion.major && version.minor > kFormatVersion.minor))
        return kNewerDocument;
    filer.setVersion(version);

    if (!readWord(filer, kElementsWord))
        return kBadDocument;
    unsigned long long count = 0;
    filer >> count;
    if (!filer.good() || count == std::numeric_limits<unsigned long long>::max())
        return kBadDocument;

    // Every record is read and checked before anything enters the database.
    // The count sizes nothing: records are read one by one until it is
    // reached or a record fails.
    std::vector<ElementPtr> elements;
    std::set<ElementId> ids;
    try {
        for (unsigned long long i = 0; i < count; ++i) {
            std::string className;
            filer >> className;
            if (!filer.good())
                return kBadDocument;
            ElementPtr element = readRecord(filer, className);
            if (!element)
                return kBadDocument;
            const ElementId id = element->getId();
            const uint16_t table = element->getImpl()->tableIndex();
            if (id.value() <= kLargestNonId || !ids.insert(id).second || table < 1 ||
                table > DatabaseImpl::kTableCount)
                return kBadDocument;
            elements.push_back(std::move(element));
        }
    } catch (...) {
        // An element class that throws while reading (a bad size it trusted,
        // an allocation that failed) makes the document malformed, not the
        // program dead.
        return kBadDocument;
    }
    if (!readWord(filer, kElementsEndWord) || !readWord(filer, kTrailer))
        return kBadDocument;  // anything after "EOF" is ignored

    // Enter the elements as created in one leaf that leaves no undo step; its
    // commit registers their dependencies and runs the chain update.
    TransactionManagerImpl* manager = database.getTransactionManager();
    Transaction* leaf = nullptr;
    if (manager->startTransaction(leaf) != kOk || !leaf)
        return kBadDocument;
    std::vector<Element*> inserted;
    inserted.reserve(elements.size());
    auto undoLoad = [&]() {
        manager->abortTransaction();
        for (Element* element : inserted)
            database.removeElement(element);
        return kBadDocument;
    };
    for (ElementPtr& element : elements) {
        if (database.insertElement(element.get()) != kOk)
            return undoLoad();
        inserted.push_back(element.release());
        if (leaf->addElement(inserted.back()) != kOk)
            return undoLoad();
    }
    if (manager->endTransactionWithoutRecord() != kOk)
        return undoLoad();

    database.setIdCounter(database.getLargestIdValue());
    return kOk;
}

// ---- files ----------------------------------------------------------------------

xj::ErrorStatus Database::xjOut(const std::wstring& path)
{
    if (path.empty())
        return kFailed;
    fs::path target(toNativePath(path));
    std::error_code ec;
    // Saving through a link replaces the file it points to, not the link.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        target = fs::weakly_canonical(target, ec);
        if (ec)
            return kFailed;
    }
    const fs::file_status oldStatus = fs::status(target, ec);
    const bool oldExists = fs::exists(oldStatus);
    if (oldExists && !fs::is_regular_file(oldStatus))
        return kFailed;  // a folder or a device is never replaced
    if (oldExists) {
        // A file we may not write is not replaced either, although the
        // rename below could do it. Opening to append changes nothing.
        std::ofstream probe(target, std::ios::out | std::ios::app);
        if (!probe.is_open())
            return kFailed;
    }

    // The document goes to a new file beside the old one, which is replaced
    // only once the new one is complete: a failure at any point leaves the
    // old file as it was.
    const fs::path temporary = createTemporaryFile(target);
    if (temporary.empty())
        return kFailed;

    xj::ErrorStatus status = kOk;
    {
        std::ofstream stream(temporary, std::ios::out | std::ios::trunc);
        if (!stream.is_open())
            status = kFailed;
        else
            status = writeDocument(*_impl, stream);
        if (stream.is_open()) {
            stream.close();
            if (stream.fail())
                status = kFailed;
        }
    }
    if (status == kOk && oldExists)
        fs::permissions(temporary, oldStatus.permissions(), ec);  // best effort
    if (status == kOk) {
        fs::rename(temporary, target, ec);
        if (ec)
            status = kFailed;
    }
    if (status != kOk)
        removeQuietly(temporary);
    return status;
}

xj::ErrorStatus Database::xjIn(const std::wstring& path)
{
    if (!canLoadInto(*_impl))
        return kDatabaseNotFresh;
    const fs::path source(toNativePath(path));
    std::error_code ec;
    if (path.empty() || fs::is_directory(source, ec))
        return kCannotOpenFile;
    std::ifstream stream(source);
    if (!stream.is_open())
        return kCannotOpenFile;
    return readDocument(*_impl, stream);
}

}  // namespace xjdb
