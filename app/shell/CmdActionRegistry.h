#pragma once

#include <QObject>

class CmdActionMgr;

// The program's table of command actions (label, group, environment, icon
// and shortcut of every command), registered into an action manager.
class CmdActionRegistry : public QObject {
    Q_OBJECT

public:
    CmdActionRegistry(CmdActionMgr* actionMgr, QObject* parent);

    // The whole table in its order, then the defaults of groups 1 and 2.
    void registerActions();

private:
    CmdActionMgr* actionMgr;
};
