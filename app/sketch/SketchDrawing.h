#pragma once

#include <xj/ErrorStatus.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <functional>
#include <set>
#include <vector>

namespace osgGA {
class GUIActionAdapter;
class GUIEventAdapter;
}  // namespace osgGA
namespace xj3d {
class SketchEntity;
}

class GuiCmdMakeElement;
class GuiCommand;

// What the sketch drawing commands share: making entities inside a maker's
// group and changing them live.

// Creates `count` entities in one leaf of the maker and adopts them into the
// sketch, in order. On any failure the leaf is rolled back and every entity
// made is discarded through the database; `made` is then empty.
bool createSketchEntities(GuiCmdMakeElement& maker, const xjdb::ElementId& sketchId, int count,
                          const std::function<xj::ErrorStatus(int, xj3d::SketchEntity*&)>& create,
                          std::vector<xj3d::SketchEntity*>& made);

// Applies `change` in one leaf of the maker after opening each entity for
// write; ends the leaf and folds it into the group's earlier leaves. A
// failed change rolls the leaf back.
bool changeSketchEntities(GuiCmdMakeElement& maker, const std::vector<xj3d::SketchEntity*>& entities,
                          const std::function<bool()>& change);

// The sketch id and the ids the maker has made.
std::set<xjdb::ElementId> drawingSnapExclusions(const xjdb::ElementId& sketchId, GuiCmdMakeElement* maker);

// The one-decimal display of lengths and angles uses degrees.
constexpr double kDegreesPerRadian = 57.29577951308232;
