// A commit whose rebuild throws (memory running out is the case that
// happens): the leaf is rolled back as an abort would, the exception reaches
// whoever ended it, and the database is as it was before the leaf.

#include "TestSupport.h"

#include <xjdb/DependencyGraph.h>

#include <new>

namespace {

using namespace xjdb;
using namespace xjdbtest;

class FailedCommitTest : public DbTest {
protected:
    std::set<ElementId> dependentsOf(const Element* e)
    {
        const auto* set = dbi()->getDependencyGraph()->getDependents(e->getId());
        return set ? *set : std::set<ElementId>();
    }
    static void outOfMemory(Probe&) { throw std::bad_alloc(); }
    // Nothing of the leaf is left on the element: it takes no write outside
    // a transaction.
    static void expectClosed(Probe* probe)
    {
        EXPECT_FALSE(probe->getImpl()->hasFlag(ElementImplFlag::OpenForWrite));
        EXPECT_EQ(kNotOpenForWrite, probe->setRadius(99.0));
    }
};

TEST_F(FailedCommitTest, RebuildOutOfMemoryRollsTheLeafBack)
{
    // a -> b -> d: b's rebuild writes a field before d's rebuild throws.
    Probe* a = committedProbe(1.0);
    leaf();
    Probe* b = Probe::createIn(&db);
    b->setDeps({a->getId()});
    Probe* d = Probe::createIn(&db);
    end();
    leaf();
    open(d)->setDeps({b->getId()});
    end();
    b->onShapeRebuild = [](Probe& self) { self.setRadius(7.0); };
    d->onShapeRebuild = outOfMemory;

    RecordingReactor reactor;
    db.addReactor(&reactor);
    const std::vector<ElementId> before = iterated();
    const size_t undoSteps = tm()->getUndoStack().size();
    const ElementErrors errors = tm()->getElementErrors();

    leaf();
    open(a)->setRadius(2.0);
    Probe* c = Probe::createIn(&db);
    c->setDeps({a->getId()});
    runLog().clear();
    EXPECT_THROW(tm()->endTransaction(), std::bad_alloc);
    // The update did reach b and d before it failed.
    EXPECT_EQ(ElemDataPiece(d->getId(), ElemDataPieceType::Shape), runLog().back());

    EXPECT_EQ(nullptr, tm()->getCurrentTransaction());
    EXPECT_EQ(undoSteps, tm()->getUndoStack().size());
    EXPECT_EQ(errors, tm()->getElementErrors());
    EXPECT_TRUE(reactor.notes.empty());
    EXPECT_EQ(1.0, a->radius());
    EXPECT_EQ(0.0, b->radius());
    EXPECT_TRUE(c->isErased());
    EXPECT_EQ(before, iterated());
    EXPECT_EQ(ids({b->getId()}), dependentsOf(a));
    EXPECT_EQ(ids({d->getId()}), dependentsOf(b));
    EXPECT_TRUE(dependentsOf(c).empty());
    EXPECT_TRUE(dbi()->getDependencyGraph()->getDependencies(c->getId()) == nullptr ||
                dbi()->getDependencyGraph()->getDependencies(c->getId())->empty());
    for (Probe* probe : {a, b, d})
        expectClosed(probe);

    // The database works on as before: the same change commits once the
    // rebuild can finish, and undoes to the state before.
    d->onShapeRebuild = nullptr;
    leaf();
    open(a)->setRadius(2.0);
    runLog().clear();
    end();
    EXPECT_EQ(2.0, a->radius());
    EXPECT_EQ(7.0, b->radius());
    EXPECT_EQ(ElemDataPiece(d->getId(), ElemDataPieceType::Shape), runLog().back());
    ASSERT_EQ(1u, reactor.notes.size());
    EXPECT_EQ(ids({a->getId(), b->getId(), d->getId()}), reactor.notes.back().modified);
    EXPECT_EQ(0, tm()->undo());
    EXPECT_EQ(1.0, a->radius());
    EXPECT_EQ(0.0, b->radius());
    db.removeReactor(&reactor);
}

TEST_F(FailedCommitTest, ErasePropagationIsUndoneWithTheLeaf)
{
    leaf();
    Probe* a = Probe::createIn(&db);
    Probe* b = Probe::createIn(&db);
    b->setDeps({a->getId()});
    Probe* x = Probe::createIn(&db);
    end();
    x->onShapeRebuild = outOfMemory;
    const std::vector<ElementId> before = iterated();

    // Erasing a erases b and drops b's edge before x's rebuild throws.
    leaf();
    open(a)->erase(true);
    open(x)->setRadius(5.0);
    EXPECT_THROW(tm()->endTransaction(), std::bad_alloc);

    EXPECT_EQ(nullptr, tm()->getCurrentTransaction());
    EXPECT_FALSE(a->isErased());
    EXPECT_FALSE(b->isErased());
    EXPECT_EQ(0.0, x->radius());
    EXPECT_EQ(before, iterated());
    EXPECT_EQ(ids({b->getId()}), dependentsOf(a));
    for (Probe* probe : {a, b, x})
        expectClosed(probe);

    // The restored edge still carries the erasure.
    leaf();
    open(a)->erase(true);
    end();
    EXPECT_TRUE(b->isErased());
}

TEST_F(FailedCommitTest, LeafOfAGroupLeavesTheGroupOpenAndItsWorkIntact)
{
    Probe* a = committedProbe(1.0);
    Transaction* outer = group();
    leaf();
    open(a)->setRadius(2.0);
    end();
    a->onShapeRebuild = outOfMemory;
    leaf();
    open(a)->setRadius(3.0);
    EXPECT_THROW(tm()->endTransaction(), std::bad_alloc);

    EXPECT_EQ(outer, tm()->getCurrentTransaction());
    EXPECT_EQ(2.0, a->radius());
    expectClosed(a);
    a->onShapeRebuild = nullptr;
    const size_t undoSteps = tm()->getUndoStack().size();
    end();
    EXPECT_EQ(undoSteps + 1, tm()->getUndoStack().size());
    EXPECT_EQ(0, tm()->undo());
    EXPECT_EQ(1.0, a->radius());
}

}  // namespace
