// The whole program in one walk, on its own main window started as the
// program starts it and with real input only: a model is built, then every
// action of every toolbar and menu is started and cancelled, first in the
// modelling and then in the sketch environment, leaving the document and
// its undo history as they were; commands are completed and counted in the
// undo history; all of it is undone and redone; the document is saved,
// opened again and compared. No message box may come up that the step does
// not expect, above all not "Command execution failed!".

#include "ProgramWindowTestSupport.h"

#include "commands/CmdEventHandlerMgr.h"
#include "commands/ViewCommands.h"
#include "scene/DatumPlaneElementNode.h"
#include "scene/Scene.h"
#include "scene/View.h"
#include "scene/ViewerWidget.h"
#include "shell/ProgramEntry.h"
#include "sketch/SketchEnvironment.h"

#include <xjdb/TransactionGroup.h>

#include <xjap/CmdManager.h>
#include <xjap/Command.h>
#include <xjap/EnvManager.h>

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <cmath>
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

    std::shared_ptr<SketchEnvironment> sketchEnvironment() const
    {
        return std::dynamic_pointer_cast<SketchEnvironment>(app->getEnvManager()->getCurrentEnvironment());
    }
    bool modelling() const { return app->getEnvManager()->getCurrentEnvironment() == nullptr; }

    size_t undoDepth() const { return transactions()->getUndoStack().size(); }
    // The steps taken inside the open sketch edit, each undoable on its own.
    size_t localDepth() const
    {
        const auto* edit = dynamic_cast<const xjdb::TransactionGroup*>(transactions()->getTopTransaction());
        return edit ? edit->getCommittedChildren().size() : 0u;
    }

    osg::Camera* camera() const { return app->getActiveView()->getOsgView()->getCamera(); }
    QPoint toWidget(const osg::Vec3d& world) const { return orvextest::widgetPointOf(camera(), gl, world); }
    orvextest::ViewInput input() const { return orvextest::ViewInput(gl, recorder); }
    void move(const QPoint& at) { input().move(at); }
    void clickInView(const QPoint& at)
    {
        move(at);
        input().click(at);
    }
    void typeInView(const QString& keys) { input().type(keys); }
    void keyInView(Qt::Key which) { input().key(which); }

    // Opens the menu-bar menu that holds the action with a click and clicks
    // its entry.
    void clickInMenu(QAction* target)
    {
        QMenuBar* bar = window->menuBar();
        QMenu* menu = nullptr;
        for (QAction* entry : bar->actions())
            if (entry->menu() && entry->menu()->actions().contains(target))
                menu = entry->menu();
        ASSERT_NE(nullptr, menu) << target->objectName().toStdString() << " is in no menu";
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(waitFor([menu] { return menu->isVisible(); }));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(target).center());
    }
    void clickInMenu(const char* name) { clickInMenu(action(name)); }

    // A member of a tool button's drop-down list: a press on the button's
    // arrow opens the list, and once it shows its entry is clicked.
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
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() - 4, button->height() / 2));
        ASSERT_TRUE(waitFor([&] { return clicked && !menu->isVisible(); }));
    }

    // A point of the XY plane's border as drawn, away from the other planes.
    osg::Vec3d onTopPlaneBorder() const
    {
        xjdb::ElementId top;
        for (const xjdb::Element* element : elements())
            if (const auto* plane = xj3d::DatumPlane::cast(element))
                if (plane->getName() == "TOP")
                    top = plane->getId();
        const auto* node = dynamic_cast<DatumPlaneElementNode*>(app->getActiveScene()->getElementNode(top));
        EXPECT_NE(nullptr, node);
        if (!node)
            return {};
        const auto* plane = xj3d::DatumPlane::cast(database()->getElement(top));
        const xjge::Vector3 p =
            plane->getPlane().value(node->getUMax(), node->getVMin() + 0.7 * (node->getVMax() - node->getVMin()));
        return osg::Vec3d(p.x(), p.y(), p.z());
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
                for (int i = 0; i < 6 && runningCommand() != "Select"; ++i) {
                    window->activateWindow();
                    keyInView(Qt::Key_Escape);
                    waitFor([this] { return runningCommand() == "Select"; }, 3000);
                }
                ASSERT_TRUE(runs("Select")) << "still running " << runningCommand();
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

TEST_F(ProgramWalkTest, EveryActionStartsAndCancelsThenTheModelIsBuiltUndoneRedoneSavedAndReopened)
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
    ASSERT_EQ(3u, depth) << "two sketch edits, one extrusion";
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
