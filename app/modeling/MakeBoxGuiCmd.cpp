/*
 * Builds a box interactively from two corners on a working plane and a height. Pressed or typed
 * values go into startPoint, endPoint and height, and finishStep uses them to prepare the next
 * step. Between the two corners only a transient rectangle is shown; the real box is made at the
 * end of step 3 and is resized during step 4. Mouse events outside steps 2 to 4 are left to the
 * base class.
 */
#include "modeling/MakeBoxGuiCmd.h"

#include "modeling/MakePrimitive.h"
#include "modeling/RectTransient.h"

#include <QCoreApplication>

XJRX_DEFINE_CLASS(MakeBoxGuiCmd, MakePrimitiveGuiCmd, "MakeBoxGuiCmd")

MakeBoxGuiCmd::MakeBoxGuiCmd() = default;

MakeBoxGuiCmd::~MakeBoxGuiCmd() = default;

int MakeBoxGuiCmd::onEnd()
{
    MakePrimitiveGuiCmd::onEnd();
    maker.reset();
    return 0;
}

void MakeBoxGuiCmd::restart()
{
    MakePrimitiveGuiCmd::restart();
    maker.reset();
    preview.reset();
    startPoint = endPoint = xjge::Vector2();
    height = 0.0;
}

void MakeBoxGuiCmd::showStepPrompt(int shown)
{
    // QT_TRANSLATE_NOOP only marks the texts for extraction, so its context must equal the one
    // passed to showStepText for the lookup to find them.
    showStepText(
        shown, "MakeBoxGuiCmd",
        {{2, QT_TRANSLATE_NOOP("MakeBoxGuiCmd",
                               "Specify the starting point; you can directly input the coordinate values."),
          QT_TRANSLATE_NOOP("MakeBoxGuiCmd", "Start point")},
         {3, QT_TRANSLATE_NOOP("MakeBoxGuiCmd", "Specify length and width; you can directly input the values."),
          QT_TRANSLATE_NOOP("MakeBoxGuiCmd", "Length & Width")},
         {4, QT_TRANSLATE_NOOP("MakeBoxGuiCmd", "Specify the height; you can directly input the value."),
          QT_TRANSLATE_NOOP("MakeBoxGuiCmd", "Height")}});
}

bool MakeBoxGuiCmd::finishStep(int finished)
{
    switch (finished) {
    case 1:
        return MakePrimitiveGuiCmd::finishStep(1);
    case 2:
        preview = std::make_shared<RectTransient>();
        // Both corners start at the same point, so the rectangle has no size until the mouse
        // moves.
        preview->setCorners(workingPlane, startPoint, startPoint);
        setStep(3);
        return true;
    case 3:
        maker = std::make_shared<MakeBox>(this);
        // When the box is refused, the maker is dropped but the step and the preview stay, so
        // another second corner can be given.
        if (!maker->create(workingPlane, startPoint, endPoint)) {
            maker.reset();
            return false;
        }
        maker->collectElementIds(excludedIds);
        preview.reset();
        setStep(4);
        return true;
    case 4:
        return finishLastStep(maker, [this](MakeBox& made) { return made.setHeight(height); });
    default:
        return false;
    }
}

bool MakeBoxGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 2)
        pressPoint(event, adapter, startPoint);
    else if (step == 3)
        pressPoint(event, adapter, endPoint);
    else if (step == 4)
        pressHeight(event, adapter, endPoint, height);
    else
        return MakePrimitiveGuiCmd::onLeftButtonPush(event, adapter);
    return true;
}

bool MakeBoxGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 uv;
    double value = 0.0;
    if (step == 2) {
        showLivePoint(event, adapter);
    } else if (step == 3) {
        // The live values are offsets from the first corner, while the preview takes the corner
        // itself: start (10, 5) and cursor (30, 20) show 20 and 15.
        if (cursorPoint(event, adapter, uv) && showLive(event, {uv.x() - startPoint.x(), uv.y() - startPoint.y()}) &&
            preview)
            preview->setCorners(workingPlane, startPoint, uv);
    } else if (step == 4) {
        // Only the box follows the cursor here; the height member is left alone until a value is
        // pressed or typed.
        if (liveHeight(event, adapter, endPoint, value) && maker)
            maker->setHeight(value);
    } else {
        return MakePrimitiveGuiCmd::onMouseMove(event, adapter);
    }
    return true;
}

bool MakeBoxGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    switch (step) {
    case 2:
        return typedPointStep(startPoint);
    case 3:
        // startPoint is passed along because this step asks for length and width, which are
        // measured from the first corner.
        return typedPointStep(endPoint, startPoint);
    case 4:
        return typedNumberStep(height);
    default:
        return false;
    }
}
