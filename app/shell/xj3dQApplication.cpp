#include "shell/xj3dQApplication.h"

#include "shell/Application.h"
#include "shell/ExecuteCommandEvent.h"
#include "shell/ShapeReadWait.h"

xj3dQApplication::xj3dQApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool xj3dQApplication::notify(QObject* receiver, QEvent* event)
{
    if (event->type() != executeCommandEventType()) {
        const ShapeReadPressDelivery press(event);
        return QApplication::notify(receiver, event);
    }
    // Application event filters never see these events: a command asked
    // for while a file is read is held here until the read is over.
    if (auto* command = dynamic_cast<ExecuteCommandEvent*>(event))
        if (!holdCommandDuringShapeRead(command->getCommandName()))
            Application::instance()->activateCommandAction(command->getCommandName());
    return true;
}
