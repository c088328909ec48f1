#include "modeling/ModelingCommandTable.h"

#include "modeling/ExtrudeGuiCmd.h"

#include "modeling/AngularDatumPlnCmd.h"
#include "modeling/CoincidentDatumPlnCmd.h"
#include "modeling/NormalToEdgeDatumPlnCmd.h"
#include "modeling/ParallelDatumPlnCmd.h"
#include "modeling/TangentDatumPlnCmd.h"
#include "modeling/Through3PointsDatumPlnCmd.h"

namespace cmdnames {
const std::string kExtrude = "Extrude";
const std::string kExtrudeCut = "ExtrudeCut";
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
