#include "shell/ShapeReadWait.h"

#include "shell/Application.h"
#include "shell/ExecuteCommandEvent.h"
#include "shell/MainWindow.h"

#include <xj3d/ShapeFile.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <poll.h>

#include <memory>
#include <set>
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

bool isPress(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress;
}

// A press as the window system gave it: Qt hands the same press first to
// the window, then to the widget, each time with the same time stamp.
struct PressKey {
    bool mouse = false;
    int code = 0;
    unsigned long timestamp = 0;

    bool operator==(const PressKey& other) const
    {
        return mouse == other.mouse && code == other.code && timestamp == other.timestamp;
    }
};

PressKey keyOf(const QEvent* event)
{
    const auto* input = static_cast<const QInputEvent*>(event);
    if (event->type() == QEvent::KeyPress)
        return {false, static_cast<const QKeyEvent*>(event)->key(), input->timestamp()};
    return {true, int(static_cast<const QMouseEvent*>(event)->button()), input->timestamp()};
}

// A release held back during a read, for the object it was sent to.
struct HeldRelease {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};

// A press that Qt is delivering, and what a read inside its delivery held
// back.
struct PressInFlight {
    PressKey key;
    std::vector<HeldRelease> held;
};

class ReadWait : public QObject {
public:
    ReadWait()
    {
        hiding.setSingleShot(true);
        hiding.setInterval(0);
        connect(&hiding, &QTimer::timeout, this, [this] { hideReading(); });
    }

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
        // The press being delivered, if the read started inside one.
        const int owner = int(presses.size()) - 1;
        showReading();
        qApp->installEventFilter(this);
        loop.exec();
        qApp->removeEventFilter(this);
        running = nullptr;
        // A read waits for the reader many times; what the window shows of
        // it ends once the program goes back to its events without waiting
        // again.
        hiding.start();
        // Releases whose press reached its widget follow that press.
        for (HeldRelease& release : held) {
            if (owner >= 0 && owner < int(presses.size()))
                presses[owner].held.push_back(std::move(release));
            else if (release.receiver)
                QCoreApplication::postEvent(release.receiver, release.event.release());
        }
        held.clear();
        // Commands asked for meanwhile start once the rebuild is over.
        for (const std::string& name : deferred)
            QCoreApplication::postEvent(qApp, new ExecuteCommandEvent(name));
        deferred.clear();
        return !stopped;
    }

    bool waiting() const { return running != nullptr; }

    bool holdCommand(const std::string& name)
    {
        if (!running)
            return false;
        deferred.push_back(name);
        return true;
    }

    bool pressStarts(const QEvent* event)
    {
        const PressKey key = keyOf(event);
        if (!presses.empty() && presses.back().key == key)
            return false;
        presses.push_back({key, {}});
        return true;
    }

    void pressEnds()
    {
        std::vector<HeldRelease> releases = std::move(presses.back().held);
        presses.pop_back();
        for (HeldRelease& release : releases)
            if (release.receiver)
                QCoreApplication::sendEvent(release.receiver, release.event.get());
    }

    void setName(const std::wstring& path) { name = path; }
    const std::wstring& currentName() const { return name; }

    void hideReading()
    {
        hiding.stop();
        // The read is over: a release from now on reaches the window
        // whatever became of its press.
        droppedButtons = Qt::NoButton;
        droppedKeys.clear();
        if (!shown)
            return;
        shown = false;
        QApplication::restoreOverrideCursor();
        if (MainWindow* window = Application::instance()->getMainWindow())
            window->showReadStatus(QString());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            droppedKeys.insert(Qt::Key_Escape);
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
        if (!isUserInput(type))
            return false;
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            droppedButtons |= static_cast<QMouseEvent*>(event)->button();
            break;
        case QEvent::MouseButtonRelease: {
            auto* release = static_cast<QMouseEvent*>(event);
            if (droppedButtons & release->button())
                droppedButtons &= ~release->button();
            else
                held.push_back({watched, std::make_unique<QMouseEvent>(*release)});
            break;
        }
        case QEvent::KeyPress: {
            auto* press = static_cast<QKeyEvent*>(event);
            if (!press->isAutoRepeat())
                droppedKeys.insert(press->key());
            break;
        }
        case QEvent::KeyRelease: {
            auto* release = static_cast<QKeyEvent*>(event);
            if (release->isAutoRepeat() || droppedKeys.erase(release->key()) > 0)
                break;
            held.push_back({watched, std::make_unique<QKeyEvent>(*release)});
            break;
        }
        default:
            break;
        }
        return true;
    }

private:
    void stop()
    {
        stopped = true;
        if (running)
            running->quit();
    }

    // A busy cursor over the window, and the status bar says what is read
    // and how to stop it.
    void showReading()
    {
        hiding.stop();
        if (shown)
            return;
        shown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        MainWindow* window = Application::instance()->getMainWindow();
        if (!window)
            return;
        const QString file = QFileInfo(QString::fromStdWString(name)).fileName();
        window->showReadStatus(
            file.isEmpty() ? QCoreApplication::translate("ShapeReadWait", "Reading a file... press Esc to stop.")
                           : QCoreApplication::translate("ShapeReadWait", "Reading %1... press Esc to stop.").arg(file));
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
    // The presses Qt is delivering, outermost first.
    std::vector<PressInFlight> presses;
    // Releases held back by the running read, and the presses held back
    // while the read runs (their releases go with them).
    std::vector<HeldRelease> held;
    Qt::MouseButtons droppedButtons = Qt::NoButton;
    std::set<int> droppedKeys;
    std::wstring name;
    bool shown = false;
    QTimer hiding;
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

ShapeReadName::ShapeReadName(const std::wstring& path) : previous(readWait().currentName())
{
    readWait().setName(path);
}

ShapeReadName::~ShapeReadName()
{
    readWait().setName(previous);
    if (!readWait().waiting())
        readWait().hideReading();
}

bool holdCommandDuringShapeRead(const std::string& commandName)
{
    return readWait().holdCommand(commandName);
}

ShapeReadPressDelivery::ShapeReadPressDelivery(const QEvent* event)
{
    tracked = isPress(event->type()) && readWait().pressStarts(event);
}

ShapeReadPressDelivery::~ShapeReadPressDelivery()
{
    if (tracked)
        readWait().pressEnds();
}
