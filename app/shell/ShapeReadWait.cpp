#include "shell/ShapeReadWait.h"

#include "shell/Application.h"
#include "shell/ExecuteCommandEvent.h"
#include "shell/MainWindow.h"

#include <xj3d/ShapeFile.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <poll.h>

#include <string>
#include <vector>

namespace {

// The input a user gives; while a read runs none of it goes anywhere.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
    case QEvent::InputMethod:
    // A field that loses the focus finishes its edit: no edit may start
    // inside the one whose rebuild reads the file.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange:
        return true;
    default:
        return false;
    }
}

bool readable(int descriptor)
{
    pollfd entry{descriptor, POLLIN, 0};
    return poll(&entry, 1, 0) > 0;
}

class ReadWait : public QObject {
public:
    // Waits for the reader's output in an event loop; false when the user
    // stopped the read.
    bool wait(int descriptor)
    {
        if (readable(descriptor) || !qApp)
            return true;
        QEventLoop loop;
        QSocketNotifier output(descriptor, QSocketNotifier::Read);
        connect(&output, &QSocketNotifier::activated, &loop, [&loop] { loop.quit(); });
        stopped = false;
        running = &loop;
        qApp->installEventFilter(this);
        loop.exec();
        qApp->removeEventFilter(this);
        running = nullptr;
        // Commands asked for meanwhile start once the rebuild is over.
        for (const std::string& name : deferred)
            QCoreApplication::postEvent(qApp, new ExecuteCommandEvent(name));
        deferred.clear();
        return !stopped;
    }

    bool waiting() const { return running != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            stop();
            return true;
        }
        if (type == QEvent::Close && isMainWindow(watched)) {
            // The read stops first; the window closes afterwards.
            event->ignore();
            closeLater();
            stop();
            return true;
        }
        if (type == executeCommandEventType()) {
            if (auto* command = dynamic_cast<ExecuteCommandEvent*>(event))
                deferred.push_back(command->getCommandName());
            return true;
        }
        return isUserInput(type);
    }

private:
    void stop()
    {
        stopped = true;
        if (running)
            running->quit();
    }

    static bool isMainWindow(QObject* watched)
    {
        QWidget* window = Application::instance()->getMainWindow();
        return window && (watched == window || (window->windowHandle() && watched == window->windowHandle()));
    }

    // Closes the main window once the read is over and the failed import
    // has been reported (its message box closed).
    void closeLater()
    {
        if (closing)
            return;
        closing = new QTimer(this);
        connect(closing, &QTimer::timeout, this, [this] {
            if (running || QApplication::activeModalWidget() || QApplication::activePopupWidget())
                return;
            closing->deleteLater();
            closing = nullptr;
            if (QWidget* window = Application::instance()->getMainWindow())
                window->close();
        });
        closing->start(50);
    }

    QEventLoop* running = nullptr;
    bool stopped = false;
    std::vector<std::string> deferred;
    QPointer<QTimer> closing;
};

// Lives as long as the program: the kernel may call it until the end.
ReadWait& readWait()
{
    static ReadWait* instance = new ReadWait;
    return *instance;
}

bool waitForReader(int descriptor)
{
    return readWait().wait(descriptor);
}

}  // namespace

void installShapeReadWait()
{
    xj3d::setShapeReadWait(waitForReader);
}

bool shapeReadWaiting()
{
    return readWait().waiting();
}
