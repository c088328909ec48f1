// The main window as the program builds it: menus, toolbars, docks, status
// bar, the drawing 3-D view, the command actions and their shortcuts, the
// dispatch of ExecuteCommandEvent, the About box and the catalogues.

#include "ShellTestSupport.h"

#include "commands/DialogRunner.h"
#include "commands/MessageBoxes.h"
#include "commands/SelectGuiCmd.h"
#include "platform/OsgGLWidget.h"
#include "scene/ViewerWidget.h"
#include "shell/AboutDialog.h"
#include "shell/Application.h"
#include "shell/CmdActionMgr.h"
#include "shell/ExecuteCommandEvent.h"
#include "shell/MainWindow.h"
#include "shell/ProgramEntry.h"
#include "sketch/SketchEnvironment.h"

#include <xjap/CmdExecutor.h>
#include <xjap/CmdStack.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>

#include <gtest/gtest.h>

#include <muParser.h>
#include <osg/Version>
#include <Standard_Version.hxx>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QWindow>

#include <memory>

namespace shelltest {


// Builds the program's main window and drives it through its actions, keys, events and
// environments, then checks the About box and the translation catalogues without that fixture.
// registerTestCommands puts commands with known outcomes on the application's command stack, this
// class being the one whose start is cancelled; the fixture then gives them actions in the
// window's action manager. Tests trigger those actions, read the answered messages from a
// DialogScript and count runs. The application, its command stack and the counters outlive a
// single window, so run counts are compared as differences and TearDown leaves the environment
// before the window goes.
class CancellingCmd : public xjap::CmdExecutor {
    XJRX_INLINE_CLASS(CancellingCmd, xjap::CmdExecutor, "shelltest::CancellingCmd")
protected:
    xjap::CmdStartResult onStart() override { return xjap::kCmdStartResultCancelled; }
};

namespace {
// Grows for the whole process and is not reset between tests, so a test notes the value first and
// checks the difference.
int fitViewCount = 0;
}

void registerTestCommands()
{
    // The lambda runs once per process, at the first call; later calls just check the stored
    // result, so a failed registration also fails the tests that come after it.
    static const bool registered = [] {
        Application* app = Application::instance();
        // Initialises the application only when it has no command stack yet, as an earlier test
        // may have done it already.
        if (!app->getCmdStack() && !app->initialize())
            return false;
        xjap::CmdStack* stack = app->getCmdStack();
        // Test-only names: every command of the program's own table may
        // be registered for real.
        stack->addCommand("CountedTestCommand", 0, [] {
            ++fitViewCount;
            return 0;
        });
        // A result other than 0 means failure. This name gets a plain action in the fixture and
        // the next one a checkable action, so the same failure is tried on both paths.
        stack->addCommand("FailingTestCommand", 0, [] { return 1; });
        stack->addCommand("SilentFailingTestTool", 0, [] { return 1; });
        // Registered by its class descriptor instead of a function, because the cancelling has to
        // happen in the executor's start step.
        stack->addCommand("CancellingTestTool", 0, CancellingCmd::desc());
        // Shows its own message before failing; the table test then expects that one message and
        // no general one after it.
        stack->addCommand("ReportingTestTool", 0, [] {
            showCriticalMessage("The sphere is too round.");
            return 1;
        });
        return true;
    }();
    ASSERT_TRUE(registered);
}

int fitViewRuns()
{
    return fitViewCount;
}

int selectRuns()
{
    // Select is the program's own command, so the count comes from its class and includes the
    // starts made while a window is built.
    return SelectGuiCmd::startCount();
}

namespace {

// Keeps the order of the actions, so comparing the result with a list checks the order as well as
// the texts.
QStringList visibleTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions)
        if (action->isVisible() && !action->isSeparator())
            texts << action->text();
    return texts;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the window, whose construction already runs start-up commands and so needs
        // an initialised application.
        registerTestCommands();
        app = Application::instance();
        window = std::make_unique<MainWindow>(nullptr);
        actions = app->getCmdActionMgr();
        ASSERT_NE(nullptr, actions);
        // Group 0 makes a plain action, which runs its command on triggered. The tools below are
        // in group 1, which makes them checkable, and run on toggled instead.
        for (const char* name : {"CountedTestCommand", "FailingTestCommand"})
            QObject::connect(actions->addAction(name, name, 0, "*"), &QAction::triggered, actions,
                    &CmdActionMgr::onActionTriggered);
        // Checkable tools beside Select; the last one has no command.
        for (const char* name : {"SilentFailingTestTool", "CancellingTestTool", "ReportingTestTool",
                                 "UnregisteredTestTool"})
            QObject::connect(actions->addAction(name, name, 1, "*"), &QAction::toggled, actions,
                    &CmdActionMgr::onActionToggled);
        window->showMaximized();
        // Visibility, frames and key presses depend on a window that is really on screen. The
        // handle is null until the native window exists, so it is tested first.
        ASSERT_TRUE(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    }

    void TearDown() override
    {
        // The environment manager belongs to the application, so a sketch left open would carry
        // over into the next test. It is left while the window still exists to follow the switch.
        if (app->getEnvManager()->getCurrentEnvironment())
            app->getEnvManager()->popEnvironment(false);
        window.reset();
    }

    QToolBar* toolBar(const char* name) const { return window->findChild<QToolBar*>(name); }
    QAction* action(const char* name) const { return actions->getAction(name); }

    // Keyboard shortcuts need the window to be the active one.
    void activate()
    {
        window->activateWindow();
        // Waits up to 20 seconds, since the window system grants activation some time after the
        // request.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 20000));
    }

    // Entering makes a new sketch, which needs a document.
    void enterSketch()
    {
        xjap::DocManager* docs = app->getDocManager();
        // Keeps a current document if there is one; a new one is made just for the case without.
        if (!docs->getCurrentDocument())
            docs->setCurrentDocument(docs->newDocument(L"Untitled"));
        ASSERT_EQ(0, app->getEnvManager()->pushEnvironment(std::make_shared<SketchEnvironment>()));
    }

    Application* app = nullptr;
    std::unique_ptr<MainWindow> window;
    // Not owned here; fetched anew in SetUp after the window is built.
    CmdActionMgr* actions = nullptr;
};

TEST_F(MainWindowTest, StartsMaximisedWithMenusToolbarsDocksAndStatusBar)
{
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window.get(), app->getMainWindow());
    // The title names the document the start-up made.
    EXPECT_EQ(QString("unnamed.orvt"), window->windowTitle());

    QStringList menus;
    for (QAction* menu : window->menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"File", "Model", "Help"}));
    QMenu* file = window->menuBar()->actions()[0]->menu();
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(visibleTexts(file->actions()),
              (QStringList{"New", "Open", "Save", "Save As", "Import", "Import DXF", "Export"}));
    // visibleTexts leaves separators out, so the raw list is asked: New, Open, Save and Save As
    // take 0 to 3, and the separator follows at 4.
    EXPECT_TRUE(file->actions()[4]->isSeparator());

    struct ToolBarCase {
        const char* objectName;
        const char* title;
        bool visible;
    };
    // The window starts in modelling, so the two sketch toolbars exist but are hidden.
    const ToolBarCase cases[] = {
        {"basic", "Basic", true},         {"modeling", "Modeling", true},
        {"sketch", "Sketch", false},      {"edit", "Edit", true},
        {"primitive", "Primitive", true}, {"boolean", "Boolean", true},
        {"sketch-environment", "SketchEnvironment", false},
        {"utility", "Utility", true},     {"view", "View", true},
    };
    for (const ToolBarCase& c : cases) {
        QToolBar* bar = toolBar(c.objectName);
        ASSERT_NE(nullptr, bar) << c.objectName;
        EXPECT_EQ(c.title, bar->windowTitle()) << c.objectName;
        EXPECT_EQ(c.visible, bar->isVisible()) << c.objectName;
        EXPECT_EQ(QSize(32, 32), bar->iconSize()) << c.objectName;
    }
    EXPECT_EQ(visibleTexts(toolBar("edit")->actions()),
              (QStringList{"Move", "Rotate", "Mirror", "Linear Pattern", "Circular Pattern"}));
    EXPECT_EQ(visibleTexts(toolBar("basic")->actions()),
              (QStringList{"New", "Open", "Save", "Undo", "Redo", "Select"}));

    QStringList docks;
    // A hidden dock gets a suffix, so the comparison below fails for a dock that is missing and
    // for one that is not shown.
    for (QDockWidget* dock : window->findChildren<QDockWidget*>())
        docks << dock->windowTitle() + (dock->isVisible() ? "" : " (hidden)");
    // Sorting makes the title check independent of creation order. The two checks after it do use
    // that order: the first dock found is on the left, the second is the property dock.
    docks.sort();
    EXPECT_EQ(docks, (QStringList{"FeatureTree", "Property"}));
    EXPECT_EQ(Qt::LeftDockWidgetArea, window->dockWidgetArea(window->findChildren<QDockWidget*>()[0]));
    EXPECT_EQ(app->getPropertyDock(), window->findChildren<QDockWidget*>()[1]);

    // The label is made with its default title; Select's start then clears
    // it and shows its idle prompt.
    EXPECT_TRUE(window->inputTitleLabel->text().isEmpty());
    EXPECT_EQ(280, window->inputLineEdit->width());
    // With NoFocus neither a click nor the Tab key moves the keyboard focus into the field.
    EXPECT_EQ(Qt::NoFocus, window->inputLineEdit->focusPolicy());
    EXPECT_EQ("Select elements. Pick individual items or use window selection.", window->promptLabel->text());
}

TEST_F(MainWindowTest, ViewDrawsFramesInItsClearColour)
{
    auto* gl = qobject_cast<OsgGLWidget*>(app->getViewerWidget());
    ASSERT_NE(nullptr, gl);
    QSignalSpy frames(gl, &QOpenGLWidget::frameSwapped);
    ASSERT_TRUE(waitFor([&] { return frames.count() >= 3; })) << "the view draws no frames";
    const QImage picture = gl->grabFramebuffer();
    ASSERT_FALSE(picture.isNull());
    // A corner: the datum planes of the new document fill the middle.
    const QColor centre = picture.pixelColor(4, 4);
    // Three steps either way are allowed for rounding in each channel, so red passes from 229 to
    // 235.
    EXPECT_NEAR(232, centre.red(), 3);
    EXPECT_NEAR(234, centre.green(), 3);
    EXPECT_NEAR(237, centre.blue(), 3);
}

// The view draws only when something asks for a frame; a scene change made
// without any input (a command run from code) must ask too, or the view
// keeps showing the old picture.
TEST_F(MainWindowTest, ViewDrawsAFrameForASceneChangeNoInputMade)
{
    auto* viewer = window->findChild<ViewerWidget*>();
    ASSERT_NE(nullptr, viewer);
    // Waits for the view to be idle as well as for five frames. A start-up frame still pending
    // would raise the count later and pass for the one the selection asked for.
    ASSERT_TRUE(waitFor([&] { return viewer->getDrawnFrameCount() >= 5 && !viewer->getRequestRedraw(); }))
        << "the start-up frames are drawn and nothing asks for more";
    xjdb::Database* database = app->getDocManager()->getCurrentDocument()->getDatabase();
    xjap::SelectionSet planes;
    // Selects whatever the new document's database holds, which gives the highlight something to
    // change in the scene.
    for (auto it = database->newIterator(); !it->done(); it->next())
        planes.add(xjap::Selection(it->item()));
    ASSERT_FALSE(planes.isEmpty()) << "the new document's datum planes";

    const unsigned before = viewer->getDrawnFrameCount();
    app->getSelManager()->setSelection(planes);
    app->getSelManager()->applyPendingChanges();
    // Checked before waitFor lets the event loop run, because drawing the frame takes the request
    // back.
    EXPECT_TRUE(viewer->getRequestRedraw()) << "the highlight asks for a frame";
    EXPECT_TRUE(waitFor([&] { return viewer->getDrawnFrameCount() > before; })) << "and the view draws it";
}

TEST_F(MainWindowTest, StartupRunsRegisteredStartupCommandsOnlyAndSelectIsChecked)
{
    // The start-up commands run during construction without a message.
    DialogScript script;
    // Built while the script is listening, so a message shown during construction would be
    // recorded and fail the next check.
    MainWindow second(nullptr);
    EXPECT_TRUE(script.shown().empty());
    // Asks the application for its action manager again, as the fixture's pointer was fetched
    // before this second window was built.
    EXPECT_TRUE(app->getCmdActionMgr()->getAction("Select")->isChecked());
    EXPECT_TRUE(app->getCmdActionMgr()->getAction("OrthoCamera")->isChecked());
}

TEST_F(MainWindowTest, FailingCheckableCommandsReportOnceAndFallBackToSelect)
{
    struct Case {
        const char* command;
        const char* why;
        int messages;
        const char* text;
    };
    // Failure and a missing command (401) give the general message, a cancelled start (402) gives
    // none, and a command that reported its own failure gives no second one.
    const Case cases[] = {
        {"SilentFailingTestTool", "fails silently", 1, "Command execution failed!"},
        {"CancellingTestTool", "the user cancelled its start (402)", 0, ""},
        {"ReportingTestTool", "reported its own failure", 1, "The sphere is too round."},
        {"UnregisteredTestTool", "has no command (401)", 1, "Command execution failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const int selectBefore = selectRuns();
        // A new script for each case, so shown() holds the messages of this case alone.
        DialogScript script;
        // Checking the tool unchecks Select in the exclusive group and starts the command. When
        // the start fails, the manager checks Select again, which unchecks the tool and runs
        // Select once more.
        action(c.command)->trigger();
        // Stops here on a wrong count, since the lines below read the first message.
        ASSERT_EQ(c.messages, static_cast<int>(script.shown().size())) << c.why;
        if (c.messages > 0) {
            EXPECT_EQ(c.text, script.shown()[0].text);
            EXPECT_EQ(QMessageBox::Critical, script.shown()[0].icon);
        }
        EXPECT_TRUE(action("Select")->isChecked());
        EXPECT_FALSE(action(c.command)->isChecked());
        EXPECT_EQ(selectBefore + 1, selectRuns()) << "falling back runs Select again";
    }
}

TEST_F(MainWindowTest, PlainActionReportsFailureAndUnknownNamesGive401)
{
    // A direct call hands the code back to its caller; the message checked below comes from
    // triggering a plain action.
    EXPECT_EQ(401, app->executeCommand("NoSuchCommand"));
    DialogScript script;
    action("FailingTestCommand")->trigger();
    ASSERT_EQ(1u, script.shown().size());
    EXPECT_EQ("Command execution failed!", script.shown()[0].text);
    EXPECT_EQ("Orvex", script.shown()[0].title);
    EXPECT_FALSE(script.shown()[0].hasParent);
}

TEST_F(MainWindowTest, ActivatingACheckedCommandRestartsIt)
{
    const int before = selectRuns();
    ASSERT_TRUE(action("Select")->isChecked());
    action("Select")->trigger();  // the exclusive group keeps it: no restart
    EXPECT_EQ(before, selectRuns());
    // A checked action in an exclusive group emits no toggled when triggered, and toggled is what
    // starts a checkable command. This call has to start the command although the check state
    // stays the same.
    app->activateCommandAction("Select");
    EXPECT_EQ(before + 1, selectRuns());
}

TEST_F(MainWindowTest, ExecuteCommandEventActivatesTheActionAndNeverReachesTheReceiver)
{
    const int fitRuns = fitViewRuns();
    const int selectBefore = selectRuns();
    // The events wait in the queue until waitFor runs the event loop. The last name has no action,
    // so it must add to neither count.
    app->postCommand("CountedTestCommand");
    app->postCommand("Select");
    app->postCommand("NotAnAction");
    // A one-shot command that ended starts Select again: its end and
    // the posted Select each run it once.
    ASSERT_TRUE(waitFor([&] { return fitViewRuns() == fitRuns + 1 && selectRuns() == selectBefore + 2; }));
    ExecuteCommandEvent direct("CountedTestCommand");
    EXPECT_EQ(executeCommandEventType(), static_cast<int>(direct.type()));
    // sendEvent delivers at once, so no waiting is needed: one run from the posted event and one
    // from this make fitRuns + 2. The result is true because the event was taken care of.
    EXPECT_TRUE(QCoreApplication::sendEvent(window.get(), &direct));
    EXPECT_EQ(fitRuns + 2, fitViewRuns());
    EXPECT_TRUE(action("Select")->isChecked());
}

TEST_F(MainWindowTest, ActionTableGroupsEnvironmentsAndShortcuts)
{
    struct Case {
        const char* command;
        int group;  // 0 plain, else checkable
        const char* environment;
        const char* shortcut;
    };
    // A comma separates keys pressed one after the other: "B, O, X" is three strokes, while
    // "Shift+C, O" is Shift+C and then O.
    const Case cases[] = {
        {"NewFile", 0, "*", ""},           {"Undo", 0, "*", "Ctrl+Z"},
        {"Redo", 0, "*", "Ctrl+Y"},        {"Select", 1, "*", ""},
        {"MakeBox", 1, "modeling", "B, O, X"},
        {"Copy", 1, "sketching", "Shift+C, O"},
        {"SketchRectArray", 1, "sketching", "Shift+A, R"},
        {"Line", 1, "sketching", "L"},     {"Circle", 1, "sketching", "C"},
        {"Arc", 1, "sketching", "A"},      {"Trim", 1, "sketching", "T, R"},
        {"FitView", 0, "*", ""},           {"OrthoCamera", 2, "*", ""},
        {"PerspectiveCamera", 2, "*", ""}, {"EditSketch", 0, "modeling", ""},
        {"DatumPlaneSeries", 1, "modeling", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QAction* a = action(c.command);
        ASSERT_NE(nullptr, a);
        EXPECT_EQ(c.group != 0, a->isCheckable());
        std::string environment;
        ASSERT_TRUE(actions->getEnvironment(c.command, environment));
        EXPECT_EQ(c.environment, environment);
        // PortableText gives the same spelling on every platform and in every language, so the
        // table can hold plain strings.
        EXPECT_EQ(QString(c.shortcut), a->shortcut().toString(QKeySequence::PortableText));
    }
    EXPECT_EQ(action("Select")->actionGroup(), action("MakeBox")->actionGroup());
    EXPECT_EQ(action("OrthoCamera")->actionGroup(), action("PerspectiveCamera")->actionGroup());
    EXPECT_NE(action("Select")->actionGroup(), action("OrthoCamera")->actionGroup());
    EXPECT_TRUE(action("Select")->actionGroup()->isExclusive());

    // An unknown name returns false and must leave the caller's string as it was.
    std::string untouched = "unchanged";
    EXPECT_FALSE(actions->getEnvironment("NoSuchCommand", untouched));
    EXPECT_EQ("unchanged", untouched);
    EXPECT_EQ(nullptr, actions->getAction(""));
    EXPECT_EQ(nullptr, actions->addAction("", "x", 0, "*"));
    // A name that is taken gives back the existing action and does not apply the new group:
    // NewFile stays plain although group 1 is asked for.
    EXPECT_EQ(action("NewFile"), actions->addAction("NewFile", "Other", 1, "sketching"));
    EXPECT_FALSE(action("NewFile")->isCheckable());
    // A group's default has to be a member of that group: OrthoCamera is in group 2, Select is not
    // in group 7, and the last name has no action.
    EXPECT_FALSE(actions->setGroupDefault(1, "OrthoCamera"));
    EXPECT_FALSE(actions->setGroupDefault(7, "Select"));
    EXPECT_FALSE(actions->setGroupDefault(1, "NoSuchCommand"));
}

// Every toolbar image comes in the toolbar's size, read as it is drawn, and in
// twice that size for high-density screens.
TEST_F(MainWindowTest, ActionIconsDrawFromImagesOfTheToolbarSizeAndOfTwiceIt)
{
    QDir large(QStringLiteral(":/images"));
    QDir small(QStringLiteral(":/images/32"));
    const QStringList images = large.entryList({QStringLiteral("*.png")}, QDir::Files);
    // Without a lower bound an empty resource folder would skip the loop and pass the test.
    ASSERT_GT(images.size(), 80);
    for (const QString& name : images) {
        if (name == QLatin1String("Orvex.png"))
            continue;
        SCOPED_TRACE(name.toStdString());
        // An image that cannot be read has the size 0 x 0, so a missing file fails here too, in
        // either folder.
        EXPECT_EQ(QSize(64, 64), QImage(large.filePath(name)).size());
        EXPECT_EQ(QSize(32, 32), QImage(small.filePath(name)).size());
    }

    int withIcons = 0;
    for (QAction* a : window->findChildren<QAction*>()) {
        if (a->icon().isNull())
            continue;
        SCOPED_TRACE(a->text().toStdString());
        ++withIcons;
        const QImage drawn = a->icon().pixmap(QSize(32, 32)).toImage();
        ASSERT_EQ(QSize(32, 32), drawn.size());
        // An icon made from images does not enlarge them, so a 64 x 64 result shows that an image
        // of at least that size is behind it.
        const QImage sharp = a->icon().pixmap(QSize(64, 64)).toImage();
        ASSERT_EQ(QSize(64, 64), sharp.size());
        // Not blank: some pixel is opaque at both sizes.
        auto opaque = [](const QImage& image) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) == 255)
                        return true;
            return false;
        };
        EXPECT_TRUE(opaque(drawn));
        EXPECT_TRUE(opaque(sharp));
    }
    // Actions without an icon are skipped above, so this count keeps the test from passing when
    // the icons are gone.
    EXPECT_GT(withIcons, 60);
}

TEST_F(MainWindowTest, KeySequencesRunTheActionOfTheCurrentEnvironment)
{
    activate();
    // The spies are attached before any key is sent. Mirror and SketchMirror share the keys M, I,
    // and the current environment decides which of them runs.
    QSignalSpy box(action("MakeBox"), &QAction::toggled);
    QSignalSpy mirror(action("Mirror"), &QAction::toggled);
    QSignalSpy sketchMirror(action("SketchMirror"), &QAction::toggled);
    QSignalSpy circle(action("Circle"), &QAction::toggled);
    {
        DialogScript script;  // the commands fail here; their messages are answered
        QTest::keyClicks(window.get(), "box");
        ASSERT_TRUE(waitFor([&] { return box.count() > 0; }));
        // The failing command's fallback unchecks it from inside the slot,
        // so the spy sees the nested toggled(false) first.
        bool checked = false;
        for (const QList<QVariant>& call : box)
            checked = checked || call[0].toBool();
        EXPECT_TRUE(checked);
        // Shortcuts need the active window, and a message box of the command before may have taken
        // the activation away.
        activate();
        QTest::keyClicks(window.get(), "mi");
        ASSERT_TRUE(waitFor([&] { return mirror.count() > 0; }));
        EXPECT_EQ(0, sketchMirror.count());
        activate();
        QTest::keyClick(window.get(), Qt::Key_C);
        // Escape ends the half-typed sequence, so the C does not count as the first key of
        // whatever is typed next.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        EXPECT_EQ(0, circle.count()) << "in modelling C only starts sequences";
    }
    enterSketch();
    EXPECT_TRUE(toolBar("sketch")->isVisible());
    activate();
    {
        DialogScript script;
        // Forgets the toggles from the modelling part, so the loop below sees just what happens in
        // the sketch.
        mirror.clear();
        QTest::keyClicks(window.get(), "mi");
        ASSERT_TRUE(waitFor([&] { return sketchMirror.count() > 0; }));
        // The solid mirror may only be switched off (it ran until now).
        for (const QList<QVariant>& call : mirror)
            EXPECT_FALSE(call[0].toBool());
        activate();
        // In sketching C is complete by itself: Copy starts with Shift+C, which is a different
        // key, so Circle runs without waiting for a second stroke.
        QTest::keyClick(window.get(), Qt::Key_C);
        ASSERT_TRUE(waitFor([&] { return circle.count() > 0; }));
    }
}

TEST_F(MainWindowTest, EnvironmentSwitchesToolbarsAndPutsDropDownsBack)
{
    // One drop-down from each environment. The parent widget tells whether a button is in its
    // toolbar, and it is null while the button is taken out.
    QToolButton* datumPlanes = actions->getToolButton("DatumPlaneSeries");
    QToolButton* lines = actions->getToolButton("LineSeries");
    ASSERT_NE(nullptr, datumPlanes);
    ASSERT_NE(nullptr, lines);
    EXPECT_EQ(toolBar("modeling"), datumPlanes->parentWidget());
    EXPECT_EQ(nullptr, lines->parentWidget()) << "a sketching drop-down is out of its toolbar in modelling";
    EXPECT_EQ("Line", lines->text()) << "the first member is its face";

    enterSketch();
    for (const char* shown : {"sketch", "sketch-environment", "basic", "edit", "utility", "view"})
        EXPECT_TRUE(toolBar(shown)->isVisible()) << shown;
    for (const char* hidden : {"modeling", "primitive", "boolean"})
        EXPECT_FALSE(toolBar(hidden)->isVisible()) << hidden;
    EXPECT_EQ(nullptr, datumPlanes->parentWidget());
    ASSERT_EQ(toolBar("sketch"), lines->parentWidget());
    EXPECT_TRUE(lines->isVisible());
    {
        const QList<QAction*> sketchActions = toolBar("sketch")->actions();
        ASSERT_GE(sketchActions.size(), 3);
        // Index 0 is Point, so the button must be at 1; a button merely added again would be at
        // the end of the toolbar.
        EXPECT_EQ(lines, toolBar("sketch")->widgetForAction(sketchActions[1])) << "back right after Point";
    }
    {
        DialogScript script;
        // Choosing a member makes it the face of its drop-down and the action a click on the
        // button runs. The script answers a message in case the command fails.
        action("StyleSpline")->trigger();
    }
    EXPECT_EQ("Style Spline", actions->getToolButton("SplineSeries")->text());
    EXPECT_EQ(action("StyleSpline"), actions->getToolButton("SplineSeries")->defaultAction());

    // Leaves the sketch within the test to check the way back; TearDown then finds no current
    // environment to pop.
    ASSERT_EQ(0, app->getEnvManager()->popEnvironment(false));
    EXPECT_TRUE(toolBar("modeling")->isVisible());
    EXPECT_FALSE(toolBar("sketch")->isVisible());
    ASSERT_EQ(toolBar("modeling"), datumPlanes->parentWidget());
    const QList<QAction*> modeling = toolBar("modeling")->actions();
    // Stays -1 when the button is not in the toolbar, and the checks below stop before it is used
    // as an index. With the button at 3, Helix must be at 4.
    int buttonIndex = -1;
    for (int i = 0; i < modeling.size(); ++i)
        if (toolBar("modeling")->widgetForAction(modeling[i]) == datumPlanes)
            buttonIndex = i;
    ASSERT_GE(buttonIndex, 0);
    ASSERT_LT(buttonIndex + 1, modeling.size());
    EXPECT_EQ(action("Helix"), modeling[buttonIndex + 1]) << "back right before Helix";
    EXPECT_TRUE(datumPlanes->isVisible());
}

TEST(AboutDialogTest, ShowsTitleVersionAndLibrariesInBothLanguages)
{
    struct Case {
        const char* catalogue;  // empty: no catalogue
        const char* title;
        const char* versionLine;
        const char* section;
    };
    const Case cases[] = {
        {"", "About Orvex", "Version 0.9.0", "Third-Party Libraries"},
        {":/translator/en-US", "About Orvex", "Version 0.9.0", "Third-Party Libraries"},
        {":/translator/zh-CN", "关于 Orvex", "版本 0.9.0", "第三方库"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalogue);
        QTranslator translator;
        // The empty entry runs without a translator and so checks the source texts themselves.
        if (c.catalogue[0] != '\0') {
            ASSERT_TRUE(translator.load(c.catalogue));
            QCoreApplication::installTranslator(&translator);
        }
        AboutDialog dialog(nullptr);
        // The labels are read before the dialog is shown, so their texts, and the translator they
        // need, must be there once it is constructed.
        QStringList labels;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        DialogScript script;
        // Accepting from the script closes the modal dialog; otherwise exec would wait for a user.
        script.answer([](QDialog& shown) { shown.accept(); });
        EXPECT_EQ(QDialog::Accepted, DialogRunner::exec(dialog));
        QCoreApplication::removeTranslator(&translator);

        ASSERT_EQ(1u, script.shown().size());
        EXPECT_EQ(QString::fromUtf8(c.title), script.shown()[0].title);
        EXPECT_TRUE(labels.contains(QString::fromUtf8(c.versionLine))) << labels.join(" | ").toStdString();
        EXPECT_TRUE(labels.contains(QString::fromUtf8(c.section)));
        // Four labels carry the word in Chinese as well, so the licence names are not translated.
        EXPECT_EQ(4, labels.filter("License").size());
        EXPECT_TRUE(labels.filter("OpenSceneGraph 3.6.5<br>").size() == 1);
    }
    // With an empty last argument the row ends after the licence.
    EXPECT_EQ("muparser 2.3.5<br><span style=\"color:#666666;\">BSD 3 License</span>",
              aboutLibraryRowText("muparser", "2.3.5", "BSD 3 License", ""));
}

// The rows name the libraries the program is linked with and loads, not
// the ones some other build used.
TEST(AboutDialogTest, ListsTheLinkedLibraryVersions)
{
    AboutDialog dialog(nullptr);
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    const QString osgVersion = QString("%1.%2.%3")
                                   .arg(OPENSCENEGRAPH_MAJOR_VERSION)
                                   .arg(OPENSCENEGRAPH_MINOR_VERSION)
                                   .arg(OPENSCENEGRAPH_PATCH_VERSION);
    // The closing "<br>" makes the end of the version count: "Qt 5.1<br>" is not found in a row
    // with "Qt 5.15<br>".
    const QString expected[] = {
        QStringLiteral("OpenCASCADE " OCC_VERSION_COMPLETE "<br>"),
        "OpenSceneGraph " + osgVersion + "<br>",
        QStringLiteral("Qt " QT_VERSION_STR "<br>"),
        "muparser " + QString::fromStdString(mu::ParserVersion).section(' ', 0, 0) + "<br>",
    };
    for (const QString& row : expected)
        EXPECT_EQ(1, labels.filter(row).size()) << row.toStdString() << " in " << labels.join(" | ").toStdString();
}

// Qt's own texts follow the program's language: its catalogue is loaded
// beside the program's.
TEST(TranslationTest, QtsOwnButtonsAreTranslatedInChinese)
{
    const QString catalogue =
        QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
    // Qt's catalogue comes from a separate system package, so without it the test is skipped
    // instead of failing.
    if (!QFile::exists(catalogue))
        GTEST_SKIP() << catalogue.toStdString() << " is missing (Debian's qttranslations5-l10n)";
    ASSERT_TRUE(installTranslation(QStringLiteral("zh-CN")));
    DialogScript script;
    script.click(QMessageBox::No);
    EXPECT_EQ(QMessageBox::No, DialogRunner::showMessageBox(QMessageBox::Question, "Orvex", "?",
                                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
    ASSERT_EQ(1u, script.shown().size());
    const QStringList buttons = script.shown()[0].buttons;
    ASSERT_EQ(3, buttons.size()) << buttons.join(" | ").toStdString();
    // Looks for the text inside the label, since Qt may add a mnemonic such as "(&Y)" to it.
    for (const char* text : {"是", "否", "取消"})
        EXPECT_EQ(1, buttons.filter(QString::fromUtf8(text)).size()) << text << " in " << buttons.join(" | ").toStdString();
    // The translators belong to the application object and would leave later tests in Chinese.
    // findChildren returns its own list, so deleting the children does not disturb the loop.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

TEST(TranslationTest, CataloguesTranslateTheirEntries)
{
    struct Case {
        const char* catalogue;
        const char* context;
        const char* source;
        const char* shown;
    };
    // The same source may differ by context, so both are given. The English catalogue changes
    // texts too: "Import" becomes "Import(Solid)" and "XOY" becomes "TOP".
    const Case cases[] = {
        {":/translator/en-US", "MainWindow", "xj3dApp", "Orvex"},
        {":/translator/en-US", "CmdActionRegistry", "Import", "Import(Solid)"},
        {":/translator/en-US", "CmdActionRegistry", "Trim", "Trim sketch entities."},
        {":/translator/en-US", "FeatureTreeWidget", "XOY", "TOP"},
        {":/translator/en-US", "PropertyEditorWidget", "Position ", "Position "},
        {":/translator/en-US", "MainWindow", "File", "File"},
        {":/translator/zh-CN", "MainWindow", "xj3dApp", "Orvex"},
        {":/translator/zh-CN", "MainWindow", "File", "文件"},
        {":/translator/zh-CN", "CmdActionMgr", "Command execution failed!", "命令执行失败！"},
        {":/translator/zh-CN", "ErrorCodeTranslation", "ErrorCode: ", "错误码："},
        {":/translator/zh-CN", "MessageBox", "Warning", "警告"},
        {":/translator/zh-CN", "CmdActionRegistry", "Box", "长方体"},
        {":/translator/zh-CN", "FeatureTreeWidget", "Id", "编号"},
        {":/translator/zh-CN", "GuiCommand", "\"%1\" is not accepted in the typed input.", "输入框不接受“%1”。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.catalogue) + " " + c.source);
        QTranslator translator;
        ASSERT_TRUE(translator.load(c.catalogue, QString(), QString(), QString()));
        QCoreApplication::installTranslator(&translator);
        EXPECT_EQ(QString::fromUtf8(c.shown), QCoreApplication::translate(c.context, c.source));
        // Removed before the next case, or a text missing from the next catalogue could still be
        // found in this one.
        QCoreApplication::removeTranslator(&translator);
    }
    QTranslator missing;
    // load returns false for a language without a catalogue and for a path that names no file.
    EXPECT_FALSE(missing.load(":/translator/de-DE", QString(), QString(), QString()));
    EXPECT_FALSE(missing.load(":/translator/", QString(), QString(), QString()));
}

TEST(TranslationTest, ChineseWindowShowsChineseTexts)
{
    // There is no fixture here, so the application has to be initialised before the window is
    // built.
    registerTestCommands();
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/translator/zh-CN"));
    QCoreApplication::installTranslator(&translator);
    {
        // The window is built after the translator is installed, as its texts are looked up during
        // construction, and the block destroys it before the translator is removed.
        MainWindow window(nullptr);
        EXPECT_EQ("Orvex", Application::instance()->getTitle());
        EXPECT_EQ(QString::fromUtf8("未命名.orvt"), window.windowTitle());
        QStringList menus;
        for (QAction* menu : window.menuBar()->actions())
            menus << menu->text();
        EXPECT_EQ(menus, (QStringList{"文件", "模型", "帮助"}));
        EXPECT_EQ(QString::fromUtf8("建模"), window.findChild<QToolBar*>("modeling")->windowTitle());
        EXPECT_EQ(QString::fromUtf8("新建"), Application::instance()->getCmdActionMgr()->getAction("NewFile")->text());
    }
    QCoreApplication::removeTranslator(&translator);
}

}  // namespace
}  // namespace shelltest
