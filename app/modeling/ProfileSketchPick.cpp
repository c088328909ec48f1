/*
 * Checks whether a sketch may feed a command and handles its picking by preselection, hover or
 * tree click. Each route demands a sketch without owner that passes `check`, except that hover can
 * also accept curves. Hovering goes through checkSketch, which caches its answers in sketchChecks,
 * while the other two run the check afresh through isUsableSketch. After hover at most one of
 * validSketch and invalidSketchTip is set, and hoveredSketch reports the former. begin has to run
 * before hover, since it fills pickSettings.
 */
#include "modeling/ProfileSketchPick.h"

#include "commands/GuiCmdTransient.h"
#include "commands/MessageBoxes.h"
#include "modeling/PickStep.h"
#include "scene/ElementNode.h"
#include "scene/SelectionFilter.h"
#include "shell/Application.h"

#include <xj3d/Curve.h>
#include <xj3d/Sketch.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>

namespace {

xjdb::Database* currentDatabase() { return Application::instance()->getCurrentDatabase(); }

// Null for a missing database, for an element that is not a sketch and for a sketch that has an
// owner.
const xj3d::Sketch* freeSketch(const xjdb::Database* database, const xjdb::ElementId& id)
{
    const auto* sketch = database ? xj3d::Sketch::cast(database->getElement(id)) : nullptr;
    return sketch && sketch->getOwner().isNull() ? sketch : nullptr;
}

}  // namespace

bool isUsableSketch(const xjdb::ElementId& id, ProfileSketchPick::Check check, QString& message)
{
    const xj3d::Sketch* sketch = freeSketch(currentDatabase(), id);
    // When there is no free sketch the check does not run and message keeps its old content, so
    // false does not imply a reason.
    return sketch && check(sketch, message);
}

bool isUsableProfileSketch(const xjdb::ElementId& id, QString& message)
{
    return isUsableSketch(id, &checkProfileSketch, message);
}

bool isUsablePathElement(const xjdb::ElementId& id, QString& message)
{
    const xjdb::Database* database = currentDatabase();
    // A curve is accepted as it is, with no check; only sketches go on to the path check.
    if (database && xj3d::Curve::cast(database->getElement(id)))
        return true;
    return isUsableSketch(id, &checkPathSketch, message);
}

bool isUsableLoftSection(const xjdb::ElementId& id, QString& message)
{
    return isUsableSketch(id, &checkPointOrProfileSketch, message);
}

bool isUsableHelixSketch(const xjdb::ElementId& id, QString& message)
{
    return isUsableSketch(id, &checkHelixSketch, message);
}

ProfileSketchPick::ProfileSketchPick(Check check) : check(check) {}

ProfileSketchPick::~ProfileSketchPick() = default;

bool ProfileSketchPick::sketchesAvailable()
{
    if (hasFreeSketch(currentDatabase()))
        return true;
    showNoSketchMessage();
    return false;
}

void ProfileSketchPick::begin()
{
    // Overwrites all settings, so a command that wants other kinds or another filter must set them
    // after this call.
    pickSettings = PickSettings();
    pickSettings.kindMask = ElementNode::kSketch;
    pickSettings.pickFlags = kPickElement;
    pickSettings.filter = std::make_shared<SingleClassSelFilter>(xj3d::Sketch::desc());
}

xjdb::ElementId ProfileSketchPick::takePreselected()
{
    xjap::SelManager* selection = Application::instance()->getSelManager();
    // Two selected sketches are as good as none: the null id is returned and the selection stays
    // as it was.
    if (!selection || selection->getSelectionSet().count() != 1)
        return {};
    const xjap::Selection& picked = *selection->getSelectionSet().items().begin();
    QString message;
    if (picked.getType() != xjap::kSelElement || !isUsableSketch(picked.getElementId(), check, message))
        return {};
    // Copied before the clear, because picked refers into the selection set that is about to be
    // emptied.
    const xjdb::ElementId id = picked.getElementId();
    clearCurrentSelection();
    return id;
}

void ProfileSketchPick::enter(GuiCmdPrompt& prompt, const QString& text) { enterPickStep(prompt, text); }

// The returned reference stays valid while more sketches are added, since a std::map does not move
// its entries on insertion.
const SketchCheckResult& ProfileSketchPick::checkSketch(const xjdb::ElementId& id)
{
    auto found = sketchChecks.find(id);
    if (found != sketchChecks.end())
        return found->second;
    SketchCheckResult result;
    const xjdb::Element* element = currentDatabase() ? currentDatabase()->getElement(id) : nullptr;
    const auto* sketch = xj3d::Sketch::cast(element);
    // An owned sketch is refused without a reason: it already serves a feature.
    if (sketch && sketch->getOwner().isNull())
        result.usable = check(sketch, result.message);
    else if (takesCurves && xj3d::Curve::cast(element))
        result.usable = true;
    // Refusals are cached as well, including those without a message.
    return sketchChecks.emplace(id, result).first->second;
}

PickedElement ProfileSketchPick::hover(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    const PickedElement picked = pickElementUnderCursor(event, adapter, pickSettings);
    if (picked.id.isNull()) {
        validSketch.reset();
    } else if (!validSketch || validSketch->id != picked.id) {
        // The old mark goes before the new check. Moving from a usable sketch A to a refused
        // sketch B thus leaves validSketch empty, which the code below reads as a refusal of B.
        validSketch.reset();
        if (checkSketch(picked.id).usable)
            validSketch = std::make_shared<ValidSketchTransient>(picked.id);
    }
    // A validSketch that is still set here belongs to the picked element, as the branches above
    // replaced or dropped any other.
    if (picked.id.isNull() || validSketch) {
        invalidSketchTip.reset();
        Application::instance()->setCursor(kPickBoxCursor);
        return picked;
    }
    // Rebuilt only when the cursor reaches another sketch; the message comes from the cached
    // check.
    if (!invalidSketchTip || invalidSketchTip->id != picked.id)
        invalidSketchTip = std::make_shared<InvalidSketchToolTip>(picked.id, checkSketch(picked.id).message);
    Application::instance()->setCursor(kNoEntryCursor);
    return picked;
}

xjdb::ElementId ProfileSketchPick::hoveredSketch() const { return validSketch ? validSketch->id : xjdb::ElementId(); }

bool ProfileSketchPick::takeTreeClick(const xjdb::ElementId& id)
{
    // Other elements and owned sketches are turned down silently; past this point a refusal comes
    // from the check, so there is a reason to show.
    if (!freeSketch(currentDatabase(), id))
        return false;
    QString message;
    if (!isUsableSketch(id, check, message)) {
        showWarningMessage(message);
        return false;
    }
    clearCurrentSelection();
    return true;
}

// sketchChecks is kept, so hovering the same sketch again does not repeat its check.
void ProfileSketchPick::dropMarks()
{
    validSketch.reset();
    invalidSketchTip.reset();
}
