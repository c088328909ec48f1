/*
 * Creates a tube from a centre, an outer radius, an inner radius and a height, after the base
 * class has handled step 1. Until both radii are known there is no solid, only two preview circles
 * around the same centre. The end of step 4 replaces them with the tube, whose height then follows
 * the cursor in step 5. The three points are kept in plane coordinates and passed to the maker
 * together.
 */
#include "modeling/MakeTubeGuiCmd.h"

#include "commands/previews/SketchCircleTransient.h"
#include "modeling/MakePrimitive.h"

#include <xj3d/Limits.h>

#include <QCoreApplication>


XJRX_DEFINE_CLASS(MakeTubeGuiCmd, MakePrimitiveGuiCmd, "MakeTubeGuiCmd")

MakeTubeGuiCmd::MakeTubeGuiCmd() = default;

MakeTubeGuiCmd::~MakeTubeGuiCmd() = default;

int MakeTubeGuiCmd::onEnd()
{
    MakePrimitiveGuiCmd::onEnd();
    maker.reset();
    return 0;
}

void MakeTubeGuiCmd::restart()
{
    MakePrimitiveGuiCmd::restart();
    maker.reset();
    outerPreview.reset();
    innerPreview.reset();
    centerPoint = outerPoint = innerPoint = xjge::Vector2();
    height = 0.0;
}

void MakeTubeGuiCmd::showStepPrompt(int shown)
{
    showStepText(
        shown, "MakeTubeGuiCmd",
        {{2, QT_TRANSLATE_NOOP("MakeTubeGuiCmd",
                               "Specify the bottom center point; you can directly input the coordinate values."),
          QT_TRANSLATE_NOOP("MakeTubeGuiCmd", "Center")},
         {3, QT_TRANSLATE_NOOP("MakeTubeGuiCmd", "Specify the outer radius; you can directly input the value."),
          QT_TRANSLATE_NOOP("MakeTubeGuiCmd", "Outer radius")},
         {4, QT_TRANSLATE_NOOP("MakeTubeGuiCmd", "Specify the inner radius; you can directly input the value."),
          QT_TRANSLATE_NOOP("MakeTubeGuiCmd", "Inner radius")},
         {5, QT_TRANSLATE_NOOP("MakeTubeGuiCmd", "Specify the height; you can directly input the value."),
          QT_TRANSLATE_NOOP("MakeTubeGuiCmd", "Height")}});
}

bool MakeTubeGuiCmd::finishStep(int finished)
{
    switch (finished) {
    case 1:
        return MakePrimitiveGuiCmd::finishStep(1);
    case 2:
        outerPreview = std::make_shared<SketchCircleTransient>(workingPlane);
        outerPreview->setCircle(centerPoint, 0.f);
        setStep(3);
        return true;
    case 3:
        // The outer radius is tested here because no maker exists yet that could refuse it.
        // Written as a negated comparison, the test also refuses a NaN length, since comparing NaN
        // with >= is false.
        if (!((outerPoint - centerPoint).length() >= xj3d::kMinValue))
            return false;
        // The outer circle is kept, so both outlines are visible while the inner radius is chosen.
        innerPreview = std::make_shared<SketchCircleTransient>(workingPlane);
        innerPreview->setCircle(centerPoint, 0.f);
        setStep(4);
        return true;
    case 4:
        maker = std::make_shared<MakeTube>(this);
        // A refusal leaves both circles and step 4 in place for another inner radius. That is why
        // the previews are cleared only further down, after create has succeeded.
        if (!maker->create(workingPlane, centerPoint, outerPoint, innerPoint)) {
            maker.reset();
            return false;
        }
        maker->collectElementIds(excludedIds);
        outerPreview.reset();
        innerPreview.reset();
        setStep(5);
        return true;
    case 5:
        // No preview is left to clear in this step, so the result is returned directly. The lambda
        // sets the stored height again, as the solid may still have the one from the last mouse
        // move.
        return finishLastStep(maker, [this](MakeTube& made) { return made.setHeight(height); });
    default:
        return false;
    }
}

bool MakeTubeGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    // Step 5 hands innerPoint to the height helper, the same reference point that onMouseMove
    // uses, so the press and the live height start from one place.
    if (step == 2)
        pressPoint(event, adapter, centerPoint);
    else if (step == 3)
        pressPoint(event, adapter, outerPoint);
    else if (step == 4)
        pressPoint(event, adapter, innerPoint);
    else if (step == 5)
        pressHeight(event, adapter, innerPoint, height);
    else
        return MakePrimitiveGuiCmd::onLeftButtonPush(event, adapter);
    return true;
}

bool MakeTubeGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 uv;
    double value = 0.0;
    if (step == 2) {
        showLivePoint(event, adapter);
    } else if (step == 3 || step == 4) {
        // Only the circle of the current step changes. Both radii are distances from centerPoint,
        // so the two points may lie in different directions: with the centre at (0, 0), a cursor
        // at (8, 0) in step 3 and at (0, 5) in step 4 draws circles of 8 and 5.
        SketchCircleTransient* circle = step == 3 ? outerPreview.get() : innerPreview.get();
        if (liveDistance(event, adapter, centerPoint, uv, value) && circle)
            circle->setCircle(centerPoint, static_cast<float>(value));
    } else if (step == 5) {
        // The live height goes to the maker only; `height` is left for a press or a typed number.
        if (liveHeight(event, adapter, innerPoint, value) && maker)
            maker->setHeight(value);
    } else {
        return MakePrimitiveGuiCmd::onMouseMove(event, adapter);
    }
    return true;
}

bool MakeTubeGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    switch (step) {
    case 2:
        return typedPointStep(centerPoint);
    case 3:
        // Typed radii are turned into points as well, since step 3 measures outerPoint and
        // MakeTube::create takes points.
        return typedDistanceStep(centerPoint, outerPoint);
    case 4:
        return typedDistanceStep(centerPoint, innerPoint);
    case 5:
        return typedNumberStep(height);
    default:
        return false;
    }
}
