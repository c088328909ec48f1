/*
 * Creates a torus from a centre, a major and a minor radius, after the base class has handled step
 * 1. The solid is made when step 3 ends, and step 4 changes its minor radius live. majorPoint
 * links the two steps: it fixes the major radius and is then the point from which the minor radius
 * is measured. The preview circle serves step 3 and the radius line step 4.
 */
#include "modeling/MakeTorusGuiCmd.h"

#include "commands/previews/SketchCircleTransient.h"
#include "modeling/MakePrimitive.h"
#include "modeling/RadiusTransient.h"

#include <QCoreApplication>

#include <algorithm>

XJRX_DEFINE_CLASS(MakeTorusGuiCmd, MakePrimitiveGuiCmd, "MakeTorusGuiCmd")

MakeTorusGuiCmd::MakeTorusGuiCmd() = default;

MakeTorusGuiCmd::~MakeTorusGuiCmd() = default;

int MakeTorusGuiCmd::onEnd()
{
    MakePrimitiveGuiCmd::onEnd();
    maker.reset();
    return 0;
}

void MakeTorusGuiCmd::restart()
{
    MakePrimitiveGuiCmd::restart();
    maker.reset();
    preview.reset();
    radiusLine.reset();
    centerPoint = majorPoint = xjge::Vector2();
    minorRadius = 0.0;
}

void MakeTorusGuiCmd::showStepPrompt(int shown)
{
    showStepText(
        shown, "MakeTorusGuiCmd",
        {{2, QT_TRANSLATE_NOOP("MakeTorusGuiCmd",
                               "Specify the center point; you can directly input the coordinate values."),
          QT_TRANSLATE_NOOP("MakeTorusGuiCmd", "Center")},
         {3, QT_TRANSLATE_NOOP("MakeTorusGuiCmd", "Specify the major radius; you can directly input the value."),
          QT_TRANSLATE_NOOP("MakeTorusGuiCmd", "Major radius")},
         {4, QT_TRANSLATE_NOOP("MakeTorusGuiCmd", "Specify the minor radius; you can directly input the value."),
          QT_TRANSLATE_NOOP("MakeTorusGuiCmd", "Minor radius")}});
}

bool MakeTorusGuiCmd::finishStep(int finished)
{
    switch (finished) {
    case 1:
        return MakePrimitiveGuiCmd::finishStep(1);
    case 2:
        preview = std::make_shared<SketchCircleTransient>(workingPlane);
        // The circle starts with radius 0 and grows with the cursor in onMouseMove.
        preview->setCircle(centerPoint, 0.f);
        setStep(3);
        return true;
    case 3: {
        maker = std::make_shared<MakeTorus>(this);
        // On a refusal the step and the preview circle stay as they are, so another major radius
        // can be given. The maker is dropped because the later code takes a set maker to mean that
        // a torus exists.
        if (!maker->create(workingPlane, centerPoint, majorPoint)) {
            maker.reset();
            return false;
        }
        maker->collectElementIds(excludedIds);
        preview.reset();
        const xjge::Vector3 center = workingPlane.value(centerPoint);
        radiusLine = std::make_shared<RadiusTransient>();
        // This line has no length yet; the first move in step 4 that yields a distance stretches
        // it from majorPoint to the cursor.
        radiusLine->setPoints(center, center);
        setStep(4);
        return true;
    }
    case 4:
        // Applies the stored value over whatever the last mouse move set. If it is refused, the
        // radius line remains for another try.
        if (!finishLastStep(maker, [this](MakeTorus& made) { return made.setMinorRadius(minorRadius); }))
            return false;
        radiusLine.reset();
        return true;
    default:
        return false;
    }
}

bool MakeTorusGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 uv;
    if (step == 2) {
        pressPoint(event, adapter, centerPoint);
    } else if (step == 3) {
        pressPoint(event, adapter, majorPoint);
    } else if (step == 4) {
        // The distance runs from majorPoint, not from the centre. With the centre at (0, 0) and
        // majorPoint at (10, 0), a press at (10, 3) gives 3; one at (10, 14) gives 14, which is
        // cut to 10 when the major radius is 10.
        if (cursorPoint(event, adapter, uv)) {
            // A press beyond the major radius gives the largest torus there is.
            minorRadius = (uv - majorPoint).length();
            if (maker)
                minorRadius = std::min(minorRadius, maker->majorRadius);
            finishStep(4);
        }
    } else {
        return MakePrimitiveGuiCmd::onLeftButtonPush(event, adapter);
    }
    return true;
}

bool MakeTorusGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 uv;
    double value = 0.0;
    if (step == 2) {
        showLivePoint(event, adapter);
    } else if (step == 3) {
        if (liveDistance(event, adapter, centerPoint, uv, value) && preview)
            preview->setCircle(centerPoint, static_cast<float>(value));
    } else if (step == 4) {
        // Moves never write `minorRadius`; they only change the maker and the line, so the final
        // value still comes from a press or from typing.
        if (!liveDistance(event, adapter, majorPoint, uv, value))
            return true;
        if (maker)
            maker->setMinorRadius(value);
        if (radiusLine)
            radiusLine->setPoints(workingPlane.value(majorPoint), workingPlane.value(uv));
    } else {
        return MakePrimitiveGuiCmd::onMouseMove(event, adapter);
    }
    return true;
}

bool MakeTorusGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    switch (step) {
    case 2:
        return typedPointStep(centerPoint);
    case 3:
        // A typed major radius must also become a point, because both MakeTorus::create and step 4
        // work from majorPoint.
        return typedDistanceStep(centerPoint, majorPoint);
    case 4:
        // The cap applied to a press is not applied here; the number reaches setMinorRadius as it
        // was stored.
        return typedNumberStep(minorRadius);
    default:
        return false;
    }
}
