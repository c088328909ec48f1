/*
 * Drives the running application the way a user does, so that tests can run sketch commands and
 * then read the result from the database. One main window serves all suites of the process; a test
 * starts outside any sketch, with the Select command and a new datum plane, and leaves its sketch
 * again at the end. The second fixture builds on the first by entering a new sketch, to which
 * curves are added through transactions or by commands. Model points become widget positions
 * through the current camera, go out as mouse events, and drawn frames are awaited before a test
 * looks at the outcome.
 */
#pragma once

// The application with its main window and a document holding the XY datum
// plane; helpers that drive the real view widget with mouse and keys.

#include "commands/DialogRunner.h"
#include "scene/CameraOperations.h"
#include "scene/Cursors.h"
#include "scene/View.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "sketch/SketchEnvironment.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xjap/CmdExecutor.h>
#include <xjap/CmdManager.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionGroup.h>
#include <xjdb/TransactionManagerImpl.h>

#include <osg/Camera>
#include <osg/Viewport>
#include <osgViewer/View>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <orvextest/GuiDriver.h>
#include <orvextest/ModelBuilder.h>
#include <orvextest/ViewDriver.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sketchtest {

using orvextest::waitFor;

// Sketch coordinates in the line's own direction. The ends are not sorted, so a test can check
// which curve a line starts on.
struct LineEnds {
    xjge::Vector2 start, end;
};

class SketchAppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // An existing command stack shows that an earlier suite has already initialized the
        // application.
        Application* app = Application::instance();
        if (!app->getCmdStack())
            ASSERT_TRUE(app->initialize());
        if (!window()) {
            // Static, so that it outlives this function just as the window does.
            static DialogScript script;
            window() = new MainWindow(nullptr);
            window()->resize(1000, 800);
            window()->show();
            // Exposure is awaited because settle() later counts drawn frames, and a window that is
            // not on screen may draw none.
            ASSERT_TRUE(waitFor([] { return window()->windowHandle() && window()->windowHandle()->isExposed(); }));
        }
    }
    static MainWindow*& window()
    {
        // Returned by reference, so that SetUpTestSuite() can assign it and later suites find the
        // same window.
        static MainWindow* w = nullptr;
        return w;
    }

    void SetUp() override
    {
        xjap::DocManager* docs = app->getDocManager();
        // A document that is already open is kept, together with the geometry earlier tests left
        // in it.
        if (!docs->getCurrentDocument())
            docs->setCurrentDocument(docs->newDocument(L"Untitled"));
        db = app->getCurrentDatabase();
        ASSERT_NE(nullptr, db);
        // Environments are popped before Select is run, so that the test begins with no sketch on
        // the stack.
        leaveSketch();
        ASSERT_EQ(0, app->executeCommand("Select"));
        xyPlane = makeDatumPlane();
    }
    void TearDown() override
    {
        // Select runs first, so that the command under test has ended before its environment is
        // popped.
        app->executeCommand("Select");
        leaveSketch();
    }

    // Closes the current document and opens a new one: geometry of other
    // tests would offer its own snap points.
    void openFreshDocument()
    {
        leaveSketch();
        xjap::DocManager* docs = app->getDocManager();
        if (xjap::Document* old = docs->getCurrentDocument())
            docs->closeDocument(old);
        ASSERT_TRUE(docs->setCurrentDocument(docs->newDocument(L"Untitled")));
    }

    void leaveSketch()
    {
        // Environments form a stack and a pop may uncover another one, so the loop runs until none
        // is current.
        while (app->getEnvManager()->getCurrentEnvironment())
            app->getEnvManager()->popEnvironment(false);
    }

    // Goes through db, so it can be used only after SetUp() has set that.
    xjdb::TransactionManagerImpl& manager() const { return *xjdb::DatabaseImpl::of(db)->getTransactionManager(); }

    xjdb::ElementId makeDatumPlane() { return orvextest::ModelBuilder(*db).datumPlane(); }

    std::shared_ptr<SketchEnvironment> sketchEnvironment() const
    {
        // Null when no environment is current and also when the current one is of another type;
        // enterNewSketch() polls for this.
        return std::dynamic_pointer_cast<SketchEnvironment>(app->getEnvManager()->getCurrentEnvironment());
    }

    // Selects the XY datum plane and runs "NewSketch", which enters at once.
    void enterNewSketch()
    {
        xjap::SelManager* sel = app->getSelManager();
        // Pending changes and the old selection go first, so that the command finds the plane as
        // the one selected element.
        sel->discardPendingChanges();
        sel->deselectAll();
        sel->select(xjap::Selection(xyPlane));
        sel->applyPendingChanges();
        ASSERT_EQ(0, app->executeCommand("NewSketch"));
        // Two conditions make the sketch ready: its environment is current, and the selection
        // command is running. A test that started its own command between the two could see it
        // replaced.
        ASSERT_TRUE(waitFor([this] { return sketchEnvironment() != nullptr; }));
        ASSERT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
    }

    std::string currentCommandName() const
    {
        xjap::CmdExecutor* current = app->getCmdManager()->getCurrentExecutor();
        return current ? current->getClassInfo().className() : std::string();
    }

    template <class Command>
    Command* startCommand(const char* name)
    {
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value. The result is null when the running command is not a Command, so callers check
        // it.
        EXPECT_EQ(0, app->executeCommand(name));
        return dynamic_cast<Command*>(app->getCmdManager()->getCurrentExecutor());
    }

    std::vector<LineEnds> linesOf(const xjdb::ElementId& sketchId) const
    {
        std::vector<LineEnds> lines;
        const auto* sketch = xj3d::Sketch::cast(db->getElement(sketchId));
        if (!sketch)
            return lines;
        // The cast passes over other kinds of entity, and the erased check passes over lines that
        // are still listed. The result keeps the sketch's own order, on which tests rely when they
        // index it.
        for (auto it = sketch->newIterator(); !it->done(); it->next())
            if (const auto* line = xj3d::SketchLine::cast(db->getElement(it->item())))
                if (!line->isErased())
                    lines.push_back({line->getStartPoint(), line->getEndPoint()});
        return lines;
    }

    QWidget* gl() const { return app->getViewerWidget(); }

    // The widget position of a model point.
    QPoint widgetPoint(const osg::Vec3d& world) const
    {
        return orvextest::widgetPointOf(app->getActiveView()->getOsgView()->getCamera(), gl(), world);
    }

    // A move event straight to the view (moving the X pointer reaches the
    // widget only some time later).
    void moveTo(const QPoint& p)
    {
        orvextest::sendMouse(gl(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        settle();
    }
    void clickAt(const QPoint& p)
    {
        // The move comes first, so that hovering and snapping are up to date at this position when
        // the button goes down. Press and release share one point, which makes it a click and not
        // a drag.
        moveTo(p);
        QTest::mousePress(gl(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(gl(), Qt::LeftButton, Qt::NoModifier, p);
        settle();
    }
    // Types the text into the view and presses Return.
    void type(const QString& text)
    {
        // One key click per character, so the text must fit Latin-1; numbers, commas and minus
        // signs do.
        for (QChar c : text)
            QTest::keyClick(gl(), c.toLatin1());
        QTest::keyClick(gl(), Qt::Key_Return);
        settle();
    }
    void escape()
    {
        QTest::keyClick(gl(), Qt::Key_Escape);
        settle();
    }
    // Lets the view draw a few frames, so that queued events reach the commands.
    void settle()
    {
        osgViewer::View* view = app->getActiveView()->getOsgView();
        for (int i = 0; i < 3; ++i) {
            // The target is taken before the redraw is asked for. From frame 10 the three rounds
            // wait for 11, 12 and 13, or later ones if the view draws faster.
            const unsigned next = frames() + 1;
            view->requestRedraw();  // the view draws only when asked
            waitFor([&] { return frames() >= next; });
        }
    }
    unsigned frames() const
    {
        osgViewer::View* view = app->getActiveView()->getOsgView();
        // Before the first frame stamp the count is 0, so settle() then waits for frame 1.
        return view->getFrameStamp() ? view->getFrameStamp()->getFrameNumber() : 0;
    }

    Application* app = Application::instance();
    // Set in SetUp() from the document that is current at that moment.
    xjdb::Database* db = nullptr;
    xjdb::ElementId xyPlane;
};

// Compares by distance, with the tolerance itself still accepted. It returns an assertion result,
// so that EXPECT_TRUE prints both points on failure.
inline ::testing::AssertionResult near(const xjge::Vector2& expected, const xjge::Vector2& actual, double tol = 1e-6)
{
    // A NaN coordinate makes this comparison false and so counts as a failure.
    if ((expected - actual).length() <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x() << ", " << expected.y() << ") got ("
                                         << actual.x() << ", " << actual.y() << ")";
}

// A sketch being edited, entities added to it in leaves of its group, and
// the view framed on them.
class SketchEntityTest : public SketchAppTest {
protected:
    void SetUp() override
    {
        // The base goes first, because enterNewSketch() selects the plane made there; the id can
        // be read only once the environment exists.
        SketchAppTest::SetUp();
        enterNewSketch();
        sketchId = sketchEnvironment()->sketchId;
    }

    // A curve made by `create`, committed in a leaf of the sketch group.
    template <class T>
    T* add(const std::function<xj::ErrorStatus(T*&)>& create)
    {
        // The curve joins the database before the sketch, since the sketch's entities are looked
        // up there by id. Ending the leaf makes curve and membership one committed child, which is
        // what localSteps() counts.
        xjdb::Transaction* leaf = manager().startTransaction();
        EXPECT_NE(nullptr, leaf);
        T* made = nullptr;
        EXPECT_EQ(0, create(made));
        EXPECT_EQ(0, leaf->addElement(made));
        EXPECT_EQ(0, xj3d::Sketch::cast(leaf->openElement(sketchId))->addEntity(made));
        EXPECT_EQ(0, manager().endTransaction());
        return made;
    }
    xj3d::SketchLine* line(xjge::Vector2 a, xjge::Vector2 b)
    {
        return add<xj3d::SketchLine>([&](auto*& l) { return xj3d::SketchLine::create(db, a, b, l); });
    }
    xj3d::SketchCircle* circle(xjge::Vector2 c, double r)
    {
        return add<xj3d::SketchCircle>([&](auto*& e) { return xj3d::SketchCircle::create(db, c, r, e); });
    }
    xj3d::SketchArc* arc(xjge::Vector2 c, double r, double s, double e)
    {
        return add<xj3d::SketchArc>([&](auto*& a) { return xj3d::SketchArc::create(db, c, r, s, e, a); });
    }
    xj3d::SketchSpline* spline(const std::vector<xjge::Vector2>& points)
    {
        return add<xj3d::SketchSpline>([&](auto*& s) { return xj3d::SketchSpline::create(db, points, s); });
    }

    // The local undo steps of the sketch edit.
    std::size_t localSteps() const
    {
        // Counts the committed children of the sketch's group; tests compare the number before and
        // after an action.
        auto* group = dynamic_cast<xjdb::TransactionGroup*>(sketchEnvironment()->group);
        return group ? group->getCommittedChildren().size() : 0;
    }
    // Shows the disc around the centre in the whole view, so that curves a
    // unit apart lie well outside each other's pick aperture.
    void frame(const xjge::Vector2& centre, double radius)
    {
        fitViewToBound(app->getActiveView()->getOsgView(),
                       osg::BoundingSphere(osg::Vec3d(centre.x(), centre.y(), 0), radius));
        // Widget positions depend on the camera, so points obtained from at() before this call no
        // longer fit.
        settle();
    }
    // The sketch lies on the XY datum plane, so its coordinates are model coordinates with z = 0.
    QPoint at(const xjge::Vector2& p) const { return widgetPoint(osg::Vec3d(p.x(), p.y(), 0)); }
    void hover(const xjge::Vector2& p) { moveTo(at(p)); }
    void click(const xjge::Vector2& p) { clickAt(at(p)); }
    bool cursorIs(int type) const
    {
        // Compares pixels, so two cursor types with the same image would count as equal.
        return gl()->cursor().pixmap().toImage() == CursorSet::instance()->getCursor(type).pixmap().toImage();
    }
    template <class T>
    const T* element(const xjdb::ElementId& id) const
    {
        return T::cast(db->getElement(id));
    }
    std::vector<xjdb::ElementId> liveCurves() const
    {
        std::vector<xjdb::ElementId> ids;
        // The sketch is used without a null check, so sketchId must name a sketch in db.
        const auto* sketch = xj3d::Sketch::cast(db->getElement(sketchId));
        for (auto it = sketch->newIterator(); !it->done(); it->next())
            if (const auto* curve = xj3d::SketchCurve::cast(db->getElement(it->item())))
                if (!curve->isErased())
                    ids.push_back(curve->getId());
        return ids;
    }

    // A test that enters another sketch must assign this again, because add() and liveCurves()
    // work on it.
    xjdb::ElementId sketchId;
};

}  // namespace sketchtest
