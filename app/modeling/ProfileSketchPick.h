#pragma once

#include "commands/GuiCommand.h"
#include "commands/SketchChecks.h"

#include <xjdb/ElementId.h>

#include <QString>

#include <map>
#include <memory>

class InvalidSketchToolTip;
class ValidSketchTransient;

// Whether a sketch can be taken and, when not, why.
struct SketchCheckResult {
    bool usable = false;
    QString message;
};

// The step of the sketch-based solid commands that takes a sketch no feature
// owns and that passes the command's check (a closed profile for extrusions;
// a revolution, path or helix check for others). The sketch comes as the one
// usable sketch selected before the start, as a release on a usable sketch
// in the view (while hovering, the cursor and a tool tip tell a usable sketch
// from a refused one and why), or as a click in the feature tree. The
// command owns one and hands it the view's events of the step.
class ProfileSketchPick {
public:
    using Check = bool (*)(const xj3d::Sketch*, QString&);

    explicit ProfileSketchPick(Check check = &checkProfileSketch);
    ~ProfileSketchPick();
    ProfileSketchPick(const ProfileSketchPick&) = delete;
    ProfileSketchPick& operator=(const ProfileSketchPick&) = delete;

    // False, after telling the user, when the model has no sketch free to take.
    static bool sketchesAvailable();

    // Picks sketch nodes only.
    void begin();
    // The one usable sketch selected before the start, the selection then
    // cleared; the null id otherwise.
    xjdb::ElementId takePreselected();
    // Enters the step with `text` as prompt.
    void enter(GuiCmdPrompt& prompt, const QString& text);
    // The hover check: marks the usable sketch under the cursor or shows why
    // the one there is refused. Returns the pick, with the point hit.
    PickedElement hover(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter);
    // The usable sketch under the cursor; the null id when there is none.
    xjdb::ElementId hoveredSketch() const;
    // A tree click: true when it names a usable sketch (the selection is then
    // cleared); a free sketch that fails shows why.
    bool takeTreeClick(const xjdb::ElementId& id);
    // The check of a sketch, made once per sketch and command run.
    const SketchCheckResult& checkSketch(const xjdb::ElementId& id);
    // Drops the usable mark and the tool tip.
    void dropMarks();

    Check check;
    // Curve elements (a helix) pass too, when hovered in the view.
    bool takesCurves = false;
    PickSettings pickSettings;
    std::shared_ptr<ValidSketchTransient> validSketch;
    std::shared_ptr<InvalidSketchToolTip> invalidSketchTip;
    std::map<xjdb::ElementId, SketchCheckResult> sketchChecks;
};

// Whether the current database holds a sketch of that id, without owner,
// that passes `check` (the reason goes into `message`).
bool isUsableSketch(const xjdb::ElementId& id, ProfileSketchPick::Check check, QString& message);
// ... with the closed-profile check.
bool isUsableProfileSketch(const xjdb::ElementId& id, QString& message);
// A curve element, or a free sketch whose curves form one chain.
bool isUsablePathElement(const xjdb::ElementId& id, QString& message);
// A free sketch holding one point only, or a closed profile.
bool isUsableLoftSection(const xjdb::ElementId& id, QString& message);
// A free sketch with a single circle among its curves.
bool isUsableHelixSketch(const xjdb::ElementId& id, QString& message);
