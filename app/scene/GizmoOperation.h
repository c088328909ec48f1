#pragma once

#include <osg/Vec3d>

class Gizmo;

namespace xjdb {
class Database;
class Transaction;
}  // namespace xjdb

// One drag of one gizmo, from the press that begins it to the release that
// finishes it or the Escape that cancels it. The gizmo that runs it owns it.
// The whole drag runs in one transaction group, opened at construction, so
// it is one undo step or, cancelled, no trace at all; the property panel
// stays still (read-only, not rebuilding) until the operation is deleted.
class GizmoOperation {
public:
    // Without a database nothing is opened or locked.
    explicit GizmoOperation(xjdb::Database* database = nullptr, Gizmo* gizmo = nullptr);
    virtual ~GizmoOperation();
    GizmoOperation(const GizmoOperation&) = delete;
    GizmoOperation& operator=(const GizmoOperation&) = delete;

    virtual bool begin(const osg::Vec3d& point) = 0;
    virtual bool drag(const osg::Vec3d& point) = 0;
    virtual void finish(const osg::Vec3d& point) = 0;
    // Rolls every change of the drag back.
    virtual void cancel() = 0;

    xjdb::Database* getDatabase() const { return database; }
    // The drag's group; null once committed or aborted.
    xjdb::Transaction* getGroup() const { return group; }
    Gizmo* getGizmo() const { return gizmo; }

protected:
    // Ends the group (one undo step) and, outside every environment, refits
    // the datum planes. Only the operation's own group is ever ended: a
    // group that is gone, or has another transaction open inside it that is
    // not a leaf of its own, is left alone.
    void commit();
    // Rolls the group back, with the same care as commit.
    void abort();
    // True when the group is the innermost open transaction (a leaf of its
    // own left open is aborted first).
    bool groupOnTop();

private:
    xjdb::Database* database = nullptr;
    xjdb::Transaction* group = nullptr;
    Gizmo* gizmo = nullptr;
    bool panelWasReadOnly = false;
    bool panelLocked = false;
};
