// Keys typed after a pick in the feature tree, in the program's own window:
// the click leaves the keyboard focus in the tree, and the keys go where a
// user's keyboard sends them, to the widget with the focus. Typed values,
// Return and Escape must still reach the running command.

#include "ProgramWindowTestSupport.h"

#include "shell/FeatureTreeWidget.h"

#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/Solid.h>
#include <xj3d/Union.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <orvextest/TreeDriver.h>

#include <cmath>
#include <functional>

namespace doctest {
namespace {

using extrudetest::factsOf;

constexpr double kPi = 3.14159265358979323846;

class TreePickKeysTest : public ProgramWindowTest {
protected:
    // A test that failed half-way may leave a sketch open with a command in it. One Escape may do
    // no more than drop typed text, so up to three are sent before the sketch is ended. They go
    // straight to the 3D view, wherever the focus is.
    void TearDown() override
    {
        // The next test starts in the modelling environment.
        if (!modelling()) {
            for (int i = 0; i < 3 && runningCommand() != "Select"; ++i)
                QTest::keyClick(gl, Qt::Key_Escape);
            click("EndSketch");
            EXPECT_TRUE(waitFor([this] { return modelling(); }));
        }
        ProgramWindowTest::TearDown();
    }

    bool modelling() const { return app->getEnvManager()->getCurrentEnvironment() == nullptr; }

    QTreeView* treeView() const { return app->getFeatureTree()->getTreeView(); }
    // The focus may sit on the tree view or on a widget inside it, and both count. There may also
    // be no focus widget at all.
    bool treeHasFocus() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == treeView() || treeView()->isAncestorOf(focus));
    }

    // A click on the element's row: the tree takes the keyboard focus, as
    // it does for a user.
    void pickInTree(const xjdb::ElementId& id)
    {
        ASSERT_FALSE(id.isNull());
        orvextest::clickTreeRow(app->getFeatureTree(), id);
        // A failed assert inside the driver returns from the driver alone, so it has to be asked
        // for here.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(treeHasFocus()) << "the pick leaves the focus in the tree";
    }

    // One key, sent to the widget with the keyboard focus; waited for at the
    // end of the view's event chain.
    void keyAtFocus(const std::function<void(QWidget*)>& press)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(nullptr, focus);
        const int before = recorder->count(osgGA::GUIEventAdapter::KEYDOWN);
        press(focus);
        ASSERT_TRUE(input().handled(osgGA::GUIEventAdapter::KEYDOWN, before))
            << "the key sent to " << focus->metaObject()->className() << " did not reach the command";
    }
    void typeAtFocus(const QString& keys)
    {
        // One character at a time, looking up the focus anew for each, because handling a key may
        // move the focus. The loop stops at the first key that gets lost, so the message names
        // that one.
        for (QChar c : keys) {
            keyAtFocus([c](QWidget* focus) { QTest::keyClicks(focus, QString(c)); });
            ASSERT_FALSE(HasFatalFailure());
        }
    }
    void keyAtFocus(Qt::Key which)
    {
        keyAtFocus([which](QWidget* focus) { QTest::keyClick(focus, which); });
    }

    QString inputBox() const { return window->inputLineEdit->text(); }

    // T cannot be deduced and has to be named by the caller.
    template <class T>
    std::vector<const T*> all() const
    {
        std::vector<const T*> found;
        for (const xjdb::Element* element : elements())
            if (const T* cast = T::cast(element))
                found.push_back(cast);
        return found;
    }

    // -1 stands for "not a solid"; no real volume equals it, so a comparison fails clearly.
    double volumeOf(const xjdb::ElementId& id) const
    {
        const auto* solid = xj3d::Solid::cast(database()->getElement(id));
        return solid ? factsOf(solid->getShape()).volume : -1.0;
    }
};

// The pick answers the plane question of NewSketch, after which Point runs while the focus is
// still in the tree. The typed text has to show up in the input box before Return turns it into a
// point.
TEST_F(TreePickKeysTest, PointTypedAfterTheSketchPlaneWasChosenInTheTree)
{
    click("NewSketch");
    ASSERT_TRUE(runs("NewSketch"));
    pickInTree(planeNamed("FRONT"));
    ASSERT_TRUE(waitFor([this] { return sketchEnvironment() != nullptr; })) << "the plane was taken";
    ASSERT_TRUE(runs("Select"));
    click("Point");
    ASSERT_TRUE(runs("Point"));
    // This is the condition under test: starting Point must not have moved the focus, or the keys
    // would reach the view by the ordinary way.
    ASSERT_TRUE(treeHasFocus());

    typeAtFocus("5,5");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(inputBox(), "5,5");
    keyAtFocus(Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] { return all<xj3d::SketchPoint>().size() == 1; })) << "no point was made";
    const xjge::Vector2& at = all<xj3d::SketchPoint>().front()->getPosition();
    EXPECT_NEAR(at.x(), 5.0, 1e-9);
    EXPECT_NEAR(at.y(), 5.0, 1e-9);

    keyAtFocus(Qt::Key_Escape);
    EXPECT_TRUE(runs("Select")) << "Escape ends the command";
}

TEST_F(TreePickKeysTest, ExtrusionDepthTypedAfterTheSketchWasPickedInTheTree)
{
    orvextest::ModelBuilder builder(*database());
    const xjdb::ElementId sketch = builder.rectangleSketch(10, 10);
    click("Extrude");
    ASSERT_TRUE(runs("Extrude"));
    pickInTree(sketch);
    // The extrusion exists as soon as the sketch is picked, before a depth is typed. Return must
    // set the depth of this one and not add another, hence the second count below.
    ASSERT_TRUE(waitFor([this] { return all<xj3d::Extrusion>().size() == 1; })) << "the sketch was taken";

    typeAtFocus("7");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(inputBox(), "7");
    keyAtFocus(Qt::Key_Return);
    ASSERT_TRUE(runs("Select"));
    ASSERT_EQ(all<xj3d::Extrusion>().size(), 1u);
    const xj3d::Extrusion* extrusion = all<xj3d::Extrusion>().front();
    EXPECT_DOUBLE_EQ(extrusion->getDepth(), 7.0);
    // 10 x 10 x 7 = 700.
    EXPECT_NEAR(volumeOf(extrusion->getId()), 700.0, 1e-6);
}

TEST_F(TreePickKeysTest, SphereTypedAndEscapedAfterThePlaneWasChosenInTheTree)
{
    // Escape first drops the typed text, then ends the command.
    click("MakeSphere");
    ASSERT_TRUE(runs("MakeSphere"));
    pickInTree(planeNamed("TOP"));
    typeAtFocus("12");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(inputBox(), "12");
    keyAtFocus(Qt::Key_Escape);
    EXPECT_EQ(inputBox(), "");
    // The first Escape used itself up on the text, so the command is still running and needs the
    // second one. No solid may be left behind.
    EXPECT_EQ(runningCommand(), "MakeSphere");
    keyAtFocus(Qt::Key_Escape);
    ASSERT_TRUE(runs("Select"));
    EXPECT_TRUE(all<xj3d::Solid>().empty());

    // Centre and radius typed.
    click("MakeSphere");
    ASSERT_TRUE(runs("MakeSphere"));
    pickInTree(planeNamed("TOP"));
    // The first Return takes the centre, the second the radius. On this plane the typed pair
    // becomes world x and y, with z = 0, as the centre of mass shows.
    typeAtFocus("-30,10");
    ASSERT_FALSE(HasFatalFailure());
    keyAtFocus(Qt::Key_Return);
    typeAtFocus("5");
    ASSERT_FALSE(HasFatalFailure());
    keyAtFocus(Qt::Key_Return);
    ASSERT_TRUE(runs("Select"));
    ASSERT_EQ(all<xj3d::Solid>().size(), 1u);
    const xj3d::Solid* sphere = all<xj3d::Solid>().front();
    // 4/3 x pi x 5^3, about 523.6.
    EXPECT_NEAR(volumeOf(sphere->getId()), 4.0 / 3.0 * kPi * 125.0, 1e-3);
    GProp_GProps mass;
    BRepGProp::VolumeProperties(sphere->getShape(), mass);
    EXPECT_NEAR(mass.CentreOfMass().X(), -30.0, 1e-6);
    EXPECT_NEAR(mass.CentreOfMass().Y(), 10.0, 1e-6);
    EXPECT_NEAR(mass.CentreOfMass().Z(), 0.0, 1e-6);
}

TEST_F(TreePickKeysTest, UnionConfirmedByReturnAfterPicksInTheTree)
{
    // Two cubes of side 10, the second moved by 5 in x and y. They overlap in 5 x 5 x 10 = 250, so
    // the union has 1000 + 1000 - 250 = 1750.
    orvextest::ModelBuilder builder(*database());
    const xjdb::ElementId target = builder.extrudedRectangle(0, 0, 10, 10, 10);
    const xjdb::ElementId tool = builder.extrudedRectangle(5, 5, 10, 10, 10);
    click("Union");
    ASSERT_TRUE(runs("Union"));
    pickInTree(target);
    pickInTree(tool);
    // Nothing was typed, so here Return ends the picking of tools instead of entering a value.
    keyAtFocus(Qt::Key_Return);
    ASSERT_TRUE(runs("Select")) << "Return confirms the tools";
    const std::vector<const xj3d::Union*> unions = all<xj3d::Union>();
    ASSERT_EQ(unions.size(), 1u);
    EXPECT_NEAR(volumeOf(unions.front()->getId()), 1000.0 + 1000.0 - 250.0, 1e-6);

    // Escape after the target was picked in the tree ends the command.
    click("Union");
    ASSERT_TRUE(runs("Union"));
    // The union made above serves as the target of the next one.
    pickInTree(unions.front()->getId());
    keyAtFocus(Qt::Key_Escape);
    EXPECT_TRUE(runs("Select"));
}

}  // namespace
}  // namespace doctest
