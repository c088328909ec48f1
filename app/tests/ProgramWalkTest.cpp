// The whole program in one walk, on its own main window started as the
// program starts it and with real input only: a model is built, then every
// action of every toolbar and menu is started and cancelled, first in the
// modelling and then in the sketch environment, leaving the document and
// its undo history as they were; then every command is completed once on
// the model the walk grows (toolbar, drop-down and menu clicks, clicks in
// the view and the feature tree, typed values, dialogs answered), the undo
// history counted after each: one step per modelling command, none for
// views, selection, copying, measuring, saving and exporting, local steps
// inside a sketch edit and one for the edit. All of it is undone and
// redone; the document is saved, opened again and compared. No message box
// may come up that the step does not expect, above all not "Command
// execution failed!".

#include "ProgramWindowTestSupport.h"

#include "commands/CmdEventHandlerMgr.h"
#include "commands/ViewCommands.h"
#include "scene/DatumPlaneElementNode.h"
#include "scene/Scene.h"
#include "scene/View.h"
#include "scene/ViewerWidget.h"
#include "shell/ProgramEntry.h"
#include "sketch/SketchEnvironment.h"

#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>

#include <xj3d/Difference.h>
#include <xj3d/Intersection.h>
#include <xj3d/Union.h>
#include <xjdb/TransactionGroup.h>

#include <xjap/CmdManager.h>
#include <xjap/Command.h>
#include <xjap/EnvManager.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <orvextest/TreeDriver.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <tuple>

namespace doctest {
namespace {

using extrudetest::factsOf;
using extrudetest::Recorder;

// Every message box the application shows, whichever way it is made; one
// not run through the dialog runner is closed here so the walk never hangs.
class MessageBoxWatch : public QObject {
public:
    MessageBoxWatch() { qApp->installEventFilter(this); }
    ~MessageBoxWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                texts.push_back(box->text());
                if (!DialogScript::active()) {
                    QPointer<QMessageBox> guard(box);
                    QTimer::singleShot(0, [guard] {
                        if (guard)
                            guard->done(-1);
                    });
                }
            }
        return false;
    }

    std::vector<QString> texts;
};

// What makes two documents the same for a user: each live element's id and
// class, and the solids' volumes and face counts.
struct ElementFacts {
    uint64_t id = 0;
    std::string className;
    double volume = 0.0;
    int faces = 0;
    bool operator==(const ElementFacts& other) const
    {
        return std::tie(id, className, faces) == std::tie(other.id, other.className, other.faces) &&
               std::abs(volume - other.volume) < 1e-6;
    }
};

std::ostream& operator<<(std::ostream& out, const ElementFacts& facts)
{
    return out << facts.id << ' ' << facts.className << ' ' << facts.volume << " (" << facts.faces << " faces)";
}

class ProgramWalkTest : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        previousOpener = setHelpUrlOpener([this](const QUrl& url) {
            openedUrls.push_back(url);
            return true;
        });
        watch = std::make_unique<MessageBoxWatch>();
    }

    void TearDown() override
    {
        watch.reset();
        setHelpUrlOpener(previousOpener);
        ProgramWindowTest::TearDown();
    }

    bool modelling() const { return app->getEnvManager()->getCurrentEnvironment() == nullptr; }

    size_t undoDepth() const { return transactions()->getUndoStack().size(); }
    // The steps taken inside the open sketch edit, each undoable on its own.
    size_t localDepth() const
    {
        const auto* edit = dynamic_cast<const xjdb::TransactionGroup*>(transactions()->getTopTransaction());
        return edit ? edit->getCommittedChildren().size() : 0u;
    }

    // A member of a tool button's drop-down list: a press on the button's
    // arrow opens the list, and once it shows its entry is clicked. A press
    // the button did not answer with its list is repeated.
    void clickInDropDown(QToolButton* button, QAction* member)
    {
        QMenu* menu = button->menu();
        ASSERT_NE(nullptr, menu);
        bool clicked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!clicked && menu->isVisible()) {
                clicked = true;
                poll.stop();
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(member).center());
            }
        });
        poll.start(10);
        for (int attempt = 0; attempt < 3 && !clicked; ++attempt) {
            reveal(button);
            ASSERT_FALSE(HasFatalFailure());
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                              QPoint(button->width() - 4, button->height() / 2));
            waitFor([&] { return clicked; }, 5000);
        }
        ASSERT_TRUE(waitFor([&] { return clicked && !menu->isVisible(); }));
    }

    void enterSketchOnTopPlane()
    {
        click("TopView");
        click("FitView");
        click("NewSketch");
        ASSERT_TRUE(runs("NewSketch"));
        clickInView(toWidget(onTopPlaneBorder()));
        ASSERT_TRUE(waitFor([this] { return sketchEnvironment() != nullptr; })) << "the plane was taken";
        ASSERT_TRUE(runs("Select"));
    }

    std::vector<ElementFacts> documentFacts() const
    {
        std::vector<ElementFacts> all;
        for (const xjdb::Element* element : elements()) {
            ElementFacts facts;
            facts.id = element->getId().value();
            facts.className = element->getClassInfo().className();
            if (const auto* solid = xj3d::Solid::cast(element)) {
                const auto shape = factsOf(solid->getShape());
                facts.volume = shape.volume;
                facts.faces = shape.faces;
            }
            all.push_back(facts);
        }
        return all;
    }

    // The actions the user reaches in the current environment: the visible
    // toolbars' buttons (each member of a drop-down list), then the menus'
    // entries no toolbar showed, each once.
    struct Reach {
        QAction* action;
        QToolButton* dropDown;  // null: a plain button or menu entry
        bool inMenu;
    };
    std::vector<Reach> reachableActions() const
    {
        std::vector<Reach> found;
        std::set<QAction*> seen;
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            if (!bar->isVisible())
                continue;
            for (QAction* entry : bar->actions()) {
                QWidget* widget = bar->widgetForAction(entry);
                if (!widget || !entry->isVisible())
                    continue;
                auto* button = qobject_cast<QToolButton*>(widget);
                if (button && button->menu() && button->popupMode() == QToolButton::MenuButtonPopup) {
                    for (QAction* member : button->menu()->actions())
                        if (!member->isSeparator() && seen.insert(member).second)
                            found.push_back({member, button, false});
                } else if (!entry->isSeparator() && seen.insert(entry).second) {
                    found.push_back({entry, nullptr, false});
                }
            }
        }
        for (QAction* entry : window->menuBar()->actions())
            if (entry->menu())
                for (QAction* item : entry->menu()->actions())
                    if (!item->isSeparator() && item->isVisible() && seen.insert(item).second)
                        found.push_back({item, nullptr, true});
        return found;
    }

    QString nameOf(QAction* target) const
    {
        for (const auto& name : allActionNames)
            if (action(name.c_str()) == target)
                return QString::fromStdString(name);
        return target->text();
    }

    // A button the toolbar has no room for is shown by a click on the
    // toolbar's extension arrow, as a user reaches it.
    void reveal(QWidget* button)
    {
        if (button->isVisible())
            return;
        auto* bar = qobject_cast<QToolBar*>(button->parentWidget());
        ASSERT_NE(nullptr, bar);
        auto* extension = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
        ASSERT_TRUE(extension && extension->isVisible()) << "the toolbar shows an extension arrow";
        QTest::mouseClick(extension, Qt::LeftButton);
        ASSERT_TRUE(waitFor([button] { return button->isVisible(); })) << "the extension shows the button";
    }

    void trigger(const Reach& reach)
    {
        if (reach.dropDown) {
            reveal(reach.dropDown);
            clickInDropDown(reach.dropDown, reach.action);
        } else if (reach.inMenu) {
            clickInMenu(reach.action);
        } else {
            for (QToolBar* bar : window->findChildren<QToolBar*>())
                if (QWidget* button = bar->widgetForAction(reach.action))
                    if (bar->isVisible()) {
                        reveal(button);
                        QTest::mouseClick(button, Qt::LeftButton);
                        return;
                    }
        }
    }

    // Escape in the view until Select runs again.
    void escapeToSelect()
    {
        for (int i = 0; i < 6 && runningCommand() != "Select"; ++i) {
            window->activateWindow();
            keyInView(Qt::Key_Escape);
            waitFor([this] { return runningCommand() == "Select"; }, 3000);
        }
        ASSERT_TRUE(runs("Select")) << "still running " << runningCommand();
    }

    // Starts each reachable action but those named and cancels it: Escape in
    // the view until Select runs again, Cancel on every dialog. The document
    // and its undo history stay as they were; the message boxes shown are
    // only the ones the table allows.
    void startAndCancelEach(const std::set<QString>& skipped, const std::map<QString, QString>& allowedBoxes)
    {
        const bool sketching = !modelling();
        for (const Reach& reach : reachableActions()) {
            const QString name = nameOf(reach.action);
            if (skipped.count(name) || !reach.action->isEnabled())
                continue;
            SCOPED_TRACE(name.toStdString());
            walked.push_back(name);
            const std::vector<ElementFacts> before = documentFacts();
            const size_t depth = undoDepth();
            const size_t local = localDepth();
            const xjdb::Transaction* open = transactions()->getCurrentTransaction();
            const size_t boxes = watch->texts.size();
            {
                DialogScript script;
                for (int i = 0; i < 4; ++i)
                    script.click(QMessageBox::Cancel);
                trigger(reach);
                ASSERT_FALSE(HasFatalFailure());
                escapeToSelect();
                ASSERT_FALSE(HasFatalFailure());
                for (const ShownDialog& shown : script.shown())
                    EXPECT_NE(QString("Command execution failed!"), shown.text);
            }
            EXPECT_EQ(sketching, !modelling()) << "the environment stays";
            EXPECT_EQ(depth, undoDepth());
            EXPECT_EQ(local, localDepth());
            EXPECT_EQ(open, transactions()->getCurrentTransaction()) << "none left open, none closed";
            EXPECT_EQ(before, documentFacts());
            for (size_t i = boxes; i < watch->texts.size(); ++i) {
                const auto allowed = allowedBoxes.find(name);
                EXPECT_TRUE(allowed != allowedBoxes.end() && watch->texts[i].contains(allowed->second))
                    << "unexpected message box: " << watch->texts[i].toStdString();
            }
        }
    }

    // ----------------------------------------------------------- completing

    // Starts the action the way the walk reaches it: its toolbar button, its
    // drop-down entry or its menu entry.
    void start(const char* name)
    {
        QAction* target = action(name);
        ASSERT_NE(nullptr, target) << name;
        for (const Reach& reach : reachableActions())
            if (reach.action == target) {
                trigger(reach);
                return;
            }
        FAIL() << name << " is not reachable";
    }

    void enter(const QString& text)
    {
        typeInView(text);
        keyInView(Qt::Key_Return);
    }
    // A click on the model point as the view last drew it.
    void pick(const osg::Vec3d& at)
    {
        ASSERT_TRUE(waitFrames(1));
        clickInView(toWidget(at));
    }

    // Looks at the whole model from the isometric corner (+x, -y, +z).
    void isometric()
    {
        click("IsometricView");
        click("FitView");
        ASSERT_TRUE(waitFrames(2));
    }

    // Clicks the rows of the elements in the feature tree, the first alone,
    // the others with Ctrl, and waits until all of them are selected.
    void selectInTree(const std::vector<xjdb::ElementId>& ids)
    {
        for (size_t i = 0; i < ids.size(); ++i) {
            orvextest::clickTreeRow(app->getFeatureTree(), ids[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_TRUE(waitFor([&] { return app->getSelManager()->getSelectionSet().count() == ids.size(); }))
            << ids.size() << " selected";
    }

    // The newest live element the test takes: the one with the largest id.
    xjdb::ElementId newest(const std::function<bool(const xjdb::Element*)>& takes) const
    {
        xjdb::ElementId found;
        for (const xjdb::Element* element : elements())
            if (takes(element) && (found.isNull() || element->getId().value() > found.value()))
                found = element->getId();
        return found;
    }
    xjdb::ElementId newestSolid() const
    {
        return newest([](const xjdb::Element* e) { return xj3d::Solid::cast(e) && e->getOwner().isNull(); });
    }
    xjdb::ElementId newestSketch() const
    {
        return newest([](const xjdb::Element* e) { return xj3d::Sketch::cast(e) != nullptr; });
    }
    xjdb::ElementId newestPlane() const
    {
        return newest([](const xjdb::Element* e) { return xj3d::DatumPlane::cast(e) != nullptr; });
    }
    double volumeOfSolid(const xjdb::ElementId& id) const
    {
        const auto* solid = xj3d::Solid::cast(database()->getElement(id));
        return solid ? factsOf(solid->getShape()).volume : -1.0;
    }

    // Completes one command by the input given and counts its steps in the
    // undo history: `steps` more, or inside a sketch edit `steps` more local
    // ones. No message box may come up.
    void completes(const char* name, size_t steps, const std::function<void()>& input)
    {
        SCOPED_TRACE(name);
        const bool sketching = !modelling();
        const size_t depth = undoDepth();
        const size_t local = localDepth();
        const size_t boxes = watch->texts.size();
        input();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(runs("Select")) << "still running " << runningCommand() << ", prompting \""
                                    << window->promptLabel->text().toStdString() << '"';
        EXPECT_EQ(sketching, !modelling()) << "the environment stays";
        if (sketching) {
            EXPECT_EQ(depth, undoDepth());
            EXPECT_EQ(local + steps, localDepth()) << "local steps";
        } else {
            EXPECT_EQ(depth + steps, undoDepth()) << "undo steps";
        }
        for (size_t i = boxes; i < watch->texts.size(); ++i)
            ADD_FAILURE() << "unexpected message box: " << watch->texts[i].toStdString();
        completed.push_back(name);
    }

    // Starts the command on the elements chosen in the tree beforehand (none
    // for an empty list) and waits until it runs.
    void startOn(const char* name, const std::vector<xjdb::ElementId>& chosen)
    {
        if (!chosen.empty()) {
            selectInTree(chosen);
            ASSERT_FALSE(HasFatalFailure());
        }
        start(name);
        ASSERT_TRUE(runs(name));
    }

    // A primitive on TOP chosen in the tree: the values typed in turn.
    void makePrimitive(const char* name, const QStringList& values, double volume)
    {
        completes(name, 1, [&] {
            startOn(name, {planeNamed("TOP")});
            for (const QString& value : values)
                enter(value);
        });
        EXPECT_NEAR(volume, volumeOfSolid(newestSolid()), 1e-3) << name;
    }

    // A sketch drawn on the plane chosen in the tree and ended: one undo
    // step for the whole edit.
    void sketchOn(const xjdb::ElementId& plane, const std::function<void()>& draw)
    {
        completes("NewSketch", 1, [&] {
            startOn("NewSketch", {});
            orvextest::clickTreeRow(app->getFeatureTree(), plane);
            ASSERT_TRUE(waitFor([this] { return sketchEnvironment() != nullptr; })) << "the plane was taken";
            ASSERT_TRUE(runs("Select"));
            draw();
            ASSERT_FALSE(HasFatalFailure());
            click("EndSketch");
            ASSERT_TRUE(waitFor([this] { return modelling(); }));
        });
    }

    // A drawing command of the sketch: the values typed in turn, then
    // Escape until Select runs; `steps` local steps.
    void draws(const char* name, const QStringList& values, size_t steps = 1)
    {
        completes(name, steps, [&] {
            start(name);
            ASSERT_TRUE(runs(name));
            move(QPoint(gl->width() / 2, gl->height() / 2));
            for (const QString& value : values)
                enter(value);
            escapeToSelect();
        });
    }

    // A command that consumes the sketches chosen in the tree beforehand.
    void consumes(const char* name, const std::vector<xjdb::ElementId>& sketches)
    {
        completes(name, 1, [&] {
            selectInTree(sketches);
            ASSERT_FALSE(HasFatalFailure());
            start(name);
        });
    }

    // Clicks the sketch entities at the points of the sketch on TOP with
    // Select running, the first alone and the others with Ctrl, and waits
    // until all are selected.
    void selectInSketch(const std::vector<osg::Vec3d>& points)
    {
        ASSERT_TRUE(runs("Select"));
        for (size_t i = 0; i < points.size(); ++i) {
            ASSERT_TRUE(waitFrames(1));
            const QPoint at = toWidget(points[i]);
            move(at);
            input().click(at, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
            ASSERT_TRUE(waitFor([&] { return app->getSelManager()->getSelectionSet().count() == i + 1; }))
                << "entity " << i << " selected";
        }
    }

    // A sketch command on the entities selected in the view beforehand, then
    // the values typed; its dialog, when it has one (before or between the
    // values), answered by the dialog values and Ok.
    void editsSelected(const char* name, const std::vector<osg::Vec3d>& entities, const QStringList& values,
                       const QStringList& dialogValues = {})
    {
        completes(name, 1, [&] {
            selectInSketch(entities);
            ASSERT_FALSE(HasFatalFailure());
            std::optional<DialogScript> script;
            if (!dialogValues.isEmpty())
                script.emplace().answer(DialogScript::typing(dialogValues, DialogScript::clicking(QString("Ok"))));
            start(name);
            ASSERT_TRUE(runs(name));
            for (const QString& value : values)
                enter(value);
            escapeToSelect();
            if (script)
                EXPECT_TRUE(script->allAnswered());
        });
    }

    // A sketch command given its input by clicks on the entities at the
    // points, ended with Escape.
    void picks(const char* name, const std::vector<osg::Vec3d>& points, size_t steps = 1)
    {
        completes(name, steps, [&] {
            startOn(name, {});
            for (const osg::Vec3d& at : points)
                pick(at);
            escapeToSelect();
        });
    }

    // A sketch command whose dialog comes first, answered by the values and
    // Ok, then the entities clicked.
    void editsPicked(const char* name, const QStringList& dialogValues, const std::vector<osg::Vec3d>& picks)
    {
        completes(name, 1, [&] {
            DialogScript script;
            script.answer(DialogScript::typing(dialogValues, DialogScript::clicking(QString("Ok"))));
            start(name);
            ASSERT_TRUE(runs(name));
            EXPECT_TRUE(script.allAnswered());
            for (const osg::Vec3d& at : picks)
                pick(at);
            escapeToSelect();
        });
    }

    std::vector<std::string> completed;

    std::unique_ptr<MessageBoxWatch> watch;
    UrlOpener previousOpener;
    std::vector<QUrl> openedUrls;
    std::vector<QString> walked;
    const std::vector<std::string> allActionNames = {
        "NewFile", "OpenFile", "SaveFile", "SaveAsFile", "ExportFile", "ExportSketch", "ExportSolid", "ImportFile",
        "ImportDXF", "Undo", "Redo", "Show", "Hide", "Select", "MakeBox", "MakeCylinder", "MakeSphere", "MakeCone",
        "MakeTorus", "MakeTube", "Union", "Subtract", "Intersect", "Extrude", "Revolve", "Sweep", "Loft", "ExtrudeCut",
        "RevolveCut", "SweepCut", "LoftCut", "Merge", "CoincidentDatumPlane", "ParallelDatumPlane",
        "AngularDatumPlane", "PerpendicularDatumPlane", "ThroughAxisDatumPlane", "NormalToCurveDatumPlane",
        "Through3PointsDatumPlane", "TangentDatumPlane", "Move", "Copy", "CopyClip", "PasteClip", "Rotate", "Mirror",
        "SketchMirror", "SketchScale", "Trim", "Extend", "SketchFillet", "SketchChamfer", "SketchOffset",
        "SketchRectArray", "SketchPolarArray", "LinearPattern", "CircularPattern", "Chamfer", "Fillet", "Shell",
        "Draft", "Helix", "NewSketch", "EditSketch", "EndSketch", "CancelSketch", "RelocateSketchCSYS", "Point",
        "Line", "LineTangent", "CenterLine", "Rectangle", "CenterRectangle", "Polygon", "Circle", "CircleBy3Points",
        "Arc", "ArcBy3Points", "Ellipse", "EllipseArc", "Spline", "StyleSpline", "EquationDrivenSpline", "SketchText",
        "FitView", "IsometricView", "FrontView", "BackView", "LeftView", "RightView", "TopView", "BottomView",
        "OrientToSketch", "ViewNormalTo", "OrthoCamera", "PerspectiveCamera", "MeasureDistance", "HelpDocumentation",
        "About"};
};

TEST_F(ProgramWalkTest, EveryActionStartsAndCancelsEveryCommandCompletesAndAllIsUndoneRedoneSavedAndReopened)
{
    ASSERT_TRUE(runs("Select"));
    const std::vector<ElementFacts> empty = documentFacts();
    ASSERT_EQ(3u, empty.size()) << "the three datum planes";
    ASSERT_EQ(0u, undoDepth());

    // A model to work on: a sketch with a 10 x 20 rectangle (one step for
    // the edit), extruded by 5 (one step).
    enterSketchOnTopPlane();
    click("Rectangle");
    ASSERT_TRUE(runs("Rectangle"));
    typeInView("0,0");
    keyInView(Qt::Key_Return);
    move(toWidget({30, 30, 0}));
    typeInView("10,20");
    keyInView(Qt::Key_Return);
    keyInView(Qt::Key_Escape);
    ASSERT_TRUE(runs("Select"));
    click("EndSketch");
    ASSERT_TRUE(waitFor([this] { return modelling(); }));
    ASSERT_EQ(1u, undoDepth()) << "the sketch edit is one step";
    click("IsometricView");
    click("FitView");
    click("Extrude");
    ASSERT_TRUE(runs("Extrude"));
    clickInView(toWidget({5, 0, 0}));
    typeInView("5");
    keyInView(Qt::Key_Return);
    ASSERT_TRUE(runs("Select"));
    ASSERT_NE(nullptr, extrusion());
    EXPECT_NEAR(1000.0, volumeOf(extrusion()), 1e-6);
    ASSERT_EQ(2u, undoDepth()) << "the extrusion is one step";

    // A second sketch: each line is a step of the edit, the whole edit one.
    {
        const size_t depth = undoDepth();
        enterSketchOnTopPlane();
        const size_t local = localDepth();
        click("Line");
        ASSERT_TRUE(runs("Line"));
        typeInView("30,0");
        keyInView(Qt::Key_Return);
        typeInView("10,0");
        keyInView(Qt::Key_Return);
        keyInView(Qt::Key_Escape);
        keyInView(Qt::Key_Escape);
        ASSERT_TRUE(runs("Select"));
        EXPECT_EQ(depth, undoDepth());
        EXPECT_EQ(local + 1, localDepth()) << "one local step for the line";
        click("Rectangle");
        ASSERT_TRUE(runs("Rectangle"));
        typeInView("30,10");
        keyInView(Qt::Key_Return);
        move(toWidget({60, 60, 0}));
        typeInView("5,5");
        keyInView(Qt::Key_Return);
        keyInView(Qt::Key_Escape);
        ASSERT_TRUE(runs("Select"));
        EXPECT_EQ(local + 2, localDepth()) << "one local step for the rectangle";
        click("EndSketch");
        ASSERT_TRUE(waitFor([this] { return modelling(); }));
        EXPECT_EQ(depth + 1, undoDepth()) << "the edit is one step";
    }
    // Modelling: everything started and cancelled. Undo and Redo are walked
    // over the whole history at the end; a modified document asks before
    // New and Open let it go.
    const std::map<QString, QString> allowedBoxes = {
        {"NewFile", "save"}, {"OpenFile", "save"}, {"About", "Orvex"}, {"ImportDXF", "select a datum plane"}};
    startAndCancelEach({"Undo", "Redo"}, allowedBoxes);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(1u, openedUrls.size()) << "the help was asked for once";
    for (const char* name : {"NewSketch", "Extrude", "Chamfer", "Fillet", "Shell", "Draft", "LinearPattern",
                             "CircularPattern", "MakeBox", "MakeTube", "Union", "CoincidentDatumPlane", "SaveAsFile",
                             "ExportFile", "About", "FitView", "MeasureDistance"})
        EXPECT_NE(walked.end(), std::find(walked.begin(), walked.end(), QString(name))) << name << " was walked";

    // Sketching: the same in a new sketch, then Cancel Sketch drops it.
    const size_t beforeSketch = walked.size();
    const size_t modelDepth = undoDepth();
    const size_t modelElements = elements().size();
    enterSketchOnTopPlane();
    startAndCancelEach({"Undo", "Redo", "EndSketch", "CancelSketch"}, allowedBoxes);
    ASSERT_FALSE(HasFatalFailure());
    for (const char* name : {"Line", "CenterLine", "Circle", "Spline", "EquationDrivenSpline", "SketchText", "Trim",
                             "SketchRectArray", "RelocateSketchCSYS", "OrientToSketch"})
        EXPECT_NE(walked.end(), std::find(walked.begin() + beforeSketch, walked.end(), QString(name)))
            << name << " was walked in the sketch";
    click("CancelSketch");
    ASSERT_TRUE(waitFor([this] { return modelling(); }));
    EXPECT_EQ(modelDepth, undoDepth()) << "a cancelled sketch leaves no step";
    EXPECT_EQ(modelElements, elements().size());


    // Every modelling command completed once on a model of its own, each
    // one undo step.
    const double kPi = 3.14159265358979323846;
    makePrimitive("MakeBox", {"100,20", "10,10", "10"}, 1000.0);
    ASSERT_FALSE(HasFatalFailure());
    const xjdb::ElementId chamfered = newestSolid();
    makePrimitive("MakeBox", {"130,20", "10,10", "10"}, 1000.0);
    const xjdb::ElementId shelled = newestSolid();
    makePrimitive("MakeBox", {"160,20", "10,10", "10"}, 1000.0);
    makePrimitive("MakeBox", {"190,20", "10,10", "10"}, 1000.0);
    const xjdb::ElementId unionTarget = newestSolid();
    makePrimitive("MakeSphere", {"200,30", "4"}, 4.0 / 3.0 * kPi * 64.0);
    const xjdb::ElementId unionTool = newestSolid();
    makePrimitive("MakeBox", {"220,20", "10,10", "10"}, 1000.0);
    const xjdb::ElementId subtractTarget = newestSolid();
    makePrimitive("MakeCylinder", {"225,25", "2", "10"}, kPi * 4.0 * 10.0);
    const xjdb::ElementId subtractTool = newestSolid();
    makePrimitive("MakeBox", {"250,20", "10,10", "10"}, 1000.0);
    const xjdb::ElementId intersectTarget = newestSolid();
    makePrimitive("MakeCone", {"255,25", "5", "10"}, kPi * 25.0 * 10.0 / 3.0);
    const xjdb::ElementId intersectTool = newestSolid();
    makePrimitive("MakeTorus", {"285,25", "10", "2"}, 2.0 * kPi * kPi * 10.0 * 4.0);
    const xjdb::ElementId mergeHost = newestSolid();
    makePrimitive("MakeTube", {"285,25", "12", "9", "4"}, kPi * (144.0 - 81.0) * 4.0);
    const xjdb::ElementId mergeMember = newestSolid();
    makePrimitive("MakeCylinder", {"100,60", "3", "6"}, kPi * 9.0 * 6.0);
    const xjdb::ElementId axisCylinder = newestSolid();
    makePrimitive("MakeBox", {"100,80", "4,4", "4"}, 64.0);
    const xjdb::ElementId patterned = newestSolid();
    ASSERT_FALSE(HasFatalFailure());

    // Booleans on solids chosen in the tree beforehand.
    for (const auto& [name, target, tool] :
         {std::make_tuple("Union", unionTarget, unionTool), std::make_tuple("Subtract", subtractTarget, subtractTool),
          std::make_tuple("Intersect", intersectTarget, intersectTool),
          std::make_tuple("Merge", mergeHost, mergeMember)}) {
        completes(name, 1, [&] {
            selectInTree({target, tool});
            ASSERT_FALSE(HasFatalFailure());
            start(name);
        });
        ASSERT_FALSE(HasFatalFailure());
    }
    const xjdb::ElementId united = newest([](const xjdb::Element* e) { return xj3d::Union::cast(e) != nullptr; });
    const xjdb::ElementId difference =
        newest([](const xjdb::Element* e) { return xj3d::Difference::cast(e) != nullptr; });
    const xjdb::ElementId intersection =
        newest([](const xjdb::Element* e) { return xj3d::Intersection::cast(e) != nullptr; });
    ASSERT_FALSE(united.isNull());
    ASSERT_FALSE(difference.isNull());
    ASSERT_FALSE(intersection.isNull());
    EXPECT_NEAR(1000.0 - kPi * 40.0, volumeOfSolid(difference), 1e-3);

    // Patterns: two cylinders along x; three boxes about the cylinder.
    completes("LinearPattern", 1, [&] {
        DialogScript script;
        script.answer(DialogScript::typing({"2", "10", "1", "10"}, DialogScript::clicking(QString("Ok"))));
        startOn("LinearPattern", {axisCylinder});
        orvextest::clickTreeRow(app->getFeatureTree(), planeNamed("TOP"));
        ASSERT_TRUE(runs("Select"));
        EXPECT_TRUE(script.allAnswered());
    });
    isometric();
    completes("CircularPattern", 1, [&] {
        DialogScript script;
        script.answer(DialogScript::typing({"360", "3"}, DialogScript::clicking(QString("Ok"))));
        startOn("CircularPattern", {patterned});
        pick({100 + 3 * std::cos(-kPi / 4), 60 + 3 * std::sin(-kPi / 4), 3});
        ASSERT_TRUE(runs("Select"));
        EXPECT_TRUE(script.allAnswered());
    });
    ASSERT_FALSE(HasFatalFailure());

    // Transforms of solids chosen in the tree, about planes picked in the view.
    completes("Move", 1, [&] {
        startOn("Move", {united});
        pick(onPlaneBorder("TOP"));
        enter("0,0,0");
        enter("0,0,5");
    });
    completes("Rotate", 1, [&] {
        startOn("Rotate", {intersection});
        pick(onPlaneBorder("TOP"));
        enter("255,25");
        enter("10,0");
        enter("90");
    });
    completes("Mirror", 1, [&] {
        startOn("Mirror", {difference});
        pick(onPlaneBorder("FRONT"));
    });
    // Copy and paste from the tree's context menu.
    completes("CopyClip", 0, [&] {
        selectInTree({patterned});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(orvextest::chooseInTreeMenu(app->getFeatureTree(), patterned, action("CopyClip")->text()));
    });
    completes("PasteClip", 1, [&] {
        EXPECT_TRUE(orvextest::chooseInTreeMenu(app->getFeatureTree(), {}, action("PasteClip")->text()));
    });
    ASSERT_FALSE(HasFatalFailure());

    // Dress-ups picked on their boxes in the isometric view: the top front
    // edge chamfered, the top right edge rounded, the top face removed, the
    // front face tilted about the top.
    isometric();
    struct DressUp {
        const char* name;
        osg::Vec3d picked;
        xjdb::ElementId solid;
        double volume;  // 0: not checked
    };
    for (const DressUp& dressUp : {DressUp{"Chamfer", {105, 20, 10}, chamfered, 995.0},
                                   DressUp{"Fillet", {110, 25, 10}, chamfered, 0.0},
                                   DressUp{"Shell", {135, 25, 10}, shelled, 424.0}}) {
        completes(dressUp.name, 1, [&] {
            startOn(dressUp.name, {});
            pick(dressUp.picked);
            DialogScript script;
            script.answer(DialogScript::typing({"1"}, DialogScript::clicking(QString("Ok"))));
            keyInView(Qt::Key_Return);
            ASSERT_TRUE(runs("Select"));
            EXPECT_TRUE(script.allAnswered());
        });
        if (dressUp.volume > 0)
            EXPECT_NEAR(dressUp.volume, volumeOfSolid(dressUp.solid), 1e-6) << dressUp.name;
    }
    completes("Draft", 1, [&] {
        startOn("Draft", {});
        pick({165, 20, 5});
        keyInView(Qt::Key_Return);
        DialogScript script;
        script.answer(DialogScript::typing({"5"}, DialogScript::clicking(QString("Ok"))));
        pick({165, 25, 10});
        ASSERT_TRUE(runs("Select"));
        EXPECT_TRUE(script.allAnswered());
    });
    ASSERT_FALSE(HasFatalFailure());

    // The eight datum planes, on the first extrusion and the principal planes.
    completes("CoincidentDatumPlane", 1, [&] {
        startOn("CoincidentDatumPlane", {});
        pick({5, 10, 5});
    });
    completes("ParallelDatumPlane", 1, [&] {
        startOn("ParallelDatumPlane", {});
        pick(onPlaneBorder("TOP"));
        enter("30");
    });
    const xjdb::ElementId planeAt30 = newestPlane();
    completes("AngularDatumPlane", 1, [&] {
        startOn("AngularDatumPlane", {});
        pick(onPlaneBorder("TOP"));
        pick(onPlaneBorder("FRONT"));
        enter("30");
    });
    completes("PerpendicularDatumPlane", 1, [&] {
        startOn("PerpendicularDatumPlane", {});
        pick(onPlaneBorder("TOP"));
        pick(onPlaneBorder("FRONT"));
    });
    completes("ThroughAxisDatumPlane", 1, [&] {
        startOn("ThroughAxisDatumPlane", {});
        pick(onPlaneBorder("TOP"));
        pick(onPlaneBorder("FRONT"));
    });
    completes("NormalToCurveDatumPlane", 1, [&] {
        startOn("NormalToCurveDatumPlane", {});
        pick({9, 0, 5});
        enter("4");
    });
    completes("Through3PointsDatumPlane", 1, [&] {
        startOn("Through3PointsDatumPlane", {});
        enter("0,0,40");
        enter("10,0,40");
        enter("0,10,40");
    });
    const xjdb::ElementId planeAt40 = newestPlane();
    completes("TangentDatumPlane", 1, [&] {
        startOn("TangentDatumPlane", {});
        pick({100 + 3 * std::cos(-kPi / 4), 60 + 3 * std::sin(-kPi / 4), 3});
        enter("0");
    });
    ASSERT_FALSE(HasFatalFailure());

    // Sketch features, each on sketches drawn for it; the cuts go into the
    // first extrusion, picked on its right side, which no cut reaches.
    const xjdb::ElementId first = extrusion()->getId();
    const double firstVolume = volumeOfSolid(first);
    const osg::Vec3d onFirst(10, 10, 2.5);
    sketchOn(planeNamed("FRONT"), [&] {
        draws("Rectangle", {"60,0", "2,2"});
        draws("CenterLine", {"55,0", "10,90"});
    });
    ASSERT_FALSE(HasFatalFailure());
    completes("Revolve", 1, [&] {
        startOn("Revolve", {});
        orvextest::clickTreeRow(app->getFeatureTree(), newestSketch());
    });
    sketchOn(planeNamed("TOP"), [&] { draws("Circle", {"0,-60", "5"}); });
    completes("Helix", 1, [&] {
        DialogScript script;
        script.click(QString("Ok"));
        startOn("Helix", {});
        orvextest::clickTreeRow(app->getFeatureTree(), newestSketch());
        ASSERT_TRUE(runs("Select"));
        EXPECT_TRUE(script.allAnswered());
    });
    sketchOn(planeNamed("FRONT"), [&] { draws("Line", {"-40,0", "20,90"}); });
    const xjdb::ElementId sweepPath = newestSketch();
    sketchOn(planeNamed("TOP"), [&] { draws("Circle", {"-40,0", "2"}); });
    consumes("Sweep", {sweepPath, newestSketch()});
    sketchOn(planeAt30, [&] { draws("Rectangle", {"0,-40", "10,10"}); });
    const xjdb::ElementId lower = newestSketch();
    sketchOn(planeAt40, [&] { draws("CenterRectangle", {"5,-35", "3,3"}); });
    consumes("Loft", {lower, newestSketch()});
    ASSERT_FALSE(HasFatalFailure());

    isometric();
    sketchOn(planeNamed("TOP"), [&] { draws("Circle", {"3,15", "1"}); });
    completes("ExtrudeCut", 1, [&] {
        startOn("ExtrudeCut", {newestSketch()});
        enter("2");
        isometric();
        pick(onFirst);
    });
    EXPECT_NEAR(firstVolume - 2.0 * kPi, volumeOfSolid(first), 1e-6);
    sketchOn(planeNamed("FRONT"), [&] {
        draws("Rectangle", {"4,1", "2,2"});
        draws("CenterLine", {"0,0", "10,90"});
    });
    completes("RevolveCut", 1, [&] {
        startOn("RevolveCut", {});
        orvextest::clickTreeRow(app->getFeatureTree(), newestSketch());
        isometric();
        pick(onFirst);
    });
    sketchOn(planeNamed("FRONT"), [&] { draws("Line", {"8,0", "10,90"}); });
    const xjdb::ElementId groove = newestSketch();
    sketchOn(planeNamed("TOP"), [&] { draws("Circle", {"8,0", "1"}); });
    completes("SweepCut", 1, [&] {
        startOn("SweepCut", {groove, newestSketch()});
        isometric();
        pick(onFirst);
    });
    sketchOn(planeNamed("TOP"), [&] { draws("Circle", {"5,12", "2"}); });
    const xjdb::ElementId bottom = newestSketch();
    sketchOn(planeAt30, [&] {
        DialogScript script;
        script.click(QString("Ok"));
        draws("Polygon", {"5,12", "2"});
    });
    completes("LoftCut", 1, [&] {
        startOn("LoftCut", {bottom, newestSketch()});
        isometric();
        pick(onFirst);
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(volumeOfSolid(first), firstVolume - 2.0 * kPi);


    // Every sketch command completed once in one sketch on TOP, each its
    // local steps; the whole edit one step.
    sketchOn(planeNamed("TOP"), [&] {
        click("FitView");
        ASSERT_TRUE(waitFrames(2));
        draws("Point", {"45,25"});
        draws("Circle", {"50,40", "3", "65,40", "3"}, 2);
        picks("LineTangent", {{50, 43, 0}, {65, 43, 0}});
        draws("CircleBy3Points", {"40,20", "44,20", "42,22"});
        draws("Arc", {"70,25", "3,0", "90"});
        draws("ArcBy3Points", {"40,30", "44,30", "42,32"});
        draws("Ellipse", {"55,25", "4,0", "2"});
        draws("EllipseArc", {"55,32", "4,0", "2", "0", "90"});
        draws("Spline", {"60,20", "62,24", "66,20"});
        draws("StyleSpline", {"68,30", "70,34", "74,30"});
        completes("EquationDrivenSpline", 1, [&] {
            DialogScript script;
            script.answer([](QDialog& d) {
                DialogScript::typing({"t", "t^2", "0", "1"}, DialogScript::clicking(QString("Ok")))(d);
            });
            start("EquationDrivenSpline");
            EXPECT_TRUE(script.allAnswered());
        });
        completes("SketchText", 1, [&] {
            DialogScript script;
            script.answer(DialogScript::typing({"A"}, DialogScript::clicking(QString("Ok"))));
            startOn("SketchText", {});
            EXPECT_TRUE(script.allAnswered());
            // Clear of every curve picked later: the letter is 10 high.
            enter("20,30");
            escapeToSelect();
        });
        // A cross trimmed, a line extended to another.
        draws("Line", {"40,50", "20,0"});
        draws("Line", {"50,45", "10,90"});
        picks("Trim", {{57, 50, 0}});
        draws("Line", {"30,60", "15,0"});
        draws("Line", {"50,55", "10,90"});
        picks("Extend", {{42, 60, 0}});
        // Two corners, one rounded and one bevelled.
        draws("Line", {"70,50", "8,0"});
        draws("Line", {"70,50", "8,90"});
        editsPicked("SketchFillet", {"1"}, {{74, 50, 0}, {70, 54, 0}});
        draws("Line", {"80,60", "8,0"});
        draws("Line", {"80,60", "8,90"});
        editsPicked("SketchChamfer", {"1", "1"}, {{84, 60, 0}, {80, 64, 0}});
        completes("SketchOffset", 1, [&] {
            startOn("SketchOffset", {});
            pick({47, 40, 0});
            move(toWidget({45, 40, 0}));
            enter("1");
            escapeToSelect();
        });
        // The point repeated, mirrored, copied; the second circle scaled,
        // moved and turned.
        editsSelected("SketchRectArray", {{45, 25, 0}}, {"3"}, {"2", "1"});
        editsSelected("SketchPolarArray", {{45, 25, 0}}, {"45,20"}, {"360", "3"});
        editsSelected("SketchMirror", {{45, 25, 0}}, {"40,0", "40,10"});
        editsSelected("Copy", {{45, 25, 0}}, {"45,25", "0,5"});
        editsSelected("SketchScale", {{68, 40, 0}}, {"65,40", "2"});
        editsSelected("Move", {{71, 40, 0}}, {"0,0", "0,-2"});
        editsSelected("Rotate", {{71, 38, 0}}, {"65,38", "75,38", "90"});
        picks("MeasureDistance", {{45, 25, 0}, {42, 20, 0}}, 0);
        draws("RelocateSketchCSYS", {"10,0", "0"});
    });
    ASSERT_FALSE(HasFatalFailure());
    const xjdb::ElementId playground = newestSketch();

    // The sketch exported as DXF from the tree's menu and imported back
    // onto TOP: the import is one step.
    const QString drawing = folder.filePath("walk.dxf");
    completes("ExportSketch", 0, [&] {
        selectInTree({playground});
        ASSERT_FALSE(HasFatalFailure());
        DialogScript script;
        script.answer(choosingFile(drawing, "AutoCAD DXF format (*.dxf)"));
        EXPECT_TRUE(orvextest::chooseInTreeMenu(app->getFeatureTree(), playground, action("ExportSketch")->text()));
        EXPECT_TRUE(script.allAnswered());
    });
    ASSERT_TRUE(QFile::exists(drawing));
    completes("ImportDXF", 1, [&] {
        selectInTree({planeNamed("TOP")});
        ASSERT_FALSE(HasFatalFailure());
        DialogScript script;
        script.answer(choosingFile(drawing));
        clickInMenu("ImportDXF");
        ASSERT_TRUE(runs("Select"));
        EXPECT_TRUE(script.allAnswered());
    });
    EXPECT_NE(playground, newestSketch()) << "the drawing came back as a sketch";

    // Every command was completed.
    for (const char* name :
         {"MakeBox", "MakeCylinder", "MakeSphere", "MakeCone", "MakeTorus", "MakeTube", "Union", "Subtract",
          "Intersect", "Merge", "CoincidentDatumPlane", "ParallelDatumPlane", "AngularDatumPlane",
          "PerpendicularDatumPlane", "ThroughAxisDatumPlane", "NormalToCurveDatumPlane", "Through3PointsDatumPlane",
          "TangentDatumPlane", "Chamfer", "Fillet", "Shell", "Draft", "LinearPattern", "CircularPattern", "Move",
          "Copy", "Rotate", "Mirror", "CopyClip", "PasteClip", "Revolve", "Sweep", "Loft", "ExtrudeCut",
          "RevolveCut", "SweepCut", "LoftCut", "Helix", "NewSketch", "Point", "Line", "LineTangent", "CenterLine",
          "Rectangle", "CenterRectangle", "Polygon", "Circle", "CircleBy3Points", "Arc", "ArcBy3Points", "Ellipse",
          "EllipseArc", "Spline", "StyleSpline", "EquationDrivenSpline", "SketchText", "Trim", "Extend",
          "SketchFillet", "SketchChamfer", "SketchOffset", "SketchRectArray", "SketchPolarArray", "SketchMirror",
          "SketchScale", "RelocateSketchCSYS", "MeasureDistance", "ExportSketch", "ImportDXF"})
        EXPECT_NE(completed.end(), std::find(completed.begin(), completed.end(), std::string(name)))
            << name << " was completed";

    // Completed once each, the undo history growing by the table's steps.
    struct Step {
        const char* name;
        size_t steps;
    };
    for (const Step& step : {Step{"FitView", 0}, Step{"FrontView", 0}, Step{"IsometricView", 0},
                             Step{"Select", 0}}) {
        const size_t depth = undoDepth();
        click(step.name);
        ASSERT_TRUE(runs("Select"));
        EXPECT_EQ(depth + step.steps, undoDepth()) << step.name;
    }
    // Saved and exported: no step.
    const QString path = folder.filePath("walk.orvt");
    {
        const size_t depth = undoDepth();
        DialogScript script;
        script.answer(choosingFile(path));
        clickInMenu("SaveAsFile");
        EXPECT_TRUE(script.allAnswered());
        EXPECT_EQ(depth, undoDepth());
    }
    {
        const size_t depth = undoDepth();
        DialogScript script;
        script.answer(choosingFile(folder.filePath("walk.step"), "STEP format (*.step *.stp)"));
        clickInMenu("ExportFile");
        EXPECT_TRUE(script.allAnswered());
        EXPECT_EQ(depth, undoDepth());
        EXPECT_TRUE(QFile::exists(folder.filePath("walk.step")));
    }

    // All of the history undone and redone.
    const std::vector<ElementFacts> built = documentFacts();
    const size_t depth = undoDepth();
    ASSERT_GT(depth, 3u);
    for (size_t i = 0; i < depth; ++i) {
        key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return undoDepth() == depth - i - 1; })) << "undo " << i;
    }
    EXPECT_EQ(empty, documentFacts());
    for (size_t i = 0; i < depth; ++i) {
        key(Qt::Key_Y, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return undoDepth() == i + 1; })) << "redo " << i;
    }
    EXPECT_EQ(built, documentFacts());

    // Saved, a new document, the file opened again: the same document.
    {
        DialogScript script;
        click("SaveFile");
        EXPECT_TRUE(script.shown().empty()) << "a named document saves without asking";
    }
    {
        DialogScript script;
        click("NewFile");
        EXPECT_TRUE(script.shown().empty());
    }
    EXPECT_EQ(empty, documentFacts());
    {
        DialogScript script;
        script.answer(choosingFile(path));
        click("OpenFile");
        EXPECT_TRUE(script.allAnswered());
    }
    ASSERT_EQ(path.toStdWString(), document()->getFileName());
    EXPECT_EQ(built, documentFacts());

    for (const QString& text : watch->texts)
        EXPECT_NE(QString("Command execution failed!"), text);
}

}  // namespace
}  // namespace doctest
