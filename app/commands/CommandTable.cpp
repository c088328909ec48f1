#include "commands/CommandTable.h"

#include "commands/OneShotCommand.h"
#include "commands/SelectGuiCmd.h"
#include "shell/Application.h"
#include "sketch/NewSketchGuiCmd.h"
#include "sketch/SketchDrawCenterLineGuiCmd.h"
#include "sketch/SketchDrawLineGuiCmd.h"
#include "sketch/SketchDrawRectangleGuiCmd.h"
#include "sketch/SketchModeCommands.h"

#include <xjap/CmdStack.h>

namespace cmdnames {
const std::string kSelect = "Select";
const std::string kNewSketch = "NewSketch";
const std::string kEditSketch = "EditSketch";
const std::string kEndSketch = "EndSketch";
const std::string kCancelSketch = "CancelSketch";
const std::string kLine = "Line";
const std::string kRectangle = "Rectangle";
const std::string kCenterRectangle = "CenterRectangle";
const std::string kCenterLine = "CenterLine";
const std::string kOrthoCamera = "OrthoCamera";
const std::string kPerspectiveCamera = "PerspectiveCamera";
const std::string kSketching = "sketching";
const std::string kModeling = "modeling";
const std::string kDatumPlaneSeries = "DatumPlaneSeries";
const std::string kLineSeries = "LineSeries";
const std::string kSplineSeries = "SplineSeries";
}  // namespace cmdnames

const std::vector<CommandTableRow>& commandTable()
{
    static const std::vector<CommandTableRow> rows = {
        {&cmdnames::kSelect, 0, &SelectGuiCmd::desc},
        {&cmdnames::kNewSketch, kKeepSelection | kRepeatable, &NewSketchGuiCmd::desc},
        {&cmdnames::kEditSketch, kKeepSelection, &EditSketchCommand::desc},
        {&cmdnames::kEndSketch, 0, &EndSketchCommand::desc},
        {&cmdnames::kCancelSketch, 0, &CancelSketchCommand::desc},
        {&cmdnames::kLine, kRepeatable, &SketchDrawLineGuiCmd::desc},
        {&cmdnames::kRectangle, kRepeatable, &SketchDrawRectangleGuiCmd::desc},
        {&cmdnames::kCenterRectangle, kRepeatable, &SketchDrawCenterRectangleGuiCmd::desc},
        {&cmdnames::kCenterLine, kRepeatable, &SketchDrawCenterLineGuiCmd::desc},
        {&cmdnames::kOrthoCamera, kTransparent, &OrthoCameraCommand::desc},
        {&cmdnames::kPerspectiveCamera, kTransparent, &PerspectiveCameraCommand::desc},
    };
    return rows;
}

void registerCommands()
{
    xjap::CmdStack* stack = Application::instance()->getCmdStack();
    if (!stack)
        return;
    for (const CommandTableRow& row : commandTable())
        stack->addCommand(*row.name, row.flags, row.desc());
}
