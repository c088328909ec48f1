/*
 * Supplies what is particular to shelling in a dress-up command: the face pick mode, the prompts,
 * the pick filter, the thickness dialog and the kernel call. runValueDialog yields the thickness,
 * and applyValue stores it and hands it, with the picked set, to applyShell. There the picked
 * faces become a Shell on their solid, built through applyPickedDressUp.
 */
#include "modeling/ShellGuiCmd.h"

#include "commands/DialogRunner.h"
#include "dialogs/DoubleValueInputDialog.h"
#include "scene/Picking.h"

#include <xj3d/Limits.h>
#include <xj3d/Shell.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(ShellGuiCmd, GuiCommand, "xj3dApp::ShellGuiCmd")

ShellGuiCmd::ShellGuiCmd() : DressUpGuiCmd(kPickFace) {}

ShellGuiCmd::~ShellGuiCmd() = default;

std::shared_ptr<SelectPreFilterFunctor> ShellGuiCmd::makePreFilter(const xjdb::ElementId& solidId) const
{
    return std::make_shared<ShellGuiCmdPreSelFilter>(solidId);
}

void ShellGuiCmd::restart()
{
    DressUpGuiCmd::restart();
    // The dialog below is built with its own 1.0 and never reads this field, so the reset does not
    // change what it is given.
    thickness = 0.0;
}

QString ShellGuiCmd::pickPrompt() const
{
    return QCoreApplication::translate(
        "ShellGuiCmd", "Select solid faces to remove; press Enter or Spacebar to confirm; press Esc to cancel.");
}

QString ShellGuiCmd::valuePrompt() const
{
    return QCoreApplication::translate("ShellGuiCmd", "Input shell thickness.");
}

bool ShellGuiCmd::runValueDialog(double& value)
{
    DoubleValueInputDialog dialog(1.0, QCoreApplication::translate("ShellGuiCmd", "Shell"),
                                  QCoreApplication::translate("ShellGuiCmd", "Thickness"),
                                  DoubleValueRange{false, xj3d::kMinValue, xj3d::kMaxValue});
    // On anything but Accepted the caller's value is left untouched.
    if (DialogRunner::exec(dialog) != QDialog::Accepted)
        return false;
    value = dialog.getFirstValue();
    return true;
}

bool ShellGuiCmd::applyValue(double value, unsigned int& code)
{
    thickness = value;
    return applyShell(pickedSet, thickness, code);
}

bool ShellGuiCmd::applyShell(const xjap::SelectionSet& set, double value, unsigned int& code)
{
    return applyPickedDressUp(
        set, false, 1602,
        [value](xjdb::Database* db, xj3d::Solid* solid, const DressUpIndices& picked, xjdb::Element*& made) {
            return createElement<xj3d::Shell>(made, [&](xj3d::Shell*& out) {
                return xj3d::Shell::create(db, solid, picked.faceIndices, value, xj3d::ShellDirection::Inward, out);
            });
        },
        code);
}
