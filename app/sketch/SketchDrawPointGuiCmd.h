#pragma once

#include "sketch/MakeSketchEntity.h"
#include "sketch/SketchPointSteps.h"

#include <xjge/Vector2.h>

#include <memory>
#include <vector>

namespace xj3d {
class SketchPoint;
}

// The maker of one sketch point.
class MakeSketchPoint : public MakeSketchEntity<xj3d::SketchPoint> {
public:
    using MakeSketchEntity::MakeSketchEntity;

    bool create(const xjdb::ElementId& sketchId, const xjge::Vector2& position);
};

// "Point": one committed point per click or typed x,y until Escape.
class SketchDrawPointGuiCmd : public SketchMakerSteps<MakeSketchPoint> {
public:
    ~SketchDrawPointGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawPointGuiCmd);

    std::shared_ptr<MakeSketchPoint> newMaker() override;

    xjge::Vector2 point;

protected:
    std::vector<SketchPointStep> pointSteps() override;
};
