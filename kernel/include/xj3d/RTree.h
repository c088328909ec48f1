#pragma once

#include <cmath>
#include <cstddef>
#include <functional>

// A balanced in-memory tree of axis-aligned boxes, each leaf entry carrying
// one data value: which stored boxes overlap a query box, with insertion and
// removal one entry at a time. Used by the profile analysis (loops of a
// sketch), the sketch trim and extend graphs and the program's scene.
//
// Template parameters: the data stored with each entry (compared with ==
// when removing, default-constructible), the coordinate type, the number of
// dimensions, the real type in which volumes are compared, the largest number
// of branches in a node and the smallest number a node other than the root
// keeps after a removal.
//
// Boxes are closed: a box flat in a dimension is valid, and boxes that only
// touch overlap. Every choice between branches compares the volumes of the
// balls that enclose the boxes.
//
// The node layout is protected so that an instance can add queries of its
// own (the scene searches by view volume).
template <class DataType, class ElemType, int NumDims, class ElemTypeReal = ElemType, int TMaxNodes = 8,
          int TMinNodes = TMaxNodes / 2>
class RTree {
    static_assert(NumDims > 0, "an R-tree needs at least one dimension");
    static_assert(TMinNodes > 0 && TMinNodes <= TMaxNodes / 2, "a split must be able to fill both halves");

public:
    using Callback = std::function<bool(const DataType&)>;

    RTree() : _root(newNode()), _unitSphereVolume(unitSphereVolume())
    {
        _root->level = 0;
    }

    virtual ~RTree() { freeTree(_root); }

    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    // Adds one entry; identical entries are kept side by side.
    void insert(const ElemType min[NumDims], const ElemType max[NumDims], const DataType& data)
    {
        Branch branch;
        for (int d = 0; d < NumDims; ++d) {
            branch.rect.min[d] = min[d];
            branch.rect.max[d] = max[d];
        }
        branch.data = data;
        insertRect(branch, 0);
    }

    // Removes at most one entry whose data equals `data`. With a box (both
    // corners given) only subtrees overlapping it are searched. Removing a
    // value that is not stored does nothing.
    void remove(const DataType& data, const ElemType* min = nullptr, const ElemType* max = nullptr)
    {
        Rect rect;
        const Rect* limit = nullptr;
        if (min && max) {
            for (int d = 0; d < NumDims; ++d) {
                rect.min[d] = min[d];
                rect.max[d] = max[d];
            }
            limit = &rect;
        }
        removeRect(limit, data);
    }

    // Visits every entry whose box overlaps the query box, depth first in
    // slot order, and returns how many were visited. A callback answering
    // false stops the search at once (that entry is counted); an empty
    // callback only counts.
    int search(const ElemType min[NumDims], const ElemType max[NumDims], const Callback& callback) const
    {
        Rect rect;
        for (int d = 0; d < NumDims; ++d) {
            rect.min[d] = min[d];
            rect.max[d] = max[d];
        }
        int found = 0;
        searchRec(_root, rect, found, callback);
        return found;
    }

    // Removes every entry and frees the nodes; the tree is then as new.
    void removeAll()
    {
        freeTree(_root);
        _root = newNode();
        _root->level = 0;
    }

protected:
    struct Node;

    struct Rect {
        ElemType min[NumDims];
        ElemType max[NumDims];
    };

    // In internal nodes `child` is set and `data` unused; in leaves `child`
    // is null.
    struct Branch {
        Rect rect{};
        Node* child = nullptr;
        DataType data{};
    };

    struct Node {
        bool isInternal() const { return level > 0; }
        bool isLeaf() const { return level == 0; }

        int count = 0;
        int level = -1;  // set by whoever allocates the node
        Branch branches[TMaxNodes];
    };

    static bool overlap(const Rect& a, const Rect& b)
    {
        for (int d = 0; d < NumDims; ++d) {
            if (a.min[d] > b.max[d] || b.min[d] > a.max[d])
                return false;
        }
        return true;
    }

    static Rect combineRect(const Rect& a, const Rect& b)
    {
        Rect r;
        for (int d = 0; d < NumDims; ++d) {
            r.min[d] = a.min[d] < b.min[d] ? a.min[d] : b.min[d];
            r.max[d] = a.max[d] > b.max[d] ? a.max[d] : b.max[d];
        }
        return r;
    }

    // The exact cover of a node's branches.
    static Rect nodeCover(const Node* node)
    {
        Rect cover = node->branches[0].rect;
        for (int i = 1; i < node->count; ++i)
            cover = combineRect(cover, node->branches[i].rect);
        return cover;
    }

    // Volume of the ball enclosing the box.
    ElemTypeReal rectVolume(const Rect& rect) const
    {
        ElemTypeReal sumOfSquares = 0;
        for (int d = 0; d < NumDims; ++d) {
            const ElemTypeReal halfExtent =
                (static_cast<ElemTypeReal>(rect.max[d]) - static_cast<ElemTypeReal>(rect.min[d])) * 0.5;
            sumOfSquares += halfExtent * halfExtent;
        }
        const ElemTypeReal radius = static_cast<ElemTypeReal>(std::sqrt(sumOfSquares));
        if (NumDims == 3)
            return radius * radius * radius * _unitSphereVolume;
        if (NumDims == 2)
            return radius * radius * _unitSphereVolume;
        return static_cast<ElemTypeReal>(std::pow(radius, NumDims)) * _unitSphereVolume;
    }

    static Node* newNode() { return new Node(); }

    // Children before parents.
    static void freeTree(Node* node)
    {
        if (node->isInternal()) {
            for (int i = 0; i < node->count; ++i)
                freeTree(node->branches[i].child);
        }
        delete node;
    }

    Node* _root;

private:
    // Volumes of unit balls, held in single precision as the tree's volume
    // measure always has been: changing them would change every choice the
    // tree makes and so its shape and its result order.
    static ElemTypeReal unitSphereVolume()
    {
        if (NumDims == 2)
            return static_cast<ElemTypeReal>(3.141593f);
        if (NumDims == 3)
            return static_cast<ElemTypeReal>(4.188790f);
        const double pi = 3.14159265358979323846;
        const double n = static_cast<double>(NumDims);
        return static_cast<ElemTypeReal>(
            static_cast<float>(std::pow(pi, n / 2.0) / std::tgamma(n / 2.0 + 1.0)));
    }

    // --- insertion ---

    // Inserts a branch at the given level (0 for data entries); the tree
    // grows only at the root.
    void insertRect(const Branch& branch, int level)
    {
        Node* sibling = nullptr;
        if (insertRectRec(branch, _root, &sibling, level)) {
            Node* root = newNode();
            root->level = _root->level + 1;
            Branch first;
            first.rect = nodeCover(_root);
            first.child = _root;
            addBranch(first, root, nullptr);
            Branch second;
            second.rect = nodeCover(sibling);
            second.child = sibling;
            addBranch(second, root, nullptr);
            _root = root;
        }
    }

    // True when `node` split; the new sibling is then in *sibling.
    bool insertRectRec(const Branch& branch, Node* node, Node** sibling, int level)
    {
        if (node->level > level) {
            const int index = pickBranch(branch.rect, node);
            Node* childSibling = nullptr;
            if (!insertRectRec(branch, node->branches[index].child, &childSibling, level)) {
                node->branches[index].rect = combineRect(branch.rect, node->branches[index].rect);
                return false;
            }
            node->branches[index].rect = nodeCover(node->branches[index].child);
            Branch added;
            added.child = childSibling;
            added.rect = nodeCover(childSibling);
            return addBranch(added, node, sibling);
        }
        return addBranch(branch, node, sibling);
    }

    // Appends in the next free slot, or splits a full node.
    bool addBranch(const Branch& branch, Node* node, Node** sibling)
    {
        if (node->count < TMaxNodes) {
            node->branches[node->count] = branch;
            ++node->count;
            return false;
        }
        splitNode(node, branch, sibling);
        return true;
    }

    // The branch whose volume grows least; ties go to the smaller volume,
    // then to the earlier slot.
    int pickBranch(const Rect& rect, const Node* node) const
    {
        int best = 0;
        ElemTypeReal bestIncrease = 0;
        ElemTypeReal bestVolume = 0;
        for (int i = 0; i < node->count; ++i) {
            const Rect& current = node->branches[i].rect;
            const ElemTypeReal volume = rectVolume(current);
            const ElemTypeReal increase = rectVolume(combineRect(rect, current)) - volume;
            if (i == 0 || increase < bestIncrease || (increase == bestIncrease && volume < bestVolume)) {
                best = i;
                bestIncrease = increase;
                bestVolume = volume;
            }
        }
        return best;
    }

    // --- quadratic split ---

    static constexpr int kBufferSize = TMaxNodes + 1;

    struct PartitionVars {
        Branch buffer[kBufferSize];
        int partition[kBufferSize];
        bool taken[kBufferSize];
        int count[2] = {0, 0};
        Rect cover[2];
        ElemTypeReal volume[2] = {0, 0};
    };

    void splitNode(Node* node, const Branch& branch, Node** sibling)
    {
        PartitionVars vars;
        for (int i = 0; i < TMaxNodes; ++i)
            vars.buffer[i] = node->branches[i];
        vars.buffer[TMaxNodes] = branch;
        for (int i = 0; i < kBufferSize; ++i) {
            vars.partition[i] = -1;
            vars.taken[i] = false;
        }
        const int level = node->level;
        node->count = 0;

        choosePartition(vars);

        Node* other = newNode();
        other->level = level;
        for (int i = 0; i < kBufferSize; ++i) {
            Node* target = vars.partition[i] == 0 ? node : other;
            target->branches[target->count] = vars.buffer[i];
            ++target->count;
        }
        // Slots no longer used keep no stale child pointers.
        for (int i = node->count; i < TMaxNodes; ++i)
            node->branches[i] = Branch();
        *sibling = other;
    }

    void classify(int index, int group, PartitionVars& vars) const
    {
        vars.partition[index] = group;
        vars.taken[index] = true;
        if (vars.count[group] == 0)
            vars.cover[group] = vars.buffer[index].rect;
        else
            vars.cover[group] = combineRect(vars.buffer[index].rect, vars.cover[group]);
        vars.volume[group] = rectVolume(vars.cover[group]);
        ++vars.count[group];
    }

    void pickSeeds(PartitionVars& vars) const
    {
        ElemTypeReal volumes[kBufferSize];
        for (int i = 0; i < kBufferSize; ++i)
            volumes[i] = rectVolume(vars.buffer[i].rect);
        int seed0 = 0;
        int seed1 = 1;
        ElemTypeReal worst = 0;
        bool first = true;
        for (int i = 0; i < kBufferSize - 1; ++i) {
            for (int j = i + 1; j < kBufferSize; ++j) {
                const ElemTypeReal waste =
                    rectVolume(combineRect(vars.buffer[i].rect, vars.buffer[j].rect)) - volumes[i] - volumes[j];
                if (first || waste > worst) {
                    first = false;
                    worst = waste;
                    seed0 = i;
                    seed1 = j;
                }
            }
        }
        classify(seed0, 0, vars);
        classify(seed1, 1, vars);
    }

    void choosePartition(PartitionVars& vars) const
    {
        pickSeeds(vars);
        const int limit = kBufferSize - TMinNodes;
        while (vars.count[0] + vars.count[1] < kBufferSize && vars.count[0] < limit && vars.count[1] < limit) {
            int chosen = -1;
            int betterGroup = 0;
            ElemTypeReal biggestDiff = 0;
            for (int i = 0; i < kBufferSize; ++i) {
                if (vars.taken[i])
                    continue;
                const Rect& rect = vars.buffer[i].rect;
                const ElemTypeReal growth0 = rectVolume(combineRect(rect, vars.cover[0])) - vars.volume[0];
                const ElemTypeReal growth1 = rectVolume(combineRect(rect, vars.cover[1])) - vars.volume[1];
                ElemTypeReal diff = growth1 - growth0;
                int group = 0;
                if (!(diff >= 0)) {
                    group = 1;
                    diff = -diff;
                }
                if (chosen < 0 || diff > biggestDiff ||
                    (diff == biggestDiff && vars.count[group] < vars.count[betterGroup])) {
                    chosen = i;
                    biggestDiff = diff;
                    betterGroup = group;
                }
            }
            classify(chosen, betterGroup, vars);
        }
        if (vars.count[0] + vars.count[1] < kBufferSize) {
            const int group = vars.count[0] >= limit ? 1 : 0;
            for (int i = 0; i < kBufferSize; ++i) {
                if (!vars.taken[i])
                    classify(i, group, vars);
            }
        }
    }

    // --- removal ---

    struct ListNode {
        ListNode* next;
        Node* node;
    };

    void removeRect(const Rect* rect, const DataType& data)
    {
        ListNode* reinsertList = nullptr;
        if (!removeRectRec(rect, data, _root, &reinsertList))
            return;
        // Head first: the most recently unlinked node, the one nearest the root.
        while (reinsertList) {
            Node* node = reinsertList->node;
            for (int i = 0; i < node->count; ++i)
                insertRect(node->branches[i], node->level);
            ListNode* next = reinsertList->next;
            delete node;
            delete reinsertList;
            reinsertList = next;
        }
        if (_root->count == 1 && _root->isInternal()) {
            Node* child = _root->branches[0].child;
            delete _root;
            _root = child;
        }
    }

    // True when an entry was removed below `node`.
    bool removeRectRec(const Rect* rect, const DataType& data, Node* node, ListNode** reinsertList)
    {
        if (node->isInternal()) {
            for (int i = 0; i < node->count; ++i) {
                if (rect && !overlap(*rect, node->branches[i].rect))
                    continue;
                Node* child = node->branches[i].child;
                if (!removeRectRec(rect, data, child, reinsertList))
                    continue;
                if (child->count >= TMinNodes) {
                    node->branches[i].rect = nodeCover(child);
                } else {
                    *reinsertList = new ListNode{*reinsertList, child};
                    disconnectBranch(node, i);
                }
                return true;
            }
            return false;
        }
        for (int i = 0; i < node->count; ++i) {
            if (node->branches[i].data == data) {
                disconnectBranch(node, i);
                return true;
            }
        }
        return false;
    }

    // The last branch moves into the freed slot.
    static void disconnectBranch(Node* node, int index)
    {
        node->branches[index] = node->branches[node->count - 1];
        node->branches[node->count - 1] = Branch();
        --node->count;
    }

    // --- search ---

    // False when the callback stopped the search.
    bool searchRec(const Node* node, const Rect& rect, int& found, const Callback& callback) const
    {
        if (node->isInternal()) {
            for (int i = 0; i < node->count; ++i) {
                if (overlap(rect, node->branches[i].rect) && !searchRec(node->branches[i].child, rect, found, callback))
                    return false;
            }
            return true;
        }
        for (int i = 0; i < node->count; ++i) {
            if (!overlap(rect, node->branches[i].rect))
                continue;
            ++found;
            if (callback && !callback(node->branches[i].data))
                return false;
        }
        return true;
    }

    ElemTypeReal _unitSphereVolume;
};
