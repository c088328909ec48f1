#pragma once

#include "snap/SketchSnapObject.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>

#include <list>
#include <map>
#include <memory>
#include <vector>

class GuiCmdTransient;
class SketchCurveTransient;
class SketchSnapContext;
class SketchSnapTipMouseFollow;

// One snapped object of a result and the feedback drawn for it.
struct SnapResultItem {
    std::shared_ptr<SketchSnapObject> object;
    std::list<std::shared_ptr<GuiCmdTransient>> transients;
    // The number of the tip icon naming the object's kind; -1 for none.
    int tipIcon = -1;
};

// Where a sketch snap query put the point and why.
class SketchSnapResult {
public:
    SketchSnapResult(const xj3d::SketchPlane& plane, const xjge::Vector2& point,
                     std::shared_ptr<SketchSnapContext> context, std::shared_ptr<SketchSnapObject> object);
    SketchSnapResult(const xj3d::SketchPlane& plane, const xjge::Vector2& point,
                     std::shared_ptr<SketchSnapContext> context, std::shared_ptr<SketchSnapObject> first,
                     std::shared_ptr<SketchSnapObject> second);
    ~SketchSnapResult();
    SketchSnapResult(const SketchSnapResult&) = delete;
    SketchSnapResult& operator=(const SketchSnapResult&) = delete;

    using CurveTransients = std::map<xjdb::ElementId, std::shared_ptr<SketchCurveTransient>>;

    // Builds the highlights, guides, markers and tip icons of a result that
    // has none; highlights found in `reuse` are taken over, not rebuilt.
    void createFeedback(const CurveTransients* reuse);
    // Moves the sliding guides and markers to the current point.
    void updateFeedback();
    // Same context object and, item by item, the same entity, kind and part.
    bool isSameSnap(const SketchSnapResult& other) const;
    // The curve highlights by entity, for the result that replaces this one.
    CurveTransients collectTransients() const;

    xj3d::SketchPlane plane;
    xjge::Vector2 point;
    std::shared_ptr<SketchSnapContext> context;
    std::vector<SnapResultItem> items;
    std::shared_ptr<SketchSnapTipMouseFollow> tipFollower;
};

std::shared_ptr<SketchSnapResult> makeSketchSnapResult(const xj3d::SketchPlane& plane, const xjge::Vector2& point,
                                                       std::shared_ptr<SketchSnapContext> context,
                                                       std::shared_ptr<SketchSnapObject> object);
std::shared_ptr<SketchSnapResult> makeSketchSnapResult(const xj3d::SketchPlane& plane, const xjge::Vector2& point,
                                                       std::shared_ptr<SketchSnapContext> context,
                                                       std::shared_ptr<SketchSnapObject> first,
                                                       std::shared_ptr<SketchSnapObject> second);
