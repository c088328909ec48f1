/*
 * Tilts picked faces of a solid relative to a neutral face, in three steps built on the shared
 * dress-up picking. The base class toggles the faces in step 1, and its onEnter copies them to
 * pickedSet and calls the setStep override here. A release in step 2 stores one neutral face, and
 * advance moves on. Step 3 runs wholly inside setStep: dialog, applyDraft, then finish, which
 * resets and ends the command.
 */
#include "modeling/DraftGuiCmd.h"

#include "commands/DialogRunner.h"
#include "dialogs/DoubleValueInputDialog.h"
#include "scene/HighlightSet.h"
#include "scene/Picking.h"
#include "shell/Application.h"

#include <xj3d/Draft.h>
#include <xj3d/Limits.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(DraftGuiCmd, GuiCommand, "xj3dApp::DraftGuiCmd")

int DraftGuiCmdNeutralFaceSelFilter::operator()(xjdb::Database*, const xjap::Selection& selection, int)
{
    return excluded.contains(selection) ? 1 : 0;
}

DraftGuiCmd::DraftGuiCmd() : DressUpGuiCmd(kPickFace) {}

DraftGuiCmd::~DraftGuiCmd() = default;

std::shared_ptr<SelectPreFilterFunctor> DraftGuiCmd::makePreFilter(const xjdb::ElementId& solidId) const
{
    return std::make_shared<DraftGuiCmdPreSelFilter>(solidId);
}

xjap::CmdStartResult DraftGuiCmd::onStart()
{
    // Step 2 adds to this highlighter without a null check, so it is made before the base start
    // enters step 1.
    neutralHighlight = std::make_shared<SelectionSetHighlightor>(xjap::SelectionSet(), kPickedFaceColour);
    return DressUpGuiCmd::onStart();
}

void DraftGuiCmd::restart()
{
    DressUpGuiCmd::restart();
    neutralFace = xjap::SelectionSet();
    // One degree, about 0.01745, since the angle is held in radians.
    angle = M_PI / 180.0;
    if (neutralHighlight)
        neutralHighlight->clear();
}

// Leaves the step as it is and returns false when the picks that step needs are not there.
bool DraftGuiCmd::advance(int fromStep)
{
    if (fromStep == 1 && pickedSet.count() > 0) {
        setStep(2);
        return true;
    }
    if (fromStep == 2 && neutralFace.count() == 1) {
        setStep(3);
        return true;
    }
    return false;
}

bool DraftGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    // Hovering goes on in step 2 as well, where the base class would ignore the move.
    if (step != 1 && step != 2)
        return false;
    updatePreSelection(event, adapter, pickSettings, hoverSelection);
    return true;
}

bool DraftGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (!hoverSelection)
        return false;
    if (step == 1) {
        DressUpGuiCmd::onLeftButtonRelease(event, adapter);
        return true;
    }
    if (step == 2) {
        const xjap::Selection picked = hoverSelection->getSelection();
        // A face already chosen to draft is refused here too; the command stays in step 2 and
        // waits for another face.
        if (highlightSet && highlightSet->contains(picked))
            return true;
        neutralHighlight->add(picked);
        neutralFace = xjap::SelectionSet();
        neutralFace.add(picked);
        // Dropped before advancing, because setStep(3) returns only after the dialog has closed
        // and the command has finished.
        hoverSelection.reset();
        advance(2);
        return true;
    }
    return false;
}

void DraftGuiCmd::setStep(int newStep)
{
    step = newStep;
    switch (newStep) {
    case 1:
        enterPickStep(QCoreApplication::translate(
            "DraftGuiCmd", "Select faces to draft. Press Enter or Spacebar to confirm. Press Esc to cancel."));
        return;
    case 2:
        enterPickStep(QCoreApplication::translate("DraftGuiCmd", "Select neutral face."));
        // The filter keeps its own copy of the faces to draft. The pre-filter from step 1 stays in
        // place, so the neutral face must lie on the same solid.
        pickSettings.filter = std::make_shared<DraftGuiCmdNeutralFaceSelFilter>(
            highlightSet ? highlightSet->getSet() : xjap::SelectionSet());
        return;
    case 3:
        break;
    default:
        // enterIdleStep does not touch the typed-input box, so it is hidden here.
        prompt.hideInput();
        enterIdleStep();
        return;
    }
    enterDialogStep(QCoreApplication::translate("DraftGuiCmd", "Input draft angle."));
    // The kernel limit is in radians and the dialog works in degrees, so the range is converted.
    const double limit = xj3d::kMaxDraftAngle * 180.0 / M_PI;
    DoubleValueInputDialog dialog(1.0, QCoreApplication::translate("DraftGuiCmd", "Draft"),
                                  QCoreApplication::translate("DraftGuiCmd", "Angle"),
                                  DoubleValueRange{true, -limit, limit});
    // A cancelled dialog leaves false and code 0, which finish takes as an end without a message.
    bool applied = false;
    unsigned int code = 0;
    if (DialogRunner::exec(dialog) == QDialog::Accepted) {
        // Degrees to radians: an input of 10 gives about 0.1745.
        angle = dialog.getFirstValue() * M_PI / 180.0;
        applied = applyDraft(pickedSet, neutralFace.count() > 0 ? *neutralFace.items().begin()
                                                                : xjap::Selection::kNull,
                             angle, code);
    }
    finish(applied, code);
}

bool DraftGuiCmd::applyDraft(const xjap::SelectionSet& faces, const xjap::Selection& neutral, double value,
                             unsigned int& code)
{
    code = 0;
    // Checked before any transaction starts, so a bad neutral pick changes nothing and keeps code
    // 0.
    if (neutral.getType() != xjap::kSelSolidFace || neutral.getPath().empty())
        return false;
    const uint32_t neutralIndex = neutral.getPath().front();
    return applyPickedDressUp(
        faces, false, 1652,
        [&](xjdb::Database* db, xj3d::Solid* solid, const DressUpIndices& picked, xjdb::Element*& made) {
            return createElement<xj3d::Draft>(made, [&](xj3d::Draft*& out) {
                return xj3d::Draft::create(db, solid, neutralIndex, picked.faceIndices, value, out);
            });
        },
        code);
}
