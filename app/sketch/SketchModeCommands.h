#pragma once

#include "commands/OneShotCommand.h"

#include <xjdb/ElementId.h>

// "EditSketch": enters the one selected sketch.
class EditSketchCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(EditSketchCommand);
    int run() override;
};

// "EndSketch": accepts the edit (after the owner's check for an existing sketch).
class EndSketchCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(EndSketchCommand);
    int run() override;
};

// "CancelSketch": discards the edit.
class CancelSketchCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(CancelSketchCommand);
    int run() override;
};

// Whether the feature that uses the sketch still accepts it; shows the
// reason in a warning when it does not.
bool checkSketchForOwner(const xjdb::ElementId& sketchId);
