#pragma once

#include "commands/GuiCmdMakeElement.h"
#include "sketch/SketchGuiCmdBase.h"

#include <xj3d/SketchPlane.h>
#include <xj3d/SketchText.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <osg/ref_ptr>

#include <QFont>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace osg {
class PositionAttitudeTransform;
}

class SketchSnapContext;

// The values of the last text made, offered by the next run of the command
// while the program runs.
struct SketchTextHistory {
    std::wstring text;
    std::string fontFile;
    uint32_t faceIndex = 0;
    double height = 10.0;
    double spacing = 1.0;
    QFont font;
};

// The one history of the process; empty until a text was made.
std::shared_ptr<SketchTextHistory>& sketchTextHistory();

// The maker of one text: its curves made in one leaf of its group, hidden
// while an unpickable copy of them follows the cursor, then moved into
// place in a second leaf.
class MakeText : public GuiCmdMakeElement {
public:
    explicit MakeText(GuiCommand* command);
    ~MakeText() override;

    void collectElementIds(std::set<xjdb::ElementId>& ids) override;

    // The curves of the text in the sketch, laid out from its origin; false
    // (nothing left) when the font or the kernel refuses it.
    bool perform(const xjdb::ElementId& sketchId, const xj3d::MakeSketchText::Data& data);
    // The copy of the curves that follows the cursor; the curves hide.
    void buildPreview();

    xj3d::SketchPlane plane;
    std::set<xjdb::ElementId> createdCurveIds;
    osg::ref_ptr<osg::PositionAttitudeTransform> preview;
};

// "SketchText": text, font, height and spacing asked in a dialog, the
// outlines made at once and placed by a click or typed x,y. One text per run.
class SketchTextCommand : public SketchGuiCmdBase {
public:
    SketchTextCommand();
    ~SketchTextCommand() override;
    XJRX_DECLARE_CLASS(SketchTextCommand);

    xjap::CmdStartResult onStart() override;
    // The text being placed goes with the command, whichever way it ends.
    void cleanup() override;
    void onCancel() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    // Step 1 runs the dialog and makes the text; step 2 places it.
    void setStep(int step);
    // Moves the text to `position` and commits it; the command ends.
    bool acceptPoint();

    int step = 0;
    xj3d::MakeSketchText::Data textData;
    xjge::Vector2 position;
    std::shared_ptr<SketchSnapContext> snapContext;
    std::shared_ptr<MakeText> maker;
    // Escape while placing: the dialog offers the text again.
    bool keepText = false;

private:
    bool pick(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector2& point);
};
