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

namespace xj3d {
class Revolution;
class Sketch;
}

// Whether the feature that uses the sketch still accepts it; shows the
// reason in a warning when it does not. A revolution that accepts it turns
// about the sketch's first centre line from then on.
bool checkSketchForOwner(const xjdb::ElementId& sketchId);

// Makes the revolution use the sketch's first centre line, in a leaf of its
// own inside the open transaction (without chain update); nothing when the
// sketch has no centre line or the revolution already uses it. A failure
// rolls back only that leaf.
void updateRevolutionAxis(const xj3d::Revolution& revolution, const xj3d::Sketch& sketch);
