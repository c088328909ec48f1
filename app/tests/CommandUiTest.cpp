// Command previews under the scene's transient group, and the context menu
// of a running command opened by a real right click in the view.

#include "CommandBaseTestSupport.h"

#include "commands/GuiCmdControls.h"
#include "commands/GuiCmdMenu.h"
#include "commands/GuiCmdMenuActionMgr.h"
#include "commands/GuiCmdTransient.h"
#include "commands/GuiCommand.h"
#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "shell/CmdActionMgr.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchLine.h>
#include <xjap/CmdManager.h>
#include <xjap/CmdStack.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <osg/AutoTransform>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/LineStipple>
#include <osg/Point>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QTimer>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// A command whose menu entries the tests switch on and off.
class UiProbeCmd : public GuiCommand {
public:
    // Pairs with XJRX_DEFINE_CLASS below; the fixture hands the class's desc() to the command
    // stack when it registers the command.
    XJRX_DECLARE_CLASS(UiProbeCmd);
    bool canCompleteSelection() override { return offerComplete; }
    bool canClearSelection() override { return offerClear; }
    // Only counts the call and does not end the command, so the same command can serve several
    // menus in one test.
    void completeSelection() override { ++completed; }
    void clearSelection() override { ++cleared; }

    // Static, so a test can set the answers and read the counts without going through the command
    // object, and the fixture can reset them before it starts the command. The values outlive each
    // command, which makes that reset necessary.
    static inline bool offerComplete = false;
    static inline bool offerClear = false;
    static inline int completed = 0;
    static inline int cleared = 0;
};
XJRX_DEFINE_CLASS(UiProbeCmd, GuiCommand, "UiProbeCmd")

namespace cmdbasetest {
namespace {

// Looks the group up at each call, so it follows the scene that is active at that moment. It needs
// an active scene, which TransientTest checks in SetUp before the first use.
osg::Group* transients() { return Application::instance()->getActiveScene()->getTransientGroup(); }

// containsNode looks at direct children only, so a preview nested deeper would not count.
bool isChild(GuiCmdTransient& t) { return transients()->containsNode(t.getRoot()); }

// Searches depth first, taking a node before its children and the children in order. The result is
// null for a null node or a subtree without geometry, which is how the tests recognise an empty
// preview.
osg::Geometry* firstGeometry(osg::Node* node)
{
    if (auto* g = dynamic_cast<osg::Geometry*>(node))
        return g;
    if (auto* group = node ? node->asGroup() : nullptr)
        for (unsigned i = 0; i < group->getNumChildren(); ++i)
            if (osg::Geometry* g = firstGeometry(group->getChild(i)))
                return g;
    return nullptr;
}

const osg::Vec3Array& verticesOf(GuiCmdTransient& t)
{
    // Needs a preview that has geometry with a Vec3Array; neither is checked here. The reference
    // points into the preview's own array and does not keep it alive.
    return *static_cast<const osg::Vec3Array*>(firstGeometry(t.getRoot())->getVertexArray());
}

class TransientTest : public AppTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // document and the scene without checking them again.
        ASSERT_NE(nullptr, ensureDocument());
        ASSERT_NE(nullptr, app->getActiveScene());
        // Previews left by earlier tests or by the running command would spoil the child counts,
        // so each test starts with an empty group.
        transients()->removeChildren(0, transients()->getNumChildren());
    }
    // Maps sketch coordinates (u, v) to the world point (1 + u, 2 + v, 3); the expected vertices
    // in the tests below follow from this.
    xj3d::SketchPlane plane{xjge::Vector3(1, 2, 3), xjge::Vector3(0, 0, 1), xjge::Vector3(1, 0, 0)};
};

TEST_F(TransientTest, EveryPreviewHangsUnderTheTransientGroupWhileItLives)
{
    const osg::Vec4 red(1, 0, 0, 1);
    // Holds functions and not previews, because each preview has to be created and destroyed
    // within its own round of the loop for the checks on attaching and detaching.
    std::vector<std::pair<const char*, std::function<std::shared_ptr<GuiCmdTransient>()>>> makers = {
        {"centre", [] { return std::make_shared<CenterPointTransient>(); }},
        {"line", [] { return std::make_shared<LineTransient>(nullptr, nullptr); }},
        {"point", [&] { return std::make_shared<PointTransient>(xjge::Vector3(1, 1, 1), red, 5.f); }},
        {"arc", [&] { return std::make_shared<SketchArcTransient>(plane, red, 2.f); }},
        {"circle", [&] { return std::make_shared<SketchCircleTransient>(plane); }},
        {"ellipse", [&] { return std::make_shared<SketchEllipseTransient>(plane); }},
        {"csys", [&] { return std::make_shared<SketchCsysTransient>(plane); }},
        {"curve", [&] { return std::make_shared<SketchCurveTransient>(plane, xjge::Vector2(0, 0),
                                                                      xjge::Vector2(1, 0), nullptr, nullptr); }},
        {"dotline", [&] { return std::make_shared<SketchDotLineTransient>(plane, xjge::Vector2(0, 0),
                                                                          xjge::Vector2(2, 0)); }},
        {"sketchpoint", [&] { return std::make_shared<SketchPointTransient>(plane, xjge::Vector2(1, 1), 4.f, red); }},
    };
    for (auto& [name, make] : makers) {
        SCOPED_TRACE(name);
        std::shared_ptr<GuiCmdTransient> t = make();
        ASSERT_TRUE(isChild(*t));
        // The next checks together put previews on top of the model: no lighting, no depth test,
        // and a render bin with a high number, which is drawn after the bins with lower numbers.
        const osg::StateSet* state = t->getRoot()->getStateSet();
        ASSERT_NE(nullptr, state);
        EXPECT_EQ(osg::StateAttribute::OFF, state->getMode(GL_LIGHTING));
        EXPECT_EQ(osg::StateAttribute::OFF, state->getMode(GL_DEPTH_TEST));
        EXPECT_EQ(50, state->getBinNumber());
        EXPECT_EQ("RenderBin", state->getBinName());
        EXPECT_EQ(osg::StateSet::USE_RENDERBIN_DETAILS, state->getRenderBinMode());
        osg::Geometry* geometry = firstGeometry(t->getRoot());
        ASSERT_NE(nullptr, geometry);
        // A display list would keep the old shape when a setter changes the vertices; buffer
        // objects can be updated.
        EXPECT_FALSE(geometry->getUseDisplayList());
        EXPECT_TRUE(geometry->getUseVertexBufferObjects());
        EXPECT_EQ(0u, geometry->getNodeMask() & 0xFFFFu) << "no pick ever hits a preview";
        // Holds a reference of its own, so the root still exists after the preview is gone and can
        // be looked up in the group.
        osg::ref_ptr<osg::Group> root = t->getRoot();
        // Drops the only owner; the destructor has to take the root out of the transient group.
        t.reset();
        EXPECT_FALSE(transients()->containsNode(root.get()));
    }
    EXPECT_EQ(0u, transients()->getNumChildren());
}

TEST_F(TransientTest, CurvePreviewsFollowTheirSetters)
{
    // Arc: the first and last vertices are the ends; 3pi/2 to pi/2 passes 0.
    SketchArcTransient arc(plane, osg::Vec4(0, 0, 1, 1), 2.f);
    // The centre is at (1, 2, 3) in the world. The start direction 3pi/2 gives (1, 0, 3), the end
    // direction pi/2 gives (1, 4, 3).
    arc.setArc(xjge::Vector2(0, 0), 2.0, 3 * M_PI / 2, M_PI / 2);
    const osg::Vec3Array& av = verticesOf(arc);
    ASSERT_EQ(100u, av.size());
    EXPECT_NEAR(1.0, av[0].x(), 1e-5);
    EXPECT_NEAR(0.0, av[0].y(), 1e-5);
    EXPECT_NEAR(4.0, av[99].y(), 1e-5);
    float maxX = -1e9f;
    for (const osg::Vec3& v : av)
        maxX = std::max(maxX, v.x());
    // Through angle 0 the arc reaches x = 1 + 2 = 3, while the other way round would not pass x =
    // 1. The 100 vertices miss angle 0 by pi/198, which costs about 0.00025 in x and explains the
    // wider tolerance.
    EXPECT_NEAR(3.0, maxX, 1e-3) << "drawn through angle 0";
    // An open curve with 100 vertices has 99 pieces, each drawn from two indices of its own.
    EXPECT_EQ(198u, firstGeometry(arc.getRoot())->getPrimitiveSet(0)->getNumIndices()) << "open";
    // Equal angles could also be read as a full circle; here all vertices have to fall on one
    // point.
    arc.setArc(xjge::Vector2(0, 0), 2.0, 1.0, 1.0);
    for (const osg::Vec3& v : verticesOf(arc))
        EXPECT_LT((v - av[0]).length(), 1e-5) << "equal angles sweep nothing";

    SketchCircleTransient circle(plane);
    circle.setCircle(xjge::Vector2(1, 1), 3.f);
    const osg::PrimitiveSet* loop = firstGeometry(circle.getRoot())->getPrimitiveSet(0);
    // Closing the curve adds a hundredth piece, so there are 200 indices, and the last pair leads
    // from vertex 99 back to vertex 0 without a repeated vertex.
    ASSERT_EQ(200u, loop->getNumIndices()) << "closed";
    EXPECT_EQ(99u, loop->index(198));
    EXPECT_EQ(0u, loop->index(199));
    for (const osg::Vec3& v : verticesOf(circle))
        EXPECT_NEAR(3.0, (v - osg::Vec3(2, 3, 3)).length(), 1e-4);

    SketchEllipseTransient ellipse(plane);
    ellipse.setEllipse(xjge::Vector2(0, 0), xjge::Vector2(0, 4), 0.5);
    // The major axis (0, 4) ends at y = 2 + 4 = 6. A quarter of the 100 vertices further on,
    // vertex 25 is at the end of the minor axis, half as long and towards -x, so x = 1 - 2.
    EXPECT_NEAR(6.0, verticesOf(ellipse)[0].y(), 1e-5) << "starts at the end of the major axis";
    EXPECT_NEAR(1.0 - 2.0, verticesOf(ellipse)[25].x(), 1e-5);

    // An invalid plane puts everything on its origin.
    const xj3d::SketchPlane invalid(xjge::Vector3(4, 5, 6), xjge::Vector3(0, 0, 0), xjge::Vector3(1, 0, 0));
    SketchCircleTransient flat(invalid);
    flat.setCircle(xjge::Vector2(1, 1), 3.f);
    for (const osg::Vec3& v : verticesOf(flat))
        EXPECT_LT((v - osg::Vec3(4, 5, 6)).length(), 1e-5);

    LineTransient line(nullptr, new osg::Point(3.f));
    line.setPoints(plane, xjge::Vector2(1, 0), xjge::Vector2(0, 1));
    // Exact comparison is possible because the coordinates are small whole numbers: (1, 0) in the
    // sketch is (2, 2, 3) in the world.
    EXPECT_EQ(osg::Vec3(2, 2, 3), verticesOf(line)[0]);
    EXPECT_EQ(osg::Vec3(1, 3, 3), verticesOf(line)[1]);

    SketchPointTransient point(plane, xjge::Vector2(0, 0), 4.f, osg::Vec4(1, 0, 0, 1));
    // The setter takes sketch coordinates too, so (-1, -1) moves the point to (0, 1, 3).
    point.setPosition(xjge::Vector2(-1, -1));
    EXPECT_EQ(osg::Vec3(0, 1, 3), verticesOf(point)[0]);
}

TEST_F(TransientTest, CsysAxesTurnRelativeToTheConstructionPlane)
{
    // A normal along x and an x direction along y give a y direction along z, so none of the
    // plane's axes coincides with the world axis of the same name.
    const xj3d::SketchPlane tilted(xjge::Vector3(1, 0, 0), xjge::Vector3(1, 0, 0), xjge::Vector3(0, 1, 0));
    SketchCsysTransient csys(tilted);
    osg::AutoTransform* at = csys.autoTransform.get();
    EXPECT_TRUE(at->getAutoScaleToScreen());
    // The same call is made twice: the angle counts from the construction plane each time, and a
    // rotation added to the previous one would fail in the second round.
    for (int i = 0; i < 2; ++i) {
        csys.setOriginAndAngle(xjge::Vector2(2, 0), M_PI / 2);
        // The red axis is the local x axis; after a quarter turn in the plane it has to point
        // along the plane's y direction.
        const osg::Vec3d red = at->getRotation() * osg::Vec3d(1, 0, 0);
        const xjge::Vector3 y = tilted.getYDir();
        EXPECT_NEAR(y.x(), red.x(), 1e-9);
        EXPECT_NEAR(y.y(), red.y(), 1e-9);
        EXPECT_NEAR(y.z(), red.z(), 1e-9);
        // From the plane's origin (1, 0, 0), two units along its x direction lead to (1, 2, 0).
        EXPECT_NEAR(2.0, at->getPosition().y(), 1e-9) << "the origin is in the construction plane's coordinates";
    }
}

TEST_F(TransientTest, SketchCurveHighlightsTheAskedStretch)
{
    xjdb::Database* db = app->getCurrentDatabase();
    xjdb::Transaction* leaf = db->getTransactionManager()->startTransaction();
    ASSERT_NE(nullptr, leaf);
    xj3d::Sketch* sketch = nullptr;
    ASSERT_EQ(0, xj3d::Sketch::create(db, plane, sketch));
    ASSERT_EQ(0, leaf->addElement(sketch));
    xj3d::SketchLine* line = nullptr;
    ASSERT_EQ(0, xj3d::SketchLine::create(db, {0, 0}, {4, 0}, line));
    ASSERT_EQ(0, leaf->addElement(line));
    xj3d::SketchCircle* circle = nullptr;
    ASSERT_EQ(0, xj3d::SketchCircle::create(db, {0, 0}, 2.0, circle));
    ASSERT_EQ(0, leaf->addElement(circle));
    xj3d::SketchCenterLine* centre = nullptr;
    ASSERT_EQ(0, xj3d::SketchCenterLine::create(db, {0, 1}, {4, 1}, centre));
    ASSERT_EQ(0, leaf->addElement(centre));
    // This line goes into the database but is left out of the sketch below, to test a curve
    // without a sketch.
    xj3d::SketchLine* loose = nullptr;
    ASSERT_EQ(0, xj3d::SketchLine::create(db, {0, 0}, {1, 0}, loose));
    ASSERT_EQ(0, leaf->addElement(loose));
    for (xj3d::SketchEntity* e : std::vector<xj3d::SketchEntity*>{line, circle, centre})
        ASSERT_EQ(0, sketch->addEntity(e));
    // The ids are read while the transaction is still open; from here on the previews find their
    // curves through the ids and not through these pointers.
    const xjdb::ElementId lineId = line->getId(), circleId = circle->getId(), centreId = centre->getId();
    const xjdb::ElementId looseId = loose->getId(), sketchId = sketch->getId();
    ASSERT_EQ(0, db->getTransactionManager()->endTransaction());

    // The two numbers are fractions of the curve: a quarter and three quarters of a line of length
    // 4 give x = 1 and x = 3 in the sketch, 2 and 4 in the world.
    SketchCurveTransient middle(lineId, 0.25, 0.75);
    const osg::Vec3Array& mv = verticesOf(middle);
    EXPECT_EQ(osg::Vec3(2, 2, 3), mv.front());
    EXPECT_EQ(osg::Vec3(4, 2, 3), mv.back());
    EXPECT_EQ(0u, firstGeometry(middle.getRoot())->getNodeMask() & 0xFFFFu);

    SketchCurveTransient full(circleId, 0.0, 1.0);
    // Half of the circle runs from angle 0 to pi about (1, 2, 3): it starts at x = 1 + 2 and does
    // not go below y = 2, while the full circle reaches y = 2 - 2 = 0.
    SketchCurveTransient half(circleId, 0.0, 0.5);
    float minY = 1e9f;
    for (const osg::Vec3& v : verticesOf(half))
        minY = std::min(minY, v.y());
    EXPECT_NEAR(2.0, minY, 1e-4) << "half a circle from angle 0 stays above the centre";
    EXPECT_NEAR(1.0 + 2.0, verticesOf(half).front().x(), 1e-5);
    float fullMinY = 1e9f;
    for (const osg::Vec3& v : verticesOf(full))
        fullMinY = std::min(fullMinY, v.y());
    EXPECT_NEAR(0.0, fullMinY, 1e-3);

    SketchCurveTransient dashed(centreId, 0.0, 1.0);
    // The stipple sits in the state set of the geometry, not in that of the preview's root, so it
    // is looked up there.
    const auto* stipple = dynamic_cast<const osg::LineStipple*>(
        firstGeometry(dashed.getRoot())->getStateSet()->getAttribute(osg::StateAttribute::LINESTIPPLE));
    ASSERT_NE(nullptr, stipple);
    EXPECT_EQ(0xFF18, stipple->getPattern());

    // Three ids without a curve to draw: a line outside any sketch, the sketch itself and an id
    // that names nothing. The preview is still built and attached, so its lifetime works as for
    // the others.
    for (const xjdb::ElementId& id : {looseId, sketchId, xjdb::ElementId()}) {
        SketchCurveTransient nothing(id, 0.0, 1.0);
        EXPECT_EQ(nullptr, firstGeometry(nothing.getRoot())) << "no sketch curve: stays empty";
        EXPECT_TRUE(isChild(nothing));
    }
}

// ------------------------------------------------------------ command ends

class CommandUiTest : public AppTest {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, ensureDocument());
        // The command stack belongs to the application and outlives the test, so the command is
        // registered only for the first test that needs it.
        if (!app->getCmdStack()->findCommand("UiProbeCmd")) {
            ASSERT_EQ(0, app->getCmdStack()->addCommand("UiProbeCmd", 0, UiProbeCmd::desc()));
        }
        // Reset before the command starts, so nothing from the previous test is offered or
        // counted.
        UiProbeCmd::offerComplete = UiProbeCmd::offerClear = false;
        UiProbeCmd::completed = UiProbeCmd::cleared = 0;
        ASSERT_EQ(0, app->executeCommand("UiProbeCmd"));
        // The cast also proves that the command now running is the probe and not another one that
        // was left active.
        cmd = dynamic_cast<UiProbeCmd*>(app->getCmdManager()->getCurrentExecutor());
        ASSERT_NE(nullptr, cmd);
        gl = app->getViewerWidget();
        ASSERT_NE(nullptr, gl);
    }
    // Starting Select replaces the probe, so the next test's SetUp begins without it.
    void TearDown() override { app->executeCommand("Select"); }

    // Right-clicks the view, then lets `body` look at the open menu from
    // inside the menu's own event loop. Returns the entries: texts with
    // " [x]" when checked, "-" for separators.
    std::vector<std::string> rightClickMenu(const std::function<void(QMenu*)>& body = {})
    {
        std::vector<std::string> entries;
        EXPECT_TRUE(orvextest::withPopup(
            [this] { QTest::mouseClick(gl, Qt::RightButton, Qt::NoModifier, gl->rect().center()); },
            [&](QMenu* menu) {
                // The entries are read before body runs, because body may click one of them and so
                // close the menu. They are stored as text, which stays valid after the menu is
                // gone.
                for (QAction* a : menu->actions())
                    entries.push_back(a->isSeparator() ? std::string("-")
                                                       : a->text().toStdString() + (a->isChecked() ? " [x]" : ""));
                if (body)
                    body(menu);
            }));
        // Returns only when the command has let go of its menu, so a test can right-click again at
        // once.
        EXPECT_TRUE(waitFor([&] { return !cmd->contextMenu; }));
        return entries;
    }
    // Clicks at the entry's place in the menu instead of triggering the action, so the event
    // passes through the menu as a user's click would. The text must match exactly, and a missing
    // entry is reported as a failure.
    static void clickEntry(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no entry " << text.toStdString();
    }
    std::string worldCsys(bool visible) { return std::string("World CSYS") + (visible ? " [x]" : ""); }

    // Neither pointer is owned; SetUp fetches both again for each test.
    UiProbeCmd* cmd = nullptr;
    QWidget* gl = nullptr;
};

TEST_F(CommandUiTest, EndingTheCommandEmptiesTheTransientGroup)
{
    auto line = std::make_shared<LineTransient>(nullptr, nullptr);
    auto csys = std::make_shared<SketchCsysTransient>(xj3d::SketchPlane());
    // Both previews must be attached before the command ends, otherwise the empty group afterwards
    // would prove nothing.
    ASSERT_EQ(2u, transients()->getNumChildren());
    cmd->exitCommand();
    // The change to the Select command may need the event loop, so the test waits for it before
    // looking at the group.
    ASSERT_TRUE(waitFor([&] {
        xjap::CmdExecutor* current = app->getCmdManager()->getCurrentExecutor();
        return current && std::string(current->getClassInfo().className()) == "SelectGuiCmd";
    }));
    EXPECT_EQ(0u, transients()->getNumChildren());
    // The shared pointers still own the previews after their roots left the group, so the
    // destructors run against a group that no longer holds them.
    line.reset();  // after the group was emptied: harmless
    csys.reset();
    EXPECT_EQ(0u, transients()->getNumChildren());
}

TEST_F(CommandUiTest, RightClickShowsTheEntriesTheCommandOffers)
{
    Scene* scene = app->getActiveScene();
    ASSERT_NE(nullptr, scene);
    // The present state of the axes and the dock is read and not assumed, because other tests
    // switch both.
    const bool axes = scene->isWorldAxesVisible();
    const bool dock = app->getPropertyDock()->isVisible();
    const std::string property = std::string("Property Widget") + (dock ? " [x]" : "");
    struct Case {
        bool complete, clear;
        std::vector<std::string> head;
    };
    // The separator belongs to the command's own entries: it appears once after them and is
    // missing when the command offers none.
    const std::vector<Case> cases = {
        {false, false, {}},
        {true, false, {"Complete Selection", "-"}},
        {false, true, {"Clear Selection", "-"}},
        {true, true, {"Complete Selection", "Clear Selection", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.complete << c.clear);
        UiProbeCmd::offerComplete = c.complete;
        UiProbeCmd::offerClear = c.clear;
        std::vector<std::string> expected = c.head;
        expected.push_back(property);
        expected.push_back(worldCsys(axes));
        EXPECT_EQ(expected, rightClickMenu());
    }
    EXPECT_EQ(cmd, app->getCmdManager()->getCurrentExecutor()) << "the menu leaves the command running";

    // Both entries are still offered here, because the last row of the table left both switches
    // on.
    rightClickMenu([](QMenu* m) { clickEntry(m, "Complete Selection"); });
    // Earlier menus in this test offered the entry too. If their connections had survived, one
    // click would count more than once.
    EXPECT_EQ(1, UiProbeCmd::completed);
    rightClickMenu([](QMenu* m) { clickEntry(m, "Clear Selection"); });
    EXPECT_EQ(1, UiProbeCmd::cleared);
    EXPECT_EQ(1, UiProbeCmd::completed) << "connections end with the menu";
}

TEST_F(CommandUiTest, WorldAxesAndPropertyDockToggleFromTheMenu)
{
    Scene* scene = app->getActiveScene();
    // Puts the axes into a known state, so that the first click has to hide them and the second to
    // show them.
    scene->showWorldAxes();
    rightClickMenu([](QMenu* m) { clickEntry(m, "World CSYS"); });
    EXPECT_FALSE(scene->isWorldAxesVisible());
    EXPECT_EQ(worldCsys(false), rightClickMenu().back()) << "the next menu shows it unchecked";
    rightClickMenu([](QMenu* m) { clickEntry(m, "World CSYS"); });
    EXPECT_TRUE(scene->isWorldAxesVisible());

    QDockWidget* dock = app->getPropertyDock();
    dock->show();
    // The dock starts out shown, so the first click hides it and a click in a new menu brings it
    // back.
    rightClickMenu([](QMenu* m) { clickEntry(m, "Property Widget"); });
    EXPECT_FALSE(dock->isVisible());
    rightClickMenu([](QMenu* m) { clickEntry(m, "Property Widget"); });
    EXPECT_TRUE(dock->isVisible());
}

TEST_F(CommandUiTest, SketchEntriesPostTheirCommands)
{
    GuiCmdMenuActionMgr* shared = app->getGuiCmdMenuActionMgr();
    ASSERT_NE(nullptr, shared);
    ASSERT_NE(nullptr, shared->endSketchAction) << "copied from the application's actions";
    // Makes the command act as if it ran inside a sketch, which brings the sketch entries to the
    // head of the menu.
    cmd->inSketch = 1;
    const std::vector<std::string> entries = rightClickMenu();
    ASSERT_GE(entries.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{"Orient to Sketch", "End Sketch", "Cancel Sketch", "-"}),
              std::vector<std::string>(entries.begin(), entries.begin() + 4));

    // The posted names reach the application's actions after the menu closed.
    CmdActionMgr* real = app->getCmdActionMgr();
    // Stands in for the application's action manager, so that the sketch commands are only
    // recorded and not carried out.
    CmdActionMgr probe(nullptr);
    std::vector<std::string> ran;
    for (const char* name : {"EndSketch", "CancelSketch", "OrientToSketch"}) {
        QAction* action = probe.addAction(name, name, 0, "*");
        // The name is captured by value because the loop variable changes with each round, while
        // the list is captured by reference so that all actions write to the same one.
        QObject::connect(action, &QAction::triggered, [&ran, name] { ran.push_back(name); });
    }
    app->setCmdActionMgr(&probe);
    // Puts the real manager back however the test ends, also after a fatal assertion. Being
    // declared after probe, it is destroyed first, so the application does not keep a pointer to a
    // destroyed manager.
    struct Restore {
        CmdActionMgr* manager;
        ~Restore() { Application::instance()->setCmdActionMgr(manager); }
    } restore{real};
    struct Case {
        const char* entry;
        const char* command;
    };
    for (const Case& c : {Case{"End Sketch", "EndSketch"}, Case{"Cancel Sketch", "CancelSketch"},
                          Case{"Orient to Sketch", "OrientToSketch"}}) {
        SCOPED_TRACE(c.entry);
        ran.clear();
        bool ranInsideMenu = false;
        rightClickMenu([&](QMenu* m) {
            clickEntry(m, c.entry);
            // Read right after the click, still inside the menu's event loop, to show that the
            // click alone does not run the command.
            ranInsideMenu = !ran.empty();
        });
        EXPECT_FALSE(ranInsideMenu);
        // The command was only posted, so it arrives when the event loop runs again; the
        // comparison after this also shows that it ran once and that no other command ran.
        EXPECT_TRUE(waitFor([&] { return !ran.empty(); }));
        EXPECT_EQ(std::vector<std::string>{c.command}, ran);
    }
}

TEST_F(CommandUiTest, LeftPressOutsideTheMenuClosesItAndSelectsNothing)
{
    int viewPresses = 0;
    // Counts the presses that reach the view and returns false, so the events go on to the view
    // unchanged.
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                ++*count;
            return false;
        }
    } counter(&viewPresses);
    gl->installEventFilter(&counter);
    bool closedByPress = false;
    rightClickMenu([&](QMenu* m) {
        viewPresses = 0;  // the right click that opened the menu
        // In the menu's own coordinates, 20 pixels beyond its lower right corner. The press is
        // sent to the menu because an open popup receives the mouse events, including those
        // outside its area.
        const QPoint outside = m->rect().bottomRight() + QPoint(20, 20);
        QTest::mousePress(m, Qt::LeftButton, Qt::NoModifier, outside);
        // Checked inside the callback, so it is the press that closed the menu and not the
        // clean-up after it.
        closedByPress = !m->isVisible();
    });
    // The filter is a local object, so it is taken off the view before it goes out of scope.
    gl->removeEventFilter(&counter);
    EXPECT_TRUE(closedByPress);
    EXPECT_EQ(0, viewPresses) << "the closing press is swallowed";
}

TEST(CommandLabels, WidthFollowsTheTextWithAMinimum)
{
    // Needs no document or main window, only the QApplication that main creates, so it does
    // without the fixtures.
    GuiCmdControls controls;
    GuiCmdLabel* label = controls.createLabel();
    ASSERT_EQ(1u, controls.labels.size());
    // A new label stays hidden, cannot be edited and does not take the focus, so keyboard input is
    // not drawn away to it.
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(label->isReadOnly());
    EXPECT_EQ(Qt::NoFocus, label->focusPolicy());
    const QFontMetrics metrics(label->font());
    // The minimum is the width of a sample text plus 10 pixels, measured in the label's own font
    // so that the test holds for any font. Here minimumWidth is a data member of the label, not
    // QWidget's function of that name.
    EXPECT_EQ(metrics.horizontalAdvance("0.0000") + 10, label->minimumWidth);
    label->setText("1.5");
    // The text 1.5 is narrower than the sample, so the minimum applies; the long number below
    // exceeds it, and the width follows the text with the same 10 pixels added.
    EXPECT_EQ(label->minimumWidth, label->width());
    EXPECT_EQ(metrics.height() + 8, label->height());
    label->setText("123456789.123456789");
    EXPECT_EQ(metrics.horizontalAdvance("123456789.123456789") + 10, label->width());
}

}  // namespace
}  // namespace cmdbasetest
