#pragma once

#include "commands/GuiCommand.h"

// The idle command: click and box selection, Ctrl+A, Delete, Space, Esc.
class SelectGuiCmd : public GuiCommand {
public:
    SelectGuiCmd();
    XJRX_DECLARE_CLASS(SelectGuiCmd);

    xjap::CmdStartResult onStart() override;
    void onCancel() override;
    void onSpace() override;
    bool onKeyDown(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void applyIdleSelectSettings();
    void selectAll();
    void deleteSelected();

    // How many times Select has started in this process.
    static int startCount();
};
