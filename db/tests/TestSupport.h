/*
 * Supplies the elements, logs, reactor and fixture with which the database tests provoke and
 * observe transactions. A probe's setters record a field for undo, store the new value and mark a
 * data piece dirty. When a piece of a probe is run, the probe logs it, applies the test's hooks
 * and hands it to the base class, whose dispatch ends in a handler of the probe's impl that logs
 * the type. Both logs are shared by the whole process, so the fixture clears them before each
 * test. Tests open a transaction through the fixture before adding probes, and read the reactor's
 * copied notes afterwards.
 */
#pragma once

// Test elements and a recording reactor shared by the xjdb tests.

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/DatabaseReactor.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/Element.h>
#include <xjdb/ElementAccess.h>
#include <xjdb/ElementImpl.h>
#include <xjdb/ElementTable.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionLeaf.h>
#include <xjdb/TransactionManagerImpl.h>
#include <xjrx/Object.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace xjdbtest {

using xjdb::Database;
using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;
using xjdb::ElemDataPieceXValue;
using xjdb::ElementId;

// Log of the chain-update pieces run, in order (all probes of the process).
inline std::vector<ElemDataPiece>& runLog()
{
    // A static local of an inline function is one object across all source files of the program,
    // so every includer sees the same log.
    static std::vector<ElemDataPiece> log;
    return log;
}

// Log of the handler of ElementImpl's dispatch that ran: the type given.
inline std::vector<int>& dispatchLog()
{
    static std::vector<int> log;
    return log;
}

// Its handlers only note the type they were given. The table number comes from the constructor,
// which lets a subclass of Probe live in another table without an impl class of its own.
class ProbeImpl : public xjdb::ElementImpl {
public:
    explicit ProbeImpl(uint16_t table = 1) : _table(table) {}
    uint16_t tableIndex() const override { return _table; }
    void onChainUpdater_Shape(ElemDataPieceType t, const ElemDataPieceXValue&) override { log(t); }
    void onChainUpdater_Transform(ElemDataPieceType t, const ElemDataPieceXValue&) override { log(t); }
    void onChainUpdater_Level(ElemDataPieceType t, const ElemDataPieceXValue&) override { log(t); }
    void onChainUpdater_Apperance(ElemDataPieceType t, const ElemDataPieceXValue&) override { log(t); }
    void onChainUpdater_ParamChanged(ElemDataPieceType t, const ElemDataPieceXValue&) override { log(t); }
    void onChainUpdater_UserDefined(ElemDataPieceType t, const ElemDataPieceXValue&) override { log(t); }

    using xjdb::ElementImpl::markDataPieceDirty;
    using xjdb::ElementImpl::recordUndoField;

private:
    // Stores the enumerator's number, so tests compare against plain ints.
    static void log(ElemDataPieceType t) { dispatchLog().push_back(static_cast<int>(t)); }
    uint16_t _table;
};

// A test element: "_radius" (double, ParamChanged "Radius"), "_deps" (ids
// it depends on; Shape computed from their Shapes) and "_children".
class Probe : public xjdb::Element {
    XJRX_INLINE_CLASS(Probe, xjdb::Element, "xjdbtest::Probe")

public:
    // Ties a new probe to the database but adds it to no transaction; that is left to the caller.
    // EXPECT doesn't stop the test, so the pointer is returned even when the initialisation
    // failed.
    static Probe* create(Database* db)
    {
        auto* probe = new Probe();
        EXPECT_EQ(0, probe->initForCreate(db));
        return probe;
    }
    // Creates and adds to the current leaf.
    static Probe* createIn(Database* db)
    {
        Probe* probe = create(db);
        xjdb::Transaction* t = db->getTransactionManager()->getCurrentTransaction();
        EXPECT_NE(nullptr, t);
        // The EXPECT above only records a failure, so this check is still needed before the call.
        if (t) {
            EXPECT_EQ(0, t->addElement(probe));
        }
        return probe;
    }

    double radius() const { return _radius; }
    xj::ErrorStatus setRadius(double r)
    {
        // An equal value returns before any write check, so it succeeds even on a closed probe.
        // NaN equals nothing, not even itself, so setting it goes through each time.
        if (!std::isnan(r) && r == _radius) return 0;
        // Must come before the assignment, while the field still holds the old value. If recording
        // is refused, the probe stays unchanged.
        xj::ErrorStatus status = recordUndoField("_radius");
        if (status != 0) return status;
        _radius = r;
        markDataPieceDirty(ElemDataPieceType::ParamChanged, "Radius");
        return 0;
    }
    const std::set<ElementId>& deps() const { return _deps; }
    // Works like setRadius, but marks Shape itself dirty, because the dependencies are direct
    // inputs of Shape and have no parameter piece.
    xj::ErrorStatus setDeps(const std::set<ElementId>& deps)
    {
        if (deps == _deps) return 0;
        xj::ErrorStatus status = recordUndoField("_deps");
        if (status != 0) return status;
        _deps = deps;
        markDataPieceDirty(ElemDataPieceType::Shape);
        return 0;
    }
    // Plain assignment: it records no undo and marks nothing dirty, so undo or abort won't bring
    // back the former children.
    void setChildren(std::vector<ElementId> children) { _children = std::move(children); }

    // The static_cast holds because both constructors accept nothing but a ProbeImpl.
    ProbeImpl* probeImpl() const { return static_cast<ProbeImpl*>(getImpl()); }
    void lockErase() { getImpl()->enableFlag(xjdb::ElementImplFlag::EraseLocked); }

    // Test knobs.
    bool eraseWhenDependencyErased = true;
    // Zero means that no error is recorded.
    unsigned int errorOnRebuild = 0;             // recorded in the leaf when its Shape runs
    std::function<void(Probe&)> onShapeRebuild;  // run when its Shape runs (it may write, or throw)
    std::vector<std::set<ElementId>> responses;  // the sets given to onResponseOfDependencyErased
    // Extra reported pieces: own {type, value} -> inputs.
    std::map<std::pair<ElemDataPieceType, std::string>, std::set<ElemDataPiece>> extraPieces;

    using xjdb::Element::markDataPieceDirty;
    using xjdb::Element::recordUndoField;

    std::vector<ElementId> getChildren() const override { return _children; }

    // The keys must match the names passed to recordUndoField. Other keys go to the base class.
    void getFieldValue(const std::string& key, std::any& value) const override
    {
        if (key == "_radius")
            value = _radius;
        else if (key == "_deps")
            value = _deps;
        else
            xjdb::Element::getFieldValue(key, value);
    }
    // Assigns the member directly, without recording or marking. The any must hold exactly the
    // type that getFieldValue stored, or the any_cast throws.
    void setFieldValue(const std::string& key, const std::any& value) override
    {
        if (key == "_radius")
            _radius = std::any_cast<double>(value);
        else if (key == "_deps")
            _deps = std::any_cast<std::set<ElementId>>(value);
        else
            xjdb::Element::setFieldValue(key, value);
    }

    // Writes the base data, the radius, the number of dependencies and then their ids. xjIn must
    // read in this same order. The children are not written.
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override
    {
        xj::ErrorStatus status = xjdb::Element::xjOut(filer);
        filer << _radius << static_cast<int>(_deps.size());
        for (const ElementId& id : _deps) filer << id;
        return status;
    }
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override
    {
        xj::ErrorStatus status = xjdb::Element::xjIn(filer);
        int count = 0;
        filer >> _radius >> count;
        // Drops the ids already held, so that reading into a used probe replaces them instead of
        // merging.
        _deps.clear();
        for (int i = 0; i < count; ++i) {
            ElementId id;
            filer >> id;
            // A null id is read but not kept, so the stream stays in step while _deps may end up
            // smaller than count.
            if (!id.isNull()) _deps.insert(id);
        }
        return status;
    }

protected:
    Probe() : xjdb::Element(new ProbeImpl()) {}
    explicit Probe(ProbeImpl* impl) : xjdb::Element(impl) {}

    void reportDependencies(std::set<ElementId>& ids) const override { ids.insert(_deps.begin(), _deps.end()); }
    // Logs the set first, so a test sees the call even when the probe is told not to react. One
    // match is enough: with dependencies A and B, erasing B alone erases this probe.
    bool onResponseOfDependencyErased(const std::set<ElementId>& erased) override
    {
        responses.push_back(erased);
        if (!eraseWhenDependencyErased) return false;
        for (const ElementId& id : _deps) {
            if (erased.count(id)) {
                erase(true);
                return true;
            }
        }
        return false;
    }
    // Makes Shape depend on the probe's own Radius and on the Shape of each dependency, so a probe
    // with two dependencies reports three inputs. This is how a radius change travels from probe
    // to probe.
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override
    {
        xjdb::Element::reportChainUpdaterDataPieces(pieces);
        pieces.addDataPiece(ElemDataPieceType::ParamChanged, ElemDataPieceXValue("Radius"));
        std::set<ElemDataPiece> inputs{ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, "Radius")};
        for (const ElementId& id : _deps) inputs.insert(ElemDataPiece(id, ElemDataPieceType::Shape));
        pieces.addDataPiece(ElemDataPieceType::Shape, inputs);
        for (const auto& [own, in] : extraPieces) {
            // An empty string stands for a piece without a value, which needs the other overload.
            if (own.second.empty())
                pieces.addDataPiece(own.first, in);
            else
                pieces.addDataPiece(own.first, ElemDataPieceXValue(own.second), in);
        }
    }
    void executeChainUpdater(ElemDataPieceType type, const ElemDataPieceXValue& value,
                             xjdb::ChainUpdaterCallbacksManager* callbacks) override
    {
        // Logged before anything else, so the run is on record even if the hook below throws.
        runLog().push_back(ElemDataPiece(getId(), type, value));
        if (type == ElemDataPieceType::Shape && errorOnRebuild) {
            // The cast gives null when the current transaction is not a leaf, and the error is
            // then not recorded.
            auto* leaf = dynamic_cast<xjdb::TransactionLeaf*>(
                getDatabase()->getTransactionManager()->getCurrentTransaction());
            if (leaf) leaf->setElementError(getId(), errorOnRebuild);
        }
        // The hook runs before the base class handles the piece; if it throws, the base is not
        // reached.
        if (type == ElemDataPieceType::Shape && onShapeRebuild) onShapeRebuild(*this);
        xjdb::Element::executeChainUpdater(type, value, callbacks);
    }

private:
    double _radius = 0.0;
    std::set<ElementId> _deps;
    std::vector<ElementId> _children;
};

// A probe kept in table 50.
class Probe50 : public Probe {
    XJRX_INLINE_CLASS(Probe50, Probe, "xjdbtest::Probe50")

public:
    // Hides Probe::create. The inherited createIn still calls Probe::create and so makes a plain
    // Probe; add a Probe50 to a transaction by hand.
    static Probe50* create(Database* db)
    {
        auto* probe = new Probe50();
        EXPECT_EQ(0, probe->initForCreate(db));
        return probe;
    }

protected:
    Probe50() : Probe(new ProbeImpl(50)) {}
};

// One database change as reported. The sets and details are copies that stay valid after the
// callback, while database is a borrowed pointer.
struct Notification {
    const Database* database = nullptr;
    std::set<ElementId> added, modified, erased;
    xjdb::DatabaseChangedDetails details;
};

class RecordingReactor : public xjdb::DatabaseReactor {
public:
    void onDatabaseChanged(const Database* database, const std::set<ElementId>& added,
                           const std::set<ElementId>& modified, const std::set<ElementId>& erased,
                           const xjdb::DatabaseChangedDetails& details) override
    {
        notes.push_back({database, added, modified, erased, details});
    }
    std::vector<Notification> notes;
};

// Builds the expected set for comparisons; order and repeats in the list make no difference.
inline std::set<ElementId> ids(std::initializer_list<ElementId> list) { return std::set<ElementId>(list); }

// A database with helpers for transactions.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        runLog().clear();
        dispatchLog().clear();
    }

    xjdb::TransactionManagerImpl* tm() { return db.getImpl()->getTransactionManager(); }
    xjdb::DatabaseImpl* dbi() { return db.getImpl(); }
    // Starts a leaf and leaves it current. Pair it with end(), or with an abort through tm().
    xjdb::Transaction* leaf()
    {
        xjdb::Transaction* t = nullptr;
        EXPECT_EQ(0, tm()->startTransaction(t));
        return t;
    }
    xjdb::Transaction* group()
    {
        xjdb::Transaction* t = nullptr;
        EXPECT_EQ(0, tm()->startTransactionGroup(t));
        return t;
    }
    // An ASSERT returns only from this helper, so after a failure here the calling test still runs
    // on.
    void end() { ASSERT_EQ(0, tm()->endTransaction()); }
    // A probe created and committed in a leaf of its own.
    Probe* committedProbe(double radius = 0.0)
    {
        leaf();
        Probe* probe = Probe::createIn(&db);
        probe->setRadius(radius);
        end();
        return probe;
    }
    // Needs a current transaction. The result is null if opening gives no element, and the cast
    // requires that the id belongs to a Probe.
    Probe* open(Probe* probe)
    {
        xjdb::Element* out = nullptr;
        EXPECT_EQ(0, tm()->getCurrentTransaction()->openElement(probe->getId(), out));
        return static_cast<Probe*>(out);
    }
    // Null when no transaction is open or when the current one is a group.
    xjdb::TransactionLeaf* currentLeaf() { return dynamic_cast<xjdb::TransactionLeaf*>(tm()->getCurrentTransaction()); }
    // Ids of the iterator over the database.
    std::vector<ElementId> iterated()
    {
        // A vector keeps the iterator's order and any repeats, which a set would hide.
        std::vector<ElementId> out;
        for (auto it = db.newIterator(); !it->done(); it->next()) out.push_back(it->item());
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // database.
    Database db;
};

}  // namespace xjdbtest
