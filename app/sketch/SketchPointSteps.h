#pragma once

#include "commands/GuiCommand.h"
#include "commands/PointInput.h"
#include "commands/SnapContexts.h"
#include "sketch/SketchDrawing.h"

#include <xjge/Vector2.h>

#include <osgGA/GUIEventAdapter>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The two steps the line, centre line and rectangle commands share: a first
// point, clicked or typed as x,y, that makes the entities; then a second
// point they follow live until it is clicked or typed and the maker commits.
//
// The templates take the command itself; it has the members `step`,
// `snapContext` and `maker`, and setStep(int), restart() and newMaker(),
// the last one a fresh maker whose create(sketchId, point) makes the
// entities and whose finish(point) takes the accepted second point.

// The status-bar text of a step.
struct SketchStepPrompt {
    QString text;
    QString title;
};

// The start: the base start, no selection, the first step and the
// drawing cursor.
xjap::CmdStartResult startSketchPointSteps(GuiCommand& command, const std::function<void()>& firstStep);

// Escape leaves the command before the first point and otherwise drops what
// the second point was shaping and starts over.
void cancelSketchPointStep(GuiCommand& command, int step);

// Shows the prompt of a step with the typed input cleared. The first step
// refreshes the snap system and snaps any point; the second snaps with the
// context `secondContext` gives; later steps have no prompt and keep the
// context as it is.
void showSketchPointStep(GuiCommand& command, int step, const SketchStepPrompt& first,
                         const SketchStepPrompt& second, std::shared_ptr<SketchSnapContext>& snapContext,
                         const std::function<std::shared_ptr<SketchSnapContext>()>& secondContext);

// A point typed as x,y; the point is left alone when the text is no pair.
bool parseTypedPoint(const GuiCommand& command, xjge::Vector2& point);

// False when no database is open to draw in; the command restarts.
bool sketchDatabaseReady(GuiCommand& command);

template <class Command>
int endSketchPointSteps(Command& command)
{
    const int result = command.GuiCommand::onEnd();
    command.maker.reset();
    return result;
}

// Drops the maker, both points and the snap context; no step runs.
template <class Command>
void resetSketchPointSteps(Command& command, xjge::Vector2& first, xjge::Vector2& second)
{
    command.maker.reset();
    command.step = 0;
    first = second = xjge::Vector2();
    command.snapContext.reset();
}

// Drops everything and goes back to the first step.
template <class Command>
void restartSketchPointSteps(Command& command, xjge::Vector2& first, xjge::Vector2& second)
{
    resetSketchPointSteps(command, first, second);
    command.setStep(1);
}

// The plane point under the cursor, snapping to anything but the sketch and
// the entities being made.
template <class Command>
bool pickSketchStepPoint(Command& command, const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                         xjge::Vector2& point)
{
    return pickSketchPoint(event, adapter, command.sketchPlane,
                           drawingSnapExclusions(command.sketchId, command.maker.get()), command.snapContext,
                           command.sketchSnapSystem, true, point);
}

// The first point makes the entities and moves on to the second step; the
// second finishes them, commits and goes back to the first. False when the
// point is refused.
template <class Command>
bool acceptSketchStepPoint(Command& command, int acceptedStep, const xjge::Vector2& first,
                           const xjge::Vector2& second)
{
    if (!acceptSketchPointInRange(acceptedStep == 1 ? first : second))
        return false;
    if (acceptedStep == 1) {
        if (!sketchDatabaseReady(command))
            return false;
        command.maker = command.newMaker();
        if (!command.maker->create(command.sketchId, first)) {
            command.maker.reset();
            return false;
        }
        command.setStep(2);
        return true;
    }
    if (acceptedStep != 2)
        return false;
    if (command.maker) {
        if (!command.maker->finish(second))
            return false;
        command.maker->commit();
        command.maker.reset();
    }
    command.setStep(1);
    return true;
}

// A click gives the point of the current step and accepts it.
template <class Command>
bool clickSketchStepPoint(Command& command, const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                          xjge::Vector2& first, xjge::Vector2& second)
{
    xjge::Vector2 p;
    if ((command.step != 1 && command.step != 2) || !pickSketchStepPoint(command, event, adapter, p))
        return true;
    (command.step == 1 ? first : second) = p;
    command.acceptPoint(command.step);
    return true;
}

// The cursor's live values: x,y in the first step, what `measure` makes of
// the point in the second, where the maker follows the point with `follow`
// while the values show.
template <class Command, class Measure, class Follow>
bool followSketchStepPoint(Command& command, const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                           const Measure& measure, const Follow& follow)
{
    xjge::Vector2 p;
    if ((command.step != 1 && command.step != 2) || !pickSketchStepPoint(command, event, adapter, p))
        return false;
    const std::vector<double> values = command.step == 1 ? std::vector<double>{p.x(), p.y()} : measure(p);
    if (command.prompt.showLiveValues(event.getX(), event.getY(), values) && command.step == 2 && command.maker)
        follow(*command.maker, p);
    return false;
}
