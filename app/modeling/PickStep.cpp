/*
 * Puts prompt, selection and cursor into one known state for picking, whatever the step before
 * left there.
 */
#include "modeling/PickStep.h"

#include "commands/GuiCommand.h"
#include "shell/Application.h"

void enterPickStep(GuiCmdPrompt& prompt, const QString& text)
{
    prompt.clearInput();
    clearCurrentSelection();
    prompt.hideInput();
    prompt.setPrompt(text);
    prompt.setTitle(QString());
    Application::instance()->setCursor(kPickBoxCursor);
}
