#pragma once

#include "snap/SketchSnapObject.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>

#include <list>
#include <memory>
#include <vector>

class GuiCmdTransient;
class QPixmap;
class SketchSnapContext;
class SketchSnapTipMouseFollow;

// One snapped object of a result and the feedback drawn for it.
struct SnapResultItem {
    std::shared_ptr<SketchSnapObject> object;
    std::list<std::shared_ptr<GuiCmdTransient>> transients;
    const QPixmap* tipIcon = nullptr;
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
