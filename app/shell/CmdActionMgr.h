#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QToolButton;

// The one action of every command, kept by command name: it runs the command
// when triggered (group 0) or checked (any other group, exclusive within its
// group), shows only the actions of the current editing environment and
// owns the drop-down buttons that group related commands.
class CmdActionMgr : public QObject {
    Q_OBJECT

public:
    explicit CmdActionMgr(QObject* parent);

    // Null for an empty name; a name registered before keeps its first action.
    QAction* addAction(const std::string& commandName, const QString& label, int group,
                       const std::string& environment);
    // The group's own action, with a drop-down button of the members; null
    // for an empty name.
    QAction* addGroupButton(const std::string& groupName, const QString& label,
                            const std::vector<std::string>& memberNames, int group, const std::string& environment);

    QAction* getAction(const std::string& commandName) const;
    QToolButton* getToolButton(const std::string& groupName) const;
    // False, leaving `environment` alone, when the name has no action.
    bool getEnvironment(const std::string& commandName, std::string& environment) const;

    // The command a checkable group falls back to when one of its commands fails.
    bool setGroupDefault(int group, const std::string& commandName);
    // "*" and empty environments are always shown; "modeling" or "sketching".
    void setEnvironment(const std::string& environmentName);
    // From here on, actions run their commands.
    void connectActions();

public slots:
    void onActionToggled(bool checked);
    void onActionTriggered();

private:
    struct CmdActionInfo {
        std::string commandName;
        std::string environment;
        int group = 0;
    };
    struct CmdActionGroupInfo {
        QActionGroup* actionGroup = nullptr;
        std::string defaultCommand;
    };
    struct CmdToolButtonInfo {
        std::string commandName;
        QToolButton* button = nullptr;
        std::string toolBarName;
        std::string nextCommand;
        // The toolbar action that showed the button before it was taken out.
        QAction* holder = nullptr;
    };

    QObject* widgetParent() const { return parent(); }
    const CmdActionInfo* infoOf(QAction* action) const;
    static bool isShownIn(const std::string& actionEnvironment, const std::string& environmentName);
    void takeOutOfToolBar(CmdToolButtonInfo& info);
    void putBackIntoToolBar(CmdToolButtonInfo& info);

    std::map<std::string, QAction*> actionsByName;
    std::map<QAction*, CmdActionInfo> actionInfos;
    std::map<int, CmdActionGroupInfo> actionGroups;
    std::map<std::string, CmdToolButtonInfo> toolButtons;
};
