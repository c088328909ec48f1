#pragma once

#include "commands/CommandTable.h"

#include <string>
#include <vector>

namespace cmdnames {
extern const std::string kExtrude;
extern const std::string kExtrudeCut;
}  // namespace cmdnames

// The datum-plane commands.
namespace cmdnames {
extern const std::string kParallelDatumPlane;
extern const std::string kCoincidentDatumPlane;
extern const std::string kAngularDatumPlane;
extern const std::string kPerpendicularDatumPlane;
extern const std::string kThroughAxisDatumPlane;
extern const std::string kNormalToCurveDatumPlane;
extern const std::string kThrough3PointsDatumPlane;
extern const std::string kTangentDatumPlane;
}  // namespace cmdnames

// The command-table rows of solid modelling.
std::vector<CommandTableRow> modelingCommandRows();
