/*
 * Moves a datum-plane command's prompt between picking, value entry and no step, and handles the
 * hovered pick that ends a picking step. A command enters a step here, takes the hover on release
 * with takeHovered, then marks it with holdOnly.
 */
#include "modeling/DatumPlnCmdSteps.h"

#include "commands/GuiCommand.h"
#include "modeling/PickStep.h"
#include "scene/HighlightSet.h"
#include "shell/Application.h"

#include <xjap/Selection.h>
#include <xjap/SnapSystem.h>

namespace {

void clearSnapResult()
{
    // There may be no snap system, in which case there is no result to drop.
    if (xjap::SnapSystem* snap = Application::instance()->getSnapSystem())
        snap->clearSnapResult();
}

}  // namespace

void enterDatumPickStep(GuiCommand& command, const QString& prompt)
{
    clearSnapResult();
    enterPickStep(command.prompt, prompt);
}

void enterDatumValueStep(GuiCommand& command, const QString& prompt, const QString& title)
{
    command.prompt.clearInput();
    clearSnapResult();
    clearCurrentSelection();
    command.prompt.showInput();
    command.prompt.setPrompt(prompt);
    command.prompt.setTitle(title);
    Application::instance()->setCursor(kCrossCursor);
}

void enterNoDatumStep(GuiCommand& command)
{
    command.prompt.clearInput();
    clearSnapResult();
    command.prompt.hideInput();
    command.prompt.setPrompt(QString());
    command.prompt.setTitle(QString());
}

xjap::Selection takeHovered(std::shared_ptr<SelectPreview>& hover)
{
    if (!hover)
        return xjap::Selection::kNull;
    // Taken before the reset, because dropping the last reference destroys the preview it is read
    // from.
    const xjap::Selection selection = hover->getSelection();
    hover.reset();
    return selection;
}

void holdOnly(SelectionSetHighlightor* picked, const xjap::Selection& selection)
{
    if (!picked)
        return;
    // Emptied first, so an earlier pick does not stay lit beside the new one.
    picked->clear();
    picked->add(selection);
}
