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
