#pragma once

#include <xj3d/RTree.h>

#include <osg/BoundingBox>
#include <osg/Polytope>

#include <functional>

// The scene's spatial index: element id values by their nodes' boxes, with
// a search by view volume.
class SceneRTree : public RTree<unsigned int, double, 3, double, 8, 4> {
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
        const double min[3] = {box.xMin(), box.yMin(), box.zMin()};
        const double max[3] = {box.xMax(), box.yMax(), box.zMax()};
        RTree::insert(min, max, data);
    }

    // Removes the entry of `data` stored with `box`: only the subtrees whose
    // cover meets the box are searched, not the whole tree.
    void remove(const osg::BoundingBoxf& box, unsigned int data)
    {
        const double min[3] = {box.xMin(), box.yMin(), box.zMin()};
        const double max[3] = {box.xMax(), box.yMax(), box.zMax()};
        RTree::remove(data, min, max);
    }
    using RTree::remove;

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
