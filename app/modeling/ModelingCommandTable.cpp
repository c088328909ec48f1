#include "modeling/ModelingCommandTable.h"

#include "modeling/ExtrudeGuiCmd.h"

namespace cmdnames {
const std::string kExtrude = "Extrude";
const std::string kExtrudeCut = "ExtrudeCut";
}  // namespace cmdnames

std::vector<CommandTableRow> modelingCommandRows()
{
    return {
        {&cmdnames::kExtrude, kKeepSelection | kRepeatable, &ExtrudeGuiCmd::desc},
        {&cmdnames::kExtrudeCut, kKeepSelection | kRepeatable, &ExtrudeCutGuiCmd::desc},
    };
}
