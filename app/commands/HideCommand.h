#pragma once

#include "commands/OneShotCommand.h"

// Hides the selected elements (a face or edge hides its whole element) in one
// undo step and clears the selection.
class HideCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(HideCommand);
    int run() override;
};
