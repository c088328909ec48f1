#include "commands/CommandTable.h"

#include "commands/OneShotCommand.h"
#include "commands/SelectGuiCmd.h"
#include "modeling/ExtrudeGuiCmd.h"
#include "shell/Application.h"

#include <xjap/CmdStack.h>

namespace cmdnames {
const std::string kSelect = "Select";
const std::string kOrthoCamera = "OrthoCamera";
const std::string kPerspectiveCamera = "PerspectiveCamera";
const std::string kSketching = "sketching";
const std::string kModeling = "modeling";
const std::string kDatumPlaneSeries = "DatumPlaneSeries";
const std::string kLineSeries = "LineSeries";
const std::string kSplineSeries = "SplineSeries";
// Solid modelling.
const std::string kExtrude = "Extrude";
const std::string kExtrudeCut = "ExtrudeCut";
}  // namespace cmdnames

const std::vector<CommandTableRow>& commandTable()
{
    static const std::vector<CommandTableRow> rows = {
        {&cmdnames::kSelect, 0, &SelectGuiCmd::desc},
        {&cmdnames::kOrthoCamera, kTransparent, &OrthoCameraCommand::desc},
        {&cmdnames::kPerspectiveCamera, kTransparent, &PerspectiveCameraCommand::desc},
        {&cmdnames::kExtrude, kKeepSelection | kRepeatable, &ExtrudeGuiCmd::desc},
        {&cmdnames::kExtrudeCut, kKeepSelection | kRepeatable, &ExtrudeCutGuiCmd::desc},
    };
    return rows;
}

void registerCommands()
{
    xjap::CmdStack* stack = Application::instance()->getCmdStack();
    if (!stack)
        return;
    for (const CommandTableRow& row : commandTable())
        stack->addCommand(*row.name, row.flags, row.desc());
}
