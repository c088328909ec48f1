#include "shell/xj3dQApplication.h"

#include "shell/Application.h"
#include "shell/ExecuteCommandEvent.h"

xj3dQApplication::xj3dQApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool xj3dQApplication::notify(QObject* receiver, QEvent* event)
{
    if (event->type() != executeCommandEventType())
        return QApplication::notify(receiver, event);
    if (auto* command = dynamic_cast<ExecuteCommandEvent*>(event))
        Application::instance()->activateCommandAction(command->getCommandName());
    return true;
}
