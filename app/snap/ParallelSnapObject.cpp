/*
 * Reduces a segment to its direction angle; its position and length are dropped.
 */
#include "snap/ParallelSnapObject.h"

ParallelSnapObject::ParallelSnapObject(const xjdb::ElementId& entity, const xjge::Vector2& start,
                                       const xjge::Vector2& end)
    : AngleSnapObject(entity, 0, snapDirectionAngle(end - start))
{
}
