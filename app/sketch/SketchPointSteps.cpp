/*
 * Drives a sketch command from the table that pointSteps returns. Each input handler looks up the
 * current step and calls the functions that step supplies, with defaults for the ones left empty.
 * Clicked and typed points meet in acceptPoint, while typed numbers go straight to the step's
 * acceptNumber. The step's functions advance the command through setStep, which swaps the prompt
 * and the snap context together.
 */
#include "sketch/SketchPointSteps.h"

#include "commands/PointInput.h"
#include "commands/SnapContexts.h"
#include "shell/Application.h"
#include "sketch/SketchDrawing.h"
#include "snap/SketchSnapSystem.h"

#include <osgGA/GUIEventAdapter>

#include <cmath>

SketchPointSteps::~SketchPointSteps() = default;

xjap::CmdStartResult SketchPointSteps::onStart()
{
    const xjap::CmdStartResult result = SketchGuiCmdBase::onStart();
    // The table must be filled before setStep(1), which looks its step up there; with an empty
    // table the command would show no prompt.
    steps = pointSteps();
    clearCurrentSelection();
    setStep(1);
    Application::instance()->setCursor(2);
    return result;
}

void SketchPointSteps::cleanup()
{
    // The maker goes first and the step falls to 0, so until setStep runs again currentStep gives
    // null and the input handlers do nothing.
    dropMaker();
    step = 0;
    snapContext.reset();
    // The feedback of the last snap goes with the step that showed it.
    if (sketchSnapSystem())
        sketchSnapSystem()->clearSnapResult();
}

void SketchPointSteps::restart()
{
    cleanup();
    setStep(1);
}

void SketchPointSteps::onCancel()
{
    if (step < 2)
        exitCommand();
    else
        restart();
}

const SketchPointStep* SketchPointSteps::currentStep() const
{
    // Steps count from 1 and the vector from 0: in a table of three, step 3 is steps[2], and steps
    // 0 and 4 give null.
    return step >= 1 && step <= static_cast<int>(steps.size()) ? &steps[step - 1] : nullptr;
}

void SketchPointSteps::setStep(int newStep)
{
    step = newStep;
    prompt.clearInput();
    const SketchPointStep* current = currentStep();
    if (!current) {
        prompt.setPrompt(QString());
        prompt.setTitle(QString());
        return;
    }
    prompt.setPrompt(current->prompt.text);
    prompt.setTitle(current->prompt.title);
    if (step == 1 && sketchSnapSystem())
        sketchSnapSystem()->update(Application::instance()->getCurrentDatabase());
    snapContext = current->snapContext ? current->snapContext()
                                       : std::make_shared<SketchLocateContext>(xjdb::ElementId());
}

bool SketchPointSteps::acceptPoint(const xjge::Vector2& point)
{
    const SketchPointStep* current = currentStep();
    // The range check comes before the step's accept, so clicked and typed points obey the same
    // limits and a refused one never reaches the maker.
    if (!current || !current->accept || !acceptSketchPointInRange(point))
        return false;
    return current->accept(point);
}

std::set<xjdb::ElementId> SketchPointSteps::collectSnapExclusions() const
{
    return drawingSnapExclusions(sketchId, currentMaker());
}

bool SketchPointSteps::pickStepPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                     xjge::Vector2& point)
{
    const SketchPointStep* current = currentStep();
    return pickSketchPoint(event, adapter, sketchPlane, collectSnapExclusions(), snapContext, sketchSnapSystem(),
                           !current || current->use3dSnap, point);
}

bool SketchPointSteps::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    const SketchPointStep* current = currentStep();
    xjge::Vector2 point;
    if (!current || !pickStepPoint(event, adapter, point))
        return true;
    // Runs before acceptPoint because accepting may change the step and, through cleanup, clear
    // the snap result this function relies on.
    if (current->clicked)
        current->clicked();
    acceptPoint(point);
    return true;
}

bool SketchPointSteps::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    const SketchPointStep* current = currentStep();
    xjge::Vector2 point;
    if (!current || !pickStepPoint(event, adapter, point))
        return false;
    const std::vector<double> values =
        current->measure ? current->measure(point) : std::vector<double>{point.x(), point.y()};
    // When the prompt does not show the values, the preview and the maker stay as they were, so
    // the drawing and the numbers at the cursor change together.
    if (!prompt.showLiveValues(event.getX(), event.getY(), values))
        return false;
    if (current->preview)
        current->preview(point);
    if (current->follow && currentMaker())
        current->follow(point);
    return false;
}

bool SketchPointSteps::onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    const SketchPointStep* current = currentStep();
    xjge::Vector2 point;
    if (!current)
        return false;
    // A number step never reaches acceptPoint, so it gets no range check here beyond being finite;
    // its own function must refuse unusable values such as a negative radius.
    if (current->acceptNumber) {
        double value = 0.0;
        return parseNumber(prompt.typedText, value) && std::isfinite(value) && current->acceptNumber(value);
    }
    const bool parsed = current->parse ? current->parse(event, adapter, point) : parseTypedPoint(*this, point);
    return parsed && acceptPoint(point);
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
    // The restart puts the command back at its first step, so callers must return at once and not
    // go on with the step they were in.
    command.restart();
    return false;
}
