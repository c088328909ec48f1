#pragma once

#include "commands/GuiCmdMakeElement.h"
#include "commands/previews/LineTransient.h"
#include "sketch/SketchGuiCmdBase.h"

#include <xj/ErrorStatus.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <osg/Vec3d>
#include <osg/ref_ptr>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class SketchSnapContext;

namespace osg {
class Node;
class Transform;
}  // namespace osg
namespace xj3d {
class SketchEntityImpl;
}

// The copies of a sketch array inside the maker's group: previews of the
// copies in the scene's transient group while they are placed, then the
// copies themselves, pasted from one clip of the selected entities.
class SketchArrayElements : public GuiCmdMakeElement {
public:
    SketchArrayElements(GuiCommand* command, const xjdb::ElementId& sketchId);
    // Takes the previews out of the scene; the base then rolls back an
    // uncommitted group.
    ~SketchArrayElements() override;

    // One shallow copy of the elements' scene nodes per placement, under a
    // transform made by `make`; false without an active scene.
    bool addPreviews(const std::set<xjdb::ElementId>& elements, int copies,
                     const std::function<osg::ref_ptr<osg::Transform>(int copy)>& make);
    // Pastes the elements `copies` times and, in one leaf, adds every copy
    // to the sketch and moves it by `place` (copy index from 1). Any failure
    // leaves nothing: the leaf is aborted and the pasted copies discarded.
    bool applyCopies(const std::set<xjdb::ElementId>& elements, int copies,
                     const std::function<xj::ErrorStatus(int copy, xj3d::SketchEntityImpl& impl)>& place);

    std::vector<osg::ref_ptr<osg::Node>> previewNodes;

protected:
    xjdb::ElementId sketchId;
};

// What the polar and rectangular arrays share: step 1 collects sketch
// entities (or takes the selection), Enter, Space or "Complete Selection"
// takes them; the maker is dropped at the end.
//
// The class is a C++ base only: the commands stay registered as sketch
// commands (SketchGuiCmdBase) in the class registry.
class SketchArrayGuiCmd : public SketchGuiCmdBase {
public:
    SketchArrayGuiCmd();
    ~SketchArrayGuiCmd() override;

    int onEnd() override;
    void onEnter() override;
    void onSpace() override { onEnter(); }
    bool canCompleteSelection() override { return step == 1; }
    void completeSelection() override { onEnter(); }
    bool canClearSelection() override { return step == 1; }
    void clearSelection() override;

    virtual bool advance(int n) = 0;

    int step = 0;
    std::set<xjdb::ElementId> elements;
    std::shared_ptr<SketchSnapContext> snapContext;

protected:
    // GuiCommand's start inside a sketch, then step 1 or, with a selection,
    // its acceptance; -1 outside a sketch.
    xjap::CmdStartResult startArray();
    // The selection into `elements`; false when it holds none.
    bool takeSelection();
    // Step 1's pick settings and prompt, or the settings of the later steps.
    void selectEntities(const QString& promptText);
    void pickNothing();
    // The cursor's plane point with the step's snapping.
    bool pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector2& point);
    void clearSnapResults();
    virtual void dropMaker() = 0;
};

class SketchPolarArrayElements : public SketchArrayElements {
public:
    using SketchArrayElements::SketchArrayElements;
    ~SketchPolarArrayElements() override;

    bool preview(const std::set<xjdb::ElementId>& elements, const xjge::Vector2& center, double totalAngle,
                 unsigned count, bool counterClockwise);
    bool apply(const std::set<xjdb::ElementId>& elements, const xjge::Vector2& center, double totalAngle,
               unsigned count, bool counterClockwise);
};

// Whether the array's items stand far enough apart (and the count and total
// angle are usable).
bool checkPolarArray(double totalAngle, unsigned count);

// "SketchPolarArray": copies of the selected entities turned about a centre.
class SketchPolarArrayGuiCmd : public SketchArrayGuiCmd {
public:
    ~SketchPolarArrayGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchPolarArrayGuiCmd);

    xjap::CmdStartResult onStart() override;
    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int n);
    bool advance(int n) override;

    xjge::Vector2 center;
    double totalAngle = 2.0 * M_PI;
    unsigned count = 6;
    bool counterClockwise = true;
    std::shared_ptr<SketchPolarArrayElements> maker;

protected:
    void dropMaker() override { maker.reset(); }
};

class SketchRectArrayElements : public SketchArrayElements {
public:
    using SketchArrayElements::SketchArrayElements;
    ~SketchRectArrayElements() override;

    bool preview(const std::set<xjdb::ElementId>& elements, unsigned columns, unsigned rows, double columnSpacing,
                 double rowSpacing);
    void updatePreview(double columnSpacing, double rowSpacing);
    bool apply(const std::set<xjdb::ElementId>& elements, unsigned columns, unsigned rows, double columnSpacing,
               double rowSpacing);

    unsigned columns = 0;
    unsigned rows = 0;

private:
    osg::Vec3d offsetOf(int item, double columnSpacing, double rowSpacing) const;
};

// Column and row spacings that set the copies half a selection box apart.
std::pair<double, double> defaultArraySpacing(const std::set<xjdb::ElementId>& elements);

// "SketchRectArray": copies of the selected entities in columns along u and
// rows along v.
class SketchRectArrayGuiCmd : public SketchArrayGuiCmd {
public:
    ~SketchRectArrayGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchRectArrayGuiCmd);

    xjap::CmdStartResult onStart() override;
    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int n);
    bool advance(int n) override;

    unsigned columns = 4;
    unsigned rows = 3;
    xjge::Vector2 columnStart;
    double columnSpacing = 100.0;
    xjge::Vector2 rowStart;
    double rowSpacing = 100.0;
    std::shared_ptr<SketchRectArrayElements> maker;
    std::shared_ptr<LineTransient> line;

protected:
    void dropMaker() override { maker.reset(); }

private:
    bool finish(unsigned rowCount);
    // A spacing must part the copies wherever it repeats them.
    bool spacingUsable(double spacing, unsigned repeats) const;
};
