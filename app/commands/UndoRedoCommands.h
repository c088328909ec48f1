#pragma once

#include "commands/OneShotCommand.h"

class SketchEnvironment;
namespace xjdb {
class Database;
}

// Steps the current document back through its history. Inside a sketch
// edit the step is local to the sketch's own transaction group; the command
// that was running starts again afterwards.
class UndoCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(UndoCommand);
    int run() override;
};

// Steps the current document forward again; the twin of UndoCommand.
class RedoCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(RedoCommand);
    int run() override;
};

// Enables the "Undo" and "Redo" actions exactly when a step is possible now.
void updateUndoRedoActions();

// Copies the sketch's plane into the environment and shows its axes.
void refreshSketchEnvironmentPlane(xjdb::Database* database, SketchEnvironment* environment);
