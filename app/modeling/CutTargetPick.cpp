/*
 * Lets the user point at the solid a cut goes into. enter sets the prompt and pick rules, hover
 * keeps the preview current, and pickedSolid resolves that preview when the owning command
 * finishes the step.
 */
#include "modeling/CutTargetPick.h"

#include "modeling/PickStep.h"
#include "modeling/SolidToCutSelectPreFilter.h"
#include "scene/ElementNode.h"
#include "scene/HighlightSet.h"
#include "scene/SelectionFilter.h"

#include <xj3d/Solid.h>
#include <xjdb/DatabaseImpl.h>

CutTargetPick::CutTargetPick() = default;

CutTargetPick::~CutTargetPick() = default;

void CutTargetPick::enter(GuiCmdPrompt& prompt, const QString& text)
{
    enterPickStep(prompt, text);
    pickSettings.kindMask = ElementNode::kSolid;
    pickSettings.pickFlags = kPickElement;
    pickSettings.preFilter = std::make_shared<SolidToCutSelectPreFilter>();
    pickSettings.filter = std::make_shared<SingleClassSelFilter>(xj3d::Solid::desc());
}

void CutTargetPick::hover(GuiCommand& command, const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    command.updatePreSelection(event, adapter, pickSettings, hoveredSolid);
}

xj3d::Solid* CutTargetPick::pickedSolid(xjdb::Database* database) const
{
    if (!hoveredSolid || !database)
        return nullptr;
    // The solid is looked up by id at the time of the call, so no solid pointer is kept between
    // mouse events.
    return xj3d::Solid::cast(xjdb::DatabaseImpl::of(database)->getElement(hoveredSolid->getSelection().getElementId()));
}

// Only the preview is dropped; the pick settings stay until enter sets them again.
void CutTargetPick::reset() { hoveredSolid.reset(); }
