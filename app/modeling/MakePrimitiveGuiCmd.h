#pragma once

#include "commands/GuiCmdMenu.h"
#include "commands/GuiCommand.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>

#include <QString>

#include <initializer_list>
#include <memory>
#include <set>

class SelectPreview;

namespace xjap {
class SnapObject;
}

// The base of the primitive commands. Step 1 chooses the working plane (a
// datum plane or a planar solid face, picked in the view or, for a datum
// plane, in the feature tree; a single such item selected beforehand skips
// the step). Once the plane is chosen its axes are shown, its origin is a
// snap point and the context menu offers to look at it; the subclasses pick
// their points on it in plane coordinates (u, v) and their heights along its
// normal.
class MakePrimitiveGuiCmd : public GuiCommand {
public:
    MakePrimitiveGuiCmd();
    ~MakePrimitiveGuiCmd() override;
    XJRX_DECLARE_CLASS(MakePrimitiveGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override { return MakePrimitiveGuiCmd::onEnd(); }
    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    GuiCmdMenu* createContextMenu() override;
    void onTreeElementClicked(const xjdb::ElementId& id) override;

    // Completes the step with the values gathered so far; true when the
    // command moved on or ended. The base handles step 1.
    virtual bool finishStep(int finished);
    virtual void setStep(int newStep);
    virtual void showStepPrompt(int shown);

    int getStep() const { return step; }

    int32_t step = 0;
    PickSettings pickSettings;
    std::set<xjdb::ElementId> excludedIds;
    xj3d::SketchPlane workingPlane;
    std::shared_ptr<SelectPreview> hoverSelection;
    std::shared_ptr<xjap::SnapObject> originSnapPoint;

protected:
    // The last step: `apply` gives the maker the final value (a refusal keeps
    // the step), the maker commits its group as one undo step and goes, and
    // the command ends.
    template <class Maker, class Apply>
    bool finishLastStep(std::shared_ptr<Maker>& maker, Apply&& apply)
    {
        if (maker) {
            if (!apply(*maker))
                return false;
            maker->commit();
            maker.reset();
        }
        exitCommand();
        return true;
    }

    // The snapped cursor point on the working plane as (u, v); false without one.
    bool cursorPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector2& uv);
    // The signed height along the normal over the base point; false without a view.
    bool cursorHeight(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                      const xjge::Vector2& base, double& height);
    // Shows the live values; true when the preview or element may follow.
    bool showLive(const osgGA::GUIEventAdapter& event, std::initializer_list<double> values);
    // The prompt and title of one size step, translated in the subclass's
    // context.
    struct StepText {
        int step;
        const char* prompt;
        const char* title;
    };
    // Shows the entry of the table for the step (the typed input shown, the
    // cross cursor); a step the table lacks goes to the base.
    void showStepText(int shown, const char* context, std::initializer_list<StepText> texts);

    // What a press or Return in a size step takes; each finishes the step
    // when it got its value. The press forms ignore a press without a point.
    void pressPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector2& target);
    void pressHeight(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                     const xjge::Vector2& base, double& target);
    bool typedPointStep(xjge::Vector2& target, const xjge::Vector2& origin = xjge::Vector2());
    // A typed distance r puts the target at (from u + |r|, from v).
    bool typedDistanceStep(const xjge::Vector2& from, xjge::Vector2& target);
    bool typedNumberStep(double& target);
    // Live (u, v) of the cursor; live distance from `from`, with the point.
    void showLivePoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter);
    bool liveDistance(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                      const xjge::Vector2& from, xjge::Vector2& at, double& distance);
    bool liveHeight(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, const xjge::Vector2& base,
                    double& height);
    // Any step a command does not know: input hidden, prompt and title empty.
    void showNoStep();
    // The typed text as plane coordinates; as one number.
    bool typedPoint(xjge::Vector2& uv) const;
    bool typedNumber(double& value) const;
};

// The context menu of a primitive command: "View Normal To Working Plane"
// once the plane is chosen.
class MakePrimitiveGuiCmdMenu : public GuiCmdMenu {
    Q_OBJECT

public:
    explicit MakePrimitiveGuiCmdMenu(GuiCommand* command) : GuiCmdMenu(command) {}
    bool addCommandActions(QMenu* menu) override;

public slots:
    void onViewNormalToWorkingPlane();
};
