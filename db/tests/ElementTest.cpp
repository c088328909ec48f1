// Element ids and elements.

#include "TestSupport.h"

#include <xjdb/ElemChainUpdaterDataPiecesImpl.h>
#include <xjdb/ObjectUndoRedoFields.h>

namespace {

using namespace xjdb;
using namespace xjdbtest;

// Comparison looks at the value alone: (1005, 3) and (1005, 0) are equal although their table
// indexes differ, and (7, 9) sorts before (8, 1) because 7 < 8. Sets and maps keyed by ElementId
// therefore cannot hold two ids that differ only in table index.
TEST(ElementId, ComparesByValueOnly)
{
    ElementId a(1005, 3), b(1005, 0);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a <= b && a >= b);
    EXPECT_TRUE(ElementId(7, 9) < ElementId(8, 1));
    EXPECT_TRUE(ElementId(8, 1) > ElementId(7, 9));
    EXPECT_TRUE(ElementId::kNull.isNull());
    EXPECT_TRUE(ElementId::Null().isNull());
    // An id built without a table index reports 0 for it, whether or not it has a value.
    EXPECT_EQ(0u, ElementId().tableIndex());
    EXPECT_EQ(0u, ElementId(42).tableIndex());
    EXPECT_TRUE(ElementId(0xFFFFFFFFu) > ElementId(1));  // unsigned
}

class ElementTest : public DbTest {};

// A probe created outside any leaf belongs to its database at once and carries NewlyCreated, but
// not OpenForWrite: being new and being opened are separate states.
TEST_F(ElementTest, ConstructionState)
{
    Probe* probe = Probe::create(&db);
    ElementImpl* impl = probe->getImpl();
    EXPECT_TRUE(impl->hasFlag(ElementImplFlag::NewlyCreated));
    EXPECT_FALSE(impl->hasFlag(ElementImplFlag::OpenForWrite));
    EXPECT_FALSE(probe->isErased());
    EXPECT_FALSE(probe->isHidden());
    EXPECT_EQ(&db, probe->getDatabase());
    std::any flags;
    probe->getFieldValue("_flags", flags);
    // The any_cast must name the exact stored type, uint16_t; asking for int would throw
    // std::bad_any_cast.
    EXPECT_EQ(0, std::any_cast<uint16_t>(flags));
}

// Hiding an element that is already hidden succeeds but must not leave an undo entry. The first
// leaf commits the hidden state, so the second call asks for the value the element already has.
TEST_F(ElementTest, HideOnHiddenRecordsNothing)
{
    Probe* probe = committedProbe();
    leaf();
    open(probe);
    ASSERT_EQ(0, probe->hide(true));
    EXPECT_TRUE(probe->isHidden());
    end();

    leaf();
    open(probe);
    EXPECT_EQ(0, probe->hide(true));
    end();
    // The second leaf recorded nothing for the element.
    auto* last = static_cast<TransactionLeaf*>(tm()->getUndoStack().back());
    // Opening alone creates the write record, so it exists even though nothing changed. The
    // assertion also keeps at() below from throwing on a missing key.
    ASSERT_EQ(1u, last->getWriteRecords().count(probe->getId()));
    EXPECT_TRUE(last->getWriteRecords().at(probe->getId())->isEmpty());
}

// The refusal is tested twice, with no leaf at all and with a leaf in which the element was not
// opened. Both give the same status and leave the visibility untouched.
TEST_F(ElementTest, HideWithoutOpenIs223)
{
    Probe* probe = committedProbe();
    EXPECT_EQ(kNotOpenForWrite, probe->hide(true));
    EXPECT_FALSE(probe->isHidden());
    leaf();
    EXPECT_EQ(kNotOpenForWrite, probe->hide(true));  // open leaf, element not opened
    EXPECT_FALSE(probe->isHidden());
    end();
}

TEST_F(ElementTest, HideMarksApperance)
{
    Probe* probe = committedProbe();
    leaf();
    open(probe);
    ASSERT_EQ(0, probe->hide(true));
    std::set<ElemDataPiece> expected{ElemDataPiece(probe->getId(), ElemDataPieceType::Apperance)};
    auto* leafT = currentLeaf();
    (void)leafT;
    end();
    auto* last = static_cast<TransactionLeaf*>(tm()->getUndoStack().back());
    // The dirty pieces are read from the committed write record, reached through the top of the
    // undo stack, so they must survive the end of the leaf.
    const auto& dirty = last->getWriteRecords().at(probe->getId())->getDirtyPieces();
    EXPECT_EQ(1u, dirty.count(ElemDataPiece(probe->getId(), ElemDataPieceType::Apperance)));
}

// An erase lock refuses both directions, erase(true) and erase(false), even on an element opened
// for write. The flags still read 0 afterwards, so neither refused call left a bit behind, and the
// lock itself does not show in that value.
TEST_F(ElementTest, EraseLockedRefuses)
{
    Probe* probe = committedProbe();
    probe->lockErase();
    leaf();
    open(probe);
    EXPECT_EQ(kEraseLockedOrGroup, probe->erase(true));
    EXPECT_EQ(kEraseLockedOrGroup, probe->erase(false));
    std::any flags;
    probe->getFieldValue("_flags", flags);
    EXPECT_EQ(0, std::any_cast<uint16_t>(flags));
    end();
}

// An element created in the current leaf has no write record, so recording is a successful no-op.
// Even an unknown key returns 0, whereas on an opened committed element the same key gives
// kFieldNotReadable. After the commit the leaf holds no write records at all.
TEST_F(ElementTest, RecordUndoFieldOnNewElementRecordsNothing)
{
    leaf();
    Probe* probe = Probe::createIn(&db);
    EXPECT_FALSE(probe->getImpl()->getDirtyDataPieces().size());
    EXPECT_EQ(0, probe->recordUndoField("_radius"));
    EXPECT_EQ(0, probe->recordUndoField("_unknown"));  // no write record: nothing read
    EXPECT_EQ(0, probe->setRadius(3.0));
    end();
    auto* last = static_cast<TransactionLeaf*>(tm()->getUndoStack().back());
    EXPECT_TRUE(last->getWriteRecords().empty());
}

// Without a value, recordUndoField reads the field itself and fails if the key is unknown; with a
// value it stores what it was given and does not check the key. That is why "_unknown" appears
// twice with different results.
TEST_F(ElementTest, RecordUndoFieldStatusTable)
{
    Probe* probe = committedProbe(1.0);
    struct Row {
        const char* key;
        bool withValue;
        xj::ErrorStatus expected;
    } rows[] = {
        {"_radius", false, 0},
        {"_flags", false, 0},
        {"_unknown", false, kFieldNotReadable},
        {"_unknown", true, 0},  // a value given: recorded as it is
    };
    leaf();
    open(probe);
    for (const Row& row : rows) {
        xj::ErrorStatus status =
            row.withValue ? probe->recordUndoField(row.key, std::any(5)) : probe->recordUndoField(row.key);
        EXPECT_EQ(row.expected, status) << row.key;
    }
    // An empty std::any counts as no value given, so the field is read after all and the unknown
    // key fails.
    EXPECT_EQ(kFieldNotReadable, probe->recordUndoField("_radius2", std::any()));
    // The impl side reads with the impl's getFieldValue: a handle field is unknown there.
    EXPECT_EQ(kFieldNotReadable, probe->probeImpl()->recordUndoField("_radius"));
    EXPECT_EQ(0, probe->probeImpl()->recordUndoField("_flags"));
    tm()->abortTransaction();
    // After the abort the element is no longer open, and that status is returned with or without a
    // supplied value.
    EXPECT_EQ(kNotOpenForWrite, probe->recordUndoField("_radius"));
    EXPECT_EQ(kNotOpenForWrite, probe->recordUndoField("_radius", std::any(1.0)));
}

// Undo needs the value from before the leaf, so only the first recording of a key counts. The
// radius goes 5.0, 7.0, 9.0, then 1.0 is offered explicitly; that call still returns 0, but the
// stored old value stays 5.0.
TEST_F(ElementTest, FirstRecordedValueWins)
{
    Probe* probe = committedProbe(5.0);
    leaf();
    open(probe);
    probe->setRadius(7.0);
    probe->setRadius(9.0);
    EXPECT_EQ(0, probe->recordUndoField("_radius", std::any(1.0)));
    end();
    auto* last = static_cast<TransactionLeaf*>(tm()->getUndoStack().back());
    const auto& fields = last->getWriteRecords().at(probe->getId())->getFields();
    EXPECT_EQ(5.0, std::any_cast<double>(fields.at("_radius").first));
}

// All three forms of the call, with no extra value, an integer and a string, are ignored until the
// element is open. Once open, ParamChanged with 3 and ParamChanged with "X" are kept as two
// distinct pieces beside Shape.
TEST_F(ElementTest, MarkDataPieceDirtyWithoutOpenChangesNothing)
{
    Probe* probe = committedProbe();
    probe->markDataPieceDirty(ElemDataPieceType::Shape);
    probe->markDataPieceDirty(ElemDataPieceType::ParamChanged, 3);
    probe->markDataPieceDirty(ElemDataPieceType::ParamChanged, "X");
    EXPECT_TRUE(probe->getImpl()->getDirtyDataPieces().empty());
    leaf();
    open(probe);
    probe->markDataPieceDirty(ElemDataPieceType::Shape);
    probe->markDataPieceDirty(ElemDataPieceType::ParamChanged, 3);
    probe->markDataPieceDirty(ElemDataPieceType::ParamChanged, "X");
    std::set<ElemDataPiece> expected{
        ElemDataPiece(probe->getId(), ElemDataPieceType::Shape),
        ElemDataPiece(probe->getId(), ElemDataPieceType::ParamChanged, 3),
        ElemDataPiece(probe->getId(), ElemDataPieceType::ParamChanged, "X"),
    };
    EXPECT_EQ(expected, probe->getImpl()->getDirtyDataPieces());
    tm()->abortTransaction();
}

// The result depends on what is current: no transaction, a group, or a leaf, and only a leaf lets
// the element be opened.
TEST_F(ElementTest, UpgradeForWrite)
{
    Probe* probe = committedProbe();
    EXPECT_EQ(kNoOpenTransaction, probe->upgradeForWrite());
    group();
    EXPECT_EQ(kEraseLockedOrGroup, probe->upgradeForWrite());  // a group answers 3
    leaf();
    EXPECT_EQ(0, probe->upgradeForWrite());
    EXPECT_TRUE(probe->getImpl()->hasFlag(ElementImplFlag::OpenForWrite));
    ObjectUndoRedoFields* before = nullptr;
    {
        // the second call returns at once: same record
        std::set<ElemDataPiece> dirtyBefore = probe->getImpl()->getDirtyDataPieces();
        EXPECT_EQ(0, probe->upgradeForWrite());
        EXPECT_EQ(dirtyBefore, probe->getImpl()->getDirtyDataPieces());
    }
    (void)before;
    // Two successful upgrades still count as one opened element.
    EXPECT_EQ(1u, currentLeaf()->getOpenedElements().size());
    end();
    // Ending the leaf clears the flag while the group is still open; the second end() then closes
    // the group.
    EXPECT_FALSE(probe->getImpl()->hasFlag(ElementImplFlag::OpenForWrite));
    end();
}

// Types are matched as whole values, not bit by bit: 3 is 1 | 2, yet it reaches neither handler,
// and the unknown 32 is dropped silently. Zero has a handler of its own.
TEST_F(ElementTest, ExecuteChainUpdaterDispatch)
{
    Probe* probe = Probe::create(&db);
    struct Row {
        int type;
        std::vector<int> expected;
    } rows[] = {{0, {0}}, {1, {1}}, {2, {2}}, {4, {4}}, {8, {8}}, {16, {16}}, {32, {}}, {3, {}}};
    for (const Row& row : rows) {
        // The log is shared between calls, so it is emptied before each row to compare that call
        // alone.
        dispatchLog().clear();
        probe->getImpl()->executeChainUpdater(static_cast<ElemDataPieceType>(row.type), ElemDataPieceXValue(), nullptr);
        EXPECT_EQ(row.expected, dispatchLog()) << row.type;
    }
    dispatchLog().clear();
    ElementAccess::executeChainUpdater(*probe, static_cast<ElemDataPieceType>(32), ElemDataPieceXValue(), nullptr);
    EXPECT_TRUE(dispatchLog().empty());
}

// Pins down what a bare Element answers when no subclass overrides anything; changing a default
// here changes every subclass that relies on it.
TEST_F(ElementTest, DefaultPiecesAndFields)
{
    Element* plain = Element::cast(xjrx::newObject("xjdb::Element"));
    ASSERT_NE(nullptr, plain);
    ElemChainUpdaterDataPiecesImpl report(ElementId(1234));
    ElementAccess::reportChainUpdaterDataPieces(*plain, report);
    std::vector<ElemDataPiece> pieces;
    for (const auto& [own, inputs] : report.getPieces()) {
        pieces.push_back(own);
        EXPECT_TRUE(inputs.empty());
    }
    // Vectors are compared in order, so the report must yield Shape, Transform, Apperance in this
    // sequence, each without inputs.
    std::vector<ElemDataPiece> expected{ElemDataPiece(1234, ElemDataPieceType::Shape),
                                        ElemDataPiece(1234, ElemDataPieceType::Transform),
                                        ElemDataPiece(1234, ElemDataPieceType::Apperance)};
    EXPECT_EQ(expected, pieces);
    EXPECT_EQ(1, plain->getImpl()->tableIndex());
    EXPECT_TRUE(plain->getOwner().isNull());
    EXPECT_TRUE(plain->getChildren().empty());
    EXPECT_TRUE(plain->listParameterNames().empty());
    EXPECT_EQ(nullptr, plain->getParameterValue("X"));
    EXPECT_EQ(kUnknownParameter, plain->setParameterValue("X", IntegerParameterValue(1)));
    EXPECT_FALSE(plain->isParameterReadonly("X"));
    std::any value;
    ElementAccess::getFieldValue(*plain, "_nope", value);
    EXPECT_FALSE(value.has_value());
    ElementAccess::setFieldValue(*plain, "_nope", std::any(3));  // ignored
    // A known key with the wrong type throws instead of being ignored: 3 is stored as int, but the
    // flags are a uint16_t.
    EXPECT_THROW(ElementAccess::setFieldValue(*plain, "_flags", std::any(3)), std::bad_any_cast);
    std::set<ElementId> deps;
    ElementAccess::reportDependencies(*plain, deps);
    EXPECT_TRUE(deps.empty());
    EXPECT_FALSE(ElementAccess::onResponseOfDependencyErased(*plain, {ElementId(1)}));
    // This element was never put into a database, so the test deletes it itself.
    delete plain;
}

// A failed initialisation must leave the element untouched, with no database and a null id, so
// that the same object can be initialised successfully afterwards. The first id handed out here is
// 1001, with table index 1.
TEST_F(ElementTest, InitForCreateWithoutDatabase)
{
    Element* plain = Element::cast(xjrx::newObject("xjdb::Element"));
    // Naming the member through a derived struct satisfies the rule for protected access, and the
    // resulting member pointer can still be applied to a plain Element.
    struct Access : Element {
        static xj::ErrorStatus init(Element* e, Database* db) { return (e->*(&Access::initForCreate))(db); }
    };
    EXPECT_EQ(kNullDatabase, Access::init(plain, nullptr));
    EXPECT_EQ(nullptr, plain->getDatabase());
    EXPECT_TRUE(plain->getId().isNull());
    EXPECT_EQ(0, Access::init(plain, &db));
    EXPECT_EQ(1001u, plain->getId().value());
    EXPECT_EQ(1u, plain->getId().tableIndex());
}

}  // namespace
