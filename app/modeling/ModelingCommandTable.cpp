#include "modeling/ModelingCommandTable.h"

#include "modeling/ExtrudeGuiCmd.h"
// Revolution, sweep, loft, helix, booleans and merge.
#include "modeling/BooleanGuiCmd.h"
#include "modeling/HelixGuiCmd.h"
#include "modeling/LoftGuiCmd.h"
#include "modeling/MergeGuiCmd.h"
#include "modeling/RevolveGuiCmd.h"
#include "modeling/SweepGuiCmd.h"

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
    };
}
