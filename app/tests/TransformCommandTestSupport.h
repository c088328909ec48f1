/*
 * Drives the transform commands through the real window and reads back what they made. A test
 * usually enters a sketch or makes boxes, points the camera, starts a command by name, and then
 * clicks at points converted to widget positions or types values. enterSketch must come before the
 * helpers that work on the edited sketch, because it stores the id they use. Results are found by
 * comparing the sketch's entities with a list taken earlier, by counting undo steps, or by reading
 * the texts in the window. The `near` functions compare points within a tolerance.
 */
#pragma once

// The main window with a fresh document for the transform commands: sketch
// entities and solids made through the kernel, the camera looking straight
// down or at a slant, and the status-bar texts the commands show.

#include "ExtrudeCommandTestSupport.h"

#include "commands/TransformGuiCmd.h"
#include "scene/DatumPlaneElementNode.h"
#include "sketch/SketchEnvironment.h"

#include <xj3d/Box.h>
#include <xj3d/DatumPlane.h>
#include <xj3d/Primitive.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/TransactionGroup.h>

#include <osg/MatrixTransform>

#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

namespace transformtest {

using extrudetest::waitFor;
using xjge::Vector2;
using xjge::Vector3;

class TransformFixture : public extrudetest::ExtrudeFixture {
protected:
    // The order matters: Select replaces a running command first, then the environments are popped
    // until none is left, and the base class cleans up last. A test may therefore stop in the
    // middle of a sketch or a command.
    void TearDown() override
    {
        app->executeCommand("Select");
        while (app->getEnvManager()->getCurrentEnvironment())
            app->getEnvManager()->popEnvironment(false);
        ExtrudeFixture::TearDown();
    }

    // Null when no environment is open or when the current one is not a sketch.
    std::shared_ptr<SketchEnvironment> sketching() const
    {
        return std::dynamic_pointer_cast<SketchEnvironment>(app->getEnvManager()->getCurrentEnvironment());
    }

    // A new sketch on the XY plane, entered; the camera looks down on it.
    void enterSketch(double radius = 30.0)
    {
        const xjdb::ElementId plane = model().datumPlane();
        select({plane});
        ASSERT_EQ(0, app->executeCommand("NewSketch"));
        ASSERT_TRUE(waitFor([this] { return sketching() != nullptr; }));
        // The id is read after the command has handed back to Select, with the sketch environment
        // in place.
        ASSERT_TRUE(backToSelect());
        sketchId = sketching()->sketchId;
        lookDown(radius);
    }

    // Straight down on the XY plane, x to the right and y up.
    void lookDown(double radius)
    {
        setOrthoProjection(osgView);
        setViewDirection(osgView, osg::Vec3d(0, 0, -1), osg::Vec3d(0, 1, 0));
        fitViewToBound(osgView, osg::BoundingSphere(osg::Vec3d(0, 0, 0), radius));
        // Frames are drawn before returning, so that positions computed next belong to the new
        // camera.
        ASSERT_TRUE(waitFrames(3));
    }
    // From the front, right and above.
    void lookAtSlant(double radius)
    {
        setOrthoProjection(osgView);
        // The vector points from the eye into the scene, so the eye lies on the opposite side,
        // towards (0.6, -1.0, 0.7).
        setViewDirection(osgView, osg::Vec3d(-0.6, 1.0, -0.7), osg::Vec3d(0, 0, 1));
        fitViewToBound(osgView, osg::BoundingSphere(osg::Vec3d(0, 0, 0), radius));
        ASSERT_TRUE(waitFrames(3));
    }

    // An entity made by `create`, committed into the edited sketch.
    template <class T>
    xjdb::ElementId add(const std::function<xj::ErrorStatus(T*&)>& create)
    {
        xjdb::ElementId id;
        xjdb::Transaction* leaf = manager().startTransaction();
        EXPECT_NE(nullptr, leaf);
        T* made = nullptr;
        EXPECT_EQ(0, create(made));
        EXPECT_EQ(0, leaf->addElement(made));
        EXPECT_EQ(0, xj3d::Sketch::cast(leaf->openElement(sketchId))->addEntity(made));
        id = made->getId();
        EXPECT_EQ(0, manager().endTransaction());
        waitFrames(2);
        return id;
    }

    // A box primitive at the position, in a committed leaf.
    xjdb::ElementId box(const Vector3& position, double length = 10, double width = 10, double height = 10)
    {
        xjdb::ElementId id;
        model().inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Box* made = nullptr;
            model().added(leaf, xj3d::Box::create(db, length, width, height, made), made);
            EXPECT_EQ(0, made->setPosition(position));
            id = made->getId();
        });
        return id;
    }

    // Null when the element is of another type; newEntities relies on this to filter.
    template <class T>
    const T* element(const xjdb::ElementId& id) const
    {
        return T::cast(db->getElement(id));
    }

    // The live entities of the edited sketch.
    std::vector<xjdb::ElementId> entities() const
    {
        std::vector<xjdb::ElementId> ids;
        const auto* sketch = xj3d::Sketch::cast(db->getElement(sketchId));
        for (auto it = sketch->newIterator(); !it->done(); it->next())
            if (const xjdb::Element* e = db->getElement(it->item()); e && !e->isErased())
                ids.push_back(it->item());
        return ids;
    }
    // The entities of the sketch that are not among the given ones.
    template <class T>
    std::vector<const T*> newEntities(const std::vector<xjdb::ElementId>& before) const
    {
        std::vector<const T*> made;
        for (const xjdb::ElementId& id : entities())
            if (std::find(before.begin(), before.end(), id) == before.end())
                if (const T* e = element<T>(id))
                    made.push_back(e);
        return made;
    }

    void select(const std::vector<xjap::Selection>& selections)
    {
        xjap::SelManager* sel = app->getSelManager();
        // Leftover changes are dropped first, so that the new selection replaces the old one
        // completely; applying once at the end makes it a single change.
        sel->discardPendingChanges();
        sel->deselectAll();
        for (const xjap::Selection& s : selections)
            sel->select(s);
        sel->applyPendingChanges();
    }
    void selectIds(const std::vector<xjdb::ElementId>& ids)
    {
        // The range constructor builds one Selection from each id.
        select(std::vector<xjap::Selection>(ids.begin(), ids.end()));
    }
    const xjap::SelectionSet& selection() const { return app->getSelManager()->getSelectionSet(); }

    template <class Command>
    Command* start(const char* name)
    {
        // The name and the class must belong together. If another command is running afterwards,
        // the failure is recorded and null is returned, so callers should check before using it.
        EXPECT_EQ(0, app->executeCommand(name));
        auto* command = dynamic_cast<Command*>(app->getCmdManager()->getCurrentExecutor());
        EXPECT_NE(nullptr, command);
        return command;
    }

    // Sketch coordinates can be used as world x and y with z = 0 because enterSketch puts the
    // sketch on the XY plane.
    QPoint at(const Vector2& p) const { return toWidget(osg::Vec3d(p.x(), p.y(), 0)); }
    QPoint at(const Vector3& p) const { return toWidget(osg::Vec3d(p.x(), p.y(), p.z())); }
    // Types the text and presses Return.
    void enter(const QString& text)
    {
        type(text);
        key(Qt::Key_Return);
    }

    QString promptText() const { return window()->promptLabel->text(); }
    QString titleText() const { return window()->inputTitleLabel->text(); }
    QString inputText() const { return window()->inputLineEdit->text(); }

    // A point on the border of the datum plane's drawing, a third along its first side.
    QPoint onPlaneBorder(const xjdb::ElementId& id) const
    {
        ElementNode* node = scene->getElementNode(id);
        // Without a drawn border there is nothing to aim at, and a null point is returned.
        if (!node || !node->getVertices() || node->getVertices()->size() < 2)
            return QPoint();
        const osg::Vec3 a = (*node->getVertices())[0], b = (*node->getVertices())[1];
        // On a side from 0 to 10 this is 3, clear of both the corner and the midpoint.
        return toWidget(osg::Vec3d(a + (b - a) * 0.3f));
    }
    // The datum plane named so, made when the document has none.
    xjdb::ElementId namedPlane(const std::string& name, const xj3d::SketchPlane& plane)
    {
        for (auto it = db->newIterator(); !it->done(); it->next())
            if (const auto* datum = xj3d::DatumPlane::cast(db->getElement(it->item())))
                if (datum->getName() == name && !datum->isErased())
                    return datum->getId();
        xjdb::ElementId id;
        model().inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::DatumPlane* datum = nullptr;
            model().added(leaf, xj3d::DatumPlane::create(db, plane, datum), datum);
            EXPECT_EQ(0, datum->setName(name));
            id = datum->getId();
        });
        waitFrames(2);
        return id;
    }

    // Steps on the document's own undo stack, as opposed to the steps inside an open sketch edit
    // counted below.
    size_t undoSteps() const { return manager().getUndoStack().size(); }
    // The local undo steps of the sketch edit.
    size_t sketchSteps() const
    {
        auto* group = dynamic_cast<xjdb::TransactionGroup*>(sketching()->group);
        return group ? group->getCommittedChildren().size() : 0;
    }

    // Set by enterSketch and used by `add`, `entities` and `newEntities`.
    xjdb::ElementId sketchId;
};

// The tolerance applies to the distance, not to each coordinate: with 1e-6, a point off by 1e-6 in
// both x and y is about 1.41e-6 away and fails. Use it inside EXPECT_TRUE, which prints both
// points on failure.
inline ::testing::AssertionResult near(const Vector2& expected, const Vector2& actual, double tol = 1e-6)
{
    if ((expected - actual).length() <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x() << ", " << expected.y() << ") got ("
                                         << actual.x() << ", " << actual.y() << ")";
}

inline ::testing::AssertionResult near(const Vector3& expected, const Vector3& actual, double tol = 1e-6)
{
    if ((expected - actual).length() <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x() << ", " << expected.y() << ", "
                                         << expected.z() << ") got (" << actual.x() << ", " << actual.y() << ", "
                                         << actual.z() << ")";
}

}  // namespace transformtest
