#include "sketch/SketchPointSteps.h"

#include "shell/Application.h"
#include "snap/SketchSnapSystem.h"

xjap::CmdStartResult startSketchPointSteps(GuiCommand& command, const std::function<void()>& firstStep)
{
    const xjap::CmdStartResult result = command.GuiCommand::onStart();
    clearCurrentSelection();
    firstStep();
    Application::instance()->setCursor(2);
    return result;
}

void cancelSketchPointStep(GuiCommand& command, int step)
{
    if (step < 2)
        command.exitCommand();
    else
        command.restart();
}

void showSketchPointStep(GuiCommand& command, int step, const SketchStepPrompt& first,
                         const SketchStepPrompt& second, std::shared_ptr<SketchSnapContext>& snapContext,
                         const std::function<std::shared_ptr<SketchSnapContext>()>& secondContext)
{
    GuiCmdPrompt& prompt = command.prompt;
    prompt.clearInput();
    if (step == 1) {
        prompt.setPrompt(first.text);
        prompt.setTitle(first.title);
        if (command.sketchSnapSystem)
            command.sketchSnapSystem->update(Application::instance()->getCurrentDatabase());
        snapContext = std::make_shared<SketchLocateContext>(xjdb::ElementId());
    } else if (step == 2) {
        prompt.setPrompt(second.text);
        prompt.setTitle(second.title);
        snapContext = secondContext();
    } else {
        prompt.setPrompt(QString());
        prompt.setTitle(QString());
    }
}

bool parseTypedPoint(const GuiCommand& command, xjge::Vector2& point)
{
    double x = 0.0, y = 0.0;
    if (!parseXY(command.prompt.typedText, x, y))
        return false;
    point = xjge::Vector2(x, y);
    return true;
}

bool sketchDatabaseReady(GuiCommand& command)
{
    if (Application::instance()->getCurrentDatabase())
        return true;
    command.restart();
    return false;
}
