#pragma once

#include "commands/OneShotCommand.h"

// Puts copies of the selected elements on the element clipboard.
class CopyClipCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(CopyClipCommand);
    int run() override;
};
