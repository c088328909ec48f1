#include "commands/CommandTable.h"

#include "commands/DocumentCommands.h"
#include "commands/OneShotCommand.h"
#include "commands/SelectGuiCmd.h"
#include "commands/UndoRedoCommands.h"
#include "commands/ViewCommands.h"
#include "shell/Application.h"

#include <xjap/CmdStack.h>

namespace cmdnames {
const std::string kSelect = "Select";
const std::string kUndo = "Undo";
const std::string kRedo = "Redo";
const std::string kNewFile = "NewFile";
const std::string kOpenFile = "OpenFile";
const std::string kSaveFile = "SaveFile";
const std::string kSaveAsFile = "SaveAsFile";
const std::string kFitView = "FitView";
const std::string kIsometricView = "IsometricView";
const std::string kFrontView = "FrontView";
const std::string kBackView = "BackView";
const std::string kLeftView = "LeftView";
const std::string kRightView = "RightView";
const std::string kTopView = "TopView";
const std::string kBottomView = "BottomView";
const std::string kOrientToSketch = "OrientToSketch";
const std::string kViewNormalTo = "ViewNormalTo";
const std::string kOrthoCamera = "OrthoCamera";
const std::string kPerspectiveCamera = "PerspectiveCamera";
const std::string kAbout = "About";
const std::string kHelpDocumentation = "HelpDocumentation";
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
        {&cmdnames::kUndo, kTransparent, &UndoCommand::desc},
        {&cmdnames::kRedo, kTransparent, &RedoCommand::desc},
        {&cmdnames::kNewFile, 0, &NewFileCommand::desc},
        {&cmdnames::kOpenFile, 0, &OpenFileCommand::desc},
        {&cmdnames::kSaveFile, 0, &SaveFileCommand::desc},
        {&cmdnames::kSaveAsFile, 0, &SaveAsFileCommand::desc},
        {&cmdnames::kFitView, kTransparent, &FitViewCommand::desc},
        {&cmdnames::kIsometricView, kTransparent, &IsometricViewCommand::desc},
        {&cmdnames::kFrontView, kTransparent, &FrontViewCommand::desc},
        {&cmdnames::kBackView, kTransparent, &BackViewCommand::desc},
        {&cmdnames::kLeftView, kTransparent, &LeftViewCommand::desc},
        {&cmdnames::kRightView, kTransparent, &RightViewCommand::desc},
        {&cmdnames::kTopView, kTransparent, &TopViewCommand::desc},
        {&cmdnames::kBottomView, kTransparent, &BottomViewCommand::desc},
        {&cmdnames::kOrientToSketch, kTransparent, &OrientToSketchCommand::desc},
        {&cmdnames::kViewNormalTo, kTransparent | kKeepSelection, &ViewNormalToCommand::desc},
        {&cmdnames::kOrthoCamera, kTransparent, &OrthoCameraCommand::desc},
        {&cmdnames::kPerspectiveCamera, kTransparent, &PerspectiveCameraCommand::desc},
        {&cmdnames::kAbout, kTransparent, &AboutCommand::desc},
        {&cmdnames::kHelpDocumentation, kTransparent, &HelpDocumentationCommand::desc},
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
