/*
 * Leads the user through a cylinder or a cone in steps: the base class handles step 1, then come
 * the bottom centre, the radius and the height. The input handlers hand the current step's field
 * (centerPoint, rimPoint or height) to base class helpers, and finishStep reads these fields to
 * move on. The solid is reached through hooks that each subclass fills with its own maker, so the
 * step logic is shared. The hooks rely on an order: createSolid at the end of step 3, then
 * setSolidHeight as often as needed, then one commitSolid and dropMaker.
 */
#include "modeling/MakeRoundPrimitiveGuiCmd.h"

#include "commands/previews/SketchCircleTransient.h"
#include "modeling/MakePrimitive.h"

#include <QCoreApplication>


// Both classes name MakePrimitiveGuiCmd as the registered parent, since the C++ base between them,
// MakeRoundPrimitiveGuiCmd, declares no class entry of its own.
XJRX_DEFINE_CLASS(MakeCylinderGuiCmd, MakePrimitiveGuiCmd, "MakeCylinderGuiCmd")
XJRX_DEFINE_CLASS(MakeConeGuiCmd, MakePrimitiveGuiCmd, "MakeConeGuiCmd")

MakeRoundPrimitiveGuiCmd::MakeRoundPrimitiveGuiCmd() = default;

MakeRoundPrimitiveGuiCmd::~MakeRoundPrimitiveGuiCmd() = default;

int MakeRoundPrimitiveGuiCmd::onEnd()
{
    MakePrimitiveGuiCmd::onEnd();
    dropMaker();
    return 0;
}

void MakeRoundPrimitiveGuiCmd::restart()
{
    MakePrimitiveGuiCmd::restart();
    dropMaker();
    preview.reset();
    centerPoint = rimPoint = xjge::Vector2();
    height = 0.0;
}

void MakeRoundPrimitiveGuiCmd::showStepPrompt(int shown)
{
    // The context comes from the subclass, so the texts shared here are passed on under a
    // different context for the cylinder and for the cone.
    showStepText(shown, context(),
                 {{2, "Specify the bottom center point; you can directly input the coordinate values.", "Center"},
                  {3, radiusPrompt(), "Radius"},
                  {4, "Specify the height; you can directly input the value.", "Height"}});
}

bool MakeRoundPrimitiveGuiCmd::finishStep(int finished)
{
    switch (finished) {
    case 1:
        return MakePrimitiveGuiCmd::finishStep(1);
    case 2:
        preview = std::make_shared<SketchCircleTransient>(workingPlane);
        preview->setCircle(centerPoint, 0.f);
        setStep(3);
        return true;
    case 3:
        // createSolid sets the maker before it tries to create, so a refusal leaves one behind. It
        // must be dropped, or hasMaker() would report a solid that was not made. The step stays at
        // 3, so another radius can be given.
        if (!createSolid()) {
            dropMaker();
            return false;
        }
        preview.reset();
        setStep(4);
        return true;
    case 4:
        // The height is applied once more because mouse moves change the solid without storing
        // their value: if the cursor last gave 12 and `height` is 10, the solid is committed with
        // 10. A refused height keeps both the maker and step 4.
        if (hasMaker()) {
            if (!setSolidHeight(height))
                return false;
            commitSolid();
            dropMaker();
        }
        exitCommand();
        return true;
    default:
        return false;
    }
}

bool MakeRoundPrimitiveGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event,
                                                osgGA::GUIActionAdapter& adapter)
{
    if (step == 2)
        pressPoint(event, adapter, centerPoint);
    else if (step == 3)
        pressPoint(event, adapter, rimPoint);
    else if (step == 4)
        pressHeight(event, adapter, rimPoint, height);
    else
        return MakePrimitiveGuiCmd::onLeftButtonPush(event, adapter);
    return true;
}

bool MakeRoundPrimitiveGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 uv;
    double value = 0.0;
    if (step == 2) {
        showLivePoint(event, adapter);
    } else if (step == 3) {
        // The value feeds only the preview circle; the solid takes its radius from rimPoint.
        if (liveDistance(event, adapter, centerPoint, uv, value) && preview)
            preview->setCircle(centerPoint, static_cast<float>(value));
    } else if (step == 4) {
        if (liveHeight(event, adapter, rimPoint, value) && hasMaker())
            setSolidHeight(value);
    } else {
        return MakePrimitiveGuiCmd::onMouseMove(event, adapter);
    }
    return true;
}

bool MakeRoundPrimitiveGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    switch (step) {
    case 2:
        return typedPointStep(centerPoint);
    case 3:
        // The typed radius has to end up as a point, because createSolid takes rimPoint and no
        // number.
        return typedDistanceStep(centerPoint, rimPoint);
    case 4:
        return typedNumberStep(height);
    default:
        return false;
    }
}

// ---------------------------------------------------------------- cylinder

MakeCylinderGuiCmd::MakeCylinderGuiCmd() = default;

MakeCylinderGuiCmd::~MakeCylinderGuiCmd() = default;

const char* MakeCylinderGuiCmd::radiusPrompt() const
{
    // The macro only marks the text for extraction and returns it unchanged. Its literal context
    // has to match what context() returns.
    return QT_TRANSLATE_NOOP("MakeCylinderGuiCmd", "Specify the radius; you can directly input the value.");
}

bool MakeCylinderGuiCmd::createSolid()
{
    maker = std::make_shared<MakeCylinder>(this);
    if (!maker->create(workingPlane, centerPoint, rimPoint))
        return false;
    maker->collectElementIds(excludedIds);
    return true;
}

// Without a maker this is false, just as for a refused height.
bool MakeCylinderGuiCmd::setSolidHeight(double value) { return maker && maker->setHeight(value); }

bool MakeCylinderGuiCmd::commitSolid() { return maker && maker->commit(); }

// ---------------------------------------------------------------- cone

MakeConeGuiCmd::MakeConeGuiCmd() = default;

MakeConeGuiCmd::~MakeConeGuiCmd() = default;

const char* MakeConeGuiCmd::radiusPrompt() const
{
    return QT_TRANSLATE_NOOP("MakeConeGuiCmd", "Specify the bottom radius; you can directly input the value.");
}

bool MakeConeGuiCmd::createSolid()
{
    maker = std::make_shared<MakeCone>(this);
    if (!maker->create(workingPlane, centerPoint, rimPoint))
        return false;
    maker->collectElementIds(excludedIds);
    return true;
}

bool MakeConeGuiCmd::setSolidHeight(double value) { return maker && maker->setHeight(value); }

bool MakeConeGuiCmd::commitSolid() { return maker && maker->commit(); }
