#pragma once

#include "commands/GuiCmdMakeElement.h"

#include <xj3d/SketchPlane.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector3.h>

#include <osg/ref_ptr>

#include <list>
#include <set>

namespace osg {
class Group;
class PositionAttitudeTransform;
}  // namespace osg
namespace xjdb {
class Element;
}

// A paste at an insertion point: the clipboard's elements are created at the
// places of the copied ones inside the maker's group, then moved by the
// offset from their reference point to the picked point. While placing, a
// ghost of their display follows the cursor and the real nodes are hidden.
// Dropped uncommitted, the group is rolled back and nothing remains.
class PasteElements : public GuiCmdMakeElement {
public:
    enum BeginResult { kPlacing = 0, kPastedInPlace = 1, kFailed = 2 };

    // environment: 1 inside the sketch environment (sketchId and plane are
    // those of the edited sketch), 0 outside (plane: the XY plane).
    PasteElements(GuiCommand* command, int environment, const xjdb::ElementId& sketchId,
                  const xj3d::SketchPlane& plane);
    ~PasteElements() override;

    // cursor: plane coordinates (u, v, 0) inside a sketch, a model point outside.
    int begin(const xjge::Vector3& cursor);
    bool moveGhost(const xjge::Vector3& point);
    bool place(const xjge::Vector3& point);
    // Takes the pasted elements that no transaction holds out of the database.
    void discardPasted();

    const std::set<xjdb::ElementId>& getPastedIds() const { return pastedIds; }
    const xjge::Vector3& getReferencePoint() const { return reference; }
    osg::PositionAttitudeTransform* getGhost() const { return ghost.get(); }

private:
    struct Pasted {
        xjdb::Element* element = nullptr;
        xjge::Vector3 startPosition;
    };

    void computeSketchReference();
    // Each primitive's position as its start, and their smallest x, y and z
    // as the reference.
    void computePrimitiveReference();
    // Hides the real nodes and shows shallow copies of them in the ghost.
    void buildGhost();

    int environment = 0;
    xjdb::ElementId sketchId;
    xj3d::SketchPlane plane;
    std::list<Pasted> pasted;
    size_t pastedCount = 0;
    std::set<xjdb::ElementId> pastedIds;
    xjge::Vector3 reference;
    osg::ref_ptr<osg::PositionAttitudeTransform> ghost;
    osg::ref_ptr<osg::Group> transientGroup;
    // Ids rather than nodes: the scene may replace a node while we place.
    std::list<xjdb::ElementId> hiddenNodes;
};
