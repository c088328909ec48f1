// The one entry of the program's test programs. Listing the tests needs no
// display: CTest lists every program before it runs any test, also where no
// X server is. A run gets private settings and runtime folders under TMPDIR,
// Open CASCADE's signal handler (faults fail a test instead of ending the
// program, as in the program itself) and the program's QApplication with its
// resources and font fallbacks. Programs built with
// ORVEX_TEST_CRASH_HANDLER install the crash handler too, writing into the
// settings folder. A watchdog fails the test in which a modal window that the
// dialog runner does not run stays up (one that Qt opens of its own accord,
// such as a file dialog's warning): no script answers it, and the test would
// otherwise wait in its modal loop until CTest kills the program.

#include "commands/DialogRunner.h"
#include "shell/ProgramEntry.h"
#include "shell/ShapeReadWait.h"
#include "shell/xj3dQApplication.h"
#ifdef ORVEX_TEST_CRASH_HANDLER
#include "platform/CrashHandler.h"
#endif

#include <orvextest/TestFolders.h>

#include <gtest/gtest.h>

#include <OSD.hxx>

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// How long a modal window nobody runs may stay up, and how often the
// watchdog looks.
constexpr qint64 kUnrunModalLimitMs = 5000;
constexpr int kWatchIntervalMs = 100;

// What a window says: the texts of its labels (a message box's text and
// informative text among them).
QString textOf(const QWidget& window)
{
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&window) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QStringLiteral(" / "));
}

// Looks at the top-level windows from the GUI thread's event loops, the
// modal loops included, and closes a modal window that is not the dialog
// runner's once it has stayed up for the limit, failing the test it came up
// in with its title and text.
class ModalWindowWatchdog {
public:
    ModalWindowWatchdog()
    {
        timer.setInterval(kWatchIntervalMs);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { look(); });
        timer.start();
    }

private:
    struct Watched {
        QPointer<QWidget> window;
        QElapsedTimer up;
    };

    static bool unrunModal(const QWidget* window)
    {
        return window && window->isVisible() && window->isModal() && !DialogRunner::runs(*window);
    }

    void look()
    {
        watched.erase(std::remove_if(watched.begin(), watched.end(),
                                     [](const Watched& w) { return !unrunModal(w.window); }),
                      watched.end());
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!unrunModal(window))
                continue;
            const auto known = std::find_if(watched.begin(), watched.end(),
                                            [window](const Watched& w) { return w.window == window; });
            if (known == watched.end()) {
                watched.push_back({window, {}});
                watched.back().up.start();
            } else if (known->up.hasExpired(kUnrunModalLimitMs)) {
                watched.erase(known);
                ADD_FAILURE() << "A modal window that no dialog script answers stayed up for "
                              << kUnrunModalLimitMs / 1000 << " s and was closed: title \""
                              << window->windowTitle().toStdString() << "\", text \""
                              << textOf(*window).toStdString() << "\"";
                close(*window);
                return;
            }
        }
    }

    static void close(QWidget& window)
    {
        if (auto* dialog = qobject_cast<QDialog*>(&window))
            dialog->done(QDialog::Rejected);
        else
            window.close();
        // Hidden, a dialog also leaves its modal loop.
        if (window.isVisible())
            window.hide();
    }

    std::vector<Watched> watched;
    QTimer timer;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // Settings go to a private folder, never beside the test program where
    // the real program would find them.
    const std::string configDir = orvextest::makeTemporaryFolder("orvex-test-config");
    if (!configDir.empty())
        qputenv("ORVEX_CONFIG_DIR", QByteArray::fromStdString(configDir));
    // Qt wants a private runtime folder; a shared one only makes it warn.
    std::string runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir = orvextest::makeTemporaryFolder("orvex-test-runtime");
        if (!runtimeDir.empty())
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtimeDir));
    }
#ifdef ORVEX_TEST_CRASH_HANDLER
    setCrashDumpDirectory(qEnvironmentVariable("ORVEX_CONFIG_DIR").toStdString());
#endif
    OSD::SetSignal(Standard_False);
#ifdef ORVEX_TEST_CRASH_HANDLER
    installCrashHandler();
#endif

    xj3dQApplication application(argc, argv);
    initShellResources();
    installFontFallbacks();
    installShapeReadWait();
    const ModalWindowWatchdog watchdog;
    const int result = RUN_ALL_TESTS();
    if (!configDir.empty())
        QDir(QString::fromStdString(configDir)).removeRecursively();
    if (!runtimeDir.empty())
        QDir(QString::fromStdString(runtimeDir)).removeRecursively();
    return result;
}
