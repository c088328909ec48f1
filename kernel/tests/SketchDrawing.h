// A fixture that draws sketches in one transaction, and the Open CASCADE
// checks shared by the analysis tests.
#pragma once

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

#include "KernelTestSupport.h"

#include <functional>
#include <vector>

namespace xj3d::test {

class SketchDrawingTest : public KernelTest {
protected:
    // Makes a sketch and runs `body` to draw into it, all in one committed leaf.
    Sketch* draw(const std::function<void()>& body, const SketchPlane& plane = SketchPlane())
    {
        Sketch* sketch = nullptr;
        inLeaf([&](xjdb::Transaction& leaf) {
            sketch = added(leaf, Sketch::create(&db, plane, sketch), sketch);
            _leaf = &leaf;
            _sketch = sketch;
            body();
            _leaf = nullptr;
            _sketch = nullptr;
        });
        return sketch;
    }

    template <class T>
    T* adopt(xj::ErrorStatus status, T*& entity)
    {
        T* result = added(*_leaf, status, entity);
        if (result) {
            EXPECT_EQ(_sketch->addEntity(result), 0);
        }
        return result;
    }

    SketchLine* line(const xjge::Vector2& a, const xjge::Vector2& b)
    {
        SketchLine* l = nullptr;
        return adopt(SketchLine::create(&db, a, b, l), l);
    }
    SketchCenterLine* centerLine(const xjge::Vector2& a, const xjge::Vector2& b)
    {
        SketchCenterLine* l = nullptr;
        return adopt(SketchCenterLine::create(&db, a, b, l), l);
    }
    SketchPoint* point(const xjge::Vector2& p)
    {
        SketchPoint* pt = nullptr;
        return adopt(SketchPoint::create(&db, p, pt), pt);
    }
    SketchCircle* circle(const xjge::Vector2& c, double r)
    {
        SketchCircle* e = nullptr;
        return adopt(SketchCircle::create(&db, c, r, e), e);
    }
    SketchArc* arc(const xjge::Vector2& c, double r, double start, double end)
    {
        SketchArc* e = nullptr;
        return adopt(SketchArc::create(&db, c, r, start, end, e), e);
    }
    SketchEllipse* ellipse(const xjge::Vector2& c, const xjge::Vector2& major, double ratio)
    {
        SketchEllipse* e = nullptr;
        return adopt(SketchEllipse::create(&db, c, major, ratio, e), e);
    }
    SketchEllipseArc* ellipseArc(const xjge::Vector2& c, const xjge::Vector2& major, double ratio, double start,
                                 double end)
    {
        SketchEllipseArc* e = nullptr;
        return adopt(SketchEllipseArc::create(&db, c, major, ratio, start, end, e), e);
    }
    // Control-point spline with uniform clamped knots (periodic when the
    // points close on themselves), its curve built at once.
    SketchSpline* spline(unsigned degree, const std::vector<xjge::Vector2>& points)
    {
        SketchSpline* s = nullptr;
        s = adopt(SketchSpline::create(&db, degree, points, s), s);
        if (s)
            static_cast<SketchSplineImpl*>(s->getImpl())->updateGeometry();
        return s;
    }
    SketchSpline* fitSpline(const std::vector<xjge::Vector2>& points)
    {
        SketchSpline* s = nullptr;
        s = adopt(SketchSpline::create(&db, points, s), s);
        if (s)
            static_cast<SketchSplineImpl*>(s->getImpl())->updateGeometry();
        return s;
    }
    // Four lines around the box, counter-clockwise from (x0, y0) unless
    // `clockwise`; returned in drawing order.
    std::vector<SketchLine*> rectangle(double x0, double y0, double x1, double y1, bool clockwise = false)
    {
        std::vector<xjge::Vector2> corners{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        if (clockwise)
            corners = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        std::vector<SketchLine*> lines;
        for (std::size_t i = 0; i < 4; ++i)
            lines.push_back(line(corners[i], corners[(i + 1) % 4]));
        return lines;
    }

    xjdb::Transaction* _leaf = nullptr;
    Sketch* _sketch = nullptr;
};

// Adaptive integration: the fixed Gauss rule is off by half a percent on
// faces bounded by periodic splines.
inline double surfaceArea(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, 1e-10);
    return props.Mass();
}

inline bool isValidShape(const TopoDS_Shape& shape)
{
    return !shape.IsNull() && BRepCheck_Analyzer(shape).IsValid();
}

}  // namespace xj3d::test
