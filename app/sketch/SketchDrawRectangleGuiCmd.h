#pragma once

#include "sketch/MakeSketchSegments.h"
#include "sketch/SketchGuiCmdBase.h"

#include <xjge/Vector2.h>

#include <memory>

class SketchSnapContext;

// The maker of an axis-parallel rectangle: four lines p0->p1->p2->p3->p0
// made in one leaf, their live changes merged into it.
class MakeSketchRectangle : public MakeSketchSegments<xj3d::SketchLine> {
public:
    enum Mode { kCorner = 0, kCentred = 1 };

    MakeSketchRectangle(GuiCommand* command, int mode) : MakeSketchSegments(command), mode(mode) {}

    bool create(const xjdb::ElementId& sketchId, const xjge::Vector2& first);
    // The opposite corner (corner mode) or any corner (centred mode).
    bool setCorner(const xjge::Vector2& corner);
    // The accepted corner.
    bool finish(const xjge::Vector2& corner) { return setCorner(corner); }

    int mode = kCorner;
    xjge::Vector2 firstPoint;

private:
    bool hasLines() const { return segments.size() == 4; }
};

// "Rectangle": a first corner, then the opposite corner or a typed length
// and width laid out towards the cursor.
class SketchDrawRectangleGuiCmd : public SketchGuiCmdBase {
public:
    ~SketchDrawRectangleGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawRectangleGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override { return onEnd(); }
    void restart() override;
    void onCancel() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int step);
    bool acceptPoint(int step);
    std::shared_ptr<MakeSketchRectangle> newMaker();

    int step = 0;
    xjge::Vector2 firstCorner;
    xjge::Vector2 otherCorner;
    std::shared_ptr<SketchSnapContext> snapContext;
    std::shared_ptr<MakeSketchRectangle> maker;
};

// "CenterRectangle": the centre, then a corner or a typed length and width.
class SketchDrawCenterRectangleGuiCmd : public SketchGuiCmdBase {
public:
    ~SketchDrawCenterRectangleGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawCenterRectangleGuiCmd);

    xjap::CmdStartResult onStart() override;
    void cleanup() override;
    void restart() override;
    void onCancel() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int step);
    bool acceptPoint(int step);
    std::shared_ptr<MakeSketchRectangle> newMaker();

    int step = 0;
    xjge::Vector2 centre;
    xjge::Vector2 corner;
    std::shared_ptr<SketchSnapContext> snapContext;
    std::shared_ptr<MakeSketchRectangle> maker;
};
