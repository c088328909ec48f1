/*
 * Holds the answer of one snap query, made of the plane, the snapped point, the context it was
 * asked for and the one or two objects that gave it. The make functions only forward to the
 * constructors, and both constructors leave the feedback empty for createFeedback to fill. The
 * destructor releases everything in a fixed order, so the context outlives the feedback and the
 * objects of this result.
 */
#include "snap/SketchSnapResult.h"

#include "commands/SnapContexts.h"

// The parameters hide the members of the same name. In a constructor body `context` would mean the
// parameter, which has already been moved from.
SketchSnapResult::SketchSnapResult(const xj3d::SketchPlane& plane, const xjge::Vector2& point,
                                   std::shared_ptr<SketchSnapContext> context,
                                   std::shared_ptr<SketchSnapObject> object)
    : plane(plane), point(point), context(std::move(context))
{
    items.reserve(3);
    items.push_back(SnapResultItem{std::move(object), {}, -1});
}

// The delegated constructor stores `first` as item 0, so `second` is item 1. The order counts,
// because isSameSnap compares item by item.
SketchSnapResult::SketchSnapResult(const xj3d::SketchPlane& plane, const xjge::Vector2& point,
                                   std::shared_ptr<SketchSnapContext> context,
                                   std::shared_ptr<SketchSnapObject> first, std::shared_ptr<SketchSnapObject> second)
    : SketchSnapResult(plane, point, std::move(context), std::move(first))
{
    items.push_back(SnapResultItem{std::move(second), {}, -1});
}

// Feedback first (the tip follower, then each item's transients before its
// object), the context last.
SketchSnapResult::~SketchSnapResult()
{
    tipFollower.reset();
    // The loop fixes the order from item to item, which clearing the vector would leave open. A
    // reset gives up only this result's share, so an object the stores also hold lives on.
    for (SnapResultItem& item : items) {
        item.transients.clear();
        item.object.reset();
    }
    items.clear();
    context.reset();
}

std::shared_ptr<SketchSnapResult> makeSketchSnapResult(const xj3d::SketchPlane& plane, const xjge::Vector2& point,
                                                       std::shared_ptr<SketchSnapContext> context,
                                                       std::shared_ptr<SketchSnapObject> object)
{
    return std::make_shared<SketchSnapResult>(plane, point, std::move(context), std::move(object));
}

std::shared_ptr<SketchSnapResult> makeSketchSnapResult(const xj3d::SketchPlane& plane, const xjge::Vector2& point,
                                                       std::shared_ptr<SketchSnapContext> context,
                                                       std::shared_ptr<SketchSnapObject> first,
                                                       std::shared_ptr<SketchSnapObject> second)
{
    return std::make_shared<SketchSnapResult>(plane, point, std::move(context), std::move(first),
                                              std::move(second));
}
