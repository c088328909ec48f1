/*
 * Makes one snap-object class per point kind from a single template, whose integer argument is
 * what getType returns. Constructors and all other behaviour come from PointSnapObject, so a new
 * kind needs only an alias.
 */
#pragma once

#include "snap/PointSnapObject.h"

// The point kinds that carry nothing but the point.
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
