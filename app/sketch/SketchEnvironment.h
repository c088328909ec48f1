#pragma once

#include <xj3d/SketchPlane.h>
#include <xjap/Environment.h>
#include <xjdb/ElementId.h>

namespace xjdb {
class TransactionGroup;
}

// The editing environment of one sketch ("sketching"). What the scene, the
// view and the application read of it is here; entering and leaving (the
// sketch's transaction group and its 2-D snapping) belong to the sketch
// commands.
class SketchEnvironment : public xjap::Environment {
public:
    SketchEnvironment() : xjap::Environment("sketching") {}

    int onEnter() override { return 0; }
    int onExit(bool) override { return 0; }

    xjdb::ElementId sketchId;
    xj3d::SketchPlane sketchPlane;
    // Opened on a sketch that existed before (not a new sketch on a plane).
    bool editsExistingSketch = false;
    // The open group that records all editing of the sketch; for a new
    // sketch its first child is the leaf that created the sketch.
    xjdb::TransactionGroup* transactionGroup = nullptr;
    // Leaving committed the sketch (a non-empty sketch the user accepted).
    bool committed = false;
    // The application turns the view to the sketch when it is entered.
    bool orientOnEnter = false;
};
