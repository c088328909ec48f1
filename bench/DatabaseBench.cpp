// Costs of the element database that users feel: creating many elements in
// one step, saving and loading a document, undo and redo of a small change
// in a large document (which must not grow with the document), and the
// chain update along a long dependency chain.

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Door.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/Element.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>
#include <xjdb/Utf8.h>

#include <benchmark/benchmark.h>

#include <any>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace benchelem {

// A link of a dependency chain: its Shape piece is computed from the
// previous link's Shape piece (value = previous value + own increment).
class ChainElement : public xjdb::Element {
public:
    XJRX_DECLARE_CLASS(ChainElement);

    // A null `previous` makes the head of a chain. The caller still has to add the returned
    // element to an open leaf; if initialisation fails, the element is deleted here and the caller
    // gets null.
    static ChainElement* create(xjdb::Database* database, const xjdb::ElementId& previous)
    {
        auto* element = new ChainElement;
        if (element->initForCreate(database) != xjdb::kOk) {
            delete element;
            return nullptr;
        }
        // Set directly, with no undo record, because the element has not been added to a leaf yet.
        element->_previous = previous;
        return element;
    }

    double result() const { return _result; }

    // An unchanged value returns early, so it neither records undo data nor marks anything dirty.
    // If recording fails, the status is passed on and the increment keeps its old value.
    xj::ErrorStatus setIncrement(double increment)
    {
        if (increment == _increment)
            return xjdb::kOk;
        if (const xj::ErrorStatus status = recordUndoField("_increment", _increment))
            return status;
        // Assigned only after the old value has been recorded; in the other order undo would have
        // the new value to restore.
        _increment = increment;
        // _result is stale from here until the chain update runs executeChainUpdater at the
        // commit.
        markDataPieceDirty(xjdb::ElemDataPieceType::Shape);
        return xjdb::kOk;
    }

protected:
    ChainElement() = default;

    // The keys are the same strings that recordUndoField is given, so a renamed field has to
    // change in the getter, the setter and the recording call together.
    void getFieldValue(const std::string& key, std::any& value) const override
    {
        if (key == "_increment")
            value = _increment;
        else if (key == "_result")
            value = _result;
        else if (key == "_previous")
            value = _previous;
        else
            Element::getFieldValue(key, value);
    }
    // Each any_cast must name exactly the type that getFieldValue stored, since a mismatch throws
    // std::bad_any_cast.
    void setFieldValue(const std::string& key, const std::any& value) override
    {
        if (key == "_increment")
            _increment = std::any_cast<double>(value);
        else if (key == "_result")
            _result = std::any_cast<double>(value);
        else if (key == "_previous")
            _previous = std::any_cast<xjdb::ElementId>(value);
        else
            Element::setFieldValue(key, value);
    }
    void reportDependencies(std::set<xjdb::ElementId>& ids) const override
    {
        if (!_previous.isNull())
            ids.insert(_previous);
    }
    // Declares the previous link's Shape piece as an input of this one. This is what makes a
    // change of the head travel down the chain, and what puts each link after its predecessor.
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override
    {
        Element::reportChainUpdaterDataPieces(pieces);
        if (!_previous.isNull())
            pieces.addDataPiece(xjdb::ElemDataPieceType::Shape,
                                xjdb::ElemDataPiece(_previous, xjdb::ElemDataPieceType::Shape));
    }
    // Reads the predecessor's finished _result, so it is right only when that link was updated
    // first. With three links of increment 1 the results are 1, 2 and 3; setting the head's
    // increment to 2 makes them 2, 3 and 4.
    void executeChainUpdater(xjdb::ElemDataPieceType type, const xjdb::ElemDataPieceXValue& value,
                             xjdb::ChainUpdaterCallbacksManager* callbacks) override
    {
        if (type != xjdb::ElemDataPieceType::Shape) {
            Element::executeChainUpdater(type, value, callbacks);
            return;
        }
        // Stays 0 for the head of the chain, and also when the previous id does not lead to a
        // ChainElement.
        double base = 0.0;
        if (!_previous.isNull()) {
            if (const auto* previous = ChainElement::cast(getDatabase()->getElement(_previous)))
                base = previous->_result;
        }
        const double result = base + _increment;
        // An equal result is not recorded again, and if recording fails the old result stays.
        if (result != _result && recordUndoField("_result", _result) == xjdb::kOk)
            _result = result;
    }

private:
    // Null in the head of a chain.
    xjdb::ElementId _previous;
    // With this default a new chain of n links ends in the result n, which the chain benchmark
    // checks.
    double _increment = 1.0;
    double _result = 0.0;
};
XJRX_DEFINE_CLASS(ChainElement, xjdb::Element, "benchelem::ChainElement");

}  // namespace benchelem

namespace {

namespace fs = std::filesystem;
using xjdb::Database;
using xjdb::Door;
using xjdb::ElementId;
using xjdb::Transaction;
using xjdb::TransactionManagerImpl;

TransactionManagerImpl* manager(Database& database)
{
    return database.getImpl()->getTransactionManager();
}

// Unlike assert, this still evaluates and tests its argument in a build with NDEBUG. That matters
// because the calls passed to it are themselves the work being set up or measured.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark setup failed: %s\n", what);
        std::abort();
    }
}

// A database holding `count` doors created and committed in one leaf.
std::unique_ptr<Database> makeDoors(int count)
{
    auto database = std::make_unique<Database>();
    Transaction* leaf = manager(*database)->startTransaction();
    check(leaf != nullptr, "start");
    for (int i = 0; i < count; ++i) {
        Door* door = nullptr;
        check(Door::create(database.get(), door) == xjdb::kOk, "create");
        check(leaf->addElement(door) == xjdb::kOk, "add");
    }
    check(manager(*database)->endTransaction() == xjdb::kOk, "end");
    return database;
}

// Only builds a path and creates no file. The random number keeps runs at the same time from
// sharing one.
fs::path temporaryFile(const char* name)
{
    std::random_device seed;
    return fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(seed()) + ".orvt");
}

void BM_Create10000ElementsInOneLeaf(benchmark::State& state)
{
    for (auto _ : state) {
        auto database = makeDoors(10000);
        // Destroying the 10000 doors is kept out of the measured time.
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Create10000ElementsInOneLeaf)->Unit(benchmark::kMillisecond);

void BM_Save10000ElementDocument(benchmark::State& state)
{
    auto database = makeDoors(10000);
    // Every iteration writes to this one path, so the size read after the loop is that of the last
    // save.
    const fs::path file = temporaryFile("xjdb_bench_save");
    for (auto _ : state)
        check(database->xjOut(xjdb::utf8ToWstring(file.string())) == xjdb::kOk, "save");
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
    fs::remove(file);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Save10000ElementDocument)->Unit(benchmark::kMillisecond);

void BM_Load10000ElementDocument(benchmark::State& state)
{
    const fs::path file = temporaryFile("xjdb_bench_load");
    // The temporary database is gone at the end of this statement, so the loop starts with just
    // the file.
    check(makeDoors(10000)->xjOut(xjdb::utf8ToWstring(file.string())) == xjdb::kOk, "save");
    const std::wstring path = xjdb::utf8ToWstring(file.string());
    for (auto _ : state) {
        // Each round loads into a new database; constructing it is part of the measured time,
        // destroying it is not.
        auto database = std::make_unique<Database>();
        check(database->xjIn(path) == xjdb::kOk, "load");
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    fs::remove(file);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Load10000ElementDocument)->Unit(benchmark::kMillisecond);

// One committed leaf that changed one field of one door in a document of
// state.range(0) doors.
std::unique_ptr<Database> makeOneFieldStep(int count)
{
    auto database = makeDoors(count);
    Transaction* leaf = manager(*database)->startTransaction();
    // Picks a door from the middle, counting on makeDoors to give consecutive ids from 1001: for
    // 1000 doors this is id 1501. If no door has that id, the next check aborts.
    auto* door = Door::cast(leaf->openElement(ElementId(1001 + count / 2)));
    check(door != nullptr, "open");
    check(door->setThickness(2.5) == xjdb::kOk, "set");
    check(manager(*database)->endTransaction() == xjdb::kOk, "end");
    // The step really is undone and redone.
    check(manager(*database)->undo() == xjdb::kOk && door->getThickness() == 0.0, "undo restores");
    // Leaves the step redone, so both benchmarks below can begin their rounds with an undo.
    check(manager(*database)->redo() == xjdb::kOk && door->getThickness() == 2.5, "redo restores");
    return database;
}

void BM_UndoOneFieldLeaf(benchmark::State& state)
{
    auto database = makeOneFieldStep(static_cast<int>(state.range(0)));
    TransactionManagerImpl* transactions = manager(*database);
    for (auto _ : state) {
        // Only the undo lies between the two clock readings. The redo after them brings back the
        // state the next round needs.
        const auto start = std::chrono::steady_clock::now();
        check(transactions->undo() == xjdb::kOk, "undo");
        const auto end = std::chrono::steady_clock::now();
        check(transactions->redo() == xjdb::kOk, "redo");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
// The two document sizes are there to be compared: the same one-field step should cost about the
// same in both.
BENCHMARK(BM_UndoOneFieldLeaf)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RedoOneFieldLeaf(benchmark::State& state)
{
    auto database = makeOneFieldStep(static_cast<int>(state.range(0)));
    TransactionManagerImpl* transactions = manager(*database);
    for (auto _ : state) {
        // Untimed: it gives the redo below something to redo.
        check(transactions->undo() == xjdb::kOk, "undo");
        const auto start = std::chrono::steady_clock::now();
        check(transactions->redo() == xjdb::kOk, "redo");
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_RedoOneFieldLeaf)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// For comparison: committing such a one-field leaf (chain update included).
void BM_CommitOneFieldLeaf(benchmark::State& state)
{
    auto database = makeDoors(static_cast<int>(state.range(0)));
    TransactionManagerImpl* transactions = manager(*database);
    const ElementId id(1001 + static_cast<uint32_t>(state.range(0)) / 2);
    double thickness = 1.0;
    for (auto _ : state) {
        Transaction* leaf = transactions->startTransaction();
        auto* door = Door::cast(leaf->openElement(id));
        // The thickness is raised before it is passed, so the rounds set 2, 3, 4 and so on, and
        // every leaf commits a real change.
        check(door && door->setThickness(thickness += 1.0) == xjdb::kOk, "set");
        check(transactions->endTransaction() == xjdb::kOk, "end");
    }
}
BENCHMARK(BM_CommitOneFieldLeaf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Changing the first link of a chain of state.range(0) links: the commit's
// chain update recomputes every link, each after the one it depends on.
void BM_ChainUpdateOfDependencyChain(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    Database database;
    TransactionManagerImpl* transactions = manager(database);
    Transaction* leaf = transactions->startTransaction();
    // Still null when the first link is created, which makes that link the head.
    ElementId previous;
    ElementId first;
    benchelem::ChainElement* last = nullptr;
    for (int i = 0; i < length; ++i) {
        last = benchelem::ChainElement::create(&database, previous);
        check(last != nullptr && leaf->addElement(last) == xjdb::kOk, "create chain");
        // Read after the link was added; the next link is created with this id as its predecessor.
        previous = last->getId();
        if (first.isNull())
            first = previous;
    }
    check(transactions->endTransaction() == xjdb::kOk, "end");
    // Every link adds its default increment of 1, so 100 links end in 100.
    check(last->result() == length, "initial chain update");

    double increment = 1.0;
    for (auto _ : state) {
        // The first round sets 2, not the default 1, for which setIncrement would return early and
        // leave nothing to update.
        increment += 1.0;
        leaf = transactions->startTransaction();
        auto* head = benchelem::ChainElement::cast(leaf->openElement(first));
        check(head && head->setIncrement(increment) == xjdb::kOk, "set");
        check(transactions->endTransaction() == xjdb::kOk, "end");
    }
    // The head contributes the last increment and each other link 1: after a single round with 100
    // links that is 2 + 99 = 101. An update that stopped partway would leave a smaller value here.
    check(last->result() == increment + (length - 1), "chain update reached the end");
    // Counts links, so the reported rate is per recomputed link and can be compared between the
    // two lengths.
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_ChainUpdateOfDependencyChain)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
