/*
 * Fills the main window with menus and toolbars and switches some of the toolbars with the
 * environment. build() looks actions up by name in the application's CmdActionMgr, so they have to
 * be registered beforehand; a name without an action is left out silently. setEnvironment works on
 * the toolbar pointers that build() stored, which stay null when there was no window or no
 * manager.
 */
#include "shell/MainWindowToolBars.h"

#include "shell/Application.h"
#include "shell/CmdActionMgr.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <initializer_list>

namespace {

// The context must match the one in the callers' QT_TRANSLATE_NOOP marks, or the catalogue entry
// is not found. MainWindowToolBars is no QObject and so has no tr() of its own.
QString mainWindowText(const char* source)
{
    return QCoreApplication::translate("MainWindow", source);
}

void addActions(QWidget* target, CmdActionMgr* actions, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (QAction* action = actions->getAction(name))
            target->addAction(action);
}

// A name in brackets stands for the drop-down button of that group.
void fillToolBar(QToolBar* toolBar, CmdActionMgr* actions, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (name[0] == '[') {
            // "[LineSeries]" loses its first character here and its last one in pop_back, which
            // leaves "LineSeries". The last character is dropped without a look, so a bracketed
            // name has to end in "]".
            std::string group(name + 1);
            group.pop_back();
            if (QToolButton* button = actions->getToolButton(group))
                toolBar->addWidget(button);
        } else if (QAction* action = actions->getAction(name)) {
            toolBar->addAction(action);
        }
    }
}

}  // namespace

// Needs a window, which build() checks first. The title is translated but the object name is
// fixed, so QMainWindow can recognise the toolbar in a saved layout whatever the language.
QToolBar* MainWindowToolBars::addToolBar(const QString& title, const QString& objectName)
{
    QToolBar* toolBar = window->addToolBar(title);
    toolBar->setObjectName(objectName);
    toolBar->setIconSize(QSize(32, 32));
    return toolBar;
}

// Meant to run once for a window: a second call would replace the menu bar but add another set of
// toolbars beside the first.
void MainWindowToolBars::build()
{
    CmdActionMgr* actions = Application::instance()->getCmdActionMgr();
    if (window && actions) {
        auto* menuBar = new QMenuBar(window);
        window->setMenuBar(menuBar);

        auto* fileMenu = new QMenu(mainWindowText(QT_TRANSLATE_NOOP("MainWindow", "File")), menuBar);
        addActions(fileMenu, actions, {"NewFile", "OpenFile", "SaveFile", "SaveAsFile"});
        // The menu is the separator's parent and deletes it; addAction alone would not take
        // ownership.
        auto* separator = new QAction(fileMenu);
        separator->setSeparator(true);
        fileMenu->addAction(separator);
        addActions(fileMenu, actions, {"ImportFile", "ImportDXF", "ExportFile"});
        // menuAction() is the entry that opens the menu from the bar. The menu itself belongs to
        // menuBar as its child.
        menuBar->addAction(fileMenu->menuAction());

        auto* modelMenu = new QMenu(mainWindowText(QT_TRANSLATE_NOOP("MainWindow", "Model")), menuBar);
        addActions(modelMenu, actions, {"MakeBox", "MakeCylinder", "MakeSphere", "MakeCone", "MakeTorus", "MakeTube"});
        menuBar->addAction(modelMenu->menuAction());

        auto* helpMenu = new QMenu(mainWindowText(QT_TRANSLATE_NOOP("MainWindow", "Help")), menuBar);
        addActions(helpMenu, actions, {"HelpDocumentation", "About"});
        menuBar->addAction(helpMenu->menuAction());

        basicToolBar = addToolBar(mainWindowText(QT_TRANSLATE_NOOP("MainWindow", "Basic")), "basic");
        fillToolBar(basicToolBar, actions, {"NewFile", "OpenFile", "SaveFile", "Undo", "Redo", "Select"});

        modelingToolBar = addToolBar(mainWindowText(QT_TRANSLATE_NOOP("MainWindow", "Modeling")), "modeling");
        fillToolBar(modelingToolBar, actions,
                    {"NewSketch", "[DatumPlaneSeries]", "Helix", "Extrude", "Revolve", "Sweep", "Loft", "ExtrudeCut",
                     "RevolveCut", "SweepCut", "LoftCut", "Merge", "Chamfer", "Fillet", "Shell", "Draft"});

        sketchToolBar = addToolBar(mainWindowText(QT_TRANSLATE_NOOP("MainWindow", "Sketch")), "sketch");
        fillToolBar(sketchToolBar, actions,
                    {"Point", "[LineSeries]", "Rectangle", "CenterRectangle", "Polygon", "Circle", "CircleBy3Points",
                     "Arc", "ArcBy3Points", "Ellipse", "EllipseArc", "[SplineSeries]", "SketchText"});

        editToolBar = addToolBar(mainWindowText(QT_TRANSLATE_NOOP("MainWindow", "Edit")), "edit");
        fillToolBar(editToolBar, actions,
                    {"Copy", "Move", "Rotate", "Mirror", "SketchMirror", "SketchScale", "Trim", "Extend",
                     "SketchFillet", "SketchChamfer", "SketchOffset", "SketchRectArray", "SketchPolarArray",
                     "LinearPattern", "CircularPattern"});

        primitiveToolBar = addToolBar(mainWindowText(QT_TRANSLATE_NOOP("MainWindow", "Primitive")), "primitive");
        fillToolBar(primitiveToolBar, actions,
                    {"MakeBox", "MakeCylinder", "MakeSphere", "MakeCone", "MakeTorus", "MakeTube"});

        booleanToolBar = addToolBar(mainWindowText(QT_TRANSLATE_NOOP("MainWindow", "Boolean")), "boolean");
        fillToolBar(booleanToolBar, actions, {"Union", "Subtract", "Intersect"});

        sketchEnvironmentToolBar =
            addToolBar(mainWindowText(QT_TRANSLATE_NOOP("MainWindow", "SketchEnvironment")), "sketch-environment");
        fillToolBar(sketchEnvironmentToolBar, actions, {"EndSketch", "CancelSketch", "RelocateSketchCSYS"});

        utilityToolBar = addToolBar(mainWindowText(QT_TRANSLATE_NOOP("MainWindow", "Utility")), "utility");
        fillToolBar(utilityToolBar, actions, {"MeasureDistance"});

        viewToolBar = addToolBar(mainWindowText(QT_TRANSLATE_NOOP("MainWindow", "View")), "view");
        fillToolBar(viewToolBar, actions,
                    {"FitView", "IsometricView", "FrontView", "BackView", "LeftView", "RightView", "TopView",
                     "BottomView", "OrientToSketch"});
    }
    // The manager is switched even when there is no window, so that it and the toolbars both start
    // in "modeling".
    if (actions)
        actions->setEnvironment("modeling");
    setEnvironment("modeling");
}

void MainWindowToolBars::setEnvironment(const std::string& environmentName)
{
    bool sketching;
    // The comparison is exact, capitals included. An unknown name returns before the still unset
    // flag is read.
    if (environmentName == "sketching")
        sketching = true;
    else if (environmentName == "modeling")
        sketching = false;
    else
        return;
    // "sketching" shows these two and hides the three below, and "modeling" does the reverse. The
    // basic, edit, utility and view toolbars are not touched, so a switch leaves them as they are.
    // The null checks cover a build() that made no toolbars.
    for (QToolBar* toolBar : {sketchToolBar, sketchEnvironmentToolBar})
        if (toolBar)
            toolBar->setVisible(sketching);
    for (QToolBar* toolBar : {modelingToolBar, primitiveToolBar, booleanToolBar})
        if (toolBar)
            toolBar->setVisible(!sketching);
}
