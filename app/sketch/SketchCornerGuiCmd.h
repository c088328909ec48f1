#pragma once

#include "commands/previews/SketchCurveTransient.h"
#include "scene/Picking.h"
#include "sketch/SketchFilletGeometry.h"
#include "sketch/SketchGuiCmdBase.h"

#include <xj/ErrorStatus.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <QString>

#include <functional>
#include <memory>

namespace xjdb {
class Database;
class Element;
}  // namespace xjdb
namespace xj3d {
class Sketch;
class SketchEntity;
}  // namespace xj3d

// The highlight of a curve over the parameters [a, b] (beyond its ends where
// a < 0 or b > 1).
std::shared_ptr<SketchCurveTransient> makeCurvePartTransient(const xjdb::ElementId& id, double a, double b);

// What the sketch fillet and chamfer share: pick a first curve, hover a
// second one while the corner is previewed, click to apply it in one
// transaction group (both curves cut to their kept ranges, then the joining
// curve), and start over.
//
// The class is a C++ base only: the commands stay registered as sketch
// commands (SketchGuiCmdBase) in the class registry.
class SketchCornerGuiCmd : public SketchGuiCmdBase {
public:
    SketchCornerGuiCmd();
    ~SketchCornerGuiCmd() override;

    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int n);
    // The previews for the element under the cursor at the 3-D pick position.
    void updatePreview(const xjdb::ElementId& id, const xjge::Vector3& position);
    // Cuts a curve to the range [a, b] of its normalised parameter in a leaf;
    // false, with the leaf aborted, for a kind the command cannot cut.
    bool trimCurveToRange(xjdb::Database* database, const xjdb::ElementId& id, double a, double b);

    int step = 1;
    PickSettings pickSettings;
    xjge::Vector2 firstPick;
    xjge::Vector2 secondPick;
    std::shared_ptr<SketchCurveTransient> firstPreview;
    std::shared_ptr<SketchCurveTransient> secondPreview;
    // The fillet arc or the chamfer line.
    std::shared_ptr<SketchCurveTransient> joinPreview;

protected:
    // The start: a database, the sketch being edited and the dialog's values
    // (`askValues`, false when cancelled); -1 or -2 as the command's result.
    xjap::CmdStartResult startCorner(const std::function<bool()>& askValues);
    // Applies the group: both curves cut to their ranges, then the joining
    // entity made by `create` added to the sketch. Any failure aborts every
    // open transaction and discards the new entity.
    bool applyCorner(const xjdb::ElementId& id1, double a1, double b1, const xjdb::ElementId& id2, double a2,
                     double b2, const std::function<xj::ErrorStatus(xjdb::Database*, xj3d::SketchEntity*&)>& create);

    // A curve the command can work on.
    virtual bool isUsable(const xjdb::Element* element) const = 0;
    // Computes the corner with the second curve and shows it (true), or
    // drops the corner and its previews (false).
    virtual bool previewCorner(const xjdb::ElementId& secondId) = 0;
    virtual bool hasCorner() const = 0;
    virtual void dropCorner() = 0;
    virtual bool applyCurrentCorner() = 0;
    // Prompt, title and shown values of step n.
    virtual void showStepTexts(int n) = 0;
    // Splines can be cut (the fillet) or not (the chamfer).
    virtual bool cutsSplines() const = 0;

private:
    void dropPreviews();
};
