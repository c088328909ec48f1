#pragma once

#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <cstdint>
#include <memory>

// The kinds of sketch snap objects; the numbers are what the snap feedback
// and the line command test.
enum SketchSnapType : int {
    kHorizontal = 1,
    kVertical = 2,
    kParallel = 3,
    kPerpendicular = 4,
    kAlignX = 5,
    kAlignY = 6,
    kEqual = 7,
    kPointOnCurve = 8,
    kPerpendicularPoint = 9,
    kTangentPoint = 10,
    kIntersectionPoint = 11,
    kKeyPoint = 12,
    kEndPoint = 13,
    kMiddlePoint = 14,
    kCenterPoint = 15,
};

// Direction of a vector as a line angle in [0, pi): opposite directions share it.
double snapDirectionAngle(const xjge::Vector2& direction);

// One fact about a sketch that a cursor position can snap to. Objects are
// never changed after construction; stores, caches and results share them.
class SketchSnapObject {
public:
    SketchSnapObject(const xjdb::ElementId& entity, uint16_t part) : entityId(entity), part(part) {}
    virtual ~SketchSnapObject() = default;
    virtual int getType() const = 0;

    xjdb::ElementId entityId;  // null for the plane axes, the origin and the curve being drawn
    uint16_t part = 0;
};

class AngleSnapObject : public SketchSnapObject {
public:
    AngleSnapObject(const xjdb::ElementId& entity, uint16_t part, double angle)
        : SketchSnapObject(entity, part), angle(angle)
    {
    }
    double angle;  // radians, [0, pi)
};

class HorizontalSnapObject : public AngleSnapObject {
public:
    HorizontalSnapObject() : AngleSnapObject(xjdb::ElementId(), 0, 0.0) {}
    int getType() const override { return kHorizontal; }
};

class VerticalSnapObject : public AngleSnapObject {
public:
    VerticalSnapObject();
    int getType() const override { return kVertical; }
};

class ParallelSnapObject : public AngleSnapObject {
public:
    ParallelSnapObject(const xjdb::ElementId& entity, const xjge::Vector2& start, const xjge::Vector2& end);
    int getType() const override { return kParallel; }
};

class PerpendicularSnapObject : public AngleSnapObject {
public:
    PerpendicularSnapObject(const xjdb::ElementId& entity, const xjge::Vector2& start, const xjge::Vector2& end);
    int getType() const override { return kPerpendicular; }
};

class AlignXSnapObject : public SketchSnapObject {
public:
    AlignXSnapObject(const xjdb::ElementId& entity, uint16_t part, const xjge::Vector2& point)
        : SketchSnapObject(entity, part), point(point)
    {
    }
    int getType() const override { return kAlignX; }
    xjge::Vector2 point;
};

class AlignYSnapObject : public SketchSnapObject {
public:
    AlignYSnapObject(const xjdb::ElementId& entity, uint16_t part, const xjge::Vector2& point)
        : SketchSnapObject(entity, part), point(point)
    {
    }
    int getType() const override { return kAlignY; }
    xjge::Vector2 point;
};

// Same length as a line (part 1) or same radius as a circle or arc (part 2).
class EqualSnapObject : public SketchSnapObject {
public:
    EqualSnapObject(const xjdb::ElementId& entity, uint16_t part, double size, double angle)
        : SketchSnapObject(entity, part), size(size), angle(angle)
    {
    }
    int getType() const override { return kEqual; }
    double size;
    double angle;
};

// A point on a picked curve; part: 1 line, 2 circle, 4 arc.
class PointOnCurveSnapObject : public SketchSnapObject {
public:
    using SketchSnapObject::SketchSnapObject;
    int getType() const override { return kPointOnCurve; }
};

class PointSnapObject : public SketchSnapObject {
public:
    PointSnapObject(const xjdb::ElementId& entity, uint16_t part, const xjge::Vector2& point)
        : SketchSnapObject(entity, part), point(point)
    {
    }
    xjge::Vector2 point;
};

template <int Type>
class TypedPointSnapObject : public PointSnapObject {
public:
    using PointSnapObject::PointSnapObject;
    int getType() const override { return Type; }
};

using PerpendicularPointSnapObject = TypedPointSnapObject<kPerpendicularPoint>;
using TangentPointSnapObject = TypedPointSnapObject<kTangentPoint>;
using IntersectionPointSnapObject = TypedPointSnapObject<kIntersectionPoint>;
using EndPointSnapObject = TypedPointSnapObject<kEndPoint>;
using MiddlePointSnapObject = TypedPointSnapObject<kMiddlePoint>;
using CenterPointSnapObject = TypedPointSnapObject<kCenterPoint>;

// A quadrant point of an arc being drawn, or its mirrored start point.
class KeyPointSnapObject : public PointSnapObject {
public:
    KeyPointSnapObject(const xjdb::ElementId& entity, uint16_t part, const xjge::Vector2& point,
                       const xjge::Vector2& anchor)
        : PointSnapObject(entity, part, point), anchor(anchor)
    {
    }
    int getType() const override { return kKeyPoint; }
    xjge::Vector2 anchor;
};

std::shared_ptr<VerticalSnapObject> makeVerticalSnapObject();
std::shared_ptr<AlignXSnapObject> makeAlignXSnapObject(const xjdb::ElementId& entity, const xjge::Vector2& point);
std::shared_ptr<AlignYSnapObject> makeAlignYSnapObject(const xjdb::ElementId& entity, const xjge::Vector2& point);
std::shared_ptr<PointOnCurveSnapObject> makePointOnCurveSnapObject(const xjdb::ElementId& entity, uint16_t part);
