// Every stored field of a sketch or sketch entity as a list of numbers, so
// that tests can compare elements field for field.
#pragma once

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>

#include <string>
#include <vector>

namespace xj3d::test {

// Equality is exact, with no tolerance, so a value that went through a lossy conversion shows up
// as a difference. A NaN makes a record unequal even to itself.
struct Fields {
    std::string className;
    std::vector<double> values;

    bool operator==(const Fields& other) const { return className == other.className && values == other.values; }
    bool operator!=(const Fields& other) const { return !(*this == other); }
};

inline void push(std::vector<double>& v, const xjge::Vector2& p)
{
    v.push_back(p.x());
    v.push_back(p.y());
}

inline void push(std::vector<double>& v, const xjge::Vector3& p)
{
    v.push_back(p.x());
    v.push_back(p.y());
    v.push_back(p.z());
}

// Writes the fields common to elements first, then those of the concrete type, in a fixed order. A
// null element gives an empty record, so two missing elements compare equal.
inline Fields fieldsOf(const xjdb::Element* element)
{
    Fields f;
    if (!element)
        return f;
    f.className = element->getClassInfo().className();
    std::vector<double>& v = f.values;
    // The id and the owner take part in the comparison, so a copy under a new id differs from its
    // source.
    v.push_back(element->getId().value());
    v.push_back(element->isErased());
    v.push_back(element->isHidden());
    v.push_back(element->getOwner().value());
    if (auto* curve = SketchCurve::cast(element))
        v.push_back(curve->isConstruction());
    if (auto* sketch = Sketch::cast(element)) {
        push(v, sketch->getPlane().getOrigin());
        push(v, sketch->getPlane().getNormal());
        push(v, sketch->getPlane().getXDir());
        // Entity ids go in as the iterator yields them, which makes the order of the entities
        // count too.
        for (auto it = sketch->newIterator(); !it->done(); it->next())
            v.push_back(it->item().value());
    } else if (auto* point = SketchPoint::cast(element)) {
        push(v, point->getPosition());
    } else if (SketchLine::cast(element) || SketchCenterLine::cast(element)) {
        // Both line kinds share these numbers and differ by className alone.
        push(v, SketchCurve::cast(element)->getStartPoint());
        push(v, SketchCurve::cast(element)->getEndPoint());
    } else if (auto* circle = SketchCircle::cast(element)) {
        push(v, circle->getCenter());
        v.push_back(circle->getRadius());
    } else if (auto* arc = SketchArc::cast(element)) {
        push(v, arc->getCenter());
        v.push_back(arc->getRadius());
        v.push_back(arc->getStartAngle());
        v.push_back(arc->getEndAngle());
    } else if (auto* ellipse = SketchEllipse::cast(element)) {
        push(v, ellipse->getCenter());
        push(v, ellipse->getMajorAxis());
        v.push_back(ellipse->getRadiusRatio());
    } else if (auto* ellipseArc = SketchEllipseArc::cast(element)) {
        push(v, ellipseArc->getCenter());
        push(v, ellipseArc->getMajorAxis());
        v.push_back(ellipseArc->getRadiusRatio());
        v.push_back(ellipseArc->getStartAngle());
        v.push_back(ellipseArc->getEndAngle());
    } else if (auto* spline = SketchSpline::cast(element)) {
        // The spline data is read from the implementation object, so the cast relies on a
        // SketchSpline holding a SketchSplineImpl.
        auto* impl = static_cast<const SketchSplineImpl*>(spline->getImpl());
        v.push_back(impl->getMode());
        v.push_back(impl->getDegree());
        // The count goes before the points so that numbers cannot slide from one list into the
        // next unnoticed: two points give 2 and then four coordinates. The multiplicities need no
        // count because they come last and the vector's length fixes theirs.
        v.push_back(static_cast<double>(impl->getPoints().size()));
        for (const xjge::Vector2& p : impl->getPoints())
            push(v, p);
        v.push_back(static_cast<double>(impl->getKnots().size()));
        v.insert(v.end(), impl->getKnots().begin(), impl->getKnots().end());
        for (unsigned m : impl->getMultiplicities())
            v.push_back(m);
    }
    return f;
}

// Lets GoogleTest print both records when a comparison fails.
inline std::ostream& operator<<(std::ostream& out, const Fields& f)
{
    out << f.className << " [";
    for (double d : f.values)
        out << ' ' << d;
    return out << " ]";
}

}  // namespace xj3d::test
