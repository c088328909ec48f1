/*
 * Builds the program's table of commands and registers it with the command stack. A row joins the
 * address of a name constant, a set of flags and the address of a desc function. The rows listed
 * here come first, followed by those of the sketch and modeling tables. The joined table is made
 * on the first call of commandTable and shared from then on, while the desc functions are called
 * during registration. The application must already have its command stack when registerCommands
 * runs.
 */
#include "commands/CommandTable.h"

#include "commands/CopyClipCommand.h"
#include "commands/HideCommand.h"
#include "commands/ExchangeCommands.h"
#include "commands/DocumentCommands.h"
#include "commands/OneShotCommand.h"
#include "commands/PasteClipCommand.h"
#include "commands/ShowCommand.h"
#include "commands/SelectGuiCmd.h"
#include "commands/UndoRedoCommands.h"
#include "commands/ViewCommands.h"
#include "commands/CopyGuiCmd.h"
#include "commands/MeasureDistanceGuiCmd.h"
#include "commands/MirrorGuiCmd.h"
#include "commands/MoveGuiCmd.h"
#include "commands/RotateGuiCmd.h"
#include "commands/SketchMirrorGuiCmd.h"
#include "commands/SketchScaleGuiCmd.h"
#include "modeling/ModelingCommandTable.h"
#include "shell/Application.h"
#include "sketch/SketchCommandTable.h"

#include <xjap/CmdStack.h>

namespace cmdnames {
// The table keeps the addresses of these strings and not copies, so they have to be objects that
// live as long as the program. Their text is what a command is registered under, so a change also
// affects whatever spells the name out. While static objects of other sources are being
// constructed, the text is not guaranteed to be set yet.
const std::string kSelect = "Select";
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
// The registered text has DXF in capitals, unlike the constant's own name.
const std::string kImportDxf = "ImportDXF";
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
const std::string kAbout = "About";
const std::string kHelpDocumentation = "HelpDocumentation";
const std::string kCopy = "Copy";
const std::string kMove = "Move";
const std::string kRotate = "Rotate";
const std::string kMirror = "Mirror";
const std::string kSketchMirror = "SketchMirror";
const std::string kSketchScale = "SketchScale";
const std::string kMeasureDistance = "MeasureDistance";
// ownRows has no row for the names from here on. These first two begin with a small letter, which
// matters wherever names are compared exactly.
const std::string kSketching = "sketching";
const std::string kModeling = "modeling";
const std::string kDatumPlaneSeries = "DatumPlaneSeries";
const std::string kLineSeries = "LineSeries";
const std::string kSplineSeries = "SplineSeries";
}  // namespace cmdnames

namespace {

// Flags are joined with |, and 0 sets none. ViewNormalTo is the one row here that joins
// kTransparent with kKeepSelection, and MeasureDistance the one repeatable row that does not keep
// the selection. A new command needs its constant, its header and a row; the desc function is only
// pointed to, not called.
std::vector<CommandTableRow> ownRows()
{
    return {
        {&cmdnames::kSelect, 0, &SelectGuiCmd::desc},
        {&cmdnames::kCopyClip, kKeepSelection, &CopyClipCommand::desc},
        {&cmdnames::kPasteClip, kKeepSelection, &PasteClipCommand::desc},
        {&cmdnames::kShow, kKeepSelection, &ShowCommand::desc},
        {&cmdnames::kHide, kKeepSelection, &HideCommand::desc},
        {&cmdnames::kOrthoCamera, kTransparent, &OrthoCameraCommand::desc},
        {&cmdnames::kPerspectiveCamera, kTransparent, &PerspectiveCameraCommand::desc},
        // Exchange of solids and sketches with other programs.
        {&cmdnames::kExportFile, 0, &ExportFileCommand::desc},
        {&cmdnames::kExportSketch, kKeepSelection, &ExportSketchCommand::desc},
        {&cmdnames::kExportSolid, kKeepSelection, &ExportSolidCommand::desc},
        {&cmdnames::kImportFile, 0, &ImportFileCommand::desc},
        {&cmdnames::kImportDxf, kKeepSelection, &ImportDxfCommand::desc},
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
        {&cmdnames::kAbout, kTransparent, &AboutCommand::desc},
        {&cmdnames::kHelpDocumentation, kTransparent, &HelpDocumentationCommand::desc},
        // Editing tools.
        {&cmdnames::kMove, kKeepSelection | kRepeatable, &MoveGuiCmd::desc},
        {&cmdnames::kCopy, kKeepSelection | kRepeatable, &CopyGuiCmd::desc},
        {&cmdnames::kRotate, kKeepSelection | kRepeatable, &RotateGuiCmd::desc},
        {&cmdnames::kMirror, kKeepSelection | kRepeatable, &MirrorGuiCmd::desc},
        {&cmdnames::kSketchMirror, kKeepSelection | kRepeatable, &SketchMirrorGuiCmd::desc},
        {&cmdnames::kSketchScale, kKeepSelection | kRepeatable, &SketchScaleGuiCmd::desc},
        {&cmdnames::kMeasureDistance, kRepeatable, &MeasureDistanceGuiCmd::desc},
    };
}

}  // namespace

const std::vector<CommandTableRow>& commandTable()
{
    // The lambda runs on the first call only, and the language makes that initialisation
    // thread-safe. Later calls return the same vector, so references to its rows stay valid until
    // the program shuts down.
    static const std::vector<CommandTableRow> rows = [] {
        std::vector<CommandTableRow> all = ownRows();
        // The braced list holds both vectors for the length of the loop. Their order here is the
        // order of registration, and a further group of commands would join this list.
        for (const std::vector<CommandTableRow>& part : {sketchCommandRows(), modelingCommandRows()})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }();
    return rows;
}

void registerCommands()
{
    // Without a stack the function returns quietly and no command is registered.
    xjap::CmdStack* stack = Application::instance()->getCmdStack();
    if (!stack)
        return;
    // Rows are passed on in table order. Equal names are not looked for here, so two rows with one
    // name would both reach addCommand.
    for (const CommandTableRow& row : commandTable())
        stack->addCommand(*row.name, row.flags, row.desc());
}
