#pragma once

// The main window with a document, helpers that build sketch entities and
// primitives, find the registered gizmos and drag them with real mouse input.

#include "SketchCommandTestSupport.h"

#include "scene/CameraOperations.h"
#include "scene/Gizmo.h"
#include "scene/Scene.h"
#include "scene/SketchGripGizmos.h"
#include "scene/SolidPositionGizmo.h"

#include <xj3d/Box.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchEntity.h>
#include <xjap/GizmoManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/TransactionGroup.h>

#include <osg/BoundingSphere>

#include <functional>
#include <memory>
#include <vector>

namespace gizmotest {

using sketchtest::waitFor;

class GizmoAppTest : public sketchtest::SketchAppTest {
protected:
    void TearDown() override
    {
        // Nothing still held by the mouse.
        orvextest::sendMouse(gl(), QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
        settle();
        SketchAppTest::TearDown();
    }

    // A new document with its XY datum plane, Select running.
    void startInFreshDocument()
    {
        openFreshDocument();
        db = app->getCurrentDatabase();
        ASSERT_EQ(0, app->executeCommand("Select"));
        xyPlane = makeDatumPlane();
    }

    xjap::GizmoManager* gizmoManager() const { return app->getGizmoManager(); }
    std::size_t gizmoCount() const { return gizmoManager()->getGizmos().size(); }

    // The registered gizmos of one class.
    template <class G>
    std::vector<G*> registered() const
    {
        std::vector<G*> found;
        for (const std::shared_ptr<xjap::Gizmo>& gizmo : gizmoManager()->getGizmos())
            if (auto* g = dynamic_cast<G*>(gizmo.get()))
                found.push_back(g);
        return found;
    }

    // The registered grip of the entity's class whose point lies at uv.
    template <class G>
    G* gripAt(const xjge::Vector2& uv) const
    {
        for (G* grip : registered<G>())
            if ((grip->getGripPoint() - uv).length() < 1e-9)
                return grip;
        return nullptr;
    }

    void select(const std::vector<xjap::Selection>& items)
    {
        xjap::SelManager* sel = app->getSelManager();
        xjap::SelectionSet set;
        for (const xjap::Selection& item : items)
            set.add(item);
        sel->discardPendingChanges();
        sel->setSelection(set);
        sel->applyPendingChanges();
        settle();
    }

    // Adds the entity made by `make` to the edited sketch in one leaf.
    xjdb::ElementId addToSketch(const std::function<xj3d::SketchEntity*()>& make)
    {
        const xjdb::ElementId sketchId = sketchEnvironment()->sketchId;
        xjdb::Transaction* leaf = manager().startTransaction();
        EXPECT_NE(nullptr, leaf);
        xj3d::SketchEntity* entity = make();
        EXPECT_NE(nullptr, entity);
        if (!leaf || !entity)
            return xjdb::ElementId();
        EXPECT_EQ(0, leaf->addElement(entity));
        auto* sketch = xj3d::Sketch::cast(leaf->openElement(sketchId));
        EXPECT_NE(nullptr, sketch);
        EXPECT_EQ(0, sketch->addEntity(entity));
        EXPECT_EQ(0, manager().endTransaction());
        settle();
        return entity->getId();
    }

    xjdb::ElementId makeBox(double size, const xjge::Vector3& rotation = xjge::Vector3(0, 0, 0))
    {
        xjdb::Transaction* leaf = manager().startTransaction();
        xj3d::Box* box = nullptr;
        EXPECT_EQ(0, xj3d::Box::create(db, size, size, size, box));
        EXPECT_EQ(0, leaf->addElement(box));
        EXPECT_EQ(0, box->setRotation(rotation));
        EXPECT_EQ(0, manager().endTransaction());
        settle();
        return box->getId();
    }

    osgViewer::View* osgView() const { return app->getActiveView()->getOsgView(); }

    // Looks down the z axis at the sphere, orthographic.
    void lookFromTop(const osg::BoundingSphere& sphere)
    {
        setOrthoProjection(osgView());
        setTopView(osgView());
        fitViewToBound(osgView(), sphere);
        settle();
    }

    // The model point of a sketch plane point (the XY plane here).
    static osg::Vec3d onPlane(const xjge::Vector2& uv) { return osg::Vec3d(uv.x(), uv.y(), 0.0); }

    void press(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        orvextest::sendMouse(gl(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        orvextest::sendMouse(gl(), QEvent::MouseButtonPress, at, button, button);
        settle();
    }
    void dragTo(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        orvextest::sendMouse(gl(), QEvent::MouseMove, at, Qt::NoButton, button);
        settle();
    }
    void release(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        orvextest::sendMouse(gl(), QEvent::MouseButtonRelease, at, button, Qt::NoButton);
        settle();
    }
    // Press, the moves, release.
    void dragAlong(const QPoint& from, const std::vector<QPoint>& through)
    {
        press(from);
        for (const QPoint& p : through)
            dragTo(p);
        release(through.empty() ? from : through.back());
    }
    void key(Qt::Key which)
    {
        QTest::keyClick(gl(), which);
        settle();
    }

    // The committed steps inside the sketch edit's group.
    std::size_t sketchSteps() const
    {
        auto* group = dynamic_cast<xjdb::TransactionGroup*>(sketchEnvironment()->group);
        return group ? group->getCommittedChildren().size() : 0;
    }
};

}  // namespace gizmotest
