#pragma once

#include "commands/OneShotCommand.h"

// Creates the clipboard's elements again, in place, in the current document.
class PasteClipCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(PasteClipCommand);
    int run() override;
};
