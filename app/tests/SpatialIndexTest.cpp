// The scene's R-tree against brute force, and the node tests of the scene's
// polytope queries (kind mask, hidden and not-shown nodes, empty boxes,
// touching against inside).

#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "scene/SceneRTree.h"
#include "scene/SceneUtils.h"

#include "ViewTestSupport.h"

#include <osg/Polytope>

#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

// Checks SceneRTree and EntityRTree by giving the same random boxes to a tree and to a plain map,
// then comparing a polytope search with a linear scan. Boxes go in by insert or load, query boxes
// become six planes, and results are compared as sets, so search order does not matter. The last
// test goes one level up: it fills a scene with small nodes and compares its touching and inside
// queries with expected id lists as nodes are hidden, shown and removed.
osg::Polytope boxPolytope(const osg::BoundingBoxf& box)
{
    osg::Polytope polytope;
    // The normals point inwards, so a point is inside when all six distances are zero or more. For
    // x from -1 to 2 this pair gives x + 1 and 2 - x: x = 3 yields 4 and -1 and is outside.
    polytope.add(osg::Plane(1, 0, 0, -box.xMin()));
    polytope.add(osg::Plane(-1, 0, 0, box.xMax()));
    polytope.add(osg::Plane(0, 1, 0, -box.yMin()));
    polytope.add(osg::Plane(0, -1, 0, box.yMax()));
    polytope.add(osg::Plane(0, 0, 1, -box.zMin()));
    polytope.add(osg::Plane(0, 0, -1, box.zMax()));
    return polytope;
}

bool overlaps(const osg::BoundingBoxf& a, const osg::BoundingBoxf& b)
{
    for (int i = 0; i < 3; ++i) {
        // A gap on one axis is enough to part the boxes. The comparison is strict, so a box ending
        // at 5 and one starting at 5 still overlap.
        if (a._min[i] > b._max[i] || b._min[i] > a._max[i])
            return false;
    }
    return true;
}

class RandomBoxes {
public:
    explicit RandomBoxes(unsigned seed) : random(seed) {}

    osg::BoundingBoxf next(float extent, float maxSize)
    {
        std::uniform_real_distribution<float> position(-extent, extent);
        std::uniform_real_distribution<float> size(0.0f, maxSize);
        const osg::Vec3f corner(position(random), position(random), position(random));
        // Sizes are zero or more, so the second corner is not below the first and the box is
        // valid. The extent bounds the first corner alone: next(10, 1) can reach from -10 to 11.
        return osg::BoundingBoxf(corner, corner + osg::Vec3f(size(random), size(random), size(random)));
    }

    std::mt19937 random;
};

template <class Tree>
std::set<unsigned> search(const Tree& tree, osg::Polytope polytope)
{
    std::set<unsigned> found;
    const int count = tree.searchPolytope(polytope, true, [&found](const unsigned& value) {
        found.insert(value);
        return true;
    });
    EXPECT_EQ(static_cast<size_t>(count), found.size()) << "each entry is found once";
    return found;
}

// The tree filled one entry at a time, or (packed) the first 3,500 entries
// loaded at once and the rest inserted after.
template <class Tree>
void expectBruteForceAnswers(bool packed)
{
    RandomBoxes random(20240611);
    Tree tree;
    std::map<unsigned, osg::BoundingBoxf> stored;
    std::vector<typename Tree::Entry> loaded;
    for (unsigned value = 1; value <= 4000; ++value) {
        // One box in ten may be up to ten times larger, which mixes wide and narrow boxes.
        // Multiples of ten are even, so the removals below take out all of these and leave sizes
        // of at most 40.
        const osg::BoundingBoxf box = random.next(1000.0f, value % 10 == 0 ? 400.0f : 40.0f);
        stored[value] = box;
        if (!packed) {
            tree.insert(box, value);
        } else if (value <= 3500) {
            loaded.push_back({box, value});
        } else {
            // At 3501 the 3,500 collected entries are loaded, then 3501 itself and the 499 after
            // it are inserted one by one.
            if (value == 3501)
                tree.load(loaded.size(), [&loaded](std::size_t i) { return loaded[i]; });
            tree.insert(box, value);
        }
    }

    // Captures by reference, so the second call sees the entries left after the removals and draws
    // new queries from the same generator. A failed ASSERT leaves this lambda, not the function
    // around it.
    auto check = [&](int queries) {
        for (int q = 0; q < queries; ++q) {
            const osg::BoundingBoxf query = random.next(1000.0f, 300.0f);
            std::set<unsigned> expected;
            for (const auto& entry : stored) {
                if (overlaps(entry.second, query))
                    expected.insert(entry.first);
            }
            ASSERT_EQ(expected, search(tree, boxPolytope(query)));
        }
        osg::BoundingBoxf all;
        for (const auto& entry : stored)
            all.expandBy(entry.second);
        const osg::BoundingBoxd cover = tree.cover();
        for (int i = 0; i < 3; ++i) {
            // The match can be exact because the expected bounds are picked from stored float
            // coordinates, not computed. After the removals, a cover that had not shrunk with its
            // entries can fail here.
            ASSERT_EQ(all._min[i], static_cast<float>(cover._min[i]));
            ASSERT_EQ(all._max[i], static_cast<float>(cover._max[i]));
        }
    };
    check(60);

    // Removing every other entry dissolves underfull nodes and reinserts
    // their entries; values never stored change nothing.
    for (unsigned value = 2; value <= 4000; value += 2) {
        tree.remove(value);
        stored.erase(value);
    }
    tree.remove(999999);
    check(60);

    // A query with an oblique plane: every entry not wholly on its outer side.
    osg::Polytope halfSpace;
    // The plane passes through (100, 0, 0), so its inner side is x + y + z >= 100. A box whose
    // largest corner is (50, 30, 10) sums to 90 and is out; with (50, 40, 20) it sums to 110 and
    // is in.
    halfSpace.add(osg::Plane(osg::Vec3(1, 1, 1), osg::Vec3(100, 0, 0)));
    std::set<unsigned> expected;
    for (const auto& entry : stored) {
        // contains is not const and records its result in the polytope, so a fresh copy keeps one
        // box's test from affecting the next.
        osg::Polytope copy(halfSpace);
        if (copy.contains(entry.second))
            expected.insert(entry.first);
    }
    EXPECT_EQ(expected, search(tree, halfSpace));

    for (const auto& entry : std::map<unsigned, osg::BoundingBoxf>(stored))
        tree.remove(entry.first);
    EXPECT_TRUE(tree.empty());
    // The boxes lie between -1000 and 1400, so this query would meet anything left behind.
    EXPECT_TRUE(search(tree, boxPolytope(osg::BoundingBoxf(-1e6, -1e6, -1e6, 1e6, 1e6, 1e6))).empty());
}

}  // namespace

TEST(SpatialIndexTest, PolytopeSearchMatchesBruteForceThroughInsertsAndRemovals)
{
    {
        SCOPED_TRACE("inserted");
        expectBruteForceAnswers<SceneRTree>(false);
    }
    {
        SCOPED_TRACE("packed");
        expectBruteForceAnswers<SceneRTree>(true);
    }
    {
        SCOPED_TRACE("packed, single precision");
        expectBruteForceAnswers<EntityRTree>(true);
    }
}

// Loading into a tree that holds entries already inserts them; a handful
// (no more than a node holds) makes a tree of one node.
TEST(SpatialIndexTest, LoadingIntoAFilledTreeOrFewEntriesKeepsEveryEntry)
{
    const osg::Polytope everything = boxPolytope(osg::BoundingBoxf(-100, -100, -100, 100, 100, 100));
    for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(8), std::size_t(9), std::size_t(65)}) {
        RandomBoxes random(static_cast<unsigned>(count) + 3);
        EntityRTree fresh;
        EntityRTree filled;
        filled.insert(random.next(10.0f, 1.0f), 1000);
        std::vector<EntityRTree::Entry> entries;
        std::set<unsigned> values;
        for (unsigned value = 1; value <= count; ++value) {
            entries.push_back({random.next(10.0f, 1.0f), value});
            values.insert(value);
        }
        auto at = [&entries](std::size_t i) { return entries[i]; };
        fresh.load(entries.size(), at);
        filled.load(entries.size(), at);
        EXPECT_EQ(values, search(fresh, everything)) << count;
        // Added after fresh is checked, because fresh does not hold 1000.
        values.insert(1000);
        EXPECT_EQ(values, search(filled, everything)) << count;
    }
}

TEST(SpatialIndexTest, CallbackStopsTheSearch)
{
    SceneRTree tree;
    RandomBoxes random(7);
    for (unsigned value = 1; value <= 200; ++value)
        tree.insert(random.next(10.0f, 1.0f), value);
    osg::Polytope everything = boxPolytope(osg::BoundingBoxf(-100, -100, -100, 100, 100, 100));
    int calls = 0;
    // All 200 boxes lie in the query, so a search that ran on would make 200 calls. The callback
    // returns true for calls 1 to 4 and false on the fifth, and the entry that stops the search is
    // still counted.
    const int found = tree.searchPolytope(everything, true, [&calls](const unsigned&) { return ++calls < 5; });
    EXPECT_EQ(5, calls);
    EXPECT_EQ(5, found);
}

namespace {

// A node of any kind with points of its own.
class PointsNode : public ElementNode {
public:
    PointsNode(unsigned id, int kind, std::vector<osg::Vec3f> points) : ElementNode(xjdb::ElementId(id)), kind(kind)
    {
        vertices = new osg::Vec3Array(points.begin(), points.end());
        bound = computeVertexBox(*vertices);
    }

    int getKind() const override { return kind; }
    bool isInsidePolytope(const osg::Polytope& polytope) const override
    {
        // A modification outline is never inside anything.
        return kind != kSolidModification && allVerticesInside(vertices.get(), polytope);
    }

    int kind;
};

class QueryScene : public Scene {
public:
    using Scene::Scene;
    using Scene::adoptElementNode;
};

// Lists compare in order, so the queries must return ascending ids, although the nodes are adopted
// starting with 1005.
std::list<xjdb::ElementId> ids(std::initializer_list<unsigned> values)
{
    std::list<xjdb::ElementId> list;
    for (unsigned v : values)
        list.emplace_back(v);
    return list;
}

}  // namespace

TEST(SpatialIndexTest, QueriesSeeOnlyVisibleNodesOfTheAskedKinds)
{
    viewtest::TestDocument document;
    QueryScene scene(&document);
    const std::vector<osg::Vec3f> unit = {osg::Vec3f(0, 0, 0), osg::Vec3f(1, 1, 1)};
    auto* solid = new PointsNode(1005, ElementNode::kSolid, unit);
    auto* sketch = new PointsNode(1003, ElementNode::kSketch, unit);
    auto* modification = new PointsNode(1004, ElementNode::kSolidModification, unit);
    auto* hidden = new PointsNode(1002, ElementNode::kSolid, unit);
    auto* notShown = new PointsNode(1006, ElementNode::kSketch, unit);
    auto* datum = new PointsNode(1001, ElementNode::kDatumPlane, unit);
    auto* wide = new PointsNode(1007, ElementNode::kSolid, {osg::Vec3f(0, 0, 0), osg::Vec3f(50, 1, 1)});
    auto* empty = new PointsNode(1008, ElementNode::kSolid, {});
    for (ElementNode* node : std::initializer_list<ElementNode*>{solid, sketch, modification, hidden, notShown, datum,
                                                                 wide, empty})
        scene.adoptElementNode(node);
    hidden->setHidden(true);
    notShown->setShown(false);

    osg::Polytope around = boxPolytope(osg::BoundingBoxf(-1, -1, -1, 2, 2, 2));
    EXPECT_EQ(ids({1001, 1003, 1004, 1005, 1007}), scene.queryNodesTouching(around, 0xffff));
    // 1004 drops out through its own isInsidePolytope, and 1007 because its second point is at x =
    // 50, past the limit of 2.
    EXPECT_EQ(ids({1001, 1003, 1005}), scene.queryNodesInside(around, 0xffff));
    EXPECT_EQ(ids({1005, 1007}), scene.queryNodesTouching(around, ElementNode::kSolid));
    EXPECT_EQ(ids({1004}), scene.queryNodesTouching(around, ElementNode::kSolidModification));
    EXPECT_TRUE(scene.queryNodesInside(around, ElementNode::kSolidModification).empty());
    EXPECT_TRUE(scene.queryNodesTouching(around, 0).empty());

    // The hidden node comes back once shown again.
    hidden->setHidden(false);
    EXPECT_EQ(ids({1002, 1005, 1007}), scene.queryNodesTouching(around, ElementNode::kSolid));

    // A polytope that cuts a box without holding any of its points.
    osg::Polytope slab = boxPolytope(osg::BoundingBoxf(20, -5, -5, 30, 5, 5));
    EXPECT_EQ(ids({1007}), scene.queryNodesTouching(slab, 0xffff));
    EXPECT_TRUE(scene.queryNodesInside(slab, 0xffff).empty());

    // Removal takes the node out of its index.
    EXPECT_TRUE(scene.removeElementNode(xjdb::ElementId(1005)));
    EXPECT_EQ(nullptr, scene.getElementNode(xjdb::ElementId(1005)));
    EXPECT_EQ(ids({1002, 1007}), scene.queryNodesTouching(around, ElementNode::kSolid));
    EXPECT_EQ(ids({1001}), scene.queryNodesTouching(around, ElementNode::kDatumPlane));
    EXPECT_FALSE(scene.getDatumIndex().empty());
}
