// Element::clone and Element::deepClone.

#include "TestSupport.h"

#include <xjdb/IdMapping.h>

namespace {

using namespace xjdb;
using namespace xjdbtest;

class CloneTest : public DbTest {};

// clone copies plain fields but drops an id that refers to another element, so deps comes out
// empty. The copy takes the id after the source, which was created last, and is registered in the
// database although no transaction is open.
TEST_F(CloneTest, CloneCopiesFieldsAndNullsOutsideReferences)
{
    Probe* other = committedProbe();
    leaf();
    Probe* source = Probe::createIn(&db);
    source->setRadius(2.5);
    source->setDeps({other->getId()});
    end();

    Element* copy = source->clone();
    ASSERT_NE(nullptr, copy);
    auto* probe = Probe::cast(copy);
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(source->getId().value() + 1, copy->getId().value());
    EXPECT_EQ(1u, copy->getId().tableIndex());
    EXPECT_EQ(&db, copy->getDatabase());
    EXPECT_EQ(copy, db.getElement(copy->getId()));
    EXPECT_EQ(2.5, probe->radius());
    EXPECT_TRUE(probe->deps().empty());  // references outside the mapping read back null
    EXPECT_TRUE(copy->getImpl()->hasFlag(ElementImplFlag::NewlyCreated));
    // Nothing recorded: the undo stack did not grow and no leaf is open.
    EXPECT_EQ(2u, tm()->getUndoStack().size());
    EXPECT_EQ(nullptr, tm()->getCurrentTransaction());
}

// The copy counts as the target for its source's id, so a reference to the source itself turns
// into one to the copy.
TEST_F(CloneTest, CloneOfSelfReferenceMapsToCopy)
{
    leaf();
    Probe* source = Probe::createIn(&db);
    end();
    leaf();
    open(source)->setDeps({source->getId()});
    end();
    Probe* copy = Probe::cast(source->clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(ids({copy->getId()}), copy->deps());
}

TEST_F(CloneTest, CloneOfErasedElementIsErased)
{
    Probe* source = committedProbe();
    leaf();
    open(source)->erase(true);
    end();
    Element* copy = source->clone();
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->isErased());
}

// An object that was never added to a database cannot be cloned: both calls return null and leave
// the mapping and the list empty. The test deletes it itself, as no database holds it.
TEST_F(CloneTest, CloneWithoutDatabaseCreatesNothing)
{
    Element* loose = Element::cast(xjrx::newObject(Probe::desc()));
    EXPECT_EQ(nullptr, loose->clone());
    IdMapping mapping;
    std::list<Element*> clones;
    EXPECT_EQ(nullptr, loose->deepClone(mapping, clones));
    EXPECT_TRUE(clones.empty());
    EXPECT_TRUE(mapping.isEmpty());
    delete loose;
    EXPECT_TRUE(dbi()->isFresh());
}

// outside is 1001, and the copies take 1006 to 1009 depth first. A reference is translated only if
// its target is in the mapping when it is read.
TEST_F(CloneTest, DeepCloneCopiesChildrenDepthFirst)
{
    Probe* outside = committedProbe();
    leaf();
    Probe* root = Probe::createIn(&db);     // 1002
    Probe* child = Probe::createIn(&db);    // 1003
    Probe* grandchild = Probe::createIn(&db);  // 1004
    Probe* second = Probe::createIn(&db);   // 1005
    end();
    root->setChildren({child->getId(), second->getId()});
    child->setChildren({grandchild->getId()});
    leaf();
    open(root)->setDeps({child->getId(), outside->getId()});
    open(grandchild)->setDeps({root->getId(), second->getId()});  // an ancestor and a later sibling
    open(second)->setDeps({grandchild->getId()});
    end();

    IdMapping mapping;
    // Mapping the id to itself keeps the root's reference to outside, which would otherwise be
    // dropped.
    mapping.insert(outside->getId(), outside->getId());  // kept on purpose
    std::list<Element*> clones;
    Element* copy = root->deepClone(mapping, clones);
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(4u, clones.size());
    std::vector<uint32_t> order;
    for (Element* e : clones) order.push_back(e->getId().value());
    EXPECT_EQ((std::vector<uint32_t>{1006, 1007, 1008, 1009}), order);  // root, child, grandchild, second
    auto* rootCopy = Probe::cast(copy);
    // Child 1003 must come out as 1007 although the root's copy took its id first, so the child
    // has to be mapped before the root's references are read.
    EXPECT_EQ(ids({ElementId(1007), outside->getId()}), rootCopy->deps());
    auto* grandCopy = Probe::cast(db.getElement(ElementId(1008)));
    // The later sibling was not yet mapped when the grandchild was read.
    EXPECT_EQ(ids({ElementId(1006)}), const_cast<Probe*>(grandCopy)->deps());
    auto* secondCopy = Probe::cast(db.getElement(ElementId(1009)));
    // By now the grandchild has been copied, so 1004 translates to 1008.
    EXPECT_EQ(ids({ElementId(1008)}), const_cast<Probe*>(secondCopy)->deps());
    ElementId mapped;
    EXPECT_TRUE(mapping.find(second->getId(), mapped));
    EXPECT_EQ(ElementId(1009), mapped);
}

// A child id that does not exist fails the whole copy, and the copies already made are removed
// again together with their mapping and list entries.
TEST_F(CloneTest, DeepCloneWithMissingChildLeavesNothing)
{
    leaf();
    Probe* root = Probe::createIn(&db);
    Probe* child = Probe::createIn(&db);
    end();
    root->setChildren({child->getId(), ElementId(4711)});
    IdMapping mapping;
    std::list<Element*> clones;
    EXPECT_EQ(nullptr, root->deepClone(mapping, clones));
    EXPECT_TRUE(mapping.isEmpty());
    EXPECT_TRUE(clones.empty());
    EXPECT_EQ(std::vector<ElementId>({root->getId(), child->getId()}), iterated());
    EXPECT_EQ(child->getId(), dbi()->getTable(1)->getLastId());  // the copies left their table

    // A failure deep down also removes the elements the caller listed before.
    Probe* earlier = Probe::cast(child->clone());
    ASSERT_NE(nullptr, earlier);
    child->setChildren({ElementId(4711)});
    // The missing id now sits one level deeper, below child. The clone listed beforehand is
    // removed as well, so earlier must not be used after the call.
    root->setChildren({child->getId()});
    clones.push_back(earlier);
    EXPECT_EQ(nullptr, root->deepClone(mapping, clones));
    EXPECT_TRUE(clones.empty());
    EXPECT_EQ(std::vector<ElementId>({root->getId(), child->getId()}), iterated());
}

}  // namespace
