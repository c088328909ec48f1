#include "modeling/ModelingCommandTable.h"

#include "modeling/ExtrudeGuiCmd.h"

#include "modeling/ChamferGuiCmd.h"
#include "modeling/CircularPatternGuiCmd.h"
#include "modeling/DraftGuiCmd.h"
#include "modeling/FilletGuiCmd.h"
#include "modeling/LinearPatternGuiCmd.h"
#include "modeling/MakeBoxGuiCmd.h"
#include "modeling/MakeRoundPrimitiveGuiCmd.h"
#include "modeling/MakeSphereGuiCmd.h"
#include "modeling/MakeTorusGuiCmd.h"
#include "modeling/MakeTubeGuiCmd.h"
#include "modeling/ShellGuiCmd.h"

namespace cmdnames {
const std::string kExtrude = "Extrude";
const std::string kExtrudeCut = "ExtrudeCut";

const std::string kChamfer = "Chamfer";
const std::string kFillet = "Fillet";
const std::string kShell = "Shell";
const std::string kDraft = "Draft";
const std::string kMakeBox = "MakeBox";
const std::string kMakeCylinder = "MakeCylinder";
const std::string kMakeSphere = "MakeSphere";
const std::string kMakeCone = "MakeCone";
const std::string kMakeTorus = "MakeTorus";
const std::string kMakeTube = "MakeTube";
const std::string kCircularPattern = "CircularPattern";
const std::string kLinearPattern = "LinearPattern";
}  // namespace cmdnames

std::vector<CommandTableRow> modelingCommandRows()
{
    return {
        {&cmdnames::kExtrude, kKeepSelection | kRepeatable, &ExtrudeGuiCmd::desc},
        {&cmdnames::kExtrudeCut, kKeepSelection | kRepeatable, &ExtrudeCutGuiCmd::desc},

        {&cmdnames::kChamfer, kRepeatable, &ChamferGuiCmd::desc},
        {&cmdnames::kFillet, kRepeatable, &FilletGuiCmd::desc},
        {&cmdnames::kShell, kRepeatable, &ShellGuiCmd::desc},
        {&cmdnames::kDraft, kRepeatable, &DraftGuiCmd::desc},
        {&cmdnames::kMakeBox, kKeepSelection | kRepeatable, &MakeBoxGuiCmd::desc},
        {&cmdnames::kMakeCylinder, kKeepSelection | kRepeatable, &MakeCylinderGuiCmd::desc},
        {&cmdnames::kMakeSphere, kKeepSelection | kRepeatable, &MakeSphereGuiCmd::desc},
        {&cmdnames::kMakeCone, kKeepSelection | kRepeatable, &MakeConeGuiCmd::desc},
        {&cmdnames::kMakeTorus, kKeepSelection | kRepeatable, &MakeTorusGuiCmd::desc},
        {&cmdnames::kMakeTube, kKeepSelection | kRepeatable, &MakeTubeGuiCmd::desc},
        {&cmdnames::kCircularPattern, kKeepSelection | kRepeatable, &CircularPatternGuiCmd::desc},
        {&cmdnames::kLinearPattern, kKeepSelection | kRepeatable, &LinearPatternGuiCmd::desc},
    };
}
