/*
 * Drives a pattern command in three steps: a source solid, a working plane, and counts and
 * spacings from a dialog. The base class handles mouse, tree and accept events outside step 2. In
 * step 2 a pick in the view or the tree fills planeHover, and acceptStep turns that into plane.
 * Step 3 runs the dialog inside setStep, builds the pattern through applyPattern and ends the
 * command. The plane's axes are shown once it is accepted and are hidden in onEnd, which an abort
 * goes through as well.
 */
#include "modeling/LinearPatternGuiCmd.h"

#include "commands/DialogRunner.h"
#include "commands/MessageBoxes.h"
#include "dialogs/LinearPatternDialog.h"
#include "modeling/CreateElement.h"
#include "modeling/PickStep.h"
#include "scene/HighlightSet.h"
#include "scene/Scene.h"
#include "shell/Application.h"
#include "commands/PickedGeometry.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/Move.h>
#include <xjdb/Database.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(LinearPatternGuiCmd, GuiCommand, "xj3dApp::LinearPatternGuiCmd")

LinearPatternGuiCmd::LinearPatternGuiCmd() = default;

LinearPatternGuiCmd::~LinearPatternGuiCmd() = default;

int LinearPatternGuiCmd::onEnd()
{
    PatternGuiCmd::onEnd();
    if (Scene* scene = Application::instance()->getActiveScene())
        scene->hideWorkingPlaneAxes();
    return 0;
}

void LinearPatternGuiCmd::setStep(int newStep)
{
    step = newStep;
    switch (newStep) {
    case 1:
        enterSourceStep(QCoreApplication::translate("LinearPatternGuiCmd", "Select the solid feature to pattern."),
                        std::make_shared<LinearPatternGuiCmdPreSelFilter>());
        return;
    case 2:
        prompt.clearInput();
        prompt.hideInput();
        prompt.setPrompt(QCoreApplication::translate(
            "LinearPatternGuiCmd",
            "Select datum plane as working plane to determine the direction of the linear pattern."));
        prompt.setTitle(QString());
        Application::instance()->setCursor(kPickBoxCursor);
        pickSettings.kindMask = 8;
        pickSettings.pickFlags = 1;
        // Both filters are cleared so that nothing set up for picking the solid also screens the
        // plane pick.
        pickSettings.preFilter.reset();
        pickSettings.filter.reset();
        return;
    // Only step 3 leaves the switch this way; the dialog code below belongs to it alone.
    case 3:
        break;
    default:
        enterNoStep();
        return;
    }
    prompt.clearInput();
    prompt.setPrompt(QCoreApplication::translate("LinearPatternGuiCmd", "Input pattern data."));
    prompt.setTitle(QString());
    Application::instance()->setCursor(kArrowCursor);
    LinearPatternDialog dialog(3, 10.0, 2, 20.0);
    if (DialogRunner::exec(dialog) == QDialog::Accepted) {
        // The product is formed in a 64-bit type. In 32 bits, counts of 65536 by 65536 would wrap
        // to 0 and pass the limit.
        const unsigned long long instances =
            static_cast<unsigned long long>(dialog.getCount1()) * dialog.getCount2();
        // The limit itself is allowed: 100 by 100 passes, 101 by 100 does not. Too large a pattern
        // gives a warning, and the command still ends.
        if (instances > kMaxInstances) {
            // So many copies in one step would exhaust memory.
            showWarningMessage(QCoreApplication::translate(
                "LinearPatternGuiCmd",
                "The number of instances in a linear pattern must be less than or equal to 10,000."));
        } else {
            xj::ErrorStatus status = 0;
            // A failure with status 0 has no error code to show, so it ends the command without a
            // message.
            if (!applyPattern(dialog.getCount1(), dialog.getSpacing1(), dialog.getCount2(), dialog.getSpacing2(),
                              status) &&
                status != 0)
                showErrorCodeMessage(status);
        }
    }
    exitCommand();
}

void LinearPatternGuiCmd::acceptStep(int accepted)
{
    if (accepted != 2) {
        PatternGuiCmd::acceptStep(accepted);
        return;
    }
    // Without a hovered selection, or when no plane can be read from it, the command ends rather
    // than reaching step 3 with an unset plane.
    if (!planeHover || !planeFromSelection(planeHover->getSelection(), plane)) {
        exitCommand();
        return;
    }
    // The hover is dropped and the axes are shown before setStep(3), because that call returns
    // only after the dialog has closed.
    planeHover.reset();
    if (Scene* scene = Application::instance()->getActiveScene())
        scene->showWorkingPlaneAxes(plane);
    setStep(3);
}

bool LinearPatternGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != 2)
        return PatternGuiCmd::onMouseMove(event, adapter);
    updatePreSelection(event, adapter, pickSettings, planeHover);
    return false;
}

bool LinearPatternGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != 2)
        return PatternGuiCmd::onLeftButtonRelease(event, adapter);
    if (planeHover)
        acceptStep(2);
    return false;
}

void LinearPatternGuiCmd::onTreeElementClicked(const xjdb::ElementId& id)
{
    if (step != 2) {
        PatternGuiCmd::onTreeElementClicked(id);
        return;
    }
    const xjdb::Database* database = Application::instance()->getCurrentDatabase();
    // A tree click is ignored while a plane is already hovered in the view, and when the element
    // is not a datum plane.
    if (planeHover || !database || !xj3d::DatumPlane::cast(database->getElement(id)))
        return;
    // The clicked plane is stored just as a hovered one would be, so acceptStep reads both from
    // the same place.
    planeHover = std::make_shared<SelectPreview>(xjap::Selection(id));
    planeHover->setPreHighlight(true);
    acceptStep(2);
}

bool LinearPatternGuiCmd::applyPattern(unsigned int count1, double spacing1, unsigned int count2, double spacing2,
                                       xj::ErrorStatus& status)
{
    // The second direction is the normal crossed with the first: normal (0, 0, 1) and x direction
    // (1, 0, 0) give (0, 1, 0).
    const xjge::Vector3 direction1 = plane.getXDir();
    const xjge::Vector3 direction2 = plane.getNormal().cross(direction1);
    // The recipe's functions capture parameters and locals by reference, so it must not outlive
    // this call. Its copies count leaves out the source: 3 by 2 gives 5. A zero count gives 0
    // copies instead of letting 0 - 1 wrap to a huge number.
    PatternRecipe recipe;
    recipe.makeFeaturePattern = [&](xj3d::Solid* host, const xj3d::Solid* source, xjdb::Element*& made) {
        return createElement<xj3d::LinearPattern>(made, [&](xj3d::LinearPattern*& pattern) {
            return xj3d::LinearPattern::create(host, source, direction1, count1, spacing1, direction2, count2,
                                               spacing2, pattern);
        });
    };
    // Copy k stands at row k / count1 and column k % count1 of the grid; the
    // source is at (0, 0).
    recipe.copies = count1 > 0 && count2 > 0 ? static_cast<size_t>(count1) * count2 - 1 : 0;
    // With count1 = 3 and spacings 10 and 20, copy 4 is in column 1 and row 1, so it moves 10
    // along direction1 and 20 along direction2. The modulo and division need a nonzero count1,
    // which any nonzero number of copies guarantees.
    recipe.transformCopy = [&](xjdb::Database* database, xj3d::Solid* copy, size_t k) -> xjdb::Element* {
        const double column = static_cast<double>(k % count1);
        const double row = static_cast<double>(k / count1);
        xj3d::Move* move = nullptr;
        xj3d::Move::create(database, copy, direction1 * (column * spacing1) + direction2 * (row * spacing2), move);
        return move;
    };
    return applySolidPattern(sourceId, recipe, status);
}
