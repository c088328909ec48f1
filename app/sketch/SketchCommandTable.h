#pragma once

#include "commands/CommandTable.h"

#include <string>
#include <vector>

namespace cmdnames {
extern const std::string kNewSketch;
extern const std::string kEditSketch;
extern const std::string kEndSketch;
extern const std::string kCancelSketch;
extern const std::string kLine;
extern const std::string kRectangle;
extern const std::string kCenterRectangle;
extern const std::string kCenterLine;
}  // namespace cmdnames

// The command-table rows of sketching: entering, leaving and drawing.
std::vector<CommandTableRow> sketchCommandRows();
