// Erase propagation and the dependency graph.

#include "TestSupport.h"

#include <xjdb/DependencyGraph.h>

namespace {

using namespace xjdb;
using namespace xjdbtest;

// The first argument is the element depended on, the second the dependent, and each edge can be
// read from both ends. A lookup gives null for an id that never had an edge, but an empty set once
// its edges are removed, so callers must handle both.
TEST(DependencyGraph, Operations)
{
    DependencyGraph graph;
    EXPECT_EQ(nullptr, graph.getDependents(ElementId(1)));
    graph.addDependency(ElementId(1), ElementId(2));  // 2 depends on 1
    graph.addDependency(ElementId(1), ElementId(3));
    EXPECT_EQ(ids({ElementId(2), ElementId(3)}), *graph.getDependents(ElementId(1)));
    EXPECT_EQ(ids({ElementId(1)}), *graph.getDependencies(ElementId(2)));
    graph.removeDependency(ElementId(1), ElementId(2));
    EXPECT_EQ(ids({ElementId(3)}), *graph.getDependents(ElementId(1)));
    ASSERT_NE(nullptr, graph.getDependencies(ElementId(2)));  // emptied entries stay
    EXPECT_TRUE(graph.getDependencies(ElementId(2))->empty());
    graph.removeDependency(ElementId(7), ElementId(8));  // absent: nothing
}

// Adds access to the database's own dependency graph, so tests can check the edges after each
// commit, undo or redo.
class EraseTest : public DbTest {
protected:
    const DependencyGraph& graph() { return *dbi()->getDependencyGraph(); }
    // Turns the null of an unregistered id into an empty set; tests using it cannot tell never
    // registered from emptied.
    std::set<ElementId> dependenciesOf(const Element* e)
    {
        const auto* set = graph().getDependencies(e->getId());
        return set ? *set : std::set<ElementId>();
    }
};

// With c depending on b and b on a, erasing a spreads one step at a time when the leaf ends. Each
// dependent is asked once and told only of its direct dependency: b hears {a}, c hears {b}, not
// {a, b}.
TEST_F(EraseTest, ChainErasesWaveByWave)
{
    leaf();
    Probe* a = Probe::createIn(&db);
    Probe* b = Probe::createIn(&db);
    b->setDeps({a->getId()});
    Probe* c = Probe::createIn(&db);
    c->setDeps({b->getId()});
    end();
    RecordingReactor reactor;
    db.addReactor(&reactor);
    leaf();
    open(a)->erase(true);
    end();
    EXPECT_TRUE(b->isErased());
    EXPECT_TRUE(c->isErased());
    ASSERT_EQ(1u, b->responses.size());
    EXPECT_EQ(ids({a->getId()}), b->responses[0]);
    ASSERT_EQ(1u, c->responses.size());
    EXPECT_EQ(ids({b->getId()}), c->responses[0]);
    // The reactor gets the whole chain in one note, and undo reports the same three ids as added.
    EXPECT_EQ(ids({a->getId(), b->getId(), c->getId()}), reactor.notes.back().erased);
    tm()->undo();
    EXPECT_FALSE(a->isErased());
    EXPECT_FALSE(b->isErased());
    EXPECT_FALSE(c->isErased());
    EXPECT_EQ(ids({a->getId(), b->getId(), c->getId()}), reactor.notes.back().added);
    // The reactor is a local object, so it must be unregistered before it goes out of scope.
    db.removeReactor(&reactor);
}

// A locked dependent is still asked, but since it stays, the element behind it never loses a
// dependency and is not asked.
TEST_F(EraseTest, EraseLockedDependentStaysAndStopsThePropagation)
{
    leaf();
    Probe* a = Probe::createIn(&db);
    Probe* locked = Probe::createIn(&db);
    locked->setDeps({a->getId()});
    Probe* behind = Probe::createIn(&db);
    behind->setDeps({locked->getId()});
    end();
    locked->lockErase();
    leaf();
    open(a)->erase(true);
    end();
    EXPECT_EQ(1u, locked->responses.size());
    EXPECT_FALSE(locked->isErased());
    EXPECT_TRUE(behind->responses.empty());
    EXPECT_FALSE(behind->isErased());
}

// A dependent made in the same leaf as the erase survives, and its edge to the erased element is
// kept.
TEST_F(EraseTest, ElementCreatedInTheErasingLeafIsNotAsked)
{
    Probe* a = committedProbe();
    leaf();
    open(a)->erase(true);
    Probe* fresh = Probe::createIn(&db);
    fresh->setDeps({a->getId()});
    end();
    EXPECT_TRUE(fresh->responses.empty());
    EXPECT_FALSE(fresh->isErased());
    EXPECT_EQ(ids({a->getId()}), dependenciesOf(fresh));  // registered after the propagation
}

// Edges follow the life of the dependent: undoing its creation takes them out at both ends, and
// redo puts them back.
TEST_F(EraseTest, UndoOfCreationRemovesEdgesRedoRestores)
{
    Probe* a = committedProbe();
    leaf();
    Probe* b = Probe::createIn(&db);
    b->setDeps({a->getId()});
    end();
    EXPECT_EQ(ids({a->getId()}), dependenciesOf(b));
    EXPECT_EQ(ids({b->getId()}), *graph().getDependents(a->getId()));
    tm()->undo();
    EXPECT_TRUE(dependenciesOf(b).empty());
    // The entry for a is emptied, not removed, so the pointer can be dereferenced here.
    EXPECT_TRUE(graph().getDependents(a->getId())->empty());
    tm()->redo();
    EXPECT_EQ(ids({a->getId()}), dependenciesOf(b));
}

// Opening without changing anything must not cost the element its edges when the leaf commits.
TEST_F(EraseTest, UnchangedOpenedElementKeepsItsEdges)
{
    Probe* a = committedProbe();
    leaf();
    Probe* b = Probe::createIn(&db);
    b->setDeps({a->getId()});
    end();
    leaf();
    open(b);
    end();
    EXPECT_EQ(ids({a->getId()}), dependenciesOf(b));
}

// The edges are rebuilt from whatever state undo or redo restores: b moves from {a} to {c}, back
// to {a}, then to {c} again.
TEST_F(EraseTest, UndoReregistersFromRestoredState)
{
    Probe* a = committedProbe();
    Probe* c = committedProbe();
    leaf();
    Probe* b = Probe::createIn(&db);
    b->setDeps({a->getId()});
    end();
    leaf();
    open(b)->setDeps({c->getId()});
    end();
    EXPECT_EQ(ids({c->getId()}), dependenciesOf(b));
    tm()->undo();
    EXPECT_EQ(ids({a->getId()}), dependenciesOf(b));
    tm()->redo();
    EXPECT_EQ(ids({c->getId()}), dependenciesOf(b));
}

// Being asked does not imply being erased: with the switch off, b answers once and stays alive.
TEST_F(EraseTest, DependentThatOnlyDropsTheReference)
{
    leaf();
    Probe* a = Probe::createIn(&db);
    Probe* b = Probe::createIn(&db);
    b->setDeps({a->getId()});
    b->eraseWhenDependencyErased = false;
    end();
    leaf();
    open(a)->erase(true);
    end();
    EXPECT_FALSE(b->isErased());
    EXPECT_EQ(1u, b->responses.size());
    // The propagation opened it, and it stays opened in the leaf.
    const auto* committed = static_cast<TransactionLeaf*>(tm()->getUndoStack().back());
    // The test never opened b in this leaf, so its presence here comes from the propagation alone.
    EXPECT_EQ(1u, committed->getOpenedElements().count(b->getId()));
}

}  // namespace
