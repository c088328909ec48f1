#pragma once

#include "commands/GuiCommand.h"

#include <xjap/SelManagerReactor.h>
#include <xjge/Vector3.h>

#include <memory>

class PasteElements;
class SketchSnapContext;

// The idle command: click and box selection, Ctrl+A, Ctrl+C, Ctrl+V (a paste
// at an insertion point), Delete, Space, Esc. While it runs it follows the
// selection and shows the gizmos of what is selected.
class SelectGuiCmd : public GuiCommand, public xjap::SelManagerReactor {
public:
    // A paste in progress: its maker and the ids the insertion-point snapping
    // ignores (the edited sketch and the pasted elements).
    struct PasteOp {
        std::shared_ptr<PasteElements> maker;
        std::set<xjdb::ElementId> excluded;
        // The insertion point's sketch snap context.
        std::shared_ptr<SketchSnapContext> context;
    };

    SelectGuiCmd();
    ~SelectGuiCmd() override;
    XJRX_DECLARE_CLASS(SelectGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override;
    void restart() override;
    void onCancel() override;
    void onSpace() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onKeyDown(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    // The gizmos follow the selection.
    void onSelectionChanged(const xjap::SelectionSet& added, const xjap::SelectionSet& removed,
                            const xjap::SelectionSet& current) override;

    // Registers the gizmos of the selection: outside a sketch those of one
    // selected solid (and only when no transaction is open), inside every
    // selected sketch entity's grips. False, and the registered gizmos left
    // as they are, without a database or a gizmo factory, and outside a
    // sketch for any other selection.
    bool updateGizmos(const xjap::SelectionSet& selection);
    void applyIdleSelectSettings();
    void showIdlePrompt();
    void selectAll();
    void deleteSelected();
    // Ctrl+V: false when nothing could be pasted.
    bool beginPaste(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter);
    // Places a paste in progress at the point and returns to idle.
    void finishPaste(const xjge::Vector3& point);
    bool isPasting() const { return paste != nullptr; }
    const PasteOp* getPaste() const { return paste.get(); }

    // How many times Select has started in this process.
    static int startCount();

private:
    // The insertion point under the cursor: (u, v, 0) inside a sketch.
    bool pickInsertionPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                            xjge::Vector3& point);

    // Ends the paste in progress and the snap feedback it showed.
    void dropPaste();

    std::shared_ptr<PasteOp> paste;
};
