#pragma once

#include "commands/SnapContexts.h"
#include "sketch/MakeSketchSegments.h"
#include "sketch/SketchPointSteps.h"

#include <xjge/Vector2.h>

#include <memory>
#include <vector>

// The maker of one sketch line: a group holding one leaf that creates the
// line and the live changes merged into it.
class MakeSketchLine : public MakeSketchSegment<xj3d::SketchLine> {
public:
    using MakeSketchSegment::MakeSketchSegment;
};

// "Line": a chain of separate lines, each starting where the last one ended,
// until Escape. The end is clicked or typed as length,angle or as a length
// along the cursor's direction.
class SketchDrawLineGuiCmd : public SketchMakerSteps<MakeSketchLine> {
public:
    ~SketchDrawLineGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawLineGuiCmd);

    std::shared_ptr<MakeSketchLine> newMaker() override;

    std::shared_ptr<SketchDrawLineContext::SnapStartTangent> getStartTangent() const;

    xjge::Vector2 startPoint;
    // The direction of the curve the clicked start point snapped to.
    std::shared_ptr<SketchDrawLineContext::SnapStartTangent> startTangent;
    xjge::Vector2 endPoint;

protected:
    std::vector<SketchPointStep> pointSteps() override;

private:
    // A typed length,angle, or a length towards the cursor.
    bool parseEnd(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector2& end);
};
