#pragma once

#include "commands/GuiCmdMakeElement.h"
#include "sketch/SketchGuiCmdBase.h"

#include <xjge/Vector2.h>

#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class SketchSnapContext;

// The status-bar text of a step.
struct SketchStepPrompt {
    QString text;
    QString title;
};

// A point typed as x,y; the point is left alone when the text is no pair.
bool parseTypedPoint(const GuiCommand& command, xjge::Vector2& point);

// False when no database is open to draw in; the command restarts.
bool sketchDatabaseReady(GuiCommand& command);

// One step of a sketch command that takes a point, clicked or typed.
struct SketchPointStep {
    using Parse = std::function<bool(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&, xjge::Vector2&)>;

    SketchStepPrompt prompt;
    // The snap context while the step waits; empty: snap to anything.
    std::function<std::shared_ptr<SketchSnapContext>()> snapContext;
    // Takes the step's point and moves on (or starts over); false refuses
    // the point and the step stays, its typed text kept.
    std::function<bool(const xjge::Vector2&)> accept;
    // Turns the typed text into the step's point; empty: x,y.
    Parse parse;
    // The values shown at the cursor; empty: x,y.
    std::function<std::vector<double>(const xjge::Vector2&)> measure;
    // What the point under the cursor shapes while the values show; runs
    // only while a maker is held.
    std::function<void(const xjge::Vector2&)> follow;
    // What the point under the cursor moves of the step's previews while the
    // values show, with or without a maker.
    std::function<void(const xjge::Vector2&)> preview;
    // When set, the step takes one typed number (a radius, an angle) instead
    // of a point: false refuses it and the text stays.
    std::function<bool(double)> acceptNumber;
    // Whether 3-D snap points come before the sketch snapping.
    bool use3dSnap = true;
    // What a click adds to the picked point before it is accepted (the
    // snap result is then the click's).
    std::function<void()> clicked;
};

// The base of the sketch commands that run as a table of point steps: the
// command lists its steps, the base shows each step's prompt, snaps the
// cursor with the step's context, hands clicked and typed points to the
// step's accept function and follows the cursor live. Step 1 starts a new
// entity; Escape there ends the command and in any later step drops what
// the maker was shaping and starts over.
//
// The class is a C++ base only: the commands stay registered as sketch
// commands (SketchGuiCmdBase) in the class registry.
class SketchPointSteps : public SketchGuiCmdBase {
public:
    ~SketchPointSteps() override;

    xjap::CmdStartResult onStart() override;
    void cleanup() override;
    void restart() override;
    void onCancel() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    // Enters a step: its prompt with the typed input cleared and its snap
    // context. Step 1 also refreshes the snap system, so that what was just
    // drawn snaps; a step outside the table shows no prompt.
    void setStep(int step);
    // Hands a point to the current step; false when refused.
    bool acceptPoint(const xjge::Vector2& point);
    // The sketch and the ids of the entities being made: the snap leaves them out.
    std::set<xjdb::ElementId> collectSnapExclusions() const;

    // 1-based; 0 before the start and after the end.
    int step = 0;
    std::shared_ptr<SketchSnapContext> snapContext;

protected:
    // The command's steps, in order; read at each start.
    virtual std::vector<SketchPointStep> pointSteps() = 0;
    // The maker of the entity being drawn (none between entities).
    virtual GuiCmdMakeElement* currentMaker() const = 0;
    virtual void dropMaker() = 0;

    // The plane point under the cursor, snapped with the step's context.
    bool pickStepPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                       xjge::Vector2& point);

    std::vector<SketchPointStep> steps;

private:
    const SketchPointStep* currentStep() const;
};

// The steps with a typed maker. The maker's create(sketchId, point) makes
// the entities at the first point and finish(point) takes the last one.
template <class Maker>
class SketchMakerSteps : public SketchPointSteps {
public:
    // A fresh maker; its constructor opens its group.
    virtual std::shared_ptr<Maker> newMaker() = 0;

    std::shared_ptr<Maker> maker;

protected:
    GuiCmdMakeElement* currentMaker() const override { return maker.get(); }
    void dropMaker() override { maker.reset(); }

    // A new maker makes the entities at `point`; the next step follows them.
    bool makeAt(const xjge::Vector2& point)
    {
        if (!sketchDatabaseReady(*this))
            return false;
        maker = newMaker();
        if (!maker->create(sketchId, point)) {
            maker.reset();
            return false;
        }
        setStep(step + 1);
        return true;
    }
    // The maker takes its last point and commits; the steps start over.
    bool finishAt(const xjge::Vector2& point)
    {
        return commitAfter([&](Maker& made) { return made.finish(point); });
    }
    // The maker's last change, then its commit; the steps start over. False,
    // with nothing committed, when the change is refused. Without a maker
    // the steps just start over.
    bool commitAfter(const std::function<bool(Maker&)>& last)
    {
        if (maker) {
            if (!last(*maker) || !maker->commit())
                return false;
            maker.reset();
        }
        setStep(1);
        return true;
    }
};

