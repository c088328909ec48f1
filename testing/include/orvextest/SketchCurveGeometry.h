// Sketch curves as Open CASCADE's own 2-D curves, for comparing the
// program's curve computations with Open CASCADE's: each curve as drawn
// (lines and arcs trimmed) or prolonged (infinite lines, full circles and
// ellipses; splines as they are).
#pragma once

#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjge/Vector2.h>

#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <gp_Ax22d.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Pnt2d.hxx>

#include <cmath>

namespace orvextest {

// Maps a sketch element to a Geom2d curve: occCurveOf tries one cast after another, and the first
// that matches decides the curve. Arcs are cut from the full conics that occCircle and occEllipse
// build. Both conics have a y axis a quarter turn counter-clockwise from their x axis, so
// parameters grow counter-clockwise, as the trimming expects.
inline opencascade::handle<Geom2d_Circle> occCircle(const xjge::Vector2& c, double r)
{
    return new Geom2d_Circle(gp_Ax22d(gp_Pnt2d(c.x(), c.y()), gp_Dir2d(1, 0), gp_Dir2d(0, 1)), r);
}

// The axis carries both direction and major radius: (3, 4) with ratio 0.5 gives radii 5 and 2.5.
// Open CASCADE throws for a zero axis or a ratio above 1.
inline opencascade::handle<Geom2d_Ellipse> occEllipse(const xjge::Vector2& c, const xjge::Vector2& axis, double ratio)
{
    const double a = axis.length();
    return new Geom2d_Ellipse(
        gp_Ax22d(gp_Pnt2d(c.x(), c.y()), gp_Dir2d(axis.x(), axis.y()), gp_Dir2d(-axis.y(), axis.x())), a, a * ratio);
}

// The curve, trimmed as drawn (prolonged = false) or prolonged; null for
// anything else.
inline opencascade::handle<Geom2d_Curve> occCurveOf(const xjdb::Element* element, bool prolonged = false)
{
    auto segment = [prolonged](const xjge::Vector2& a, const xjge::Vector2& b) -> opencascade::handle<Geom2d_Curve> {
        const xjge::Vector2 d = b - a;
        // gp_Dir2d normalises d, so the line's parameter is the distance from a, and 0 to
        // d.length() ends at b. Coinciding points throw here.
        opencascade::handle<Geom2d_Line> line = new Geom2d_Line(gp_Pnt2d(a.x(), a.y()), gp_Dir2d(d.x(), d.y()));
        if (prolonged)
            return line;
        return new Geom2d_TrimmedCurve(line, 0.0, d.length());
    };
    if (const auto* line = xj3d::SketchLine::cast(element))
        return segment(line->getStartPoint(), line->getEndPoint());
    if (const auto* axis = xj3d::SketchCenterLine::cast(element))
        return segment(axis->getStartPoint(), axis->getEndPoint());
    if (const auto* circle = xj3d::SketchCircle::cast(element))
        return occCircle(circle->getCenter(), circle->getRadius());
    if (const auto* arc = xj3d::SketchArc::cast(element)) {
        opencascade::handle<Geom2d_Circle> full = occCircle(arc->getCenter(), arc->getRadius());
        if (prolonged)
            return full;
        // A circle's parameter is the angle from +x, so the angles serve directly; an end beyond 2
        // pi is fine on a periodic curve.
        return new Geom2d_TrimmedCurve(full, arc->getStartAngle(), arc->getStartAngle() + arc->getTotalAngle());
    }
    if (const auto* ellipse = xj3d::SketchEllipse::cast(element))
        return occEllipse(ellipse->getCenter(), ellipse->getMajorAxis(), ellipse->getRadiusRatio());
    if (const auto* arc = xj3d::SketchEllipseArc::cast(element)) {
        opencascade::handle<Geom2d_Ellipse> full =
            occEllipse(arc->getCenter(), arc->getMajorAxis(), arc->getRadiusRatio());
        if (prolonged)
            return full;
        // Polar angles to the ellipse's own parameter.
        auto eccentric = [&](double polar) {
            // Parameter u gives the point (a cos u, a ratio sin u), hence this inverse: at ratio
            // 0.5, polar 45 degrees becomes about 63.4.
            return std::atan2(std::sin(polar), arc->getRadiusRatio() * std::cos(polar));
        };
        const double u0 = eccentric(arc->getStartAngle());
        double u1 = eccentric(arc->getStartAngle() + arc->getTotalAngle());
        // atan2 stays within -pi to pi, so an end of 225 degrees on a round ellipse comes back as
        // -135 and needs a turn added to follow a start of 135.
        while (u1 <= u0)
            u1 += 2.0 * M_PI;
        return new Geom2d_TrimmedCurve(full, u0, u1);
    }
    if (xj3d::SketchSpline::cast(element))
        if (const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(element->getImpl()))
            return impl->getOccSpline();
    return {};
}

}  // namespace orvextest
