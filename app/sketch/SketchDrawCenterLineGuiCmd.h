#pragma once

#include "sketch/MakeSketchSegments.h"
#include "sketch/SketchPointSteps.h"

#include <xjge/Vector2.h>

#include <vector>

// The maker of one centre line (see MakeSketchLine).
class MakeSketchCenterLine : public MakeSketchSegment<xj3d::SketchCenterLine> {
public:
    using MakeSketchSegment::MakeSketchSegment;
};

// "CenterLine": one construction axis from a start to an end point (both
// clicked or typed as x,y); the next one needs a new start point.
class SketchDrawCenterLineGuiCmd : public SketchMakerSteps<MakeSketchCenterLine> {
public:
    ~SketchDrawCenterLineGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawCenterLineGuiCmd);

    std::shared_ptr<MakeSketchCenterLine> newMaker() override;

    xjge::Vector2 startPoint;

protected:
    std::vector<SketchPointStep> pointSteps() override;
};
