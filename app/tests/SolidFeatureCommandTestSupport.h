#pragma once

// Models for the solid feature commands: sketches of lines, centre lines,
// circles, arcs and points on any plane, boxes, all made through the kernel
// in committed leaves; plus the right-click menu of the running command.

#include "ExtrudeCommandTestSupport.h"

#include "scene/Cursors.h"

#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchPoint.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <vector>

namespace solidcmdtest {

using extrudetest::ExtrudeFixture;
using orvextest::factsOf;
using orvextest::SolidFacts;
using orvextest::waitFor;
using Vec2 = xjge::Vector2;

constexpr double kPi = 3.14159265358979323846;

// One entity of a test sketch.
struct Entity {
    enum Kind { kLine, kCentreLine, kConstructionLine, kCircle, kArc, kPoint } kind;
    Vec2 a;
    Vec2 b;  // the end of a line; (radius, 0) of a circle; (start, end) angles of an arc after `radius`
    double radius = 0.0;
};

inline Entity line(Vec2 a, Vec2 b) { return {Entity::kLine, a, b}; }
inline Entity centreLine(Vec2 a, Vec2 b) { return {Entity::kCentreLine, a, b}; }
inline Entity constructionLine(Vec2 a, Vec2 b) { return {Entity::kConstructionLine, a, b}; }
inline Entity circle(Vec2 centre, double radius) { return {Entity::kCircle, centre, {}, radius}; }
inline Entity arc(Vec2 centre, double radius, double start, double end)
{
    return {Entity::kArc, centre, {start, end}, radius};
}
inline Entity point(Vec2 at) { return {Entity::kPoint, at}; }

inline std::vector<Entity> square(double x0, double y0, double x1, double y1)
{
    return {line({x0, y0}, {x1, y0}), line({x1, y0}, {x1, y1}), line({x1, y1}, {x0, y1}), line({x0, y1}, {x0, y0})};
}

// The XY, XZ (front: u along x, v along z) planes, and XY raised by z.
inline xj3d::SketchPlane topPlane(double z = 0.0)
{
    return xj3d::SketchPlane(xjge::Vector3(0, 0, z), xjge::Vector3(0, 0, 1), xjge::Vector3(1, 0, 0));
}
inline xj3d::SketchPlane frontPlane()
{
    return xj3d::SketchPlane(xjge::Vector3(0, 0, 0), xjge::Vector3(0, -1, 0), xjge::Vector3(1, 0, 0));
}

class SolidFeatureFixture : public ExtrudeFixture {
protected:
    xjdb::ElementId sketchOf(const xj3d::SketchPlane& plane, const std::vector<Entity>& entities)
    {
        xjdb::ElementId id;
        model().inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Sketch* sketch = nullptr;
            model().added(leaf, xj3d::Sketch::create(db, plane, sketch), sketch);
            for (const Entity& e : entities) {
                xj3d::SketchEntity* made = nullptr;
                switch (e.kind) {
                case Entity::kLine:
                case Entity::kConstructionLine: {
                    xj3d::SketchLine* l = nullptr;
                    made = model().added(leaf, xj3d::SketchLine::create(db, e.a, e.b, l), l);
                    if (e.kind == Entity::kConstructionLine)
                        EXPECT_EQ(0, l->setConstruction(true));
                    break;
                }
                case Entity::kCentreLine: {
                    xj3d::SketchCenterLine* l = nullptr;
                    made = model().added(leaf, xj3d::SketchCenterLine::create(db, e.a, e.b, l), l);
                    break;
                }
                case Entity::kCircle: {
                    xj3d::SketchCircle* c = nullptr;
                    made = model().added(leaf, xj3d::SketchCircle::create(db, e.a, e.radius, c), c);
                    break;
                }
                case Entity::kArc: {
                    xj3d::SketchArc* c = nullptr;
                    made = model().added(leaf, xj3d::SketchArc::create(db, e.a, e.radius, e.b.x(), e.b.y(), c), c);
                    break;
                }
                case Entity::kPoint: {
                    xj3d::SketchPoint* p = nullptr;
                    made = model().added(leaf, xj3d::SketchPoint::create(db, e.a, p), p);
                    break;
                }
                }
                EXPECT_EQ(0, sketch->addEntity(made));
            }
            id = sketch->getId();
        });
        return id;
    }

    // The box (x0, y0, z0) .. (x1, y1, z1) as an extrusion.
    xjdb::ElementId box(double x0, double y0, double z0, double x1, double y1, double z1)
    {
        return extrusionOf(sketchOf(topPlane(z0), square(x0, y0, x1, y1)), z1 - z0);
    }

    void select(const std::vector<xjdb::ElementId>& ids)
    {
        xjap::SelectionSet set;
        for (const xjdb::ElementId& id : ids)
            set.add(xjap::Selection(id));
        app->getSelManager()->setSelection(set);
        app->getSelManager()->applyPendingChanges();
    }

    template <class T>
    T* running() const
    {
        return dynamic_cast<T*>(app->getCmdManager()->getCurrentExecutor());
    }

    size_t undoSteps() const { return manager().getUndoStack().size(); }

    bool cursorIs(int type) const
    {
        return gl->cursor().pixmap().toImage() == CursorSet::instance()->getCursor(type).pixmap().toImage();
    }

    QString promptText() const { return window()->promptLabel->text(); }

    // Right-clicks the view and chooses the entry of the command's menu.
    void chooseMenuEntry(const QString& text)
    {
        EXPECT_TRUE(orvextest::chooseFromPopup(
            [this] {
                QTest::mouseClick(gl, Qt::RightButton, Qt::NoModifier, gl->rect().center() + QPoint(0, 300));
            },
            text))
            << "no entry " << text.toStdString();
    }

    // The document and the undo stack as they were: nothing made, no
    // transaction left open.
    void expectUntouched(size_t elements, size_t steps)
    {
        EXPECT_EQ(steps, undoSteps());
        EXPECT_EQ(nullptr, manager().getCurrentTransaction());
        EXPECT_EQ(elements, elementCount());
    }

    size_t elementCount() const
    {
        size_t n = 0;
        for (auto it = db->newIterator(); !it->done(); it->next())
            ++n;
        return n;
    }
};

}  // namespace solidcmdtest
