/*
 * Collects section sketches for a loft, hands them to a MakeLoft, and offers a second command that
 * uses the loft as a cut. The earlier selection and later clicks fill chosenSections; confirming
 * calls finishStep, where makeLoft reduces that set to sectionIds and creates the element. The
 * plain command then ends with the maker, while the cut command keeps the maker and goes on to
 * find a target solid. The step field gates the event handlers, so they do nothing outside the
 * section step.
 */
#include "modeling/LoftGuiCmd.h"

#include "modeling/MakeLoft.h"
#include "modeling/PickStep.h"
#include "shell/Application.h"

#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(LoftGuiCmd, GuiCommand, "xj3dApp::LoftGuiCmd")
XJRX_DEFINE_CLASS(LoftCutGuiCmd, LoftGuiCmd, "xj3dApp::LoftCutGuiCmd")

namespace {

// kTargetStep has to match the 2 that LoftCutGuiCmd passes to CutCommand in the header.
enum Step { kSectionStep = 1, kTargetStep = 2 };

}  // namespace

// ---------------------------------------------------------------- Loft

LoftGuiCmd::LoftGuiCmd() = default;

LoftGuiCmd::~LoftGuiCmd() = default;

xjap::CmdStartResult LoftGuiCmd::onStart()
{
    if (!ProfileSketchPick::sketchesAvailable())
        return xjap::kCmdStartResultCancelled;
    GuiCommand::onStart();
    sectionPick.begin();
    sectionPick.pickSettings.filter.reset();

    // Sections selected before, taken only when every selection is one.
    std::vector<xjdb::ElementId> preselected;
    for (const xjap::Selection& selection :
         Application::instance()->getSelManager()->getSelectionSet().items()) {
        QString message;
        if (selection.getType() != xjap::kSelElement || !isUsableLoftSection(selection.getElementId(), message)) {
            preselected.clear();
            break;
        }
        preselected.push_back(selection.getElementId());
    }
    // The ids were copied to preselected first, since the selection they came from is cleared
    // here.
    clearCurrentSelection();
    for (const xjdb::ElementId& id : preselected)
        chosenSections.add(xjap::Selection(id));
    // Two or more usable sections are lofted at once, without a confirmation. A single one stays
    // chosen while the command waits for more.
    if (preselected.size() >= 2)
        finishStep(kSectionStep);
    else
        setStep(kSectionStep);
    return xjap::kCmdStartResultOk;
}

void LoftGuiCmd::cleanup()
{
    step = 0;
    sectionIds.clear();
    sectionPick.dropMarks();
    chosenSections.clear();
    sectionPick.sketchChecks.clear();
    maker.reset();
}

void LoftGuiCmd::setStep(int newStep)
{
    step = newStep;
    if (newStep == kSectionStep) {
        sectionPick.enter(prompt, QCoreApplication::translate(
                                      "LoftGuiCmd",
                                      "Select at least two profiles. Press Enter or Spacebar to confirm. Press Esc "
                                      "to cancel."));
        return;
    }
    prompt.clearInput();
    prompt.hideInput();
    prompt.setPrompt(QString());
    prompt.setTitle(QString());
    Application::instance()->setCursor(kArrowCursor);
}

bool LoftGuiCmd::makeLoft(bool cut)
{
    sectionIds.clear();
    // Each id is compared only with the last one kept, which relies on the set listing selections
    // of the same element side by side: A, A, B becomes A, B.
    for (const xjap::Selection& section : chosenSections.getSet().items())
        if (sectionIds.empty() || sectionIds.back() != section.getElementId())
            sectionIds.push_back(section.getElementId());
    // Counted again after duplicates are gone. This refusal makes no maker and does not end the
    // command.
    if (sectionIds.size() < 2) {
        sectionIds.clear();
        return false;
    }
    maker = std::make_shared<MakeLoft>(this, cut);
    int errorCode = 0;
    // On success the command is still open and the caller has to finish it with the maker. On
    // failure it is ended here, so callers only return false.
    if (maker->create(sectionIds, errorCode))
        return true;
    endWithMaker(*this, maker, false, errorCode);
    return false;
}

bool LoftGuiCmd::finishStep(int finished)
{
    if (finished != kSectionStep || !makeLoft(false))
        return false;
    return endWithMaker(*this, maker, true, 0);
}

bool LoftGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    const xjdb::ElementId hovered = sectionPick.hoveredSketch();
    if (step == kSectionStep && !hovered.isNull()) {
        // remove tells whether the section was in the set, so one call serves as both test and
        // removal. Clicking A, B and A again leaves only B.
        if (!chosenSections.remove(xjap::Selection(hovered)))
            chosenSections.add(xjap::Selection(hovered));
        sectionPick.dropMarks();
    }
    return false;
}

bool LoftGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kSectionStep)
        sectionPick.hover(event, adapter);
    return false;
}

void LoftGuiCmd::onEnter()
{
    // Space and "Complete Selection" come through here too, so this check guards all three ways to
    // confirm.
    if (step == kSectionStep && chosenSections.getSet().count() > 1)
        finishStep(kSectionStep);
}

bool LoftGuiCmd::canCompleteSelection() { return step == kSectionStep; }

bool LoftGuiCmd::canClearSelection() { return step == kSectionStep; }

void LoftGuiCmd::clearSelection()
{
    if (step == kSectionStep)
        chosenSections.clear();
}

void LoftGuiCmd::onTreeElementClicked(const xjdb::ElementId& id)
{
    // Unlike a click in the view, a tree click only adds; a section already chosen stays chosen.
    if (step == kSectionStep && !chosenSections.contains(xjap::Selection(id)) && sectionPick.takeTreeClick(id))
        chosenSections.add(xjap::Selection(id));
}

// ---------------------------------------------------------------- LoftCut

LoftCutGuiCmd::LoftCutGuiCmd() = default;

LoftCutGuiCmd::~LoftCutGuiCmd() = default;

bool LoftCutGuiCmd::finishStep(int finished)
{
    if (finished == kSectionStep) {
        if (!makeLoft(true))
            return false;
        // The loft exists by now, so the section highlights are cleared before a target solid may
        // have to be picked.
        chosenSections.clear();
        return cutIntoSingleTargetOrAsk();
    }
    return finished == kTargetStep && cutIntoPickedTarget();
}
