#pragma once

#include <xj3d/RTree.h>

#include <osg/BoundingBox>
#include <osg/Polytope>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// The scene's spatial index: element id values by their nodes' boxes, with
// a search by view volume. The boxes come in single precision, so storing
// them in single precision (the index of a large sketch's entities) answers
// every query alike in two thirds of the memory.
template <class Real>
class BasicSceneRTree : public RTree<unsigned int, Real, 3, Real, 8, 4> {
    using Base = RTree<unsigned int, Real, 3, Real, 8, 4>;
    using typename Base::Branch;
    using typename Base::Node;
    using typename Base::Rect;
    using Base::_root;
    using Base::freeTree;
    using Base::newNode;
    using Base::nodeCover;

public:
    // Every entry whose box is not wholly outside one of the polytope's
    // planes; the callback (when set) may stop the search by answering
    // false. The answer is the number of entries found.
    int searchPolytope(osg::Polytope& polytope, bool flag, std::function<bool(const unsigned int&)> callback) const
    {
        int found = 0;
        searchPolytopeRec(_root, polytope, found, callback);
        return found;
    }

    void insert(const osg::BoundingBoxf& box, unsigned int data)
    {
        const Real min[3] = {box.xMin(), box.yMin(), box.zMin()};
        const Real max[3] = {box.xMax(), box.yMax(), box.zMax()};
        Base::insert(min, max, data);
    }

    // Removes the entry of `data` stored with `box`: only the subtrees whose
    // cover meets the box are searched, not the whole tree.
    void remove(const osg::BoundingBoxf& box, unsigned int data)
    {
        const Real min[3] = {box.xMin(), box.yMin(), box.zMin()};
        const Real max[3] = {box.xMax(), box.yMax(), box.zMax()};
        Base::remove(data, min, max);
    }
    using Base::remove;

    struct Entry {
        osg::BoundingBoxf box;
        unsigned int data = 0;
    };

    // Adds many entries at once. An empty tree is packed level by level
    // (entries sorted into tiles by the centres of their boxes): tens of
    // thousands of entries then cost a few sorts instead of an insertion
    // each, and every query finds what it would have found after single
    // insertions. A tree that holds entries already takes them one by one.
    // entryAt(i) gives the i-th of the n entries.
    template <class EntryAt>
    void load(std::size_t n, const EntryAt& entryAt)
    {
        if (!empty() || n <= static_cast<std::size_t>(kMaxBranches)) {
            for (std::size_t i = 0; i < n; ++i) {
                const Entry entry = entryAt(i);
                insert(entry.box, entry.data);
            }
            return;
        }
        auto leaf = [&entryAt](std::size_t i) {
            Branch branch;
            const Entry entry = entryAt(i);
            for (int d = 0; d < 3; ++d) {
                branch.rect.min[d] = entry.box._min[d];
                branch.rect.max[d] = entry.box._max[d];
            }
            branch.data = entry.data;
            return branch;
        };
        std::vector<Branch> level = packLevel(n, leaf, 0);
        int height = 1;
        while (level.size() > static_cast<std::size_t>(kMaxBranches)) {
            level = packLevel(level.size(), [&level](std::size_t i) { return level[i]; }, height);
            ++height;
        }
        Node* root = newNode();
        root->level = height;
        for (const Branch& branch : level)
            root->branches[root->count++] = branch;
        freeTree(_root);
        _root = root;
    }

    // The union of every entry's box; (0,0,0)-(0,0,0) for an empty tree.
    osg::BoundingBoxd cover() const
    {
        if (_root->count == 0)
            return osg::BoundingBoxd(0, 0, 0, 0, 0, 0);
        const Rect rect = nodeCover(_root);
        return osg::BoundingBoxd(rect.min[0], rect.min[1], rect.min[2], rect.max[0], rect.max[1], rect.max[2]);
    }

    bool empty() const { return _root->count == 0; }

private:
    static constexpr int kMaxBranches = 8;

    // Nodes of the given level made of n branches (branchAt(i) the i-th):
    // sorted by x into slices, each slice by y into runs of at most
    // kMaxBranches, the runs of a slice as even as they can be. The parents'
    // branches come back. The sorts move small keys, not the branches.
    template <class BranchAt>
    static std::vector<Branch> packLevel(std::size_t n, const BranchAt& branchAt, int level)
    {
        struct Key {
            Real centre;
            uint32_t index;
            bool operator<(const Key& other) const { return centre < other.centre; }
        };
        const std::size_t nodes = (n + kMaxBranches - 1) / kMaxBranches;
        const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(nodes))));
        std::vector<Key> keys(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Branch branch = branchAt(i);
            keys[i] = {branch.rect.min[0] + branch.rect.max[0], static_cast<uint32_t>(i)};
        }
        std::sort(keys.begin(), keys.end());
        std::vector<Branch> parents;
        parents.reserve(nodes + slices);
        for (std::size_t s = 0; s < slices; ++s) {
            const auto first = keys.begin() + static_cast<std::ptrdiff_t>(n * s / slices);
            const auto last = keys.begin() + static_cast<std::ptrdiff_t>(n * (s + 1) / slices);
            for (auto key = first; key != last; ++key) {
                const Branch branch = branchAt(key->index);
                key->centre = branch.rect.min[1] + branch.rect.max[1];
            }
            std::sort(first, last);
            const auto size = static_cast<std::size_t>(last - first);
            const std::size_t runs = (size + kMaxBranches - 1) / kMaxBranches;
            for (std::size_t r = 0; r < runs; ++r) {
                Node* node = newNode();
                node->level = level;
                for (std::size_t i = size * r / runs; i < size * (r + 1) / runs; ++i)
                    node->branches[node->count++] = branchAt(first[static_cast<std::ptrdiff_t>(i)].index);
                Branch parent;
                parent.rect = nodeCover(node);
                parent.child = node;
                parents.push_back(parent);
            }
        }
        return parents;
    }

    static bool passes(const Rect& rect, osg::Polytope& polytope)
    {
        const osg::BoundingBoxf box(static_cast<float>(rect.min[0]), static_cast<float>(rect.min[1]),
                                    static_cast<float>(rect.min[2]), static_cast<float>(rect.max[0]),
                                    static_cast<float>(rect.max[1]), static_cast<float>(rect.max[2]));
        return polytope.contains(box);
    }

    static bool searchPolytopeRec(const Node* node, osg::Polytope& polytope, int& found,
                                  const std::function<bool(const unsigned int&)>& callback)
    {
        if (node->isInternal()) {
            for (int i = 0; i < node->count; ++i) {
                if (passes(node->branches[i].rect, polytope) &&
                    !searchPolytopeRec(node->branches[i].child, polytope, found, callback))
                    return false;
            }
            return true;
        }
        for (int i = 0; i < node->count; ++i) {
            if (!passes(node->branches[i].rect, polytope))
                continue;
            ++found;
            if (callback && !callback(node->branches[i].data))
                return false;
        }
        return true;
    }
};

using SceneRTree = BasicSceneRTree<double>;
using EntityRTree = BasicSceneRTree<float>;
