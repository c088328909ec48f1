// Which gizmos each element gets from the factory, and which the selection
// command shows for the selection.

#include "GizmoTestSupport.h"

#include "commands/SelectGuiCmd.h"
#include "scene/GhostGizmo.h"
#include "scene/GizmoFactory.h"

#include <xj3d/Fillet.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SolidImpl.h>

#include <list>
#include <string>

namespace gizmotest {
namespace {

using V2 = xjge::Vector2;

// Checks how many gizmos the factory creates for different elements, and which gizmos are
// registered once a selection is set. The first test calls the factory directly on committed
// elements, so its counts do not depend on any selection. The second goes through select(), which
// replaces the whole selection and settles, and then reads the gizmo manager. Sketch entities can
// be added only after enterNewSketch(), because addToSketch() takes the sketch's id from the
// sketch environment.
class GizmoFactoryTest : public GizmoAppTest {};

TEST_F(GizmoFactoryTest, CountsByClass)
{
    GizmoFactory factory;
    EXPECT_TRUE(factory.createGizmos(nullptr).empty());

    const xjdb::ElementId plain = makeBox(10);
    const xjdb::ElementId filleted = makeBox(10);
    const xjdb::ElementId tool = makeBox(10);
    xjdb::ElementId filletId;
    {
        // The fillet and the cut flag are committed in one leaf, before countOf() first runs. The
        // box `plain` is left out of it, so it shows the count for an untouched primitive of the
        // same size.
        xjdb::Transaction* leaf = manager().startTransaction();
        auto* box = xj3d::Solid::cast(leaf->openElement(filleted));
        xj3d::Fillet* fillet = nullptr;
        ASSERT_EQ(0, xj3d::Fillet::create(db, box, {}, {0}, 1.0, fillet));
        ASSERT_EQ(0, leaf->addElement(fillet));
        filletId = fillet->getId();
        auto* cut = xj3d::Solid::cast(leaf->openElement(tool));
        ASSERT_EQ(0, dynamic_cast<xj3d::SolidImpl*>(cut->getImpl())->setCut(true));
        ASSERT_EQ(0, manager().endTransaction());
    }
    // Fetches the element by id on each call, so the factory is given the committed element and
    // not a pointer kept from the leaf above.
    auto countOf = [&](const xjdb::ElementId& id) { return factory.createGizmos(db->getElement(id)).size(); };
    // Pins the class behind the next zero: the id really leads to a fillet, not to the box it was
    // made on.
    EXPECT_EQ(std::string("xj3d::Fillet"), db->getElement(filletId)->getClassInfo().className());
    EXPECT_EQ(0u, countOf(filletId)) << "a fillet";
    EXPECT_EQ(1u, countOf(plain));
    EXPECT_EQ(0u, countOf(filleted)) << "a modified primitive";
    EXPECT_EQ(0u, countOf(tool)) << "a cutting tool";
    EXPECT_EQ(0u, countOf(sketchtest::SketchAppTest::xyPlane)) << "a datum plane";

    enterNewSketch();
    EXPECT_EQ(0u, countOf(sketchEnvironment()->sketchId)) << "a sketch";
    struct Row {
        const char* what;
        // Deferred on purpose: addToSketch() calls it after starting its leaf, so building the
        // table creates no entity.
        std::function<xj3d::SketchEntity*()> make;
        std::size_t count;
    };
    // Shared by both splines. As control points the five give five grips plus the polygon, so 6;
    // as fit points they give five grips and no polygon.
    const std::vector<V2> five{V2(0, 0), V2(5, 5), V2(10, 0), V2(15, 5), V2(20, 0)};
    const std::vector<Row> rows{
        {"point", [&] { xj3d::SketchPoint* e = nullptr; xj3d::SketchPoint::create(db, V2(1, 1), e); return e; }, 1},
        {"line", [&] { xj3d::SketchLine* e = nullptr; xj3d::SketchLine::create(db, V2(0, 0), V2(10, 0), e); return e; }, 3},
        {"centre line",
         [&] { xj3d::SketchCenterLine* e = nullptr; xj3d::SketchCenterLine::create(db, V2(0, 0), V2(0, 10), e); return e; },
         3},
        {"circle", [&] { xj3d::SketchCircle* e = nullptr; xj3d::SketchCircle::create(db, V2(0, 0), 5, e); return e; }, 5},
        {"arc", [&] { xj3d::SketchArc* e = nullptr; xj3d::SketchArc::create(db, V2(0, 0), 5, 0, 1.5, e); return e; }, 4},
        {"ellipse",
         [&] { xj3d::SketchEllipse* e = nullptr; xj3d::SketchEllipse::create(db, V2(0, 0), V2(4, 0), 0.5, e); return e; },
         5},
        {"elliptical arc",
         [&] {
             xj3d::SketchEllipseArc* e = nullptr;
             xj3d::SketchEllipseArc::create(db, V2(0, 0), V2(4, 0), 0.5, 0.0, 1.5, e);
             return e;
         },
         8},
        {"control-point spline",
         [&] { xj3d::SketchSpline* e = nullptr; xj3d::SketchSpline::create(db, 3, five, e); return e; }, 6},
        {"fit-point spline", [&] { xj3d::SketchSpline* e = nullptr; xj3d::SketchSpline::create(db, five, e); return e; },
         5},
    };
    for (const Row& row : rows) {
        const xjdb::ElementId id = addToSketch(row.make);
        const std::list<std::shared_ptr<xjap::Gizmo>> made = factory.createGizmos(db->getElement(id));
        EXPECT_EQ(row.count, made.size()) << row.what;
        // front() and back() below need a non-empty list; the count mismatch has been reported by
        // now.
        if (made.empty())
            continue;
        // A std::string, so that the comparisons below compare text and not the addresses of
        // literals.
        const std::string what = row.what;
        if (what == "elliptical arc")
            EXPECT_NE(nullptr, dynamic_cast<SketchEllipseArcGhostGizmo*>(made.back().get())) << "ghost last";
        if (what == "control-point spline")
            EXPECT_NE(nullptr, dynamic_cast<SketchSplineCtrolPointsPathGizmo*>(made.front().get()))
                << "polygon first";
        if (what == "fit-point spline")
            for (const auto& gizmo : made)
                EXPECT_NE(nullptr, dynamic_cast<SketchSplineGripGizmo*>(gizmo.get())) << "grips only";
    }
}

// Steps through selections of one solid, two solids, a face, nothing and sketch entities. A count
// belongs to the latest select() alone, since nothing is carried over from the previous set.
TEST_F(GizmoFactoryTest, SelectShowsTheGizmosOfTheSelection)
{
    startInFreshDocument();
    const xjdb::ElementId a = makeBox(10);
    const xjdb::ElementId b = makeBox(5);

    select({xjap::Selection(a)});
    ASSERT_EQ(1u, gizmoCount()) << "one primitive: its position gizmo";
    EXPECT_EQ(1u, registered<SolidPositionGizmo>().size());
    // With two boxes in the document, the id shows that the gizmo belongs to the selected one.
    EXPECT_EQ(a, registered<SolidPositionGizmo>().front()->getElementId());

    select({xjap::Selection(a), xjap::Selection(b)});
    EXPECT_EQ(0u, gizmoCount()) << "two solids";
    // The same solid that had a gizmo as a whole gets none when the selection names its face 0.
    select({xjap::Selection(xjap::kSelSolidFace, a, std::vector<uint32_t>{0})});
    EXPECT_EQ(0u, gizmoCount()) << "one face";
    select({});
    EXPECT_EQ(0u, gizmoCount());

    // Starts the sketch part from a selection that does show a gizmo, after the empty one.
    select({xjap::Selection(a)});
    ASSERT_EQ(1u, gizmoCount());

    enterNewSketch();
    const xjdb::ElementId line = addToSketch([&] {
        xj3d::SketchLine* e = nullptr;
        xj3d::SketchLine::create(db, V2(0, 0), V2(10, 0), e);
        return e;
    });
    const xjdb::ElementId circle = addToSketch([&] {
        xj3d::SketchCircle* e = nullptr;
        xj3d::SketchCircle::create(db, V2(30, 0), 5, e);
        return e;
    });
    // Unlike two solids, two sketch entities add up: 3 for the line and 5 for the circle make 8.
    select({xjap::Selection(line), xjap::Selection(circle)});
    EXPECT_EQ(8u, gizmoCount()) << "every selected entity gets its grips";
    EXPECT_EQ(3u, registered<SketchLineGripGizmo>().size());
    EXPECT_EQ(5u, registered<SketchCircleGripGizmo>().size());
    select({xjap::Selection(circle)});
    EXPECT_EQ(5u, gizmoCount());
}

}  // namespace
}  // namespace gizmotest
