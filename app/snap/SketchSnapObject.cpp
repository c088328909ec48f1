#include "snap/SketchSnapObject.h"

#include <cmath>

double snapDirectionAngle(const xjge::Vector2& direction)
{
    double a = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, direction);
    if (a >= M_PI)
        a -= M_PI;
    return a;
}

VerticalSnapObject::VerticalSnapObject() : AngleSnapObject(xjdb::ElementId(), 0, M_PI / 2.0) {}

ParallelSnapObject::ParallelSnapObject(const xjdb::ElementId& entity, const xjge::Vector2& start,
                                       const xjge::Vector2& end)
    : AngleSnapObject(entity, 0, snapDirectionAngle(end - start))
{
}

// e - s turned by +90 degrees.
PerpendicularSnapObject::PerpendicularSnapObject(const xjdb::ElementId& entity, const xjge::Vector2& start,
                                                 const xjge::Vector2& end)
    : AngleSnapObject(entity, 0,
                      snapDirectionAngle(xjge::Vector2(start.y() - end.y(), end.x() - start.x())))
{
}

std::shared_ptr<VerticalSnapObject> makeVerticalSnapObject() { return std::make_shared<VerticalSnapObject>(); }

std::shared_ptr<AlignXSnapObject> makeAlignXSnapObject(const xjdb::ElementId& entity, const xjge::Vector2& point)
{
    return std::make_shared<AlignXSnapObject>(entity, 0, point);
}

std::shared_ptr<AlignYSnapObject> makeAlignYSnapObject(const xjdb::ElementId& entity, const xjge::Vector2& point)
{
    return std::make_shared<AlignYSnapObject>(entity, 0, point);
}

std::shared_ptr<PointOnCurveSnapObject> makePointOnCurveSnapObject(const xjdb::ElementId& entity, uint16_t part)
{
    return std::make_shared<PointOnCurveSnapObject>(entity, part);
}
