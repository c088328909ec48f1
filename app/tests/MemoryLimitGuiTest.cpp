// Memory that runs out while a command works: the command fails with its
// usual message, the document stays as it was and the program goes on. The
// process's address space is limited (setrlimit) to a little more than the
// running program takes, so that the test never takes the machine's memory.

#include "CommandBaseTestSupport.h"

#include "commands/DxfSketchImporter.h"
#include "shell/CmdActionMgr.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchPlane.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <orvextest/ModelBuilder.h>

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <optional>
#include <string>
#include <thread>

// One allocation that fails on purpose, so that a test can make memory run
// out at each point of a piece of work in turn instead of wherever an
// address-space limit happens to be reached.
namespace {

std::atomic<long> allocationsBeforeFailure{-1};
std::atomic<bool> failureMade{false};
std::thread::id failingThread;

}  // namespace

void* operator new(std::size_t size)
{
    if (allocationsBeforeFailure.load(std::memory_order_relaxed) >= 0 &&
        std::this_thread::get_id() == failingThread && allocationsBeforeFailure.fetch_sub(1) == 0) {
        failureMade = true;
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

using cmdbasetest::AppTest;
using cmdbasetest::waitFor;

// The process's address space now (VmSize), in bytes; 0 when unknown.
rlim_t addressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmSize:") {
            rlim_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes << 10;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// Free memory the allocator keeps mapped (after giving back what it can):
// allocations take it without new address space.
rlim_t reusableHeap()
{
    malloc_trim(0);
    return mallinfo2().fordblks;
}

// Limits the address space for its lifetime to `budget` beyond what the
// program holds. Memory the allocator freed but keeps mapped counts against
// the budget; when it is a good part of it (a test that came before in the
// same process), the limit is not set and `valid` is false.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t budget)
    {
        const rlim_t reusable = reusableHeap();
        const rlim_t inUse = addressSpaceInUse();
        if (reusable > budget / 4 || inUse == 0 || getrlimit(RLIMIT_AS, &previous) != 0)
            return;
        rlimit limited = previous;
        limited.rlim_cur = inUse + budget - reusable;
        if (previous.rlim_max != RLIM_INFINITY && limited.rlim_cur > previous.rlim_max)
            return;
        valid = setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressSpaceLimit()
    {
        if (valid)
            setrlimit(RLIMIT_AS, &previous);
    }
    bool valid = false;

private:
    rlimit previous{};
};

// A DXF file whose one open POLYLINE has `count` vertices, zigzagging in rows
// so that no segment is degenerate, followed by the `more` entities; written
// piece by piece.
bool writePolyline(const QString& path, long count, const char* more = "")
{
    std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!file)
        return false;
    std::fputs("  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\n0\n 66\n1\n 70\n0\n", file);
    for (long i = 0; i < count; ++i)
        std::fprintf(file, "  0\nVERTEX\n  8\n0\n 10\n%g\n 20\n%g\n", (i % 10000) * 0.05, (i / 10000) * 0.05);
    std::fputs("  0\nSEQEND\n", file);
    std::fputs(more, file);
    std::fputs("  0\nENDSEC\n  0\nEOF\n", file);
    return std::fclose(file) == 0;
}

// Splines of each kind the import makes: one through fit points, one open
// and one closed over control points, each kept; one whose knots do not fit
// its control points, which gives no curve and is dropped. Then two
// LWPOLYLINEs, a square and a line with an arc. dxflib holds the arrays of
// one SPLINE or LWPOLYLINE until the next one comes.
const char* const kSplinesAndLwpolylines =
    "  0\nSPLINE\n  8\n0\n 70\n8\n 71\n3\n 72\n0\n 73\n0\n 74\n4\n"
    " 11\n0\n 21\n20\n 31\n0\n 11\n3\n 21\n24\n 31\n0\n 11\n6\n 21\n21\n 31\n0\n 11\n9\n 21\n25\n 31\n0\n"
    "  0\nSPLINE\n  8\n0\n 70\n8\n 71\n3\n 72\n8\n 73\n4\n 74\n0\n"
    " 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n 40\n1\n 40\n1\n"
    " 10\n0\n 20\n30\n 30\n0\n 10\n2\n 20\n34\n 30\n0\n 10\n5\n 20\n34\n 30\n0\n 10\n7\n 20\n30\n 30\n0\n"
    "  0\nSPLINE\n  8\n0\n 70\n9\n 71\n2\n 72\n8\n 73\n5\n 74\n0\n"
    " 40\n0\n 40\n0\n 40\n0\n 40\n1\n 40\n2\n 40\n3\n 40\n3\n 40\n3\n"
    " 10\n20\n 20\n20\n 30\n0\n 10\n30\n 20\n20\n 30\n0\n 10\n30\n 20\n30\n 30\n0\n"
    " 10\n20\n 20\n30\n 30\n0\n 10\n20\n 20\n20\n 30\n0\n"
    "  0\nSPLINE\n  8\n0\n 70\n8\n 71\n3\n 72\n5\n 73\n4\n 74\n0\n"
    " 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n1\n"
    " 10\n0\n 20\n40\n 30\n0\n 10\n2\n 20\n44\n 30\n0\n 10\n5\n 20\n44\n 30\n0\n 10\n7\n 20\n40\n 30\n0\n"
    "  0\nLWPOLYLINE\n  8\n0\n 90\n4\n 70\n1\n"
    " 10\n40\n 20\n0\n 10\n50\n 20\n0\n 10\n50\n 20\n10\n 10\n40\n 20\n10\n"
    "  0\nLWPOLYLINE\n  8\n0\n 90\n3\n 70\n0\n"
    " 10\n60\n 20\n0\n 42\n1\n 10\n70\n 20\n0\n 10\n70\n 20\n10\n";

// The import's file dialog answered with `path`.
DialogRunner::Answer choosing(const QString& path)
{
    return cmdbasetest::choosing(QStringLiteral("AutoCAD DXF format (*.dxf)"), path);
}

// While it lives, the allocation (operator new) of this thread that comes
// after `count` others throws std::bad_alloc; later ones succeed again.
class FailingAllocation {
public:
    explicit FailingAllocation(long count)
    {
        failureMade = false;
        failingThread = std::this_thread::get_id();
        allocationsBeforeFailure = count;
    }
    ~FailingAllocation() { allocationsBeforeFailure = -1; }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // The failure came about.
    bool made() const { return failureMade; }
};

class MemoryLimitTest : public AppTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        document = AppTest::freshDocument();
        db = document->getDatabase();
        ASSERT_NE(db, nullptr);
        orvextest::ModelBuilder model(*db);
        model.inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::DatumPlane* plane = nullptr;
            model.added(leaf, xj3d::DatumPlane::create(db, xj3d::SketchPlane(), plane), plane);
            topPlane = plane->getId();
        });
        model.extrudedRectangle(0, 0, 10, 10, 5, false, xjdb::ElementId());
    }
    void TearDown() override
    {
        app->getSelManager()->deselectAll();
        app->getSelManager()->applyPendingChanges();
    }

    xjdb::TransactionManagerImpl& manager() const { return *xjdb::DatabaseImpl::of(db)->getTransactionManager(); }
    size_t elementCount() const
    {
        size_t count = 0;
        for (auto it = db->newIterator(); !it->done(); it->next())
            ++count;
        return count;
    }
    void selectTopPlane()
    {
        xjap::SelManager* selections = app->getSelManager();
        selections->selectOnly(xjap::Selection(topPlane));
        selections->applyPendingChanges();
        ASSERT_EQ(selections->getSelectionSet().count(), 1);
    }
    // "Import DXF" as the menu entry runs it, failures reported.
    void triggerImportDxf()
    {
        QAction* action = app->getCmdActionMgr()->getAction("ImportDXF");
        ASSERT_NE(action, nullptr);
        action->trigger();
    }

    // Imports the drawing at `path` as the menu entry does, the address
    // space limited to `budget` beyond what the program holds from the
    // moment the file is chosen until the import ends, and checks that the
    // import failed with a critical message and left the document as it
    // was. The message shown; empty when none was.
    //
    // The limit is the whole process's: it covers the import alone, never a
    // dialog. Qt does not check the allocations that make a window (a
    // message box's label: QTextDocumentPrivate wrote through the null
    // pointer an allocation gave it, the GUI thread faulted at address 0),
    // and memory that the failed import freed may still hold the address
    // space when its failure is shown.
    QString importFailing(const QString& path, rlim_t budget)
    {
        selectTopPlane();
        const size_t before = elementCount();
        const size_t undoSteps = manager().getUndoStack().size();
        std::optional<AddressSpaceLimit> limit;
        bool limited = false;
        DialogScript script;
        script.beforeEach([&limit] { limit.reset(); });
        script.answer([&](QDialog& dialog) {
            limit.emplace(budget);
            limited = limit->valid;
            if (limited)
                choosing(path)(dialog);
            else
                dialog.reject();
        });
        script.click(QMessageBox::Ok);
        triggerImportDxf();
        limit.reset();
        EXPECT_TRUE(limited) << "the limit is set in a process of its own (as CTest runs each test)";
        if (!limited)
            return QString();
        EXPECT_EQ(script.shown().size(), 2u) << "the import reports its failure";
        if (script.shown().size() != 2u)
            return QString();
        EXPECT_EQ(script.shown().back().icon, QMessageBox::Critical);
        EXPECT_EQ(app->getDocManager()->getCurrentDocument(), document);
        EXPECT_EQ(elementCount(), before);
        EXPECT_EQ(manager().getUndoStack().size(), undoSteps);
        EXPECT_EQ(manager().getCurrentTransaction(), nullptr);
        return script.shown().back().text;
    }
    // The program works on: a small drawing imports as one undo step.
    void expectImportStillWorks()
    {
        const QString small = folder.filePath(QStringLiteral("small.dxf"));
        ASSERT_TRUE(writePolyline(small, 3));
        selectTopPlane();
        const size_t before = elementCount();
        const size_t undoSteps = manager().getUndoStack().size();
        DialogScript script;
        script.answer(choosing(small));
        triggerImportDxf();
        EXPECT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(elementCount(), before + 3);  // the sketch and its two lines
        EXPECT_EQ(manager().getUndoStack().size(), undoSteps + 1);
    }

    QTemporaryDir folder;
    xjap::Document* document = nullptr;
    xjdb::Database* db = nullptr;
    xjdb::ElementId topPlane;
};

TEST_F(MemoryLimitTest, PolylineOfTenMillionVerticesFailsItsImportAndTheDocumentStays)
{
    const QString path = folder.filePath(QStringLiteral("huge.dxf"));
    ASSERT_TRUE(writePolyline(path, 10000000));
    // Memory runs out while the file is read (the import says so itself) or
    // in the commit's rebuild (the command fails as a command).
    const QString message = importFailing(path, rlim_t(1536) << 20);
    EXPECT_TRUE(message == QCoreApplication::translate("FileCmds", "Import DXF file failed!") ||
                message == QCoreApplication::translate("CmdActionMgr", "Command execution failed!"))
        << message.toStdString();
    QFile::remove(path);
    expectImportStillWorks();
}

// A polyline whose reading fits the limit with room to spare while the
// rebuild of its million lines, when the import commits, takes several
// times more: the commit's transaction is rolled back.
TEST_F(MemoryLimitTest, RebuildOutOfMemoryRollsTheImportBack)
{
    const QString path = folder.filePath(QStringLiteral("large.dxf"));
    ASSERT_TRUE(writePolyline(path, 1000000));
    EXPECT_EQ(QCoreApplication::translate("CmdActionMgr", "Command execution failed!"),
              importFailing(path, rlim_t(640) << 20));
    QFile::remove(path);
    expectImportStillWorks();
}

// What one import came to.
struct ImportOutcome {
    bool imported = false;       // the import went through in spite of the failure
    bool readFailed = false;     // the failure was made while the file was read
    bool discardFailed = false;  // or while the failed import was discarded
    size_t liveElements = 0;     // afterwards
    bool transactionOpen = false;
};

// A small drawing imported into a document of its own as the import command
// does it, memory running out once: at the allocation after `readCount`
// others while the file is read, or (when none of them failed the import)
// after `discardCount` others while the failed import is discarded; -1 for
// never. An exception leaves the command, whose executor then aborts what
// was left open.
ImportOutcome importRunningOut(const std::wstring& file, long readCount, long discardCount)
{
    ImportOutcome outcome;
    xjdb::Database database;
    xjdb::TransactionManager* manager = database.getTransactionManager();
    xjdb::Transaction* leaf = manager->startTransaction();
    xj3d::Sketch* sketch = nullptr;
    if (!leaf || xj3d::Sketch::create(&database, xj3d::SketchPlane(), sketch) != 0)
        return outcome;
    leaf->addElement(sketch);
    bool threw = false;
    {
        FailingAllocation failing(readCount);
        try {
            outcome.imported = DxfSketchImporter().importSketch(leaf, sketch, file);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        outcome.readFailed = failing.made();
    }
    if (outcome.imported) {
        manager->endTransaction();
    } else if (!threw) {
        FailingAllocation failing(discardCount);
        try {
            SketchImporter::discardImport(manager, sketch);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        outcome.discardFailed = failing.made();
    }
    while (threw && manager->getCurrentTransaction())
        if (manager->abortTransaction() != 0)
            break;
    for (auto it = database.newIterator(); !it->done(); it->next())
        ++outcome.liveElements;
    outcome.transactionOpen = manager->getCurrentTransaction() != nullptr;
    return outcome;
}

// Memory that runs out anywhere while a drawing of polylines and splines is
// read, or then while the failed import is discarded: the document is left
// as it was. Each allocation fails in turn.
TEST(DxfImportOutOfMemory, EveryFailedAllocationLeavesTheDocumentAsItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("small.dxf"));
    ASSERT_TRUE(writePolyline(path, 5, kSplinesAndLwpolylines));
    const std::wstring file = path.toStdWString();
    long readFailures = 0;
    long discardFailures = 0;
    for (long readCount = 0;; ++readCount) {
        const ImportOutcome read = importRunningOut(file, readCount, -1);
        if (!read.readFailed) {
            EXPECT_TRUE(read.imported);
            // The sketch; the polyline's four lines, three splines, and the
            // LWPOLYLINEs' five lines and arc.
            EXPECT_EQ(read.liveElements, 14u);
            break;
        }
        if (read.imported)
            continue;
        ++readFailures;
        EXPECT_EQ(read.liveElements, 0u) << "allocation " << readCount << " of the reading failed";
        EXPECT_FALSE(read.transactionOpen) << "allocation " << readCount << " of the reading failed";
        for (long discardCount = 0;; ++discardCount) {
            const ImportOutcome discard = importRunningOut(file, readCount, discardCount);
            if (!discard.discardFailed)
                break;
            ++discardFailures;
            EXPECT_EQ(discard.liveElements, 0u)
                << "allocation " << readCount << " of the reading, then " << discardCount << " of the discard failed";
            EXPECT_FALSE(discard.transactionOpen)
                << "allocation " << readCount << " of the reading, then " << discardCount << " of the discard failed";
        }
    }
    EXPECT_GT(readFailures, 0);
    EXPECT_GT(discardFailures, 0);
}

}  // namespace
