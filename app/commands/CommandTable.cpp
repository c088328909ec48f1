#include "commands/CommandTable.h"

#include "commands/CopyClipCommand.h"
#include "commands/HideCommand.h"
#include "commands/ExchangeCommands.h"
#include "commands/OneShotCommand.h"
#include "commands/PasteClipCommand.h"
#include "commands/ShowCommand.h"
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
const std::string kCopyClip = "CopyClip";
const std::string kPasteClip = "PasteClip";
const std::string kShow = "Show";
const std::string kHide = "Hide";
const std::string kExportFile = "ExportFile";
const std::string kExportSketch = "ExportSketch";
const std::string kExportSolid = "ExportSolid";
const std::string kImportFile = "ImportFile";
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
        {&cmdnames::kCopyClip, kKeepSelection, &CopyClipCommand::desc},
        {&cmdnames::kPasteClip, kKeepSelection, &PasteClipCommand::desc},
        {&cmdnames::kShow, kKeepSelection, &ShowCommand::desc},
        {&cmdnames::kHide, kKeepSelection, &HideCommand::desc},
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
        // Exchange of solids and sketches with other programs.
        {&cmdnames::kExportFile, 0, &ExportFileCommand::desc},
        {&cmdnames::kExportSketch, kKeepSelection, &ExportSketchCommand::desc},
        {&cmdnames::kExportSolid, kKeepSelection, &ExportSolidCommand::desc},
        {&cmdnames::kImportFile, 0, &ImportFileCommand::desc},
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
