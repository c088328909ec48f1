// The native document file: writing, reading, the golden
// documents in tests/data, and every malformed variant the reader refuses.

#include "../src/DocumentFile.h"

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Door.h>
#include <xjdb/Element.h>
#include <xjdb/ElementImpl.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>
#include <xjdb/TransactionManagerImpl.h>
#include <xjdb/Utf8.h>
#include <xjdb/Wall.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace xjdbtest {

// Test element classes registered under their own names.

// Files a string and two doubles after the element's own fields.
class FieldElement : public xjdb::Element {
public:
    XJRX_DECLARE_CLASS(FieldElement);
    static FieldElement* create(xjdb::Database* database)
    {
        auto* element = new FieldElement;
        // Until initForCreate succeeds no database owns the element, so a failure must delete it
        // here. After success the database frees it, and the caller must not.
        if (element->initForCreate(database) != xjdb::kOk) {
            delete element;
            return nullptr;
        }
        return element;
    }
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override
    {
        // The base class goes first because a record starts with the id and the flags. xjIn has to
        // read in exactly this order, since the values carry no names.
        Element::xjOut(filer);
        filer << label << first << second;
        return xjdb::kOk;
    }
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override
    {
        Element::xjIn(filer);
        filer >> label >> first >> second;
        return xjdb::kOk;
    }

    std::string label;
    double first = 0.0;
    double second = 0.0;

protected:
    FieldElement() = default;
};
// The string is the name that documents carry for this class, so it must match the one written in
// the test texts.
XJRX_DEFINE_CLASS(FieldElement, xjdb::Element, "xjdbtest::FieldElement");

// Files an encoded name list.
class NamesElement : public xjdb::Element {
public:
    XJRX_DECLARE_CLASS(NamesElement);
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override
    {
        Element::xjOut(filer);
        // TopoNames wraps the vector for both directions: here it supplies the names, and in xjIn
        // the same wrapper fills them in.
        filer << xjdb::TopoNames(names);
        return xjdb::kOk;
    }
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override
    {
        Element::xjIn(filer);
        filer >> xjdb::TopoNames(names);
        return xjdb::kOk;
    }

    std::vector<uint32_t> names;

protected:
    // There is no create method, so in these tests such elements come only from documents.
    NamesElement() = default;
};
XJRX_DEFINE_CLASS(NamesElement, xjdb::Element, "xjdbtest::NamesElement");

// Lives in table 2.
class TableTwoImpl : public xjdb::ElementImpl {
public:
    // A record holds no table index, so a loaded element gets its table from here again, just as a
    // created one does.
    uint16_t tableIndex() const override { return 2; }
};
class TableTwoElement : public xjdb::Element {
public:
    XJRX_DECLARE_CLASS(TableTwoElement);
    static TableTwoElement* create(xjdb::Database* database)
    {
        auto* element = new TableTwoElement;
        if (element->initForCreate(database) != xjdb::kOk) {
            delete element;
            return nullptr;
        }
        return element;
    }

protected:
    TableTwoElement() : Element(new TableTwoImpl) {}
};
XJRX_DEFINE_CLASS(TableTwoElement, xjdb::Element, "xjdbtest::TableTwoElement");

// Cannot be written.
class UnwritableElement : public xjdb::Element {
public:
    XJRX_DECLARE_CLASS(UnwritableElement);
    static UnwritableElement* create(xjdb::Database* database)
    {
        auto* element = new UnwritableElement;
        if (element->initForCreate(database) != xjdb::kOk) {
            delete element;
            return nullptr;
        }
        return element;
    }
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override
    {
        // Writes its fields like any other element and only then reports failure, so a save that
        // watched the stream but ignored this status would seem to succeed.
        Element::xjOut(filer);
        return xjdb::kFailed;
    }

protected:
    UnwritableElement() = default;
};
XJRX_DEFINE_CLASS(UnwritableElement, xjdb::Element, "xjdbtest::UnwritableElement");

// Throws while reading, as a class that trusted a bad size might.
class ThrowingElement : public xjdb::Element {
public:
    XJRX_DECLARE_CLASS(ThrowingElement);
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override
    {
        // Reading the base fields first places the throw in the middle of a record, when the
        // object already has its id. The reader must turn the exception into a status and drop
        // what it has loaded so far.
        Element::xjIn(filer);
        throw std::length_error("bad size");
    }

protected:
    ThrowingElement() = default;
};
XJRX_DEFINE_CLASS(ThrowingElement, xjdb::Element, "xjdbtest::ThrowingElement");

// Refuses a negative size, as element classes refuse values their setters
// would never accept.
class SizedElement : public xjdb::Element {
public:
    XJRX_DECLARE_CLASS(SizedElement);
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override
    {
        // A failure in the base fields is passed on before the size is read.
        if (const xj::ErrorStatus status = Element::xjIn(filer)) return status;
        filer >> _size;
        // The record itself is well formed, so only this status can make the load fail: 4 is
        // accepted and -4 is refused.
        return _size < 0 ? 302 : 0;
    }

protected:
    SizedElement() = default;
    int _size = 0;
};
XJRX_DEFINE_CLASS(SizedElement, xjdb::Element, "xjdbtest::SizedElement");
// Documents name the class before anything else would register it.
const bool kSizedElementRegistered = (SizedElement::desc(), true);

}  // namespace xjdbtest

namespace xjdb {
namespace {

namespace fs = std::filesystem;

// Calling desc() registers a class under its name, and the reader can create only classes it finds
// by name. This must therefore run before a document naming one of them is loaded. SetUp calls it
// for every test, so repeated calls have to be harmless.
void registerTestClasses()
{
    xjdbtest::FieldElement::desc();
    xjdbtest::NamesElement::desc();
    xjdbtest::TableTwoElement::desc();
    xjdbtest::UnwritableElement::desc();
    xjdbtest::ThrowingElement::desc();
}

fs::path sourceDir()
{
    // An empty variable counts as not set.
    if (const char* dir = std::getenv("ORVEX_SOURCE_DIR"); dir && *dir)
        return dir;
#ifdef ORVEX_SOURCE_DIR
    return ORVEX_SOURCE_DIR;
#else
    // Three steps up from db/tests/DocumentFileTest.cpp: the first drops the file name, the second
    // tests, the third db.
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
#endif
}

fs::path dataFile(const char* name)
{
    return sourceDir() / "db" / "tests" / "data" / name;
}

std::string readFile(const fs::path& path)
{
    // Binary mode keeps line ends as they are, which the byte comparisons need. A file that cannot
    // be opened gives an empty string and no error, so a caller that compares contents has to rule
    // that out.
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << text;
}

// Splits at white space, so spacing and line breaks do not show in the result. Tests that care
// about the layout compare the raw text instead.
std::vector<std::string> tokens(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> result;
    for (std::string token; stream >> token;)
        result.push_back(token);
    return result;
}

std::wstring wide(const fs::path& path)
{
    return utf8ToWstring(path.string());
}

// Every element of the database (erased ones included) as "class id" lines.
std::vector<std::string> contents(const Database& database)
{
    std::vector<std::string> lines;
    const DatabaseImpl& impl = *database.getImpl();
    // Tries each id from 1001 up to the largest in use instead of using the iterator, because the
    // iterator passes over erased elements. Gaps in the ids are skipped, and the lines come out in
    // id order whatever the tables.
    for (uint32_t value = DatabaseImpl::kIdCounterStart + 1; value <= impl.getLargestIdValue(); ++value) {
        if (const Element* element = database.getElement(ElementId(value)))
            lines.push_back(element->getClassInfo().className() + " " + std::to_string(value));
    }
    return lines;
}

// An empty iterator alone would not prove much, as it hides erased elements. A largest id of 0
// shows that no element is left at all, and the other checks make sure that a failed load did not
// move the counter, leave an undo step or keep a transaction open.
bool isUntouched(const Database& database)
{
    const DatabaseImpl& impl = *database.getImpl();
    return database.newIterator()->done() && impl.getLargestIdValue() == 0 && impl.isFresh() &&
           impl.getIdCounter() == DatabaseImpl::kIdCounterStart && !impl.getTransactionManager()->canUndo() &&
           impl.getTransactionManager()->getCurrentTransaction() == nullptr;
}

// Feeds the text straight to the reader, without the path and file handling that Database::xjIn
// adds.
xj::ErrorStatus readText(Database& database, const std::string& text)
{
    std::istringstream stream(text);
    return readDocument(*database.getImpl(), stream);
}

class DocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestClasses();
        std::random_device seed;
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        _dir = fs::temp_directory_path() / ("xjdb_document_test_" + std::to_string(seed()));
        fs::create_directories(_dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        // A test may have taken write permission from the folder, and the files in it could then
        // not be removed. The error code keeps a failed cleanup from throwing.
        fs::permissions(_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(_dir, ec);
    }

    fs::path path(const char* name) const { return _dir / name; }

    // Files of the folder other than the given ones (left-over temporaries).
    std::vector<std::string> strayFiles(const std::vector<std::string>& expected) const
    {
        std::vector<std::string> stray;
        for (const auto& entry : fs::directory_iterator(_dir)) {
            const std::string name = entry.path().filename().string();
            // Anything not expected counts as stray, so a temporary file left by a save shows up
            // under whatever name it has.
            if (std::find(expected.begin(), expected.end(), name) == expected.end())
                stray.push_back(name);
        }
        return stray;
    }

    fs::path _dir;
};

// ---- writing ------------------------------------------------------------------

TEST_F(DocumentFileTest, DoorAndWallMatchTheGoldenDocumentTokenForToken)
{
    Database database;
    Door* door = nullptr;
    Wall* wall = nullptr;
    ASSERT_EQ(Door::create(&database, door), kOk);
    ASSERT_EQ(Wall::create(&database, wall), kOk);
    ASSERT_EQ(door->getId(), ElementId(1001));
    ASSERT_EQ(wall->getId(), ElementId(1002));

    const fs::path file = path("doc.orvt");
    ASSERT_EQ(database.xjOut(wide(file)), kOk);
    const std::string written = readFile(file);
    EXPECT_EQ(tokens(written), (std::vector<std::string>{"XJORT", "0", "9", "0", "ELEMENTS", "2", "xjdb::Door",
                                                         "1001", "0", "#", "xjdb::Wall", "1002", "0", "#",
                                                         "ENDELEMS", "EOF"}));
    // The tokens above show what is written; this comparison also fixes the spaces and line ends.
    EXPECT_EQ(written, readFile(dataFile("door_wall.orvt")));
    EXPECT_TRUE(strayFiles({"doc.orvt"}).empty());
}

TEST_F(DocumentFileTest, GoldenDocumentsLoadAndSaveUnchanged)
{
    for (const char* name : {"door_wall.orvt", "empty.orvt", "mixed_tables.orvt"}) {
        SCOPED_TRACE(name);
        const std::string golden = readFile(dataFile(name));
        // Guards against a missing golden file, which readFile would return as empty text.
        ASSERT_FALSE(golden.empty());
        Database database;
        ASSERT_EQ(database.xjIn(wide(dataFile(name))), kOk);
        const fs::path file = path("resaved.orvt");
        ASSERT_EQ(database.xjOut(wide(file)), kOk);
        EXPECT_EQ(readFile(file), golden);
    }
}

TEST_F(DocumentFileTest, RecordsGoInAscendingIdOrderAcrossTables)
{
    Database database;
    Door* door = nullptr;
    ASSERT_TRUE(xjdbtest::TableTwoElement::create(&database));  // 1001, table 2
    ASSERT_EQ(Door::create(&database, door), kOk);                // 1002, table 1
    ASSERT_TRUE(xjdbtest::TableTwoElement::create(&database));  // 1003, table 2
    std::ostringstream out;
    ASSERT_EQ(writeDocument(*database.getImpl(), out), kOk);
    // Records follow the ids 1001, 1002, 1003. A walk table by table would put 1002 first, since
    // it alone is in table 1.
    EXPECT_EQ(out.str(), readFile(dataFile("mixed_tables.orvt")));

    Database loaded;
    ASSERT_EQ(readText(loaded, out.str()), kOk);
    const Element* element = loaded.getElement(ElementId(1001));
    ASSERT_NE(element, nullptr);
    // The index is not in the text; it comes from TableTwoImpl when the element is inserted.
    EXPECT_EQ(element->getId().tableIndex(), 2u);
    EXPECT_EQ(loaded.getElement(ElementId(1002, 1)), loaded.getElement(ElementId(1002)));
    // The element exists, but in table 1, so asking for it in table 2 finds nothing.
    EXPECT_EQ(loaded.getElement(ElementId(1002, 2)), nullptr);
}

TEST_F(DocumentFileTest, ErasedElementsAreLeftOut)
{
    Database database;
    Door* door = nullptr;
    Wall* wall = nullptr;
    ASSERT_EQ(Door::create(&database, door), kOk);
    ASSERT_EQ(Wall::create(&database, wall), kOk);
    ASSERT_EQ(door->erase(true), kOk);  // newly created: no transaction needed
    std::ostringstream out;
    ASSERT_EQ(writeDocument(*database.getImpl(), out), kOk);
    // The count after ELEMENTS drops to 1 along with the record. Counting erased elements would
    // produce a document that the reader refuses. The wall keeps its id 1002.
    EXPECT_EQ(tokens(out.str()), (std::vector<std::string>{"XJORT", "0", "9", "0", "ELEMENTS", "1", "xjdb::Wall",
                                                           "1002", "0", "#", "ENDELEMS", "EOF"}));
}

TEST_F(DocumentFileTest, FieldsSurviveASaveAndALoad)
{
    Database database;
    xjdbtest::FieldElement* element = xjdbtest::FieldElement::create(&database);
    ASSERT_NE(element, nullptr);
    // An empty string has to be written as a pair of quotes. Written as nothing, it would vanish
    // between the spaces, and the reader would take 0.1 for the label.
    element->label = "";
    element->first = 0.1;
    // Neither 0.1 nor 1/3 is exact in binary. The comparisons after the load are exact, so the
    // written digits must lead back to the very same double.
    element->second = 1.0 / 3.0;
    ASSERT_EQ(element->hide(true), kOk);

    const fs::path file = path("fields.orvt");
    ASSERT_EQ(database.xjOut(wide(file)), kOk);
    // The 2 after the id is the hidden flag set above.
    EXPECT_NE(readFile(file).find("xjdbtest::FieldElement 1001 2 \"\" 0.1 0.3333333333333333 #\n"),
              std::string::npos)
        << readFile(file);

    Database loaded;
    ASSERT_EQ(loaded.xjIn(wide(file)), kOk);
    const auto* copy = xjdbtest::FieldElement::cast(loaded.getElement(ElementId(1001)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->label, "");
    EXPECT_EQ(copy->first, 0.1);
    EXPECT_EQ(copy->second, 1.0 / 3.0);
    EXPECT_TRUE(copy->isHidden());
    EXPECT_FALSE(copy->isErased());
}

TEST_F(DocumentFileTest, SavingReplacesTheOldFileAndKeepsItsPermissions)
{
    const fs::path file = path("doc.orvt");
    writeFile(file, "old contents");
    // Owner read and write plus group read differs from the permissions a new file usually gets,
    // so a save that replaced the file without carrying them over would be noticed.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Database database;
    Door* door = nullptr;
    ASSERT_EQ(Door::create(&database, door), kOk);
    ASSERT_EQ(database.xjOut(wide(file)), kOk);
    EXPECT_EQ(tokens(readFile(file)).front(), "XJORT");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(strayFiles({"doc.orvt"}).empty());
}

TEST_F(DocumentFileTest, SavingThroughALinkReplacesTheLinkedFile)
{
    const fs::path file = path("real.orvt");
    const fs::path link = path("link.orvt");
    writeFile(file, "old contents");
    fs::create_symlink(file, link);
    Database database;
    ASSERT_EQ(database.xjOut(wide(link)), kOk);
    // Writing a new file over the link's own path would turn the link into a plain file and leave
    // real.orvt with its old contents. The save has to follow the link first.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(tokens(readFile(file)).front(), "XJORT");
}

TEST_F(DocumentFileTest, WideNonAsciiPathsWork)
{
    // Mixes Cyrillic letters, a space, the euro sign and a Chinese character, which take one, two
    // or three bytes each in UTF-8. A conversion that handled only ASCII would miss the file.
    const std::wstring file = wide(_dir) + L"/\u0434\u043e\u043a \u20ac\u6587.orvt";
    Database database;
    Door* door = nullptr;
    ASSERT_EQ(Door::create(&database, door), kOk);
    ASSERT_EQ(database.xjOut(file), kOk);
    EXPECT_TRUE(fs::exists(fs::path(toNativePath(file))));
    Database loaded;
    EXPECT_EQ(loaded.xjIn(file), kOk);
    EXPECT_EQ(contents(loaded), (std::vector<std::string>{"xjdb::Door 1001"}));
}

// ---- failed saves -----------------------------------------------------------------

struct FailedSaveCase {
    const char* name;
    // Prepares the folder and returns the path to save to; the old file (if
    // any) is the folder's "doc.orvt".
    std::function<fs::path(const fs::path& dir)> prepare;
    // Adds an element whose xjOut fails, so the save breaks while writing, with nothing wrong with
    // the path.
    bool unwritableElement;
    // Marks the cases that rely on file permissions, which root passes regardless.
    bool needsNonRoot;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }

class FailedSave : public DocumentFileTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSave, ReturnsOneAndLeavesTheOldFileByteIdentical)
{
    if (GetParam().needsNonRoot && ::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root";
    }
    // A valid document with no elements. The new one would hold a door, so even a complete but
    // unwanted replacement would show in the comparison.
    const std::string old = "XJORT\n0 9 0\nELEMENTS\n0\nENDELEMS\nEOF\n";
    writeFile(path("doc.orvt"), old);

    Database database;
    Door* door = nullptr;
    ASSERT_EQ(Door::create(&database, door), kOk);
    if (GetParam().unwritableElement) {
        ASSERT_TRUE(xjdbtest::UnwritableElement::create(&database));
    }

    // Runs after the old file is written, because some cases then take away the permission to
    // write it or its folder.
    const fs::path target = GetParam().prepare(_dir);
    EXPECT_EQ(database.xjOut(wide(target)), kFailed);

    std::error_code ec;
    // Gives the owner full access to the folder again before its contents are checked.
    fs::permissions(_dir, fs::perms::owner_all, fs::perm_options::add, ec);
    EXPECT_EQ(readFile(path("doc.orvt")), old);
    // The name folder is allowed because one case creates it as its target.
    EXPECT_TRUE(strayFiles({"doc.orvt", "folder"}).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedSave,
    ::testing::Values(
        FailedSaveCase{"elementCannotBeWritten", [](const fs::path& dir) { return dir / "doc.orvt"; }, true, false},
        FailedSaveCase{"missingFolder", [](const fs::path& dir) { return dir / "missing" / "doc.orvt"; }, false,
                       false},
        FailedSaveCase{"pathIsAFolder",
                       [](const fs::path& dir) {
                           fs::create_directory(dir / "folder");
                           return dir / "folder";
                       },
                       false, false},
        FailedSaveCase{"pathIsTheFolderItself", [](const fs::path& dir) { return dir; }, false, false},
        FailedSaveCase{"emptyPath", [](const fs::path&) { return fs::path(); }, false, false},
        FailedSaveCase{"readOnlyFolder",
                       [](const fs::path& dir) {
                           // With read and execute left, the old file can still be reached, but
                           // nothing can be created or renamed in the folder.
                           fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
                           return dir / "doc.orvt";
                       },
                       false, true},
        FailedSaveCase{"readOnlyOldFile",
                       [](const fs::path& dir) {
                           // The folder stays writable, so renaming a new file over this one would
                           // work. The save must therefore respect the old file's own permission.
                           fs::permissions(dir / "doc.orvt", fs::perms::owner_read);
                           return dir / "doc.orvt";
                       },
                       false, true}),
    [](const ::testing::TestParamInfo<FailedSaveCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentFileTest, SavingWhereNothingCanBeCreatedFails)
{
    Database database;
    // The proc file system refuses new files even to root, so a failed creation is also tested
    // when the permission cases are skipped.
    EXPECT_EQ(database.xjOut(L"/proc/xjdb_document_test.orvt"), kFailed);
}

// ---- reading: status codes ------------------------------------------------------

TEST_F(DocumentFileTest, MissingFileOrFolderGives300AndLeavesTheDatabaseFresh)
{
    Database database;
    EXPECT_EQ(database.xjIn(wide(path("absent.orvt"))), kCannotOpenFile);
    // A folder counts as a file that cannot be opened, not as a bad document.
    EXPECT_EQ(database.xjIn(wide(_dir)), kCannotOpenFile);
    EXPECT_EQ(database.xjIn(L""), kCannotOpenFile);
    EXPECT_TRUE(isUntouched(database));
}

TEST_F(DocumentFileTest, NonFreshDatabaseGives301WithoutOpeningTheFile)
{
    Database database;
    Door* door = nullptr;
    ASSERT_EQ(Door::create(&database, door), kOk);
    // The file does not exist: 301 rather than 300 shows it was not opened.
    EXPECT_EQ(database.xjIn(wide(path("absent.orvt"))), kDatabaseNotFresh);
    EXPECT_EQ(database.xjIn(wide(dataFile("door_wall.orvt"))), kDatabaseNotFresh);
    // The refused load adds nothing and keeps the door that was already there.
    EXPECT_EQ(contents(database), (std::vector<std::string>{"xjdb::Door 1001"}));
}

TEST_F(DocumentFileTest, LoadedDatabaseGives301)
{
    Database database;
    ASSERT_EQ(database.xjIn(wide(dataFile("door_wall.orvt"))), kOk);
    // A successful load ends the fresh state, so a second document cannot be merged into the
    // first.
    EXPECT_EQ(database.xjIn(wide(dataFile("door_wall.orvt"))), kDatabaseNotFresh);
    EXPECT_EQ(contents(database), (std::vector<std::string>{"xjdb::Door 1001", "xjdb::Wall 1002"}));
}

TEST_F(DocumentFileTest, DatabaseWithHistoryOrAnOpenTransactionGives301)
{
    Database withOpen;
    ASSERT_NE(withOpen.getTransactionManager()->startTransaction(), nullptr);
    // An open transaction is enough for a refusal, although the database has no elements yet.
    EXPECT_EQ(withOpen.xjIn(wide(dataFile("door_wall.orvt"))), kDatabaseNotFresh);
    EXPECT_EQ(withOpen.getTransactionManager()->abortTransaction(), kOk);

    Database withHistory;
    ASSERT_NE(withHistory.getTransactionManager()->startTransaction(), nullptr);
    // The transaction changed nothing, yet ending it leaves the database with a history, and that
    // is enough to refuse a load.
    ASSERT_EQ(withHistory.getTransactionManager()->endTransaction(), kOk);
    EXPECT_EQ(withHistory.xjIn(wide(dataFile("door_wall.orvt"))), kDatabaseNotFresh);
    EXPECT_TRUE(withHistory.newIterator()->done());
}

TEST_F(DocumentFileTest, LoadKeepsIdsAndTheCounterContinuesAfterThem)
{
    Database database;
    // The ids stand in descending order and leave a gap: the reader needs neither the order nor
    // the unbroken run that a save of new elements produces.
    ASSERT_EQ(readText(database, "XJORT\n0 9 0\nELEMENTS\n2\nxjdb::Wall 1005 0 #\nxjdb::Door 1003 0 #\n"
                                 "ENDELEMS\nEOF\n"),
              kOk);
    EXPECT_EQ(contents(database), (std::vector<std::string>{"xjdb::Door 1003", "xjdb::Wall 1005"}));
    // The counter follows the largest id, 1005, not the last one read, 1003. Otherwise new
    // elements would soon reach 1005 a second time.
    EXPECT_EQ(database.getImpl()->getIdCounter(), 1005u);
    EXPECT_EQ(database.getElement(ElementId(1005))->getId().tableIndex(), 1u);
    Door* door = nullptr;
    ASSERT_EQ(Door::create(&database, door), kOk);
    EXPECT_EQ(door->getId(), ElementId(1006));
    // The load left no undo step.
    EXPECT_FALSE(database.getImpl()->getTransactionManager()->canUndo());
}

TEST_F(DocumentFileTest, EmptyDocumentLoadKeepsNewIdsAbove1000)
{
    Database source;
    const fs::path file = path("empty.orvt");
    ASSERT_EQ(source.xjOut(wide(file)), kOk);
    EXPECT_EQ(tokens(readFile(file)),
              (std::vector<std::string>{"XJORT", "0", "9", "0", "ELEMENTS", "0", "ENDELEMS", "EOF"}));

    Database database;
    ASSERT_EQ(database.xjIn(wide(file)), kOk);
    EXPECT_TRUE(database.newIterator()->done());
    // With no elements the largest id is 0, but the counter stays at its start value, so the next
    // element gets 1001 and not 1.
    EXPECT_EQ(database.getImpl()->getIdCounter(), 1000u);
    EXPECT_FALSE(database.getImpl()->isFresh());
    Door* door = nullptr;
    ASSERT_EQ(Door::create(&database, door), kOk);
    EXPECT_EQ(door->getId(), ElementId(1001));
}

TEST_F(DocumentFileTest, ErasedAndHiddenFlagsLoad)
{
    Database database;
    // In the flags after the id, 1 means erased and 2 means hidden. A save leaves erased elements
    // out, but the reader still accepts one and keeps it as erased.
    ASSERT_EQ(readText(database, "XJORT 0 9 0 ELEMENTS 2 xjdb::Door 1001 1 # xjdb::Wall 1002 2 # ENDELEMS EOF"), kOk);
    ASSERT_EQ(contents(database).size(), 2u);
    EXPECT_TRUE(database.getElement(ElementId(1001))->isErased());
    EXPECT_TRUE(database.getElement(ElementId(1002))->isHidden());
    EXPECT_EQ(database.getImpl()->getIdCounter(), 1002u);
}

struct ReadCase {
    const char* name;
    // The whole document, so a case can break any part of it, from the first word to the end mark.
    std::string text;
    // For versions, major and minor decide whether a document is too new: 0 9 65535 loads, while 0
    // 10 0 and 1 0 0 give kNewerDocument. 0 0 0 is a bad document, though 0 0 1 loads.
    xj::ErrorStatus expected;
    // Filled only for cases that expect kOk; the others leave it empty, and it is not compared.
    std::vector<std::string> loaded;  // on success
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }


class ReadDocument : public DocumentFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadDocument, GivesItsStatusAndLeavesNothingBehindOnFailure)
{
    // Through a file, as the program reads it.
    const fs::path file = path("case.orvt");
    writeFile(file, GetParam().text);
    Database database;
    const xj::ErrorStatus status = database.xjIn(wide(file));
    EXPECT_EQ(status, GetParam().expected);
    // A loaded document must match the expected elements, and the counter must stand at or above
    // both its start value and the largest id, so that new ids cannot collide.
    if (status == kOk) {
        EXPECT_EQ(contents(database), GetParam().loaded);
        EXPECT_GE(database.getImpl()->getIdCounter(), DatabaseImpl::kIdCounterStart);
        EXPECT_GE(database.getImpl()->getIdCounter(), database.getImpl()->getLargestIdValue());
        return;
    }
    // Many cases fail only after a good record has been read, so this shows that elements already
    // created are taken out again.
    EXPECT_TRUE(isUntouched(database));

    // A failed load leaves the database fresh: a good document loads after
    // it, and only its elements are there.
    ASSERT_EQ(database.xjIn(wide(dataFile("door_wall.orvt"))), kOk);
    EXPECT_EQ(contents(database), (std::vector<std::string>{"xjdb::Door 1001", "xjdb::Wall 1002"}));
}

// Stops just before the count, so each case supplies its own count and records and closes with
// kTail. A wrong count can then be tested with records that are valid in themselves.
const std::string kHead = "XJORT\n0 9 0\nELEMENTS\n";
const std::string kTail = "ENDELEMS\nEOF\n";
const std::string kDoor = "xjdb::Door 1001 0 #\n";
const std::string kWall = "xjdb::Wall 1002 0 #\n";

// Several numbers sit just past a type's limit. 4294967297 is 2^32 + 1 and would become 1 if cut
// to 32 bits, exactly matching the single record that follows. The id 4294967296 would become 0 in
// the same way, and 65536 is one more than 16 bits can hold. A names count of 4294967295 with two
// names behind it must fail as bad input. Ids up to 1000 are refused because created elements
// start at 1001.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDocument,
    ::testing::Values(
        ReadCase{"valid", kHead + "2\n" + kDoor + kWall + kTail, kOk, {"xjdb::Door 1001", "xjdb::Wall 1002"}},
        ReadCase{"windowsLineEnds", "XJORT\r\n0 9 0\r\nELEMENTS\r\n1\r\nxjdb::Door 1001 0 #\r\nENDELEMS\r\nEOF\r\n",
                 kOk, {"xjdb::Door 1001"}},
        ReadCase{"textAfterEofIsIgnored", kHead + "1\n" + kDoor + kTail + "garbage 1 2 3", kOk, {"xjdb::Door 1001"}},
        ReadCase{"noLineEndAtAll", "XJORT 0 9 0 ELEMENTS 1 xjdb::Door 1001 0 # ENDELEMS EOF", kOk,
                 {"xjdb::Door 1001"}},
        ReadCase{"version007", "XJORT\n0 0 7\nELEMENTS\n1\n" + kDoor + kTail, kOk, {"xjdb::Door 1001"}},
        ReadCase{"version0999", "XJORT\n0 9 99\nELEMENTS\n1\n" + kDoor + kTail, kOk, {"xjdb::Door 1001"}},
        ReadCase{"version001", "XJORT\n0 0 1\nELEMENTS\n0\n" + kTail, kOk, {}},
        ReadCase{"version0965535", "XJORT\n0 9 65535\nELEMENTS\n0\n" + kTail, kOk, {}},
        ReadCase{"version0100", "XJORT\n0 10 0\nELEMENTS\n1\n" + kDoor + kTail, kNewerDocument, {}},
        ReadCase{"version100", "XJORT\n1 0 0\nELEMENTS\n1\n" + kDoor + kTail, kNewerDocument, {}},
        ReadCase{"version000", "XJORT\n0 0 0\nELEMENTS\n1\n" + kDoor + kTail, kBadDocument, {}},
        ReadCase{"versionNotNumbers", "XJORT\na b c\nELEMENTS\n1\n" + kDoor + kTail, kBadDocument, {}},
        ReadCase{"versionTooShort", "XJORT\n0 9\nELEMENTS\n1\n" + kDoor + kTail, kBadDocument, {}},
        ReadCase{"versionOverflow", "XJORT\n0 9 65536\nELEMENTS\n1\n" + kDoor + kTail, kBadDocument, {}},
        ReadCase{"emptyFile", "", kBadDocument, {}},
        ReadCase{"badHeader", "XJORX\n0 9 0\nELEMENTS\n1\n" + kDoor + kTail, kBadDocument, {}},
        ReadCase{"lowerCaseHeader", "xjort\n0 9 0\nELEMENTS\n0\n" + kTail, kBadDocument, {}},
        ReadCase{"missingElementsWord", "XJORT\n0 9 0\n1\n" + kDoor + kTail, kBadDocument, {}},
        ReadCase{"countMinusOne", kHead + "-1\n" + kDoor + kTail, kBadDocument, {}},
        ReadCase{"countNotANumber", kHead + "two\n" + kDoor + kTail, kBadDocument, {}},
        ReadCase{"countMissing", kHead, kBadDocument, {}},
        ReadCase{"hugeCount", kHead + "18446744073709551614\n" + kDoor + kTail, kBadDocument, {}},
        ReadCase{"hugeCountOverflow", kHead + "99999999999999999999999\n" + kDoor + kTail, kBadDocument, {}},
        ReadCase{"countAbove32Bits", kHead + "4294967297\n" + kDoor + kTail, kBadDocument, {}},
        ReadCase{"shortCount", kHead + "3\n" + kDoor + kWall + kTail, kBadDocument, {}},
        ReadCase{"countTooSmall", kHead + "1\n" + kDoor + kWall + kTail, kBadDocument, {}},
        ReadCase{"unknownClass", kHead + "2\n" + kDoor + "xjdb::Window 1002 0 #\n" + kTail, kBadDocument, {}},
        ReadCase{"notAnElement", kHead + "2\n" + kDoor + "xjrx::Object #\n" + kTail, kBadDocument, {}},
        ReadCase{"componentIsNotAnElement", kHead + "1\nxjdb::Component #\n" + kTail, kBadDocument, {}},
        ReadCase{"elementAcceptsItsFields", kHead + "1\nxjdbtest::SizedElement 1001 0 4 #\n" + kTail, kOk,
                 {"xjdbtest::SizedElement 1001"}},
        ReadCase{"elementRefusesItsFields", kHead + "2\n" + kDoor + "xjdbtest::SizedElement 1002 0 -4 #\n" + kTail,
                 kBadDocument, {}},
        ReadCase{"missingHash", kHead + "2\n" + kDoor + "xjdb::Wall 1002 0\n" + kTail, kBadDocument, {}},
        ReadCase{"extraField", kHead + "2\n" + kDoor + "xjdb::Wall 1002 0 7 #\n" + kTail, kBadDocument, {}},
        ReadCase{"flagsNotANumber", kHead + "1\nxjdb::Door 1001 x #\n" + kTail, kBadDocument, {}},
        ReadCase{"flagsOverflow", kHead + "1\nxjdb::Door 1001 65536 #\n" + kTail, kBadDocument, {}},
        ReadCase{"missingEndElems", kHead + "2\n" + kDoor + kWall + "EOF\n", kBadDocument, {}},
        ReadCase{"missingEof", kHead + "2\n" + kDoor + kWall + "ENDELEMS\n", kBadDocument, {}},
        ReadCase{"wrongEof", kHead + "2\n" + kDoor + kWall + "ENDELEMS\nEND\n", kBadDocument, {}},
        ReadCase{"truncatedInRecord", kHead + "2\n" + kDoor + "xjdb::Wall 10", kBadDocument, {}},
        ReadCase{"truncatedAfterHeader", "XJORT\n", kBadDocument, {}},
        ReadCase{"duplicateId", kHead + "2\n" + kDoor + "xjdb::Wall 1001 0 #\n" + kTail, kBadDocument, {}},
        ReadCase{"zeroId", kHead + "1\nxjdb::Door 0 0 #\n" + kTail, kBadDocument, {}},
        ReadCase{"id1000", kHead + "1\nxjdb::Door 1000 0 #\n" + kTail, kBadDocument, {}},
        ReadCase{"id7", kHead + "1\nxjdb::Door 7 0 #\n" + kTail, kBadDocument, {}},
        ReadCase{"negativeId", kHead + "1\nxjdb::Door -5 0 #\n" + kTail, kBadDocument, {}},
        ReadCase{"idAbove32Bits", kHead + "1\nxjdb::Door 4294967296 0 #\n" + kTail, kBadDocument, {}},
        ReadCase{"namesCountHuge", kHead + "1\nxjdbtest::NamesElement 1001 0 4294967295 1 2 #\n" + kTail,
                 kBadDocument, {}},
        ReadCase{"namesCountTooSmall", kHead + "1\nxjdbtest::NamesElement 1001 0 1 1 2 #\n" + kTail, kBadDocument,
                 {}},
        ReadCase{"namesValid", kHead + "1\nxjdbtest::NamesElement 1001 0 3 1 1 1001 #\n" + kTail, kOk,
                 {"xjdbtest::NamesElement 1001"}},
        ReadCase{"elementThrowsWhileReading", kHead + "2\n" + kDoor + "xjdbtest::ThrowingElement 1002 0 #\n" + kTail,
                 kBadDocument, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentFileTest, NameListsRoundTrip)
{
    Database database;
    // The first 6 is the count and the six names follow it. The line break before the closing mark
    // is plain white space to the reader.
    ASSERT_EQ(readText(database, kHead + "1\nxjdbtest::NamesElement 1001 0 6 2 1 1001 2 7 1001\n#\n" + kTail), kOk);
    const auto* element = xjdbtest::NamesElement::cast(database.getElement(ElementId(1001)));
    ASSERT_NE(element, nullptr);
    // Names that occur twice, here 2 and 1001, are kept, and so is their order.
    EXPECT_EQ(element->names, (std::vector<uint32_t>{2, 1, 1001, 2, 7, 1001}));
}

TEST_F(DocumentFileTest, CorruptFilesNeverCrashTheReader)
{
    // Every prefix of a valid document, and the document with each byte
    // replaced, reads to a known status and leaves nothing behind when it fails.
    const std::string valid = readFile(dataFile("mixed_tables.orvt"));
    ASSERT_FALSE(valid.empty());
    std::vector<std::string> variants;
    // Starts with the empty text and stops one byte short of the whole document. A prefix that
    // lacks only the final line end may still load, which is why kOk is allowed below.
    for (size_t length = 0; length < valid.size(); ++length)
        variants.push_back(valid.substr(0, length));
    for (size_t i = 0; i < valid.size(); ++i) {
        // A space splits a token, a digit changes a number, the hash ends a record early, the
        // minus makes a value negative, and the zero byte and the letter spoil words and numbers.
        // With the prefixes this gives seven variants for each byte of the document.
        for (char replacement : {'\0', ' ', '9', '#', '-', 'x'}) {
            std::string variant = valid;
            // Each variant starts from a new copy of the valid text, so exactly one position is
            // overwritten and errors do not add up.
            variant[i] = replacement;
            variants.push_back(variant);
        }
    }
    for (const std::string& variant : variants) {
        // Each variant needs its own database, because one that loads leaves its database no
        // longer fresh.
        Database database;
        const xj::ErrorStatus status = readText(database, variant);
        // Stops at the first unexpected status and prints the text that caused it, so the failure
        // can be repeated with readText.
        ASSERT_TRUE(status == kOk || status == kBadDocument || status == kNewerDocument) << variant;
        if (status != kOk) {
            ASSERT_TRUE(isUntouched(database)) << variant;
        }
    }
}

}  // namespace
}  // namespace xjdb
