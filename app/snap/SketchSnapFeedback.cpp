// What the user sees of a sketch snap result: highlighted curves, dotted
// guides, point markers and the tip icons beside the cursor.

#include "snap/SketchSnapResult.h"

#include "commands/previews/SketchCurveTransient.h"
#include "commands/previews/SketchDotLineTransient.h"
#include "commands/previews/SketchPointTransient.h"
#include "shell/Application.h"
#include "snap/AlignXSnapObject.h"
#include "snap/AlignYSnapObject.h"
#include "snap/KeyPointSnapObject.h"
#include "snap/SketchSnapTipMouseFollow.h"
#include "snap/SnapTipIcons.h"
#include "snap/TypedPointSnapObject.h"

#include <xj3d/SketchCurve.h>
#include <xjdb/Database.h>

#include <osg/Vec4>

namespace {

// A marker that slides with the cursor along a guide or a curve.
std::shared_ptr<GuiCmdTransient> slideMarker(const xj3d::SketchPlane& plane, const xjge::Vector2& p)
{
    return std::make_shared<SketchPointTransient>(plane, p, 8.0f, osg::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
}

// A marker of a snapped point.
std::shared_ptr<GuiCmdTransient> pointMarker(const xj3d::SketchPlane& plane, const xjge::Vector2& p)
{
    return std::make_shared<SketchPointTransient>(plane, p, 10.0f, osg::Vec4(0.7f, 0.0f, 0.0f, 1.0f));
}

// The tip icon of each snap kind, -1 for none.
int tipIconOf(int kind)
{
    // Alignments, points on a curve and key points have no icon; their guides and markers are the
    // only sign of the snap.
    switch (kind) {
    case kHorizontal: return 0;
    case kVertical: return 1;
    case kParallel: return 2;
    case kPerpendicular:
    case kPerpendicularPoint: return 3;
    case kEqual: return 4;
    case kTangentPoint: return 5;
    case kIntersectionPoint: return 6;
    case kEndPoint: return 7;
    case kMiddlePoint: return 8;
    case kCenterPoint: return 9;
    default: return -1;
    }
}

// Null for any other class. The pointer leads into the object itself, so it is valid only while
// the object lives.
const xjge::Vector2* alignPointOf(const SketchSnapObject& object)
{
    if (const auto* x = dynamic_cast<const AlignXSnapObject*>(&object))
        return &x->point;
    if (const auto* y = dynamic_cast<const AlignYSnapObject*>(&object))
        return &y->point;
    return nullptr;
}

}  // namespace

// Builds each item's transients and tip icon, then starts one follower for all the icons.
// Transients are appended, not replaced, so a second call on the same result would add them again.
// Without a current database nothing is built. reuse may be null; it holds curve highlights from
// collectTransients, which are shared instead of being made anew.
void SketchSnapResult::createFeedback(const CurveTransients* reuse)
{
    const xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database)
        return;
    for (SnapResultItem& item : items) {
        if (!item.object)
            continue;
        const SketchSnapObject& object = *item.object;
        // Snaps tied to no entity, such as the horizontal direction, get no highlight.
        if (!object.entityId.isNull()) {
            // The default iterator is only a placeholder: reuse is tested before kept is compared
            // or read.
            auto kept = reuse ? reuse->find(object.entityId) : CurveTransients::const_iterator();
            if (reuse && kept != reuse->end())
                item.transients.push_back(kept->second);
            else if (xj3d::SketchCurve::cast(database->getElement(object.entityId)))
                item.transients.push_back(std::make_shared<SketchCurveTransient>(object.entityId, 0.0, 1.0));
        }
        const int kind = object.getType();
        switch (kind) {
        case kAlignX:
        case kAlignY:
            // Only the two align classes may report these kinds, because the result of
            // alignPointOf is dereferenced without a test.
            item.transients.push_back(std::make_shared<SketchDotLineTransient>(plane, *alignPointOf(object), point));
            item.transients.push_back(slideMarker(plane, point));
            break;
        case kPointOnCurve:
            item.transients.push_back(slideMarker(plane, point));
            break;
        case kPerpendicularPoint:
        case kIntersectionPoint:
            item.transients.push_back(pointMarker(plane, point));
            break;
        case kTangentPoint: {
            // The marker goes to the tangent object's own point, which may differ from the
            // result's point.
            const auto* tangent = dynamic_cast<const TangentPointSnapObject*>(&object);
            item.transients.push_back(pointMarker(plane, tangent ? tangent->point : point));
            break;
        }
        case kKeyPoint:
            item.transients.push_back(pointMarker(plane, point));
            // The guide runs from the anchor to the snapped point. The static cast requires that
            // only KeyPointSnapObject reports kKeyPoint.
            item.transients.push_back(std::make_shared<SketchDotLineTransient>(
                plane, static_cast<const KeyPointSnapObject&>(object).anchor, point));
            break;
        default:
            break;
        }
        item.tipIcon = tipIconOf(kind);
    }
    // The old follower is released before its successor is created and started.
    tipFollower.reset();
    tipFollower = std::make_shared<SketchSnapTipMouseFollow>();
    for (const SnapResultItem& item : items)
        tipFollower->addIcon(snapTipIcon(item.tipIcon));
    tipFollower->start();
}

// Moves the existing feedback to the current point without creating anything, so createFeedback
// must have run first. Tip icons are left as they are.
void SketchSnapResult::updateFeedback()
{
    if (!Application::instance()->getCurrentDatabase())
        return;
    for (SnapResultItem& item : items) {
        if (!item.object)
            continue;
        const int kind = item.object->getType();
        // Only these kinds have a marker that slides with the point; the feedback of the others
        // stays where it was built.
        if (kind != kAlignX && kind != kAlignY && kind != kPointOnCurve)
            continue;
        for (const std::shared_ptr<GuiCmdTransient>& transient : item.transients) {
            if (auto* marker = dynamic_cast<SketchPointTransient*>(transient.get()))
                marker->setPosition(point);
            else if (auto* guide = dynamic_cast<SketchDotLineTransient*>(transient.get()))
                if (kind != kPointOnCurve)
                    guide->setPoints(*alignPointOf(*item.object), point);
        }
    }
}

// Compares what is snapped to, not where: the point is left out, so moving along the same guide
// still counts as the same snap. Items are compared in order, so the same objects in another order
// differ.
bool SketchSnapResult::isSameSnap(const SketchSnapResult& other) const
{
    if (context != other.context || items.size() != other.items.size())
        return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SketchSnapObject* a = items[i].object.get();
        const SketchSnapObject* b = other.items[i].object.get();
        // Two missing objects match; one missing object makes the results differ.
        if (!a || !b) {
            if (a != b)
                return false;
            continue;
        }
        if (a->entityId != b->entityId || a->getType() != b->getType() || a->part != b->part)
            return false;
    }
    return true;
}

// Collects the curve highlights by entity id, in the form createFeedback takes as reuse. Markers
// and guides are left out. If several items refer to one entity, the last highlight found wins.
// The transients are shared, not copied, so they stay alive as long as the returned map holds
// them.
SketchSnapResult::CurveTransients SketchSnapResult::collectTransients() const
{
    CurveTransients curves;
    for (const SnapResultItem& item : items) {
        if (!item.object || item.object->entityId.isNull())
            continue;
        for (const std::shared_ptr<GuiCmdTransient>& transient : item.transients)
            if (auto curve = std::dynamic_pointer_cast<SketchCurveTransient>(transient))
                curves[item.object->entityId] = curve;
    }
    return curves;
}
