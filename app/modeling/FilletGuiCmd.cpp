/*
 * Rounds picked edges and faces of one solid with a single radius. Picking, confirming and ending
 * come from the base class, whose step 2 calls runValueDialog and then applyValue; the code here
 * supplies the prompts, the dialog and the kernel call.
 */
#include "modeling/FilletGuiCmd.h"

#include "commands/DialogRunner.h"
#include "dialogs/FilletDialog.h"
#include "scene/Picking.h"

#include <xj3d/Fillet.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(FilletGuiCmd, GuiCommand, "xj3dApp::FilletGuiCmd")

FilletGuiCmd::FilletGuiCmd() : DressUpGuiCmd(kPickFace | kPickEdge) {}

FilletGuiCmd::~FilletGuiCmd() = default;

std::shared_ptr<SelectPreFilterFunctor> FilletGuiCmd::makePreFilter(const xjdb::ElementId& solidId) const
{
    return std::make_shared<FilletGuiCmdPreSelFilter>(solidId);
}

void FilletGuiCmd::restart()
{
    DressUpGuiCmd::restart();
    // finish calls this after applying, so the radius does not outlast the run.
    radius = 0.0;
}

QString FilletGuiCmd::pickPrompt() const
{
    return QCoreApplication::translate(
        "FilletGuiCmd", "Select edges or faces; press Enter or Spacebar to confirm; press Esc to cancel.");
}

QString FilletGuiCmd::valuePrompt() const
{
    return QCoreApplication::translate("FilletGuiCmd", "Input fillet radius.");
}

bool FilletGuiCmd::runValueDialog(double& value)
{
    FilletDialog dialog(5.0);
    // On cancel the value stays untouched and applyValue is not called.
    if (DialogRunner::exec(dialog) != QDialog::Accepted)
        return false;
    value = dialog.getRadius();
    return true;
}

bool FilletGuiCmd::applyValue(double value, unsigned int& code)
{
    radius = value;
    return applyFillet(pickedSet, radius, code);
}

bool FilletGuiCmd::applyFillet(const xjap::SelectionSet& set, double value, unsigned int& code)
{
    // The true admits edges, so face 4 and edge 2 picked together reach the kernel as {4} and {2}
    // in one fillet.
    return applyPickedDressUp(
        set, true, 1552,
        [value](xjdb::Database* db, xj3d::Solid* solid, const DressUpIndices& picked, xjdb::Element*& made) {
            // createElement passes the typed Fillet pointer on as the plain Element that the
            // transaction records.
            return createElement<xj3d::Fillet>(made, [&](xj3d::Fillet*& out) {
                return xj3d::Fillet::create(db, solid, picked.faceIndices, picked.edgeIndices, value, out);
            });
        },
        code);
}
