// Database and element tables.

#include "TestSupport.h"

#include <xjdb/Door.h>
#include <xjdb/MemoryFiler.h>
#include <xjdb/NormalElementTable.h>

namespace {

using namespace xjdb;
using namespace xjdbtest;

// Checks how a database hands out ids, keeps elements in numbered tables, finds and walks them,
// and lets them go. New elements draw their ids from one counter whatever table they go into,
// while a lookup takes an id value with an optional table index. Elements belong to their database
// from insertion until removeElement or the end of the database. Most tests use the fixture's
// database and build a second one where they need separate ids or a separate lifetime.
class DatabaseTest : public DbTest {};

TEST_F(DatabaseTest, FreshDatabase)
{
    EXPECT_TRUE(dbi()->isFresh());
    EXPECT_EQ(1000u, dbi()->getIdCounter());
    EXPECT_EQ(0u, dbi()->getLargestIdValue());
    Version v = db.getVersion();
    EXPECT_EQ(0, v.major);
    EXPECT_EQ(9, v.minor);
    EXPECT_EQ(0, v.patch);
    EXPECT_NE(nullptr, db.getTransactionManager());
    EXPECT_EQ(dbi(), DatabaseImpl::of(&db));
    EXPECT_EQ(&db, dbi()->getDatabase());
    // Valid table indexes run from 1 to 50; 0 and 51, just outside, give null.
    for (uint16_t i = 1; i <= 50; ++i) {
        auto* table = dynamic_cast<NormalElementTable*>(dbi()->getTable(i));
        ASSERT_NE(nullptr, table);
        EXPECT_EQ(i, table->getTableIndex());
        EXPECT_TRUE(table->isEmpty());
        EXPECT_TRUE(table->getLastId().isNull());
    }
    EXPECT_EQ(nullptr, dbi()->getTable(0));
    EXPECT_EQ(nullptr, dbi()->getTable(51));
    EXPECT_TRUE(db.newIterator()->done());
}

TEST_F(DatabaseTest, IdsComeFromOneCounter)
{
    Probe* first = Probe::create(&db);
    Probe50* second = Probe50::create(&db);
    Probe* third = Probe::create(&db);
    // The counter steps first and then gives its value, so a start of 1000 makes 1001 the first
    // id. Table 1 ends up with 1001 and 1003, as 1002 went to table 50.
    EXPECT_EQ(ElementId(1001), first->getId());
    EXPECT_EQ(1u, first->getId().tableIndex());
    EXPECT_EQ(1002u, second->getId().value());
    EXPECT_EQ(50u, second->getId().tableIndex());
    EXPECT_EQ(1003u, third->getId().value());
    EXPECT_FALSE(dbi()->isFresh());
    EXPECT_EQ(1003u, dbi()->getIdCounter());
    EXPECT_EQ(1003u, dbi()->getLargestIdValue());
}

TEST_F(DatabaseTest, SpentIdSpaceRefusesNewElementsInsteadOfWrapping)
{
    // One id is left: 0xFFFFFFFE + 1 = 0xFFFFFFFF, the largest 32-bit value. One more step would
    // wrap to 0, which is the null id.
    dbi()->setIdCounter(0xFFFFFFFEu);
    Door* last = nullptr;
    ASSERT_EQ(0, Door::create(&db, last));
    EXPECT_EQ(0xFFFFFFFFu, last->getId().value());

    Door* beyond = nullptr;
    EXPECT_EQ(kInvalidArgument, Door::create(&db, beyond));
    EXPECT_EQ(nullptr, beyond);
    EXPECT_EQ(last, db.getElement(ElementId(0xFFFFFFFFu)));
}

TEST_F(DatabaseTest, GetElementStatusTable)
{
    Probe* probe = Probe::create(&db);
    Probe50* far = Probe50::create(&db);
    // Index 0 means that no table is given and the value alone decides. Any other index must be
    // the element's own table: 1002 lives in table 50, so asking for it in table 1 finds nothing.
    // Index 51 is out of range even with the existing value 1001, and value 0 is null whatever the
    // index.
    struct Row {
        ElementId id;
        xj::ErrorStatus status;
        const Element* element;
    } rows[] = {
        {ElementId(1001, 0), 0, probe},   {ElementId(1001, 1), 0, probe},
        {ElementId(1002, 0), 0, far},     {ElementId(1002, 50), 0, far},
        {ElementId(1002, 1), kNotFound, nullptr},
        {ElementId(1001, 51), kTableIndexOutOfRange, nullptr},
        {ElementId(), kNullId, nullptr},  {ElementId(0, 3), kNullId, nullptr},
        {ElementId(4711, 0), kNotFound, nullptr},
    };
    for (const Row& row : rows) {
        // Starts as a valid element, so the rows that expect null show that a failed lookup clears
        // the result.
        const Element* out = probe;
        EXPECT_EQ(row.status, db.getElement(row.id, out)) << row.id.value() << "/" << row.id.tableIndex();
        EXPECT_EQ(row.element, out);
        EXPECT_EQ(row.element, db.getElement(row.id));
    }
}

TEST_F(DatabaseTest, ErasedElementIsFoundButNotIterated)
{
    Probe* kept = committedProbe();
    Probe* gone = committedProbe();
    leaf();
    open(gone)->erase(true);
    end();
    EXPECT_EQ(gone, db.getElement(gone->getId()));
    EXPECT_EQ(std::vector<ElementId>{kept->getId()}, iterated());
    // The table's last id still counts the erased element, although the iterator passes over it.
    EXPECT_EQ(gone->getId(), dbi()->getTable(1)->getLastId());
    EXPECT_TRUE(dbi()->newIterator(1)->item() == kept->getId());
}

TEST_F(DatabaseTest, IterationOrderAcrossTables)
{
    Probe50* a = Probe50::create(&db);
    Probe* b = Probe::create(&db);
    Probe50* c = Probe50::create(&db);
    // The walk goes table by table and by ascending id inside each, so b (1002, table 1) comes
    // before a (1001, table 50).
    std::vector<ElementId> expected{b->getId(), a->getId(), c->getId()};
    EXPECT_EQ(expected, iterated());
}

TEST_F(DatabaseTest, OnlyTable50)
{
    Probe50* a = Probe50::create(&db);
    Probe50* b = Probe50::create(&db);
    EXPECT_EQ((std::vector<ElementId>{a->getId(), b->getId()}), iterated());
    auto it = dbi()->newIterator(50);
    EXPECT_EQ(a->getId(), it->item());
    EXPECT_TRUE(dbi()->newIterator(1)->done());
}

TEST_F(DatabaseTest, Reactors)
{
    RecordingReactor a, b;
    EXPECT_EQ(kInvalidArgument, db.addReactor(nullptr));
    EXPECT_EQ(kInvalidArgument, db.removeReactor(nullptr));
    EXPECT_EQ(kNotRegistered, db.removeReactor(&a));
    EXPECT_EQ(0, db.addReactor(&a));
    EXPECT_EQ(kAlreadyRegistered, db.addReactor(&a));
    EXPECT_EQ(0, db.addReactor(&b));
    EXPECT_EQ(2u, dbi()->getReactorCount());
    EXPECT_EQ(&a, dbi()->getReactor(0));
    EXPECT_EQ(&b, dbi()->getReactor(1));
    EXPECT_EQ(nullptr, dbi()->getReactor(2));
    EXPECT_EQ(0, db.removeReactor(&a));
    // Removing a moves b down, so reactor indexes hold only until the next removal.
    EXPECT_EQ(&b, dbi()->getReactor(0));
    EXPECT_EQ(kNotRegistered, db.removeReactor(&a));
}

TEST_F(DatabaseTest, RemoveElementIsTheOneWayOut)
{
    Probe* probe = Probe::create(&db);
    ElementId id = probe->getId();
    EXPECT_EQ(kNullElement, dbi()->removeElement(nullptr));
    // An element in no table is not destroyed by the database.
    Element* loose = Element::cast(xjrx::newObject(Probe::desc()));
    EXPECT_EQ(kNullId, dbi()->removeElement(loose));
    delete loose;
    EXPECT_EQ(0, dbi()->removeElement(probe));
    EXPECT_EQ(nullptr, db.getElement(id));
    EXPECT_TRUE(dbi()->getTable(1)->isEmpty());
}

TEST_F(DatabaseTest, RemoveRefusesAnotherObjectUnderTheSameId)
{
    Probe* probe = Probe::create(&db);
    Database other;
    Probe* foreign = Probe::create(&other);  // also id 1001, in table 1 of another database
    // Both objects have id 1001 and table 1, so removal has to compare the object itself; going by
    // the id alone would drop probe.
    EXPECT_EQ(kNotFound, dbi()->removeElement(foreign));
    EXPECT_EQ(probe, db.getElement(probe->getId()));
    EXPECT_EQ(foreign, other.getElement(foreign->getId()));
}

TEST_F(DatabaseTest, IdCounterAfterLoad)
{
    EXPECT_TRUE(dbi()->isFresh());
    dbi()->setIdCounter(0);  // a load of an empty document
    EXPECT_FALSE(dbi()->isFresh());
    // The counter never falls below 1000, even when it is set to 0, but setting it at all ends the
    // fresh state.
    EXPECT_EQ(1000u, dbi()->getIdCounter());
    EXPECT_EQ(1001u, Probe::create(&db)->getId().value());

    Database loaded;
    loaded.getImpl()->setIdCounter(2005);
    EXPECT_EQ(2006u, Probe::create(&loaded)->getId().value());
}

TEST_F(DatabaseTest, InsertElementKeepsIdAndFixesTableIndex)
{
    Element* loaded = Element::cast(xjrx::newObject(Probe50::desc()));
    ASSERT_NE(nullptr, loaded);
    // Without an id the element is refused, and the refusal leaves the database fresh.
    EXPECT_EQ(kNullId, dbi()->insertElement(loaded));
    EXPECT_TRUE(dbi()->isFresh());

    MemoryFiler filer;
    // The values stand in the order in which xjIn reads them: the id, the 16-bit flags, then the
    // class's own two fields.
    filer << ElementId(2002) << static_cast<uint16_t>(0) << 4.5 << 0;
    ASSERT_EQ(0, loaded->xjIn(filer));
    ASSERT_EQ(0, dbi()->insertElement(loaded));
    EXPECT_FALSE(dbi()->isFresh());
    // Ids compare equal by value alone: this one has no table index, while the stored id was given
    // 50 on insertion.
    EXPECT_EQ(ElementId(2002), loaded->getId());
    EXPECT_EQ(50u, loaded->getId().tableIndex());
    EXPECT_EQ(&db, loaded->getDatabase());
    EXPECT_EQ(loaded, db.getElement(ElementId(2002, 50)));
    EXPECT_EQ(2002u, dbi()->getLargestIdValue());
    EXPECT_EQ(1000u, dbi()->getIdCounter());  // the reader sets it after the load
}

TEST_F(DatabaseTest, DestroyingTheDatabaseDestroysItsElements)
{
    auto* local = new Database();
    leaf();
    Probe::create(local);
    Probe50::create(local);
    tm()->abortTransaction();
    // Leaves a transaction open in local, so that deleting the database has to clean up that state
    // as well.
    local->getTransactionManager()->startTransaction();
    Probe* open = Probe::create(local);
    (void)open;
    delete local;  // open transaction, elements: nothing leaks (scripts/sanitize.sh checks it)
}

}  // namespace
