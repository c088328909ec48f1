#pragma once

// Command previews: small scene-graph objects that hang under the active
// scene's transient group from construction to destruction. Commands hold
// them by shared pointer and drop them to make them disappear.

#include <xj3d/SketchPlane.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <osg/Array>
#include <osg/Vec4>
#include <osg/ref_ptr>

#include <QString>

#include <cstdint>
#include <vector>

class SketchEntityLinearization;

namespace osg {
class AutoTransform;
class Geometry;
class Group;
class PositionAttitudeTransform;
class StateAttribute;
}  // namespace osg

namespace xj3d {
class SketchCurve;
}

// The root group carries the state every preview shares: unlit, no depth
// test, drawn late in render bin 50.
class GuiCmdTransient {
public:
    GuiCmdTransient();
    virtual ~GuiCmdTransient();
    GuiCmdTransient(const GuiCmdTransient&) = delete;
    GuiCmdTransient& operator=(const GuiCmdTransient&) = delete;

    // Node mask 0 hides the preview, 0xFFFFFFFF shows it again.
    osg::Group* getRoot() const;

protected:
    osg::ref_ptr<osg::Group> root;
};

// Origin and directions of a sketch plane in double precision; both
// directions are zero for an invalid plane, so everything maps to the origin.
struct SketchPlaneFrame {
    explicit SketchPlaneFrame(const xj3d::SketchPlane& plane);
    xjge::Vector3 map(double u, double v) const { return origin + xDir * u + yDir * v; }

    xjge::Vector3 origin;
    xjge::Vector3 xDir;
    xjge::Vector3 yDir;
};

// A cross 16 pixels across at any zoom.
class CenterPointTransient : public GuiCmdTransient {
public:
    CenterPointTransient();
    ~CenterPointTransient() override;
    // Puts the cross at the plane point, lying in the plane.
    void setPosition(const xj3d::SketchPlane& plane, const xjge::Vector2& point);

    float halfSize = 8.0f;
    osg::ref_ptr<osg::PositionAttitudeTransform> transform;
};

// One black segment; either attribute may be null.
class LineTransient : public GuiCmdTransient {
public:
    LineTransient(osg::ref_ptr<osg::StateAttribute> modeAttribute, osg::ref_ptr<osg::StateAttribute> attribute);
    ~LineTransient() override;
    void setPoints(const xjge::Vector3& a, const xjge::Vector3& b);
    void setPoints(const xj3d::SketchPlane& plane, const xjge::Vector2& a, const xjge::Vector2& b);

    osg::ref_ptr<osg::Geometry> geometry;
    osg::ref_ptr<osg::Vec3Array> vertices;
    osg::ref_ptr<osg::StateAttribute> modeAttribute;
    osg::ref_ptr<osg::StateAttribute> attribute;
};

// One point in model space.
class PointTransient : public GuiCmdTransient {
public:
    PointTransient(const xjge::Vector3& position, const osg::Vec4& color, float pointSize);
    ~PointTransient() override;

    osg::ref_ptr<osg::Geometry> geometry;
    osg::ref_ptr<osg::Vec3Array> vertices;
};

// An open polyline of 100 vertices along a counter-clockwise arc.
class SketchArcTransient : public GuiCmdTransient {
public:
    SketchArcTransient(const xj3d::SketchPlane& plane, const osg::Vec4& color, float lineWidth);
    ~SketchArcTransient() override;
    void setArc(const xjge::Vector2& center, double radius, double startAngle, double endAngle);

    xj3d::SketchPlane plane;
    SketchPlaneFrame frame;
    osg::ref_ptr<osg::Geometry> geometry;
    osg::ref_ptr<osg::Vec3Array> vertices;
    int vertexCount = 100;
};

// A closed black polyline of 100 vertices.
class SketchCircleTransient : public GuiCmdTransient {
public:
    explicit SketchCircleTransient(const xj3d::SketchPlane& plane);
    ~SketchCircleTransient() override;
    void setCircle(const xjge::Vector2& center, float radius);

    xj3d::SketchPlane plane;
    SketchPlaneFrame frame;
    osg::ref_ptr<osg::Geometry> geometry;
    osg::ref_ptr<osg::Vec3Array> vertices;
    int vertexCount = 100;
};

// A closed black polyline of 100 vertices; minor radius = ratio * major radius.
class SketchEllipseTransient : public GuiCmdTransient {
public:
    explicit SketchEllipseTransient(const xj3d::SketchPlane& plane);
    ~SketchEllipseTransient() override;
    void setEllipse(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double ratio);

    xj3d::SketchPlane plane;
    SketchPlaneFrame frame;
    osg::ref_ptr<osg::Geometry> geometry;
    osg::ref_ptr<osg::Vec3Array> vertices;
    int vertexCount = 100;
};

// The axes of a sketch coordinate system, 200 pixels each way, the negative
// halves dashed.
class SketchCsysTransient : public GuiCmdTransient {
public:
    explicit SketchCsysTransient(const xj3d::SketchPlane& plane);
    ~SketchCsysTransient() override;
    void setPlane(const xj3d::SketchPlane& plane);
    // Origin and x-axis angle in the coordinates of the construction plane.
    void setOriginAndAngle(const xjge::Vector2& origin, double angle);

    xj3d::SketchPlane plane;
    osg::ref_ptr<osg::AutoTransform> autoTransform;
};

// An orange highlight of a sketch curve or of a part of it. Parameters are
// fractions of the curve (0 start, 1 end).
class SketchCurveTransient : public GuiCmdTransient {
public:
    // A curve of the current document, by id.
    SketchCurveTransient(const xjdb::ElementId& curveId, double startParam, double endParam);
    // A straight segment between two plane points.
    SketchCurveTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& start, const xjge::Vector2& end,
                         osg::ref_ptr<osg::StateAttribute> modeAttribute,
                         osg::ref_ptr<osg::StateAttribute> lineWidthAttribute);
    // A counter-clockwise arc.
    SketchCurveTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& center, double radius,
                         double startAngle, double endAngle);
    SketchCurveTransient(const xj3d::SketchCurve* curve, double startParam, double endParam);
    ~SketchCurveTransient() override;

    xjdb::ElementId curveId;
    double startParam = 0.0;
    double endParam = 1.0;
    osg::ref_ptr<osg::StateAttribute> modeAttribute;
    osg::ref_ptr<osg::StateAttribute> lineWidthAttribute;

private:
    bool buildFromCurve(const xj3d::SketchCurve* curve, double a, double b);
    void addLinearization(const xj3d::SketchPlane& plane, const SketchEntityLinearization& linearization);
    void addGeometry(osg::Vec3Array* vertices, const std::vector<uint32_t>& indices);
};

// One dashed orange segment on a plane.
class SketchDotLineTransient : public GuiCmdTransient {
public:
    SketchDotLineTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& start, const xjge::Vector2& end);
    ~SketchDotLineTransient() override;
    void setPoints(const xjge::Vector2& a, const xjge::Vector2& b);

    xj3d::SketchPlane plane;
    osg::ref_ptr<osg::Geometry> geometry;
    osg::ref_ptr<osg::Vec3Array> vertices;
};

// One point on a plane.
class SketchPointTransient : public GuiCmdTransient {
public:
    SketchPointTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& point, float pointSize,
                         const osg::Vec4& color);
    ~SketchPointTransient() override;
    void setPosition(const xjge::Vector2& point);

    xj3d::SketchPlane plane;
    osg::ref_ptr<osg::Geometry> geometry;
    osg::ref_ptr<osg::Vec3Array> vertices;
};

// While the cursor rests on a sketch that cannot be used: a tool tip for up
// to three seconds, gone when the object is dropped.
class InvalidSketchToolTip {
public:
    InvalidSketchToolTip(const xjdb::ElementId& id, const QString& text);
    ~InvalidSketchToolTip();
    InvalidSketchToolTip(const InvalidSketchToolTip&) = delete;
    InvalidSketchToolTip& operator=(const InvalidSketchToolTip&) = delete;

    xjdb::ElementId id;
};

// While the cursor rests on a usable sketch: the sketch is drawn selected.
class ValidSketchTransient {
public:
    explicit ValidSketchTransient(const xjdb::ElementId& id);
    ~ValidSketchTransient();
    ValidSketchTransient(const ValidSketchTransient&) = delete;
    ValidSketchTransient& operator=(const ValidSketchTransient&) = delete;

    xjdb::ElementId id;
};
