#pragma once

#include <QEvent>

#include <string>

// The Qt event type of every ExecuteCommandEvent, registered on first use.
int executeCommandEventType();

// Carries a command name to the application, which starts the command
// through its action once the event loop delivers the event.
class ExecuteCommandEvent : public QEvent {
public:
    explicit ExecuteCommandEvent(const std::string& commandName);

    const std::string& getCommandName() const { return commandName; }

private:
    std::string commandName;
};
