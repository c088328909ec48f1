#pragma once

#include <xjdb/ElementId.h>
#include <xjge/Vector3.h>

#include <set>

class GuiCommand;

namespace xjdb {
class Database;
class Transaction;
}  // namespace xjdb

// One undo step per confirmed command: a transaction group opened at
// construction, ended by commit, rolled back when dropped uncommitted.
// It only ever ends or aborts its own group, so a maker dropped while
// another group is innermost leaves that group alone.
class GuiCmdMakeElement {
public:
    explicit GuiCmdMakeElement(GuiCommand* command);
    virtual ~GuiCmdMakeElement();
    GuiCmdMakeElement(const GuiCmdMakeElement&) = delete;
    GuiCmdMakeElement& operator=(const GuiCmdMakeElement&) = delete;

    virtual void collectElementIds(std::set<xjdb::ElementId>& ids) {}
    virtual xjge::Vector3 getDirection() { return xjge::Vector3(0.0, 0.0, 1.0); }

    // A leaf inside the group; skips the chain update inside a sketch.
    xjdb::Transaction* startTransaction();
    bool commit();
    // Folds the committed leaves of the group into one.
    bool merge();

    xjdb::Database* getDatabase() const { return database; }
    xjdb::Transaction* getGroup() const { return group; }
    bool isCommitted() const { return committed; }

protected:
    // True when the group is innermost, after aborting a leaf of its own
    // left open inside it; false when another transaction stands in between.
    bool bringGroupToTop();

    xjdb::Database* database = nullptr;
    GuiCommand* command = nullptr;
    xjdb::Transaction* group = nullptr;
    bool committed = false;
};

// True when `group` is the database's innermost open transaction, after
// aborting a leaf of its own left open inside it. False when another
// transaction stands in between or the group is no longer open; nothing is
// touched then. Every holder of a group of its own closes it through this.
bool bringGroupToTop(xjdb::Database* database, xjdb::Transaction* group);
