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

namespace cmdnames {
const std::string kExtrude = "Extrude";
const std::string kExtrudeCut = "ExtrudeCut";
// Revolution, sweep, loft, helix, booleans and merge.
const std::string kRevolve = "Revolve";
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
const std::string kNormalToCurveDatumPlane = "NormalToCurveDatumPlane";
const std::string kThrough3PointsDatumPlane = "Through3PointsDatumPlane";
const std::string kTangentDatumPlane = "TangentDatumPlane";
}  // namespace cmdnames

std::vector<CommandTableRow> modelingCommandRows()
{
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
    };
}
