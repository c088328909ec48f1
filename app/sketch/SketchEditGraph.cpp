/*
 * Stores curve boxes in an R-tree for overlap queries and gathers the curves of a sketch that such
 * boxes belong to. A query yields list positions, not curves, so they mean something only against
 * the curve list the nodes were numbered from.
 */
#include "sketch/SketchEditGraph.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchElementIterator.h>
#include <xjdb/Database.h>

void SketchCurveBoxTree::insert(const xjge::BoundingBox2& box, const RTreeNode& node)
{
    const double min[2] = {box.min().x(), box.min().y()};
    const double max[2] = {box.max().x(), box.max().y()};
    tree.insert(min, max, node);
}

std::vector<int64_t> SketchCurveBoxTree::overlapping(const xjge::BoundingBox2& box) const
{
    std::vector<int64_t> found;
    const double min[2] = {box.min().x(), box.min().y()};
    const double max[2] = {box.max().x(), box.max().y()};
    // Returning true keeps the search going, so that it collects every hit and not just the first.
    tree.search(min, max, [&found](const RTreeNode& node) {
        found.push_back(node.index);
        return true;
    });
    return found;
}

std::vector<const xj3d::SketchCurve*> collectSketchCurves(const xj3d::Sketch& sketch, const xjdb::Database& database)
{
    std::vector<const xj3d::SketchCurve*> curves;
    curves.reserve(100);
    // Elements that are not curves are skipped, so positions here can differ from the sketch's
    // own.
    for (auto it = sketch.newIterator(); !it->done(); it->next())
        if (const auto* curve = xj3d::SketchCurve::cast(database.getElement(it->item())))
            if (!curve->isErased())
                curves.push_back(curve);
    return curves;
}
