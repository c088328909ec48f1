#include "snap/PerpendicularSnapObject.h"

// e - s turned by +90 degrees.
PerpendicularSnapObject::PerpendicularSnapObject(const xjdb::ElementId& entity, const xjge::Vector2& start,
                                                 const xjge::Vector2& end)
    : AngleSnapObject(entity, 0,
                      snapDirectionAngle(xjge::Vector2(start.y() - end.y(), end.x() - start.x())))
{
}
