/*
 * Builds the main window and takes it apart again. The constructor places the view in the centre,
 * publishes window, view and action managers through the shared Application object, then builds
 * the toolbars, status bar and docks and finally triggers the start-up commands. The order
 * matters, because the toolbars and the start-up commands both fetch the action manager back from
 * Application. On the way out, closeEvent deals with unsaved changes, and the destructor closes
 * what is still open and resets the shared pointers.
 */
#include "shell/MainWindow.h"

#include "commands/DocumentSaving.h"
#include "commands/GuiCmdMenuActionMgr.h"
#include "scene/ViewerWidget.h"
#include "shell/Application.h"
#include "shell/CmdActionMgr.h"
#include "shell/CmdActionRegistry.h"
#include "shell/CommandKeyRouter.h"
#include "shell/FeatureTreeWidget.h"
#include "shell/MainLayoutWindow.h"
#include "shell/MainWindowToolBars.h"
#include "shell/ProgramEntry.h"
#include "shell/PropertyEditorWidget.h"

#include <xjap/CmdStack.h>
#include <xjap/DocManager.h>

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

namespace {

constexpr int kStatusFontPointSize = 12;

// The size is changed on a copy of the widget's font, so family, weight and style stay as they
// were.
void setPointSize(QWidget* widget, int pointSize)
{
    QFont font = widget->font();
    font.setPointSize(pointSize);
    widget->setFont(font);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent, Qt::WindowFlags())
{
    initShellResources();
    Application* application = Application::instance();
    resize(1200, 800);

    const QString title = tr("xj3dApp");
    setWindowTitle(title);
    application->setTitle(title);

    auto* layoutWindow = new MainLayoutWindow(this);
    setCentralWidget(layoutWindow);
    application->setViewerWidget(layoutWindow->getViewerWidget()->getGLWidget());
    application->setMainWindow(this);

    auto* actionMgr = new CmdActionMgr(this);
    {
        // The registry is gone at the end of this block; from then on actions are looked up by
        // name in actionMgr.
        CmdActionRegistry registry(actionMgr, this);
        registry.registerActions();
    }
    // Has to precede toolBars->build(), which makes no menus or toolbars when Application has no
    // action manager.
    application->setCmdActionMgr(actionMgr);
    application->setGuiCmdMenuActionMgr(new GuiCmdMenuActionMgr(this));

    toolBars = std::make_unique<MainWindowToolBars>(this);
    toolBars->build();
    buildStatusBar();
    buildDocks();
    new CommandKeyRouter(this);
    actionMgr->connectActions();
    runStartupCommands();
}

MainWindow::~MainWindow()
{
    Application* application = Application::instance();
    // A window that is not the registered one must leave the shared pointers alone, as they do not
    // refer to its own widgets.
    if (application->getMainWindow() == this) {
        // Every document's view draws through this window's viewer, which
        // goes with it.
        if (xjap::DocManager* documents = application->getDocManager()) {
            // Asks for the current document afresh after each close. A refused close ends the
            // loop, which could otherwise be handed the same document forever.
            while (xjap::Document* document = documents->getCurrentDocument()) {
                if (!documents->closeDocument(document))
                    break;
            }
        }
        // The child widgets are deleted by the base class after this body, so Application must
        // drop its pointers to them now.
        application->setMainWindow(nullptr);
        application->setCmdActionMgr(nullptr);
        application->setGuiCmdMenuActionMgr(nullptr);
        application->setViewerWidget(nullptr);
        application->setPropertyDock(nullptr);
        application->setFeatureTree(nullptr);
        application->setPropertyEditor(nullptr);
    }
}

// Permanent widgets line up from left to right in the order they are added. Only the prompt has
// stretch 1, so it takes the spare width and keeps the input title and box at the right edge.
void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setStyleSheet("QStatusBar::item { border: none; }");
    bar->setMinimumHeight(30);

    bar->addPermanentWidget(new QLabel(" "), 0);

    readStatusLabel = new QLabel;
    readStatusLabel->setObjectName(QStringLiteral("readStatusLabel"));
    readStatusLabel->setStyleSheet("QLabel { height: 30px; }");
    setPointSize(readStatusLabel, kStatusFontPointSize);
    bar->addPermanentWidget(readStatusLabel, 0);
    // Stays hidden until showReadStatus gets a text that is not empty.
    readStatusLabel->hide();

    promptLabel = new QLabel;
    promptLabel->setStyleSheet("QLabel { height: 30px; }");
    setPointSize(promptLabel, kStatusFontPointSize);
    bar->addPermanentWidget(promptLabel, 1);

    inputTitleLabel = new QLabel;
    inputTitleLabel->setStyleSheet("QLabel { height: 30px; }");
    setPointSize(inputTitleLabel, kStatusFontPointSize);
    // The same in every language; commands put their own titles here.
    inputTitleLabel->setText(QString::fromUtf8("数值"));
    bar->addPermanentWidget(inputTitleLabel, 0);

    inputLineEdit = new QLineEdit;
    inputLineEdit->setStyleSheet(
        "QLineEdit { border: 1px solid lightgray; height: 30px; }QLineEdit:read-only { background: #eeeeee; }");
    setPointSize(inputLineEdit, kStatusFontPointSize);
    inputLineEdit->setFixedWidth(280);
    bar->addPermanentWidget(inputLineEdit, 0);
    // Typed characters reach the box through the running command.
    inputLineEdit->setFocusPolicy(Qt::NoFocus);
}

void MainWindow::showReadStatus(const QString& text)
{
    // The constructor publishes the window before the status bar is built, so a call can arrive
    // while the label is still null.
    if (!readStatusLabel)
        return;
    readStatusLabel->setText(text);
    readStatusLabel->setVisible(!text.isEmpty());
}

void MainWindow::buildDocks()
{
    // The feature tree and the property panel fill these docks once they exist.
    auto* treeDock = new QDockWidget(this);
    treeDock->resize(200, 100);
    treeDock->setWindowTitle(tr("FeatureTree"));
    treeDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* featureTree = new FeatureTreeWidget(treeDock);
    treeDock->setWidget(featureTree);
    Application::instance()->setFeatureTree(featureTree);
    addDockWidget(Qt::LeftDockWidgetArea, treeDock);
    treeDock->show();

    auto* propertyDock = new QDockWidget(this);
    propertyDock->resize(200, 100);
    propertyDock->setWindowTitle(tr("Property"));
    propertyDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* propertyEditor = new PropertyEditorWidget(propertyDock);
    propertyDock->setWidget(propertyEditor);
    Application::instance()->setPropertyEditor(propertyEditor);
    addDockWidget(Qt::RightDockWidgetArea, propertyDock);
    propertyDock->show();
    Application::instance()->setPropertyDock(propertyDock);
}

// Triggers the actions in list order, the new file first and the view fitting last. Without a
// command stack all of them are skipped.
void MainWindow::runStartupCommands()
{
    Application* application = Application::instance();
    CmdActionMgr* actionMgr = application->getCmdActionMgr();
    xjap::CmdStack* commands = application->getCmdStack();
    for (const char* name : {"NewFile", "Select", "OrthoCamera", "IsometricView", "FitView"}) {
        QAction* action = actionMgr->getAction(name);
        // Until its command is registered, a start-up action would only
        // report a failure the user did not ask for.
        if (!action || !commands || !commands->findCommand(name))
            continue;
        action->activate(QAction::Trigger);
    }
}

void MainWindow::setEnvironmentToolBars(const std::string& environmentName)
{
    if (toolBars)
        toolBars->setEnvironment(environmentName);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Application* application = Application::instance();
    application->activateCommandAction("Select");
    // A result of 1 keeps the window and its documents open; any other result lets the close go
    // on.
    if (askSaveChanges() == 1) {
        event->ignore();
        return;
    }
    // Closes the current document only; the destructor goes through those that remain.
    if (xjap::DocManager* documents = application->getDocManager()) {
        if (xjap::Document* document = documents->getCurrentDocument())
            documents->closeDocument(document);
    }
    event->accept();
}
