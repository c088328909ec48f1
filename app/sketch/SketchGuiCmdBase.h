#pragma once

#include "commands/GuiCommand.h"

// The base of every sketch drawing and editing command.
class SketchGuiCmdBase : public GuiCommand {
public:
    ~SketchGuiCmdBase() override;
    XJRX_DECLARE_CLASS(SketchGuiCmdBase);
};
