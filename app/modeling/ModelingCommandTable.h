#pragma once

#include "commands/CommandTable.h"

#include <string>
#include <vector>

namespace cmdnames {
extern const std::string kExtrude;
extern const std::string kExtrudeCut;
}  // namespace cmdnames

// The command-table rows of solid modelling.
std::vector<CommandTableRow> modelingCommandRows();
