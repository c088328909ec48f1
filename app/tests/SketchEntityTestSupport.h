#pragma once

// The sketch drawing tests' fixture: a fresh document with a new sketch on
// XY seen straight from above, and what the tests read off the sketch.

#include "SketchCommandTestSupport.h"

#include "commands/previews/LineTransient.h"
#include "scene/CameraOperations.h"

#include <xj3d/Solid.h>
#include <xjdb/TransactionGroup.h>

#include <osg/Group>

#include <orvextest/ShapeCheck.h>

#include <cmath>

namespace sketchtest {

constexpr double kPi = M_PI;

class SketchCurveCommandsTest : public SketchAppTest {
protected:
    // Clicks snap: every test starts in a fresh document.
    void SetUp() override
    {
        openFreshDocument();
        SketchAppTest::SetUp();
        enterNewSketch();
        sketchId = sketchEnvironment()->sketchId;
        // The same scale in every run: straight down onto 100 by 100 units.
        osgViewer::View* view = app->getActiveView()->getOsgView();
        setOrthoProjection(view);
        setViewDirection(view, osg::Vec3d(0, 0, -1), osg::Vec3d(0, 1, 0));
        fitViewToBound(view, osg::BoundingSphere(osg::Vec3d(0, 0, 0), 50.0));
        settle();
    }

    // The live entities of a kind in the sketch, in sketch order.
    template <class Entity>
    std::vector<const Entity*> entities() const
    {
        std::vector<const Entity*> found;
        const auto* sketch = xj3d::Sketch::cast(db->getElement(sketchId));
        if (!sketch)
            return found;
        for (auto it = sketch->newIterator(); !it->done(); it->next()) {
            const xjdb::Element* element = db->getElement(it->item());
            if (element && !element->isErased() && &element->getClassInfo() == &Entity::desc())
                found.push_back(Entity::cast(element));
        }
        return found;
    }
    std::size_t entityCount() const
    {
        std::size_t count = 0;
        const auto* sketch = xj3d::Sketch::cast(db->getElement(sketchId));
        for (auto it = sketch->newIterator(); !it->done(); it->next())
            if (const xjdb::Element* element = db->getElement(it->item()))
                count += element->isErased() ? 0 : 1;
        return count;
    }
    // The committed steps inside the sketch edit (local undo steps).
    std::size_t localSteps() const
    {
        auto* group = static_cast<xjdb::TransactionGroup*>(sketchEnvironment()->group);
        return group->getCommittedChildren().size();
    }
    // Local Undo takes back exactly the entity just made.
    void expectOneUndoStepRemoves(std::size_t stepsBefore, std::size_t entitiesBefore)
    {
        EXPECT_EQ(stepsBefore + 1, localSteps());
        EXPECT_EQ(entitiesBefore + 1, entityCount());
        ASSERT_EQ(0, manager().undo());
        EXPECT_EQ(entitiesBefore, entityCount());
        ASSERT_EQ(0, manager().redo());
        EXPECT_EQ(entitiesBefore + 1, entityCount());
    }
    bool ended() { return waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }); }
    QPoint at(double x, double y) const { return widgetPoint(osg::Vec3d(x, y, 0)); }
    // Ends the edit and extrudes the sketch; the solid's shape.
    TopoDS_Shape extrudeSketch(double depth)
    {
        EXPECT_EQ(0, app->executeCommand("EndSketch"));
        const xjdb::ElementId id = orvextest::ModelBuilder(*db).extrusionOf(sketchId, depth);
        const auto* solid = xj3d::Solid::cast(db->getElement(id));
        return solid ? solid->getShape() : TopoDS_Shape();
    }
    static osg::Vec3 vertex(const LineTransient& line, int i) { return (*line.vertices)[i]; }
    static bool near3(const osg::Vec3& a, const xjge::Vector2& b)
    {
        return std::fabs(a.x() - b.x()) < 1e-4 && std::fabs(a.y() - b.y()) < 1e-4 && std::fabs(a.z()) < 1e-4;
    }

    xjdb::ElementId sketchId;
};

}  // namespace sketchtest
