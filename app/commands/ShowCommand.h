#pragma once

#include "commands/OneShotCommand.h"

// Shows the selected elements again (one undo step); the selection stays.
class ShowCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(ShowCommand);
    int run() override;
};
