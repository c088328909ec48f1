/*
 * Registers the sketch commands' common base under GuiCommand in the class registry.
 */
#include "sketch/SketchGuiCmdBase.h"

XJRX_DEFINE_CLASS(SketchGuiCmdBase, GuiCommand, "SketchGuiCmdBase")

SketchGuiCmdBase::~SketchGuiCmdBase() = default;
