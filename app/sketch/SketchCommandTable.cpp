#include "sketch/SketchCommandTable.h"

#include "sketch/NewSketchGuiCmd.h"
#include "sketch/SketchDrawCenterLineGuiCmd.h"
#include "sketch/SketchDrawLineGuiCmd.h"
#include "sketch/SketchDrawRectangleGuiCmd.h"
#include "sketch/SketchExtendGuiCmd.h"
#include "sketch/SketchModeCommands.h"
#include "sketch/SketchTrimGuiCmd.h"

namespace cmdnames {
const std::string kNewSketch = "NewSketch";
const std::string kEditSketch = "EditSketch";
const std::string kEndSketch = "EndSketch";
const std::string kCancelSketch = "CancelSketch";
const std::string kLine = "Line";
const std::string kRectangle = "Rectangle";
const std::string kCenterRectangle = "CenterRectangle";
const std::string kCenterLine = "CenterLine";
const std::string kExtend = "Extend";
const std::string kTrim = "Trim";
}  // namespace cmdnames

std::vector<CommandTableRow> sketchCommandRows()
{
    return {
        {&cmdnames::kNewSketch, kKeepSelection | kRepeatable, &NewSketchGuiCmd::desc},
        {&cmdnames::kEditSketch, kKeepSelection, &EditSketchCommand::desc},
        {&cmdnames::kEndSketch, 0, &EndSketchCommand::desc},
        {&cmdnames::kCancelSketch, 0, &CancelSketchCommand::desc},
        {&cmdnames::kLine, kRepeatable, &SketchDrawLineGuiCmd::desc},
        {&cmdnames::kRectangle, kRepeatable, &SketchDrawRectangleGuiCmd::desc},
        {&cmdnames::kCenterRectangle, kRepeatable, &SketchDrawCenterRectangleGuiCmd::desc},
        {&cmdnames::kCenterLine, kRepeatable, &SketchDrawCenterLineGuiCmd::desc},
        {&cmdnames::kExtend, kRepeatable, &SketchExtendGuiCmd::desc},
        {&cmdnames::kTrim, kRepeatable, &SketchTrimGuiCmd::desc},
    };
}
