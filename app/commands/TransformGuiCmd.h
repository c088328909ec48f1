#pragma once

#include "commands/GuiCmdMakeElement.h"
#include "commands/GuiCommand.h"
#include "scene/SelectionFilter.h"

#include <xj3d/SketchPlane.h>
#include <xjap/SelectionSet.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <osg/ref_ptr>

#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <set>

namespace xj3d {
class SketchEntity;
}
namespace xjdb {
class Element;
}
namespace osg {
class Group;
class Matrixd;
class MatrixTransform;
}  // namespace osg

class LineTransient;
class SelectPreview;
class SketchSnapContext;
class SketchSnapSystem;
class SnapCoordinatePoint;

// The transaction group of one transform command together with a ghost of
// the elements it changes. The ghost hangs in the scene's transient group
// from construction to destruction; it is gone before an uncommitted group
// is rolled back.
class GhostMakeElement : public GuiCmdMakeElement {
public:
    explicit GhostMakeElement(GuiCommand* command);
    ~GhostMakeElement() override;

    void setGhostMatrix(const osg::Matrixd& matrix);
    // The ghost shifted by a model-space offset.
    void setGhostOffset(const xjge::Vector3& offset);
    osg::MatrixTransform* getGhost() const { return ghost.get(); }

protected:
    osg::ref_ptr<osg::MatrixTransform> ghost;
    osg::ref_ptr<osg::Group> transientGroup;
};

// The distinct element ids of the selections, ascending; a face or an edge
// counts as its element.
std::set<xjdb::ElementId> elementIdsOf(const xjap::SelectionSet& selections);

// Shallow copies of the scene nodes of the selected elements under the
// maker's ghost: they share the nodes' geometry and are never picked. False
// with nothing selected or without an active scene.
bool buildGhostPreview(GhostMakeElement& maker, const xjap::SelectionSet& selections);

// A spline's curve rebuilt after its points were changed; other elements
// are left alone.
void updateSplineGeometry(xjdb::Element* element);

// Copies the elements through the clipboard's data functions (what the
// user's clipboard holds stays) in a leaf of the maker's group. Inside a
// sketch (environment 1) each copied entity joins the sketch and then gets
// `change`. A refused step (a non-zero status of change included) aborts the
// leaf and takes every copy out of the database again: false, nothing made.
bool makeChangedCopies(GuiCmdMakeElement& maker, const std::list<xjdb::Element*>& originals, int environment,
                       const xjdb::ElementId& sketchId, const std::function<int(xj3d::SketchEntity&)>& change);

// A pre-filter for the solid transforms: takes a top-level solid, skips
// anything else to the next hit, and stops at geometry without an element.
class MirrorGuiCmdSolidsFeaturePreFilter : public SelectPreFilterFunctor {
public:
    int operator()(xjdb::Database* database, const xjdb::ElementId& id, int pickMode) override;
};

// A model point under the cursor: a 3-D snap point as it is (snapped true),
// else the hit of the cursor ray with the plane. False without a hit.
bool pickModelPointOnPlane(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                           const xj3d::SketchPlane& plane, const std::set<xjdb::ElementId>& excludedIds,
                           xjge::Vector3& point, bool& snapped);

// The status-bar look of one step.
struct TransformStepLook {
    QString prompt;
    QString title;
    bool input = false;
    // 0 arrow, 1 pick box, 2 cross.
    int cursor = 0;
};

// The shared step machine of the copy, move, rotate and mirror commands:
// step 1 takes a selection, later steps take a working plane or points.
// Every step starts with the typed input and the snap results cleared.
//
// The class is a C++ base only: its commands are registered as interactive
// commands (GuiCommand) in the class registry.
class TransformGuiCmd : public GuiCommand {
public:
    TransformGuiCmd();
    ~TransformGuiCmd() override;

    int onEnd() override;
    int onAbort() override { return onEnd(); }
    // Enter, Space and Complete Selection confirm a non-empty selection in step 1.
    void onEnter() override;
    void onSpace() override { onEnter(); }
    bool canCompleteSelection() override { return step == 1; }
    void completeSelection() override { onEnter(); }
    bool canClearSelection() override { return step == 1; }
    void clearSelection() override;

    // Enters step n with its look; confirmStep completes it and moves on.
    virtual void setStep(int n) = 0;
    virtual bool confirmStep(int n) = 0;

    int step = 0;
    xjap::SelectionSet selected;
    std::shared_ptr<SketchSnapContext> pointContext;
    std::shared_ptr<LineTransient> line;

    // The plane of work outside a sketch, picked among the datum planes.
    xj3d::SketchPlane workingPlane;
    PickSettings planePickSettings;
    std::shared_ptr<SelectPreview> hoveredPlane;
    std::shared_ptr<SnapCoordinatePoint> snapPoint;
    std::shared_ptr<SketchSnapSystem> workingPlaneSnapSystem;

protected:
    // Takes the selection manager's selection into `selected`; false when
    // it is empty.
    bool takeCurrentSelection();
    // Makes the hidden rubber band; true when elements are selected at start.
    bool startWithLine();
    // A point step's snap context: a free point, or a line's end from `from`.
    void newPointContext(bool freePoint, const xjge::Vector2& from);
    // Step 2 of the solid transforms: the datum plane under the cursor is
    // highlighted and a click on it confirms the step.
    void workingPlaneEvent(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, bool click);
    // The hovered plane becomes the working plane and step `next` follows;
    // a hovered element without a plane ends the command.
    bool confirmWorkingPlane(int next);
    // The edited sketch's point under the cursor, snapped for the step.
    bool pickSketchStepPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                             xjge::Vector2& point);
    // Typed coordinates: two numbers inside a sketch (z 0), three outside.
    bool parseTypedCoordinates(xjge::Vector3& point) const;
    // Stores the step and shows its look with the selection settings.
    void enterStep(int n, const TransformStepLook& look, const SelectSettings& settings);
    // Step 1's settings: click, box and hover selection adding to the
    // selection, of sketch entities inside a sketch and of solids outside.
    SelectSettings selectionStepSettings(std::shared_ptr<SelectPreFilterFunctor> solidsPreFilter) const;
    // The 3-D snap result and those of both sketch snap systems.
    void clearSnapResults();
    // The selection replaced by its top-level solids outside a sketch.
    void keepTopLevelSolidsSelected() const;
    void setLineVisible(bool visible);

    // The datum plane under the cursor, pre-highlighted.
    void hoverPlane(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter);
    // The plane of the hovered element; false when there is none.
    bool planeOfHovered(xj3d::SketchPlane& plane) const;
    // The hovered plane becomes the working plane: its origin a 3-D snap
    // point, its axes shown and a snap system on it. False when the hovered
    // element gives no plane.
    bool takeHoveredPlane();
    // Hides the working plane's axes and takes its snap point away.
    void dropWorkingPlane();
    // The point snapped by the working plane's own snap system.
    xjge::Vector3 snapOnWorkingPlane(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                     const xjge::Vector3& point);
    // A model point under the cursor outside a sketch: a 3-D snap point as
    // it is, else the working plane's snapped hit.
    bool pickModelPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                        xjge::Vector3& point);
};
