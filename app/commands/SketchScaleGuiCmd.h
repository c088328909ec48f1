#pragma once

#include "commands/TransformGuiCmd.h"

// The scaling of one run, inside the maker's group; its ghost shows pink
// copies of the selection.
class ScaleElements : public GhostMakeElement {
public:
    using GhostMakeElement::GhostMakeElement;

    // Recoloured deep copies of the selected elements' nodes; false with
    // nothing selected or without an active scene.
    bool buildGhost(const xjap::SelectionSet& selections);
    // The ghost scaled by the ratio about the model point.
    void scaleGhost(const xjge::Vector3& base, double ratio);
    // Scales every selected entity about the base point; a refused entity
    // leaves the whole sketch as it was: false.
    bool scale(const xjap::SelectionSet& selections, const xjdb::ElementId& sketchId, const xjge::Vector2& base,
               double ratio);
};

// "SketchScale": scales selected entities of the edited sketch about a base
// point by a typed ratio or one taken from the cursor.
class SketchScaleGuiCmd : public TransformGuiCmd {
public:
    SketchScaleGuiCmd();
    ~SketchScaleGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchScaleGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int n) override;
    bool confirmStep(int n) override;
    // Half the larger side of the selected entities' bounding box; 1 when
    // there is none.
    static double referenceSize(const xjap::SelectionSet& selections);
    // The ratio of a cursor point: its distance from the base point in
    // reference sizes, held to [0.001, 1000].
    double pickedRatio(const xjge::Vector2& point) const;

    double referenceLength = 10.0;
    xjge::Vector2 basePoint;
    double ratio = 1.0;
    std::shared_ptr<ScaleElements> maker;

private:
    bool pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector2& point);
};
