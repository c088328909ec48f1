#include "commands/DialogRunner.h"
#include "commands/MessageBoxes.h"
#include "shell/Application.h"
#include "platform/CrashHandler.h"
#include "shell/MainWindow.h"
#include "shell/ProgramEntry.h"
#include "shell/ShapeReadWait.h"
#include "shell/xj3dQApplication.h"

#include <xjap/DocManager.h>
#include <xjap/Document.h>

#include <OSD.hxx>

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

int main(int argc, char** argv)
{
    // Before any Qt object or other thread exists: Open CASCADE's handler
    // first, ours on top of it.
    setCrashDumpDirectory(QDir::currentPath().toLocal8Bit().toStdString());
    OSD::SetSignal(Standard_False);
    installCrashHandler();

    xj3dQApplication qtApplication(argc, argv);
    Application* application = Application::instance();
    const bool initialized = application->initialize();

    initShellResources();
    installFontFallbacks();
    installShapeReadWait();
    // From the image itself: a file name would load every icon engine plugin
    // to ask about its suffix.
    QApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/images/Orvex.png"), "PNG")));
    installTranslation(application->getSettings()->language);

    // Without its managers the program could show a window but do nothing in it.
    if (!initialized) {
        DialogRunner::showMessageBox(
            QMessageBox::Critical, QCoreApplication::translate("main", "Orvex"),
            QCoreApplication::translate("main", "Orvex could not start: the application framework failed to initialise."));
        return 1;
    }

    MainWindow window(nullptr);
    reportFirstFrameWhenAsked(application->getViewerWidget());
    window.showMaximized();

    openStartupDocument(argc, argv);

    return QApplication::exec();
}
