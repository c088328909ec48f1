/*
 * Patterns a solid about the axis of a picked cylindrical face. Step 1 is left to PatternGuiCmd,
 * step 2 picks the face here, and step 3 runs the dialog and ends the command. acceptStep turns
 * the face into centre and axis, which applyPattern later reads together with sourceId. The result
 * is built through a recipe offering two ways: a pattern feature on a host solid, or separate
 * copies that are each rotated.
 */
#include "modeling/CircularPatternGuiCmd.h"

#include "commands/DialogRunner.h"
#include "commands/MessageBoxes.h"
#include "dialogs/SketchPolarArrayDialog.h"
#include "modeling/DressUpGuiCmd.h"
#include "modeling/CreateElement.h"
#include "modeling/PickStep.h"
#include "scene/HighlightSet.h"
#include "shell/Application.h"
#include "commands/PickedGeometry.h"
#include "commands/SolidFaceSelFilterFunctor.h"

#include <xj3d/CircularPattern.h>
#include <xj3d/Limits.h>
#include <xj3d/Rotate.h>
#include <xj3d/SketchPlane.h>

#include <Geom_CylindricalSurface.hxx>

#include <QCoreApplication>

#include <cmath>

XJRX_DEFINE_CLASS(CircularPatternGuiCmd, GuiCommand, "xj3dApp::CircularPatternGuiCmd")

CircularPatternGuiCmd::CircularPatternGuiCmd() = default;

CircularPatternGuiCmd::~CircularPatternGuiCmd() = default;

void CircularPatternGuiCmd::setStep(int newStep)
{
    step = newStep;
    switch (newStep) {
    case 1:
        enterSourceStep(QCoreApplication::translate("CircularPatternGuiCmd", "Select the solid feature to pattern."),
                        std::make_shared<CircularPatternGuiCmdPreSelFilter>());
        return;
    case 2: {
        prompt.clearInput();
        prompt.hideInput();
        prompt.setPrompt(QCoreApplication::translate("CircularPatternGuiCmd", "Select solid cylindrical face."));
        prompt.setTitle(QString());
        Application::instance()->setCursor(kPickBoxCursor);
        pickSettings.kindMask = 1;
        pickSettings.pickFlags = 32;
        auto filter = std::make_shared<SolidFaceSelFilterFunctor<Geom_CylindricalSurface>>();
        // The source solid is kept out of the pick, so the axis has to come from a different
        // solid.
        filter->excludedIds.insert(sourceId);
        pickSettings.filter = filter;
        faceHover.reset();
        return;
    }
    case 3:
        break;
    default:
        enterNoStep();
        return;
    }
    // Step 3 waits for no view events: the dialog runs inside setStep, and the command is exited
    // before it returns, whether the dialog was accepted or cancelled.
    prompt.clearInput();
    prompt.hideInput();
    prompt.setPrompt(QCoreApplication::translate("LinearPatternGuiCmd", "Input pattern data."));
    prompt.setTitle(QString());
    Application::instance()->setCursor(kArrowCursor);
    PolarArrayLimits limits;
    limits.minAngle = 0.0;
    limits.maxAngle = 360.0;
    limits.minCount = 1;
    limits.maxCount = xj3d::kMaxCircularPatternCount;
    SketchPolarArrayDialog dialog(QCoreApplication::translate("CircularPatternGuiCmd", "Circular Pattern"), 360.0, 6,
                                  true, limits);
    if (DialogRunner::exec(dialog) == QDialog::Accepted) {
        xj::ErrorStatus status = 0;
        // A false result with status 0, as for an angle that is too small, ends the command
        // without a message.
        if (!applyPattern(dialog.getTotalAngle(), dialog.getCount(), dialog.isCounterClockwise(), status) &&
            status != 0)
            showErrorCodeMessage(status);
    }
    exitCommand();
}

void CircularPatternGuiCmd::acceptStep(int accepted)
{
    if (accepted != 2) {
        PatternGuiCmd::acceptStep(accepted);
        return;
    }
    xj3d::SketchPlane axisPlane;
    double radius = 0.0;
    if (!cylinderAxisFromSelection(axisFace, axisPlane, radius)) {
        exitCommand();
        return;
    }
    // Centre, axis and highlight must be in place before setStep(3), because that call already
    // applies the pattern.
    centre = axisPlane.getOrigin();
    axis = axisPlane.getNormal();
    xjap::SelectionSet faces;
    faces.add(axisFace);
    picked = std::make_shared<SelectionSetHighlightor>(faces, kPickedFaceColour);
    setStep(3);
}

bool CircularPatternGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != 2)
        return PatternGuiCmd::onMouseMove(event, adapter);
    updatePreSelection(event, adapter, pickSettings, faceHover);
    return false;
}

bool CircularPatternGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != 2)
        return PatternGuiCmd::onLeftButtonRelease(event, adapter);
    if (faceHover) {
        // The selection is stored first because acceptStep works from axisFace; the preview is
        // then dropped before the dialog opens.
        axisFace = faceHover->getSelection();
        faceHover.reset();
        acceptStep(2);
    }
    return false;
}

bool CircularPatternGuiCmd::applyPattern(double totalAngle, unsigned int count, bool counterClockwise,
                                         xj::ErrorStatus& status)
{
    status = 0;
    // Written as a negated comparison so that NaN is rejected along with zero, negative and tiny
    // angles.
    if (!(totalAngle > 1e-7))
        return false;
    // On a full turn the last instance would land on the first, so the turn is divided by count: 6
    // instances stand 60 degrees apart. On a partial arc both ends are occupied, so it is divided
    // by count - 1: 4 instances over 90 degrees stand 30 degrees apart. A single instance on a
    // partial arc gets step 0, which avoids dividing by zero.
    double stepAngle = totalAngle >= 2.0 * M_PI - 1e-7 ? 2.0 * M_PI / count
                                                      : (count > 1 ? totalAngle / (count - 1) : 0.0);
    // Separate copies take their direction from the sign of the step, whereas the pattern feature
    // gets the positive total angle and a reversed flag.
    if (!counterClockwise)
        stepAngle = -stepAngle;
    PatternRecipe recipe;
    recipe.makeFeaturePattern = [&](xj3d::Solid* host, const xj3d::Solid* source, xjdb::Element*& made) {
        return createElement<xj3d::CircularPattern>(made, [&](xj3d::CircularPattern*& pattern) {
            return xj3d::CircularPattern::create(host, source, centre, axis, totalAngle, count, !counterClockwise,
                                                 pattern);
        });
    };
    // The source counts as one of the instances, so a count of 6 asks for 5 copies. The test keeps
    // an unsigned count of 0 from wrapping round.
    recipe.copies = count > 1 ? count - 1 : 0;
    // Each angle is k times the step, taken from the start position rather than added to the
    // previous copy's angle.
    recipe.transformCopy = [&](xjdb::Database* database, xj3d::Solid* copy, size_t k) -> xjdb::Element* {
        xj3d::Rotate* rotate = nullptr;
        xj3d::Rotate::create(database, copy, centre, axis, static_cast<double>(k) * stepAngle, rotate);
        return rotate;
    };
    return applySolidPattern(sourceId, recipe, status);
}
