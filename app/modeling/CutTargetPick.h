#pragma once

#include "commands/GuiCommand.h"

#include <QString>

#include <memory>

class SelectPreview;

namespace xj3d {
class Solid;
}

// The step of the cut commands that picks the solid a cut goes into when the
// model has more than one candidate: a top-level solid that is not a cut,
// pre-selected under the cursor and taken on release. The command owns one
// and hands it the view's events of the step.
class CutTargetPick {
public:
    CutTargetPick();
    ~CutTargetPick();
    CutTargetPick(const CutTargetPick&) = delete;
    CutTargetPick& operator=(const CutTargetPick&) = delete;

    // Enters the step with `text` as prompt; picks candidate solids only.
    void enter(GuiCmdPrompt& prompt, const QString& text);
    // Pre-selects the candidate under the cursor.
    void hover(GuiCommand& command, const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter);
    // The pre-selected solid of the database; null when none is.
    xj3d::Solid* pickedSolid(xjdb::Database* database) const;
    void reset();

    PickSettings pickSettings;
    std::shared_ptr<SelectPreview> hoveredSolid;
};
