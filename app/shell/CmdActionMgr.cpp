/*
 * Turns command names into Qt actions and runs the commands behind them. addAction records an
 * action under its name and again under its pointer, so that the slots can get from the sender
 * back to the command, which then goes to Application::executeCommand. Registration comes first,
 * with a group's members before its button; connectActions follows, since it connects the actions
 * known at that moment. setEnvironment hides or shows actions, and moves drop-down buttons out of
 * and back into their toolbars, as the editing environment changes.
 */
#include "shell/CmdActionMgr.h"

#include "commands/DialogRunner.h"
#include "shell/Application.h"

#include <xjdb/ErrorCodes.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>

namespace {

// Notices whether a message box came up while it lives: a command that
// told the user about its own failure does not get a second, vaguer box.
class MessageBoxWatch : public QObject {
public:
    // An event filter on the application object sees events bound for other objects as well, so
    // the box is noticed whoever opens it.
    MessageBoxWatch()
    {
        if (qApp)
            qApp->installEventFilter(this);
    }
    ~MessageBoxWatch() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }
    bool sawMessageBox() const { return seen; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched))
            seen = true;
        return false;
    }

private:
    bool seen = false;
};

// The watch has to exist before the command starts, so that boxes opened while it runs are seen. A
// cancelled start shows no box, yet its status still reaches the caller as a failure.
xj::ErrorStatus runReportingFailure(const std::string& commandName)
{
    MessageBoxWatch watch;
    const xj::ErrorStatus status = Application::instance()->executeCommand(commandName);
    if (status != 0 && status != xjdb::kCommandStartCancelled && !watch.sawMessageBox()) {
        DialogRunner::showMessageBox(QMessageBox::Critical, CmdActionMgr::tr("Orvex"),
                                     CmdActionMgr::tr("Command execution failed!"), QMessageBox::Ok);
    }
    return status;
}

// Puts a member on the button's face: as the default action it is what a click on the button runs,
// while the menu keeps offering the others.
void showMember(QToolButton* button, QAction* member)
{
    button->setIcon(member->icon());
    button->setText(member->text());
    button->setToolTip(member->toolTip());
    button->setDefaultAction(member);
}

}  // namespace

CmdActionMgr::CmdActionMgr(QObject* parent) : QObject(parent) {}

QAction* CmdActionMgr::addAction(const std::string& commandName, const QString& label, int group,
                                 const std::string& environment)
{
    if (commandName.empty())
        return nullptr;
    auto existing = actionsByName.find(commandName);
    if (existing != actionsByName.end())
        return existing->second;

    auto* action = new QAction(label, widgetParent());
    // A QActionGroup is exclusive by default, so checking one action unchecks the one checked
    // before. The group object is made with the first action of its number.
    if (group != 0) {
        action->setCheckable(true);
        action->setChecked(false);
        CmdActionGroupInfo& groupInfo = actionGroups[group];
        if (!groupInfo.actionGroup)
            groupInfo.actionGroup = new QActionGroup(widgetParent());
        groupInfo.actionGroup->addAction(action);
    }
    actionsByName[commandName] = action;
    actionInfos[action] = CmdActionInfo{commandName, environment, group};
    return action;
}

QAction* CmdActionMgr::addGroupButton(const std::string& groupName, const QString& label,
                                      const std::vector<std::string>& memberNames, int group,
                                      const std::string& environment)
{
    QAction* action = addAction(groupName, label, group, environment);
    if (!action)
        return nullptr;
    if (toolButtons.count(groupName))
        return action;

    auto* button = new QToolButton(qobject_cast<QWidget*>(widgetParent()));
    button->setDefaultAction(action);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(button);
    bool faceSet = false;
    for (const std::string& memberName : memberNames) {
        QAction* member = getAction(memberName);
        if (!member)
            continue;
        menu->addAction(member);
        if (!faceSet) {
            showMember(button, member);
            faceSet = true;
        }
        // triggered is emitted for a click or a shortcut but not by setChecked, so checking a
        // member by code leaves the face alone.
        connect(member, &QAction::triggered, this, [button, member]() { showMember(button, member); });
    }
    button->setMenu(menu);
    toolButtons[groupName] = CmdToolButtonInfo{groupName, button, std::string(), std::string(), nullptr};
    return action;
}

QAction* CmdActionMgr::getAction(const std::string& commandName) const
{
    auto found = actionsByName.find(commandName);
    return found == actionsByName.end() ? nullptr : found->second;
}

QToolButton* CmdActionMgr::getToolButton(const std::string& groupName) const
{
    auto found = toolButtons.find(groupName);
    return found == toolButtons.end() ? nullptr : found->second.button;
}

bool CmdActionMgr::getEnvironment(const std::string& commandName, std::string& environment) const
{
    const CmdActionInfo* info = infoOf(getAction(commandName));
    if (!info)
        return false;
    environment = info->environment;
    return true;
}

bool CmdActionMgr::setGroupDefault(int group, const std::string& commandName)
{
    auto groupInfo = actionGroups.find(group);
    if (groupInfo == actionGroups.end() || commandName.empty())
        return false;
    // A default has to belong to the group it serves, so its action is registered first; a command
    // of group 1 is refused for group 2.
    const CmdActionInfo* info = infoOf(getAction(commandName));
    if (!info || info->group != group)
        return false;
    groupInfo->second.defaultCommand = commandName;
    return true;
}

bool CmdActionMgr::isShownIn(const std::string& actionEnvironment, const std::string& environmentName)
{
    return actionEnvironment.empty() || actionEnvironment == "*" || actionEnvironment == environmentName;
}

void CmdActionMgr::setEnvironment(const std::string& environmentName)
{
    for (auto& [action, info] : actionInfos)
        action->setVisible(isShownIn(info.environment, environmentName));

    // A button is moved rather than just hidden, and having no parent is the mark of one that is
    // out. A shown button that still has a parent stays where it is.
    for (auto& [groupName, info] : toolButtons) {
        if (!info.button)
            continue;
        const CmdActionInfo* groupInfo = infoOf(getAction(groupName));
        const bool shown = groupInfo && isShownIn(groupInfo->environment, environmentName);
        if (!shown)
            takeOutOfToolBar(info);
        else if (!info.button->parent())
            putBackIntoToolBar(info);
    }
}

void CmdActionMgr::takeOutOfToolBar(CmdToolButtonInfo& info)
{
    QToolButton* button = info.button;
    auto* toolBar = qobject_cast<QToolBar*>(button->parentWidget());
    if (!toolBar)
        return;
    button->hide();
    info.toolBarName = toolBar->objectName().toStdString();
    info.nextCommand.clear();
    info.holder = nullptr;
    const QList<QAction*> actions = toolBar->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (toolBar->widgetForAction(actions[i]) != button)
            continue;
        info.holder = actions[i];
        // The next command's name marks the place: taken from a toolbar with the button, Rectangle
        // and Circle, it remembers Rectangle. The name stays empty when the button is last or its
        // neighbour is not a registered action.
        if (i + 1 < actions.size()) {
            if (const CmdActionInfo* next = infoOf(actions[i + 1]))
                info.nextCommand = next->commandName;
        }
        break;
    }
    // The toolbar's widget action that shows the button is kept and put back
    // later: it owns the button, and a second one made by insertWidget would
    // own it too and delete it twice.
    if (info.holder)
        toolBar->removeAction(info.holder);
    button->setParent(nullptr);
}

void CmdActionMgr::putBackIntoToolBar(CmdToolButtonInfo& info)
{
    QToolBar* toolBar = Application::instance()->findToolBar(info.toolBarName);
    if (!toolBar)
        return;
    QAction* before = getAction(info.nextCommand);
    // The neighbour may have left the toolbar meanwhile; without one the button goes to the end.
    if (before && !toolBar->actions().contains(before))
        before = nullptr;
    QAction* holder = info.holder;
    if (holder)
        toolBar->insertAction(before, holder);
    else
        holder = before ? toolBar->insertWidget(before, info.button) : toolBar->addWidget(info.button);
    // A toolbar shows a widget through its action, so the action has to be visible too.
    holder->setVisible(true);
    info.button->show();
}

void CmdActionMgr::connectActions()
{
    for (auto& [action, info] : actionInfos) {
        // Grouped actions listen to toggled, so checking one by code runs its command as a click
        // does. Calling this twice would connect twice and run each command twice.
        if (action->actionGroup())
            connect(action, &QAction::toggled, this, &CmdActionMgr::onActionToggled);
        else
            connect(action, &QAction::triggered, this, &CmdActionMgr::onActionTriggered);
    }
}

const CmdActionMgr::CmdActionInfo* CmdActionMgr::infoOf(QAction* action) const
{
    if (!action)
        return nullptr;
    auto found = actionInfos.find(action);
    return found == actionInfos.end() ? nullptr : &found->second;
}

void CmdActionMgr::onActionTriggered()
{
    const CmdActionInfo* info = infoOf(qobject_cast<QAction*>(sender()));
    if (!info)
        return;
    runReportingFailure(info->commandName);
}

void CmdActionMgr::onActionToggled(bool checked)
{
    if (!checked)
        return;
    const CmdActionInfo* info = infoOf(qobject_cast<QAction*>(sender()));
    if (!info)
        return;
    const std::string commandName = info->commandName;
    const int group = info->group;
    if (runReportingFailure(commandName) == 0)
        return;

    auto groupInfo = actionGroups.find(group);
    if (groupInfo == actionGroups.end())
        return;
    const std::string fallback = groupInfo->second.defaultCommand;
    // A failing default stops here; otherwise it would start itself again after each failure.
    if (fallback.empty() || fallback == commandName)
        return;
    QAction* fallbackAction = getAction(fallback);
    if (!fallbackAction)
        return;
    // setChecked(true) emits nothing on an action that is already checked, so it is unchecked
    // first. The toggled signal then re-enters this slot and runs the default.
    if (fallbackAction->isChecked())
        fallbackAction->setChecked(false);
    fallbackAction->setChecked(true);
}
