/*
 * Supplies the modelling part of the command table: the command names and the rows that tie each
 * name to its flags and command class. The names are defined once here and reached elsewhere
 * through the header's extern declarations. modelingCommandRows builds a new vector on every call,
 * and its rows refer to the names by address. A new command therefore needs four matching edits:
 * the declaration in the header, the definition here, the include of its class and a row.
 */
#include "modeling/ModelingCommandTable.h"

#include "modeling/ExtrudeGuiCmd.h"
// Revolution, sweep, loft, helix, booleans and merge.
#include "modeling/BooleanGuiCmd.h"
#include "modeling/HelixGuiCmd.h"
#include "modeling/LoftGuiCmd.h"
#include "modeling/MergeGuiCmd.h"
#include "modeling/RevolveGuiCmd.h"
#include "modeling/SweepGuiCmd.h"

#include "modeling/AngularDatumPlnCmd.h"
#include "modeling/CoincidentDatumPlnCmd.h"
#include "modeling/NormalToEdgeDatumPlnCmd.h"
#include "modeling/ParallelDatumPlnCmd.h"
#include "modeling/TangentDatumPlnCmd.h"
#include "modeling/Through3PointsDatumPlnCmd.h"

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
// A const at namespace scope is normally private to its source file; the extern declarations in
// the included header are what make these names linkable from elsewhere. Each text is the
// constant's own name without the leading k, and since it is a plain string, a misspelling still
// compiles.
const std::string kExtrude = "Extrude";
const std::string kExtrudeCut = "ExtrudeCut";
// Revolution, sweep, loft, helix, booleans and merge.
const std::string kRevolve = "Revolve";
// The cut variants are commands in their own right, each with a separate class and row, not a mode
// of the plain command.
const std::string kRevolveCut = "RevolveCut";
const std::string kSweep = "Sweep";
const std::string kSweepCut = "SweepCut";
const std::string kLoft = "Loft";
const std::string kLoftCut = "LoftCut";
const std::string kHelix = "Helix";
const std::string kUnion = "Union";
const std::string kSubtract = "Subtract";
const std::string kIntersect = "Intersect";
const std::string kMerge = "Merge";
}  // namespace cmdnames

namespace cmdnames {
const std::string kParallelDatumPlane = "ParallelDatumPlane";
const std::string kCoincidentDatumPlane = "CoincidentDatumPlane";
const std::string kAngularDatumPlane = "AngularDatumPlane";
const std::string kPerpendicularDatumPlane = "PerpendicularDatumPlane";
const std::string kThroughAxisDatumPlane = "ThroughAxisDatumPlane";
// The command name says Curve while the class in its row is NormalToEdgeDatumPlnCmd, so a search
// for one will not turn up the other.
const std::string kNormalToCurveDatumPlane = "NormalToCurveDatumPlane";
const std::string kThrough3PointsDatumPlane = "Through3PointsDatumPlane";
const std::string kTangentDatumPlane = "TangentDatumPlane";

const std::string kChamfer = "Chamfer";
const std::string kFillet = "Fillet";
const std::string kShell = "Shell";
const std::string kDraft = "Draft";
const std::string kMakeBox = "MakeBox";
// MakeCylinder and MakeCone have their own classes but no include named after them; the classes
// are declared in one of the other headers.
const std::string kMakeCylinder = "MakeCylinder";
const std::string kMakeSphere = "MakeSphere";
const std::string kMakeCone = "MakeCone";
const std::string kMakeTorus = "MakeTorus";
const std::string kMakeTube = "MakeTube";
const std::string kCircularPattern = "CircularPattern";
const std::string kLinearPattern = "LinearPattern";
}  // namespace cmdnames

// Each name constant appears in exactly one row. All rows carry kRepeatable; kKeepSelection is
// left out for the datum planes and for chamfer, fillet, shell and draft. The merge row has it,
// and MergeGuiCmd::onStart does start from the solids already selected, while
// NormalToEdgeDatumPlnCmd::onStart never looks at the selection and its row goes without.
std::vector<CommandTableRow> modelingCommandRows()
{
    // The name addresses stay valid for the whole run because the strings are namespace-scope
    // objects; a local or temporary string must not be used in a row. The text behind them is
    // readable only once this file's static initialisation has run.
    return {
        {&cmdnames::kExtrude, kKeepSelection | kRepeatable, &ExtrudeGuiCmd::desc},
        {&cmdnames::kExtrudeCut, kKeepSelection | kRepeatable, &ExtrudeCutGuiCmd::desc},
        // Revolution, sweep, loft, helix, booleans and merge.
        {&cmdnames::kRevolve, kKeepSelection | kRepeatable, &RevolveGuiCmd::desc},
        {&cmdnames::kRevolveCut, kKeepSelection | kRepeatable, &RevolveCutGuiCmd::desc},
        {&cmdnames::kSweep, kKeepSelection | kRepeatable, &SweepGuiCmd::desc},
        {&cmdnames::kSweepCut, kKeepSelection | kRepeatable, &SweepCutGuiCmd::desc},
        {&cmdnames::kLoft, kKeepSelection | kRepeatable, &LoftGuiCmd::desc},
        {&cmdnames::kLoftCut, kKeepSelection | kRepeatable, &LoftCutGuiCmd::desc},
        {&cmdnames::kHelix, kKeepSelection | kRepeatable, &HelixGuiCmd::desc},
        {&cmdnames::kUnion, kKeepSelection | kRepeatable, &UnionGuiCmd::desc},
        {&cmdnames::kSubtract, kKeepSelection | kRepeatable, &SubtractGuiCmd::desc},
        {&cmdnames::kIntersect, kKeepSelection | kRepeatable, &IntersectGuiCmd::desc},
        {&cmdnames::kMerge, kKeepSelection | kRepeatable, &MergeGuiCmd::desc},
        // Datum planes.
        {&cmdnames::kParallelDatumPlane, kRepeatable, &ParallelDatumPlnCmd::desc},
        {&cmdnames::kCoincidentDatumPlane, kRepeatable, &CoincidentDatumPlnCmd::desc},
        {&cmdnames::kAngularDatumPlane, kRepeatable, &AngularDatumPlnCmd::desc},
        {&cmdnames::kPerpendicularDatumPlane, kRepeatable, &PerpendicularDatumPlnCmd::desc},
        {&cmdnames::kThroughAxisDatumPlane, kRepeatable, &ThroughAxisDatumPlnCmd::desc},
        {&cmdnames::kNormalToCurveDatumPlane, kRepeatable, &NormalToEdgeDatumPlnCmd::desc},
        {&cmdnames::kThrough3PointsDatumPlane, kRepeatable, &Through3PointsDatumPlnCmd::desc},
        {&cmdnames::kTangentDatumPlane, kRepeatable, &TangentDatumPlnCmd::desc},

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
