/*
 * Supplies the chamfer's own part of a dress-up command: the prompts, the distance dialog and the
 * kernel call that makes one chamfer from the picked edges and faces. The picked set and the
 * shared steps come from DressUpGuiCmd. A distance handed to applyValue is stored and passed with
 * that set to applyChamfer.
 */
#include "modeling/ChamferGuiCmd.h"

#include "commands/DialogRunner.h"
#include "dialogs/ChamferDialog.h"
#include "scene/Picking.h"

#include <xj3d/Chamfer.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(ChamferGuiCmd, GuiCommand, "xj3dApp::ChamferGuiCmd")

ChamferGuiCmd::ChamferGuiCmd() : DressUpGuiCmd(kPickFace | kPickEdge) {}

ChamferGuiCmd::~ChamferGuiCmd() = default;

std::shared_ptr<SelectPreFilterFunctor> ChamferGuiCmd::makePreFilter(const xjdb::ElementId& solidId) const
{
    return std::make_shared<ChamferGuiCmdPreSelFilter>(solidId);
}

void ChamferGuiCmd::restart()
{
    DressUpGuiCmd::restart();
    // The dialog opens at 5.0 whatever this holds; applyValue overwrites it before it is used.
    distance = 0.0;
}

QString ChamferGuiCmd::pickPrompt() const
{
    return QCoreApplication::translate(
        "ChamferGuiCmd", "Select edges or faces; press Enter or Spacebar to confirm; press Esc to cancel.");
}

QString ChamferGuiCmd::valuePrompt() const
{
    return QCoreApplication::translate("ChamferGuiCmd", "Input chamfer distance.");
}

// Writes value only on acceptance, so after a cancel the caller's number is unchanged.
bool ChamferGuiCmd::runValueDialog(double& value)
{
    ChamferDialog dialog(5.0);
    if (DialogRunner::exec(dialog) != QDialog::Accepted)
        return false;
    value = dialog.getDistance();
    return true;
}

bool ChamferGuiCmd::applyValue(double value, unsigned int& code)
{
    distance = value;
    return applyChamfer(pickedSet, distance, code);
}

bool ChamferGuiCmd::applyChamfer(const xjap::SelectionSet& set, double value, unsigned int& code)
{
    return applyPickedDressUp(
        set, true, 1502,
        [value](xjdb::Database* db, xj3d::Solid* solid, const DressUpIndices& picked, xjdb::Element*& made) {
            return createElement<xj3d::Chamfer>(made, [&](xj3d::Chamfer*& out) {
                return xj3d::Chamfer::create(db, solid, picked.faceIndices, picked.edgeIndices, value, out);
            });
        },
        code);
}
