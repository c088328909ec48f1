#pragma once

#include <string>
#include <vector>

namespace xjrx {
class ClassInfo;
}

// Bits stored with each command by the command stack.
enum CommandFlags : int {
    kTransparent = 1,
    kKeepSelection = 2,
    kRepeatable = 16,
};

// The names of the commands of this folder; sketch/SketchCommandTable.h and
// modeling/ModelingCommandTable.h name theirs.
namespace cmdnames {
extern const std::string kSelect;
extern const std::string kOrthoCamera;
extern const std::string kPerspectiveCamera;
extern const std::string kCopyClip;
extern const std::string kPasteClip;
extern const std::string kShow;
extern const std::string kHide;
extern const std::string kExportFile;
extern const std::string kExportSketch;
extern const std::string kExportSolid;
extern const std::string kImportFile;
extern const std::string kImportDxf;
extern const std::string kUndo;
extern const std::string kRedo;
extern const std::string kNewFile;
extern const std::string kOpenFile;
extern const std::string kSaveFile;
extern const std::string kSaveAsFile;
extern const std::string kFitView;
extern const std::string kIsometricView;
extern const std::string kFrontView;
extern const std::string kBackView;
extern const std::string kLeftView;
extern const std::string kRightView;
extern const std::string kTopView;
extern const std::string kBottomView;
extern const std::string kOrientToSketch;
extern const std::string kViewNormalTo;
extern const std::string kAbout;
extern const std::string kHelpDocumentation;
// Editing tools: transforms of sketch entities and solids, measuring.
extern const std::string kCopy;
extern const std::string kMove;
extern const std::string kRotate;
extern const std::string kMirror;
extern const std::string kSketchMirror;
extern const std::string kSketchScale;
extern const std::string kMeasureDistance;
// Names that are not commands.
extern const std::string kSketching;
extern const std::string kModeling;
extern const std::string kDatumPlaneSeries;
extern const std::string kLineSeries;
extern const std::string kSplineSeries;
}  // namespace cmdnames

struct CommandTableRow {
    const std::string* name;
    int flags;
    const xjrx::ClassInfo& (*desc)();
};

// Every row: this folder's, then the sketch and modelling rows.
const std::vector<CommandTableRow>& commandTable();
// Adds every row to the application's command stack.
void registerCommands();
