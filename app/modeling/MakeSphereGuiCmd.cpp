/*
 * Creates a sphere from a centre and a radius, after the base class has handled step 1. The solid
 * already exists when step 2 ends, so step 3 only changes its radius while the cursor moves. A
 * press or a typed number sets `radius`, and finishStep(3) applies that value to the maker as the
 * final one.
 */
#include "modeling/MakeSphereGuiCmd.h"

#include "modeling/MakePrimitive.h"
#include "modeling/RadiusTransient.h"

#include <QCoreApplication>

XJRX_DEFINE_CLASS(MakeSphereGuiCmd, MakePrimitiveGuiCmd, "MakeSphereGuiCmd")

MakeSphereGuiCmd::MakeSphereGuiCmd() = default;

MakeSphereGuiCmd::~MakeSphereGuiCmd() = default;

int MakeSphereGuiCmd::onEnd()
{
    MakePrimitiveGuiCmd::onEnd();
    maker.reset();
    return 0;
}

void MakeSphereGuiCmd::restart()
{
    MakePrimitiveGuiCmd::restart();
    maker.reset();
    preview.reset();
    centerPoint = xjge::Vector2();
    radius = 0.0;
}

void MakeSphereGuiCmd::showStepPrompt(int shown)
{
    showStepText(
        shown, "MakeSphereGuiCmd",
        {{2, QT_TRANSLATE_NOOP("MakeSphereGuiCmd",
                               "Specify the center point; you can directly input the coordinate values."),
          QT_TRANSLATE_NOOP("MakeSphereGuiCmd", "Center")},
         {3, QT_TRANSLATE_NOOP("MakeSphereGuiCmd", "Specify the radius; you can directly input the value."),
          QT_TRANSLATE_NOOP("MakeSphereGuiCmd", "Radius")}});
}

bool MakeSphereGuiCmd::finishStep(int finished)
{
    switch (finished) {
    case 1:
        return MakePrimitiveGuiCmd::finishStep(1);
    case 2: {
        const xjge::Vector3 center = workingPlane.value(centerPoint);
        preview = std::make_shared<RadiusTransient>();
        // Both ends start at the centre, so the line has no length until the cursor moves.
        preview->setPoints(center, center);
        maker = std::make_shared<MakeSphere>(this);
        // A refusal here ends the command instead of letting the step be repeated; the maker is
        // dropped first.
        if (!maker->create(workingPlane, centerPoint)) {
            maker.reset();
            exitCommand();
            return false;
        }
        maker->collectElementIds(excludedIds);
        setStep(3);
        return true;
    }
    case 3:
        // Mouse moves call setRadius without storing the value in `radius`, so the final one is
        // applied again: with 7.5 under the cursor and 5 in `radius`, the sphere ends with 5. On a
        // refusal the preview line stays.
        if (!finishLastStep(maker, [this](MakeSphere& made) { return made.setRadius(radius); }))
            return false;
        preview.reset();
        return true;
    default:
        return false;
    }
}

bool MakeSphereGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 uv;
    if (step == 2) {
        pressPoint(event, adapter, centerPoint);
    } else if (step == 3) {
        if (cursorPoint(event, adapter, uv)) {
            // Measured within the plane: a centre at (1, 2) and a press at (4, 6) differ by (3,
            // 4), which gives a radius of 5.
            radius = (uv - centerPoint).length();
            finishStep(3);
        }
    } else {
        return MakePrimitiveGuiCmd::onLeftButtonPush(event, adapter);
    }
    return true;
}

bool MakeSphereGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 uv;
    double value = 0.0;
    if (step == 2) {
        showLivePoint(event, adapter);
    } else if (step == 3) {
        // Without a distance, the line and the sphere keep their last state.
        if (!liveDistance(event, adapter, centerPoint, uv, value))
            return true;
        if (preview)
            preview->setPoints(workingPlane.value(centerPoint), workingPlane.value(uv));
        if (maker)
            maker->setRadius(value);
    } else {
        return MakePrimitiveGuiCmd::onMouseMove(event, adapter);
    }
    return true;
}

bool MakeSphereGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step == 2)
        return typedPointStep(centerPoint);
    // The number goes straight into `radius`; no rim point is needed, as the maker takes the
    // radius itself.
    if (step == 3)
        return typedNumberStep(radius);
    return false;
}
