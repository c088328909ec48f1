// Undo and redo of every setter, parameter and geometric operation restore
// the exact values the element had.

#include <xj3d/SketchArcImpl.h>
#include <xj3d/SketchCircleImpl.h>
#include <xj3d/SketchEllipseArcImpl.h>
#include <xj3d/SketchEllipseImpl.h>
#include <xj3d/SketchImpl.h>
#include <xj3d/SketchLineImpl.h>
#include <xj3d/SketchPointImpl.h>
#include <xjdb/ParameterValue.h>
#include <xjge/Matrix3.h>

#include <Geom2d_BSplineCurve.hxx>

#include "EntityFields.h"
#include "KernelTestSupport.h"

namespace xj3d {
namespace {

using xjge::Matrix3;
using xjge::Vector2;
using xjge::Vector3;

using Maker = std::function<xjdb::Element*(xjdb::Database&, xjdb::Transaction&)>;
using Change = std::function<xj::ErrorStatus(xjdb::Element&)>;

// One row of the table that drives the parameterised test. `make` builds a fresh element in one
// leaf transaction, `change` alters it in a second one, and the test compares the element's fields
// before the change, after it, after an undo and after a redo. `name` ends up in the test's name,
// so it has to be unique in the table and consist of letters and digits.
struct UndoCase {
    const char* name;
    Maker make;
    Change change;
};

// Checks a `create` call and adds its element to the leaf. `element` is a reference because
// callers pass `create(..., p)` and `p` in the same call: C++ doesn't fix the order in which
// arguments are evaluated, and a pointer taken by value could be read while still null.
template <class T>
xjdb::Element* keep(xjdb::Transaction& leaf, xj::ErrorStatus status, T*& element)
{
    // Throws, since the ASSERT macros only work in functions returning void and there is no
    // element to go on with.
    if (status != 0 || !element)
        throw std::runtime_error("creation failed with status " + std::to_string(status));
    EXPECT_EQ(leaf.addElement(element), 0);
    return element;
}

xjdb::Element* point(xjdb::Database& db, xjdb::Transaction& leaf)
{
    SketchPoint* p = nullptr;
    return keep(leaf, SketchPoint::create(&db, Vector2(1, 2), p), p);
}

// Runs from (1, 2) to (4, 6), a 3-4-5 triangle of length 5, so setting "Length" to 2/3 is a real
// change.
xjdb::Element* line(xjdb::Database& db, xjdb::Transaction& leaf)
{
    SketchLine* l = nullptr;
    return keep(leaf, SketchLine::create(&db, Vector2(1, 2), Vector2(4, 6), l), l);
}

xjdb::Element* centerLine(xjdb::Database& db, xjdb::Transaction& leaf)
{
    SketchCenterLine* l = nullptr;
    return keep(leaf, SketchCenterLine::create(&db, Vector2(1, 2), Vector2(4, 6), l), l);
}

xjdb::Element* circle(xjdb::Database& db, xjdb::Transaction& leaf)
{
    SketchCircle* c = nullptr;
    return keep(leaf, SketchCircle::create(&db, Vector2(1, 2), 1.0 / 3, c), c);
}

xjdb::Element* arc(xjdb::Database& db, xjdb::Transaction& leaf)
{
    SketchArc* a = nullptr;
    return keep(leaf, SketchArc::create(&db, Vector2(1, 2), 1.0 / 3, 0.1, 2.3, a), a);
}

xjdb::Element* ellipse(xjdb::Database& db, xjdb::Transaction& leaf)
{
    SketchEllipse* e = nullptr;
    return keep(leaf, SketchEllipse::create(&db, Vector2(1, 2), Vector2(0.3, 0.7), 0.6, e), e);
}

xjdb::Element* ellipseArc(xjdb::Database& db, xjdb::Transaction& leaf)
{
    SketchEllipseArc* e = nullptr;
    return keep(leaf, SketchEllipseArc::create(&db, Vector2(1, 2), Vector2(0.3, 0.7), 0.6, 0.2, 4.1, e), e);
}

// Starts at the origin; the cached curve test below relies on that when it checks the start point
// after a move.
xjdb::Element* fitSpline(xjdb::Database& db, xjdb::Transaction& leaf)
{
    SketchSpline* s = nullptr;
    return keep(leaf, SketchSpline::create(&db, {Vector2(0, 0), Vector2(1, 1), Vector2(2, 0)}, s), s);
}

xjdb::Element* controlSpline(xjdb::Database& db, xjdb::Transaction& leaf)
{
    SketchSpline* s = nullptr;
    return keep(leaf, SketchSpline::create(&db, 2, {Vector2(0, 0), Vector2(1, 1), Vector2(2, 0), Vector2(3, 1)}, s),
                s);
}

xjdb::Element* sketch(xjdb::Database& db, xjdb::Transaction& leaf)
{
    Sketch* s = nullptr;
    return keep(leaf, Sketch::create(&db, SketchPlane(), s), s);
}

// Reaches operations called on the implementation object. The cast is unchecked, so `Impl` must be
// the element's own implementation class or a base of it, as `SketchEntityImpl` is for a line.
template <class Impl>
Impl& impl(xjdb::Element& e)
{
    return *static_cast<Impl*>(e.getImpl());
}

// The closure keeps the bare `name` pointer, so pass a string literal or something else that
// outlives the table.
Change parameter(const char* name, double value)
{
    return [name, value](xjdb::Element& e) { return e.setParameterValue(name, xjdb::DoubleParameterValue(value)); };
}

const Matrix3 kMirror = Matrix3::createReflection2D(Vector2(0.1, 0.2), Vector2(1, 3));

// Each change must leave at least one field different, or the test stops before it undoes
// anything. Many values, such as 1.0 / 3 and 0.1, have no exact binary form, so an undo that
// computed the inverse operation could miss the old value in the last digits.
const UndoCase kCases[] = {
    {"PointPosition", point, [](auto& e) { return SketchPoint::cast(&e)->setPosition(Vector2(1.0 / 3, 5)); }},
    {"PointParameter", point, parameter("Position Y", 0.7)},
    {"PointRotate", point, [](auto& e) { return impl<SketchPointImpl>(e).rotateAround(Vector2(3, 1), 0.3); }},
    {"LineStart", line, [](auto& e) { return SketchLine::cast(&e)->setStartPoint(Vector2(-1, 0.1)); }},
    {"LineLength", line, parameter("Length", 2.0 / 3)},
    {"LineAngle", line, parameter("Angle", 33)},
    {"LineConstruction", line, [](auto& e) { return SketchCurve::cast(&e)->setConstruction(true); }},
    {"LineMirror", line, [](auto& e) { return impl<SketchEntityImpl>(e).transform(kMirror); }},
    {"CentreLineEnd", centerLine, [](auto& e) { return SketchCenterLine::cast(&e)->setEndPoint(Vector2(7, 0.3)); }},
    {"CentreLineTranslate", centerLine, [](auto& e) { return SketchEntity::cast(&e)->translate(Vector2(0.1, 0.2)); }},
    {"CircleRadius", circle, [](auto& e) { return SketchCircle::cast(&e)->setRadius(0.7); }},
    {"CircleArea", circle, parameter("Area", 2)},
    {"CircleScale", circle,
     [](auto& e) { return impl<SketchCircleImpl>(e).transform(Matrix3::createScale(Vector2(3, 3))); }},
    {"CircleMirror", circle, [](auto& e) { return impl<SketchCircleImpl>(e).transform(kMirror); }},
    {"ArcCenter", arc, [](auto& e) { return SketchArc::cast(&e)->setCenter(Vector2(0.3, 0.1)); }},
    {"ArcTotalAngle", arc, parameter("Total Angle", 100)},
    {"ArcLength", arc, parameter("Length", 0.2)},
    {"ArcRotate", arc, [](auto& e) { return impl<SketchArcImpl>(e).rotateAround(Vector2(0.5, 0.5), 1.1); }},
    {"ArcMirror", arc, [](auto& e) { return impl<SketchArcImpl>(e).transform(kMirror); }},
    {"EllipseAxis", ellipse, [](auto& e) { return SketchEllipse::cast(&e)->setMajorAxis(Vector2(-2, 0.1)); }},
    {"EllipseRatioAboveOne", ellipse, [](auto& e) { return impl<SketchEllipseImpl>(e).setRadiusRatio(1.7, true); }},
    {"EllipseAxisAngle", ellipse, parameter("Major Axis Angle", 12)},
    {"EllipseMirror", ellipse, [](auto& e) { return impl<SketchEllipseImpl>(e).transform(kMirror); }},
    {"EllipseArcMinorRadius", ellipseArc, parameter("Minor Radius", 0.1)},
    {"EllipseArcStart", ellipseArc, [](auto& e) { return SketchEllipseArc::cast(&e)->setStartAngle(-1.0 / 3); }},
    {"EllipseArcRotate", ellipseArc,
     [](auto& e) { return impl<SketchEllipseArcImpl>(e).rotateAround(Vector2(1, 1), -0.4); }},
    {"EllipseArcMirror", ellipseArc, [](auto& e) { return impl<SketchEllipseArcImpl>(e).transform(kMirror); }},
    {"SplinePoints", fitSpline,
     [](auto& e) { return SketchSpline::cast(&e)->setPoints({Vector2(0, 0), Vector2(0.5, 2), Vector2(2, 0)}); }},
    {"SplineMirror", fitSpline, [](auto& e) { return impl<SketchSplineImpl>(e).transform(kMirror); }},
    {"SplineDegree", controlSpline, [](auto& e) { return SketchSpline::cast(&e)->setDegree(3); }},
    {"SplineKnots", controlSpline,
     [](auto& e) {
         // Four control points of degree 2 need multiplicities that add up to 4 + 2 + 1 = 7, here
         // 3 + 1 + 3, one for each of the three knots. A failing first call returns its status and
         // skips the second.
         xj::ErrorStatus status = impl<SketchSplineImpl>(e).setKnots({0.0, 0.25, 1.0});
         return status != 0 ? status : impl<SketchSplineImpl>(e).setMultiplicities({3u, 1u, 3u});
     }},
    {"SplineToControlPoints", fitSpline,
     [](auto& e) {
         // Two changes in one transaction: a single undo has to take back both the mode and the
         // degree.
         xj::ErrorStatus status = impl<SketchSplineImpl>(e).setMode(SplineMode::ControlPoints);
         return status != 0 ? status : impl<SketchSplineImpl>(e).setDegree(1);
     }},
    {"SketchPlane", sketch,
     [](auto& e) { return Sketch::cast(&e)->setPlane(SketchPlane(Vector3(1, 2, 3), Vector3(1, 1, 0), Vector3(0, 0, 1))); }},
};

class UndoRedo : public test::KernelTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoRedo, RestoresTheExactValues)
{
    const UndoCase& c = GetParam();
    xjdb::Element* element = nullptr;
    // Creation gets a transaction of its own, so the one undo below takes back the change and
    // leaves the element in place.
    inLeaf([&](xjdb::Transaction& leaf) { element = c.make(db, leaf); });
    ASSERT_NE(element, nullptr);
    const test::Fields before = test::fieldsOf(element);

    inLeaf([&](xjdb::Transaction& leaf) {
        xjdb::Element* open = leaf.openElement(element->getId());
        // The fields are read through `element`, so the opened object must be the same one. A
        // failed ASSERT leaves only this lambda; the test then stops at the comparison of `after`
        // with `before`.
        ASSERT_EQ(open, element);
        EXPECT_EQ(c.change(*open), 0);
    });
    const test::Fields after = test::fieldsOf(element);
    // Without this, a change that did nothing would pass both the undo and the redo check.
    ASSERT_NE(after, before);

    ASSERT_EQ(manager().undo(), 0);
    EXPECT_EQ(test::fieldsOf(element), before);
    ASSERT_EQ(manager().redo(), 0);
    EXPECT_EQ(test::fieldsOf(element), after);
}

INSTANTIATE_TEST_SUITE_P(Setters, UndoRedo, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UndoCase>& info) { return info.param.name; });

class SplineCurveUndo : public test::KernelTest {};

// The cached curve is a recorded field as well: undo brings back the very
// curve object the spline had.
TEST_F(SplineCurveUndo, RestoresTheCachedCurve)
{
    xjdb::Element* element = nullptr;
    inLeaf([&](xjdb::Transaction& leaf) { element = fitSpline(db, leaf); });
    auto& spline = impl<SketchSplineImpl>(*element);
    // Holding the handle keeps the old curve alive, so no new curve can take its address and equal
    // handles really mean the same object.
    const auto original = spline.getOccSpline();
    ASSERT_FALSE(original.IsNull());

    inLeaf([&](xjdb::Transaction& leaf) {
        leaf.openElement(element->getId());
        EXPECT_EQ(spline.translate(Vector2(5, 0)), 0);
    });
    const auto moved = spline.getOccSpline();
    // The move has to produce a new curve. Were the old one shifted in place, `original` would
    // shift with it and the check after undo would prove nothing.
    ASSERT_NE(moved, original);
    // The first fit point (0, 0) moved by (5, 0) puts the start at x = 5.
    EXPECT_NEAR(moved->StartPoint().X(), 5.0, 1e-12);

    ASSERT_EQ(manager().undo(), 0);
    EXPECT_EQ(spline.getOccSpline(), original);
    ASSERT_EQ(manager().redo(), 0);
    EXPECT_EQ(spline.getOccSpline(), moved);
}

}  // namespace
}  // namespace xj3d
