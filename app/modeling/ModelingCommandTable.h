#pragma once

#include "commands/CommandTable.h"

#include <string>
#include <vector>

namespace cmdnames {
extern const std::string kExtrude;
extern const std::string kExtrudeCut;

extern const std::string kChamfer;
extern const std::string kFillet;
extern const std::string kShell;
extern const std::string kDraft;
extern const std::string kMakeBox;
extern const std::string kMakeCylinder;
extern const std::string kMakeSphere;
extern const std::string kMakeCone;
extern const std::string kMakeTorus;
extern const std::string kMakeTube;
extern const std::string kCircularPattern;
extern const std::string kLinearPattern;
}  // namespace cmdnames

// The command-table rows of solid modelling.
std::vector<CommandTableRow> modelingCommandRows();
