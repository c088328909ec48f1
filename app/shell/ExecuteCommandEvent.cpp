/*
 * Builds events that carry a command name under one Qt event type, registered once.
 */
#include "shell/ExecuteCommandEvent.h"

int executeCommandEventType()
{
    static const int type = QEvent::registerEventType();
    return type;
}

ExecuteCommandEvent::ExecuteCommandEvent(const std::string& commandName)
    : QEvent(static_cast<QEvent::Type>(executeCommandEventType())), commandName(commandName)
{
}
