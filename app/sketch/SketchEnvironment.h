#pragma once

#include <xj3d/SketchPlane.h>
#include <xjap/Environment.h>
#include <xjdb/ElementId.h>

#include <memory>

class SketchSnapSystem;

namespace xj3d {
class Sketch;
}
namespace xjdb {
class Database;
class Transaction;
}  // namespace xjdb

// The editing environment of one sketch ("sketching"). The whole edit is one
// transaction group opened on entering: accepting commits it as one undo
// step, discarding aborts it (a new sketch goes with it).
class SketchEnvironment : public xjap::Environment {
public:
    // A new sketch on the plane, made when the environment is entered.
    explicit SketchEnvironment(const xj3d::SketchPlane& plane = xj3d::SketchPlane());
    // An existing sketch.
    explicit SketchEnvironment(const xj3d::Sketch& sketch);
    ~SketchEnvironment() override;

    std::string getName() const override;
    // 0 entered, -1 refused (nothing changed).
    int onEnter() override;
    // Commits (accept) or discards the edit; leaving is never refused.
    int onExit(bool accept) override;
    int onSuspend() override;
    int onResume() override;

    void finishEdit(xjdb::Database* database, bool accept);

    // Opened on a sketch that existed before (not a new sketch on a plane).
    bool editsExistingSketch = false;
    xjdb::ElementId sketchId;
    // Undo and Redo copy the sketch's plane back here after each step.
    xj3d::SketchPlane sketchPlane;
    // The edit's open group; null before entering.
    xjdb::Transaction* group = nullptr;
    // Leaving committed the sketch (a non-empty sketch the user accepted).
    bool committed = false;
    // The application turns the view to the sketch when it is entered.
    bool orientOnEnter = false;
    // Registered as database reactor while the environment is active.
    std::shared_ptr<SketchSnapSystem> snapSystem;

private:
    // Aborts the open transactions inside the group; true when the group is
    // then the innermost one. Transactions that are not the group's own are
    // never touched.
    bool bringGroupToTop(xjdb::Database* database) const;
    void closeGroup(xjdb::Database* database, bool commit);
};

// The sketch environment being edited, or null outside a sketch edit.
std::shared_ptr<SketchEnvironment> currentSketchEnvironment();

