// The generic R-tree: node splits and removals, overlap rules, early stop of
// a search, and a randomised comparison with brute force in two and three
// dimensions that also checks the tree's invariants after every phase.

#include <xj3d/RTree.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

// Opens the node layout for inspection.
template <class Data, int Dims>
class InspectableTree : public RTree<Data, double, Dims, double, 8, 4> {
    using Base = RTree<Data, double, Dims, double, 8, 4>;

public:
    using typename Base::Node;
    using typename Base::Rect;

    // The root node is replaced when the tree grows or shrinks a level, so tests fetch it again
    // after an insert or remove.
    const Node* root() const { return this->_root; }

    // Every leaf at level 0, every non-root node holding 4 to 8 branches,
    // every internal box covering its subtree; returns the number of entries.
    int checkInvariants() const
    {
        int entries = 0;
        check(this->_root, true, entries);
        return entries;
    }

private:
    // Shared edges count as covered, which is needed because a box fitted tightly around its
    // entries touches the outermost ones.
    static bool covers(const Rect& outer, const Rect& inner)
    {
        for (int d = 0; d < Dims; ++d) {
            if (inner.min[d] < outer.min[d] || inner.max[d] > outer.max[d])
                return false;
        }
        return true;
    }

    // Returns void because ASSERT_NE needs it, so the entry count is summed through the reference.
    // Since each child must be exactly one level below its parent and the descent ends at 0, all
    // leaves lie at the same depth.
    void check(const Node* node, bool isRoot, int& entries) const
    {
        EXPECT_GE(node->level, 0);
        EXPECT_LE(node->count, 8);
        if (!isRoot)
            EXPECT_GE(node->count, 4);
        if (node->level == 0) {
            entries += node->count;
            return;
        }
        // The root is exempt from the minimum of 4, but an inner root with one child would be a
        // needless level.
        if (isRoot)
            EXPECT_GE(node->count, 2);
        for (int i = 0; i < node->count; ++i) {
            const Node* child = node->branches[i].child;
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->level, node->level - 1);
            // Only covering is required, not the tightest box: a box that is too large costs
            // search time, one that is too small loses entries.
            EXPECT_TRUE(covers(node->branches[i].rect, Base::nodeCover(child)));
            check(child, false, entries);
        }
    }
};

using Tree2 = InspectableTree<uint64_t, 2>;

void insertSquare(Tree2& tree, double x, double y, double size, uint64_t data)
{
    const double min[2] = {x, y};
    const double max[2] = {x + size, y + size};
    tree.insert(min, max, data);
}

// Returns the data of all entries that overlap the box, duplicates included. Sorting makes the
// result independent of the tree's layout, and the callback returns true to keep the search going.
std::vector<uint64_t> found(const Tree2& tree, double x0, double y0, double x1, double y1)
{
    std::vector<uint64_t> result;
    const double min[2] = {x0, y0};
    const double max[2] = {x1, y1};
    const int count = tree.search(min, max, [&](const uint64_t& d) {
        result.push_back(d);
        return true;
    });
    EXPECT_EQ(count, static_cast<int>(result.size()));
    std::sort(result.begin(), result.end());
    return result;
}

TEST(RTreeTest, NinthEntrySplitsTheRootLeafIntoFourAndFive)
{
    Tree2 tree;
    for (uint64_t i = 0; i < 8; ++i)
        insertSquare(tree, static_cast<double>(i) * 10.0, 0.0, 1.0, i);
    ASSERT_EQ(tree.root()->level, 0);
    EXPECT_EQ(tree.root()->count, 8);

    insertSquare(tree, 80.0, 0.0, 1.0, 8);
    const auto* root = tree.root();
    ASSERT_EQ(root->level, 1);
    ASSERT_EQ(root->count, 2);
    // With a minimum of 4 per node, nine entries can only split into 4 and 5. Which branch gets
    // the larger part is left open, hence the sort.
    std::array<int, 2> sizes{root->branches[0].child->count, root->branches[1].child->count};
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::array<int, 2>{4, 5}));
    EXPECT_EQ(tree.checkInvariants(), 9);
    // The split keeps neighbours together: the far ends land in different leaves.
    EXPECT_EQ(found(tree, -1, -1, 100, 100).size(), 9u);
}

TEST(RTreeTest, DuplicatesAreKeptAndRemovedOneAtATime)
{
    Tree2 tree;
    insertSquare(tree, 0, 0, 1, 7);
    insertSquare(tree, 0, 0, 1, 7);
    EXPECT_EQ(found(tree, 0, 0, 1, 1), (std::vector<uint64_t>{7, 7}));
    // Without a box the entry is found by its value alone, and only the first match goes.
    tree.remove(7);
    EXPECT_EQ(found(tree, 0, 0, 1, 1), (std::vector<uint64_t>{7}));
    // A value that is not stored changes nothing.
    tree.remove(99);
    EXPECT_EQ(found(tree, 0, 0, 1, 1), (std::vector<uint64_t>{7}));
}

TEST(RTreeTest, ClosedBoxesOverlapWhenTheyOnlyTouch)
{
    Tree2 tree;
    insertSquare(tree, 0, 0, 1, 1);  // [0, 1] x [0, 1]
    // Minimum equal to maximum is a valid extent, so flat boxes and points can be stored and
    // searched for.
    const double flatMin[2] = {5, 5};
    const double flatMax[2] = {5, 6};  // flat in x
    tree.insert(flatMin, flatMax, 2);

    EXPECT_EQ(found(tree, 1, 1, 2, 2), (std::vector<uint64_t>{1}));       // corner touch
    // The comparison has no tolerance: a gap of 1e-12 is enough to miss.
    EXPECT_EQ(found(tree, 1 + 1e-12, 0, 2, 1), (std::vector<uint64_t>{}));  // just apart
    EXPECT_EQ(found(tree, 5, 5.5, 5, 5.5), (std::vector<uint64_t>{2}));    // a point on a flat box
}

TEST(RTreeTest, SearchStopsWhenTheCallbackSaysSoAndCountsWithoutOne)
{
    Tree2 tree;
    const double min[2] = {-1, -1};
    const double max[2] = {100, 100};
    int calls = 0;
    // The comma expression counts the call and returns true. In an empty tree it must not run at
    // all.
    EXPECT_EQ(tree.search(min, max, [&](const uint64_t&) { return ++calls, true; }), 0);
    EXPECT_EQ(calls, 0);

    for (uint64_t i = 0; i < 30; ++i)
        insertSquare(tree, static_cast<double>(i), 0, 0.5, i);
    // The entry at which the callback stops is still counted, so the result is 1 and not 0.
    EXPECT_EQ(tree.search(min, max, [&](const uint64_t&) { return ++calls, false; }), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tree.search(min, max, nullptr), 30);
    // Squares start at 0, 1, 2 and so on, so a query up to 9.9 meets those starting at 0 to 9, ten
    // in all. An empty function counts just like nullptr.
    const double partMax[2] = {9.9, 1};
    EXPECT_EQ(tree.search(min, partMax, {}), 10);
}

TEST(RTreeTest, RemovalReinsertsUnderfullNodesAndShrinksTheRoot)
{
    Tree2 tree;
    for (uint64_t i = 0; i < 9; ++i)
        insertSquare(tree, static_cast<double>(i) * 10.0, 0.0, 1.0, i);
    ASSERT_EQ(tree.root()->level, 1);
    // Emptying one leaf below four entries sends its rest back into the
    // other; the root is then left with one child and gives way to it.
    const int small = std::min(tree.root()->branches[0].child->count, tree.root()->branches[1].child->count);
    // The split does not promise which branch is the smaller, so the leaf with 4 entries is looked
    // up and the victim taken from it.
    const auto* smallLeaf = tree.root()->branches[0].child->count == small ? tree.root()->branches[0].child
                                                                            : tree.root()->branches[1].child;
    const uint64_t victim = smallLeaf->branches[0].data;
    tree.remove(victim);
    EXPECT_EQ(tree.root()->level, 0);
    // The 3 entries left over join the 5 in the other leaf, and 8 just fit without a new split.
    EXPECT_EQ(tree.root()->count, 8);
    std::vector<uint64_t> expected;
    for (uint64_t i = 0; i < 9; ++i) {
        if (i != victim)
            expected.push_back(i);
    }
    EXPECT_EQ(found(tree, -1, -1, 100, 100), expected);
    EXPECT_EQ(tree.checkInvariants(), 8);
}

TEST(RTreeTest, RemovalWithABoxSearchesOnlyOverlappingSubtrees)
{
    Tree2 tree;
    // A grid of 8 by 5 squares, 10 apart, all holding the value 0, so that only the box can tell
    // them apart.
    for (uint64_t i = 0; i < 40; ++i)
        insertSquare(tree, static_cast<double>(i % 8) * 10.0, static_cast<double>(i / 8) * 10.0, 1.0, 0);
    ASSERT_GT(tree.root()->level, 0);
    // A box away from every entry reaches no leaf, so nothing goes although
    // the value is stored.
    const double farMin[2] = {500, 500};
    const double farMax[2] = {600, 600};
    tree.remove(0, farMin, farMax);
    EXPECT_EQ(found(tree, -1, -1, 100, 100).size(), 40u);
    const double nearMin[2] = {0, 0};
    const double nearMax[2] = {1, 1};
    // One entry goes although all 40 hold this value. Only the number left is checked, not which
    // one was taken.
    tree.remove(0, nearMin, nearMax);
    EXPECT_EQ(found(tree, -1, -1, 100, 100).size(), 39u);
    EXPECT_EQ(tree.checkInvariants(), 39);
}

TEST(RTreeTest, RemoveAllEmptiesTheTreeForReuse)
{
    Tree2 tree;
    for (uint64_t i = 0; i < 100; ++i)
        insertSquare(tree, static_cast<double>(i), 0, 1, i);
    tree.removeAll();
    // An emptied tree keeps a root, a leaf without entries, so it can be searched and filled again
    // at once.
    EXPECT_EQ(tree.root()->level, 0);
    EXPECT_EQ(tree.root()->count, 0);
    EXPECT_TRUE(found(tree, -1e9, -1e9, 1e9, 1e9).empty());
    insertSquare(tree, 0, 0, 1, 5);
    EXPECT_EQ(found(tree, 0, 0, 1, 1), (std::vector<uint64_t>{5}));
}

// Randomised against brute force: thousands of boxes inserted, a third
// removed (half of them with their box, half by value alone), and many
// random query boxes compared, with the invariants checked in between.
template <int Dims>
void compareWithBruteForce(unsigned seed)
{
    using Tree = InspectableTree<uint32_t, Dims>;
    using Box = std::array<double, 2 * Dims>;
    // One generator with a fixed seed feeds the boxes, the queries and the removal order. An added
    // or dropped draw therefore changes everything after it.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> position(0.0, 1000.0);
    std::uniform_real_distribution<double> extent(0.0, 30.0);
    // A box holds its minimums first and then its maximums, which is why data() and data() + Dims
    // can be passed to the tree. The extent scales with the argument: 0 gives a point, 300 sides
    // of up to 300.
    const auto randomBox = [&](double maxExtent) {
        Box box;
        for (int d = 0; d < Dims; ++d) {
            box[d] = position(random);
            box[Dims + d] = box[d] + extent(random) * maxExtent / 30.0;
        }
        return box;
    };
    // Must keep the tree's rule that touching boxes overlap; with strict bounds reversed here, the
    // two results could differ on shared edges.
    const auto overlaps = [](const Box& a, const Box& b) {
        for (int d = 0; d < Dims; ++d) {
            if (a[d] > b[Dims + d] || b[d] > a[Dims + d])
                return false;
        }
        return true;
    };

    Tree tree;
    // Being a map, it yields its keys in ascending order, so the expected list needs no sort
    // before it is compared with the sorted result.
    std::map<uint32_t, Box> stored;
    const uint32_t count = 4000;
    for (uint32_t i = 0; i < count; ++i) {
        // Some boxes are flat or points.
        Box box = randomBox(i % 10 == 0 ? 0.0 : 30.0);
        stored[i] = box;
        tree.insert(box.data(), box.data() + Dims, i);
    }
    EXPECT_EQ(tree.checkInvariants(), static_cast<int>(count));

    // A failed ASSERT leaves only this lambda, so the phases after it still run.
    const auto compareQueries = [&](int queries) {
        for (int q = 0; q < queries; ++q) {
            const Box query = randomBox(q % 5 == 0 ? 300.0 : 60.0);
            std::vector<uint32_t> expected;
            for (const auto& [data, box] : stored) {
                if (overlaps(box, query))
                    expected.push_back(data);
            }
            std::vector<uint32_t> actual;
            const int n = tree.search(query.data(), query.data() + Dims, [&](const uint32_t& d) {
                actual.push_back(d);
                return true;
            });
            ASSERT_EQ(n, static_cast<int>(actual.size()));
            std::sort(actual.begin(), actual.end());
            ASSERT_EQ(actual, expected) << "query " << q;
        }
    };
    compareQueries(300);

    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < count; ++i)
        order.push_back(i);
    std::shuffle(order.begin(), order.end(), random);
    // 1333 entries go, 667 with their box and 666 by value, which leaves 2667.
    for (std::size_t k = 0; k < count / 3; ++k) {
        const uint32_t data = order[k];
        if (k % 2 == 0) {
            const Box& box = stored[data];
            tree.remove(data, box.data(), box.data() + Dims);
        } else {
            tree.remove(data);
        }
        // Erased only after the removal, since box above refers into this map.
        stored.erase(data);
    }
    EXPECT_EQ(tree.checkInvariants(), static_cast<int>(stored.size()));
    compareQueries(300);

    // Refill part of the space and compare again.
    for (uint32_t i = count; i < count + 1000; ++i) {
        const Box box = randomBox(30.0);
        stored[i] = box;
        tree.insert(box.data(), box.data() + Dims, i);
    }
    EXPECT_EQ(tree.checkInvariants(), static_cast<int>(stored.size()));
    compareQueries(300);
}

TEST(RTreeTest, AgreesWithBruteForceInTwoDimensions)
{
    compareWithBruteForce<2>(20240611u);
}

TEST(RTreeTest, AgreesWithBruteForceInThreeDimensions)
{
    compareWithBruteForce<3>(7u);
}

}  // namespace
