// What circles and circular arcs share: a centre and a radius, the same three
// parameters (each class with its own texts for them) and the points of the
// circle.
#pragma once

#include <xj3d/SketchCurveImpl.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>
#include <xjge/Vector2.h>

#include <cmath>
#include <list>
#include <memory>
#include <string>

#include "SketchMath.h"

namespace xj3d::detail {

struct CircularParamNames {
    const char* centerX;
    const char* centerY;
    const char* radius;
};

// The curve's parameters, then centre and radius: the start of both lists.
inline std::list<std::string> circularParameterNames(const SketchCurveImpl& impl, const CircularParamNames& names)
{
    std::list<std::string> list = impl.SketchCurveImpl::listParameterNames();
    list.emplace_back(names.centerX);
    list.emplace_back(names.centerY);
    list.emplace_back(names.radius);
    return list;
}

// The curve's parameters, centre and radius; null for any other name.
template <class CircularImpl>
std::unique_ptr<xjdb::ParameterValue> getCircularParameter(const CircularImpl& impl, const CircularParamNames& names,
                                                           const std::string& name)
{
    std::unique_ptr<xjdb::ParameterValue> value = impl.SketchCurveImpl::getParameterValue(name);
    if (value)
        return value;
    if (name == names.centerX)
        return xjdb::ParameterValue::createDoubleUPtr(impl.getCenter().x());
    if (name == names.centerY)
        return xjdb::ParameterValue::createDoubleUPtr(impl.getCenter().y());
    if (name == names.radius)
        return xjdb::ParameterValue::createDoubleUPtr(impl.getRadius());
    return nullptr;
}

// The curve's parameters, centre and radius; 71 for any other name.
template <class CircularImpl>
xj::ErrorStatus setCircularParameter(CircularImpl& impl, const CircularParamNames& names, const std::string& name,
                                     const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = impl.SketchCurveImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    const bool isX = name == names.centerX;
    const bool isY = name == names.centerY;
    if (!isX && !isY && name != names.radius)
        return xjdb::kUnknownParameter;
    if (!value.isDouble())
        return xjdb::kInvalidArgument;
    const double v = value.asDouble();
    const xjge::Vector2& center = impl.getCenter();
    if (isX)
        return impl.setCenter(xjge::Vector2(v, center.y()));
    if (isY)
        return impl.setCenter(xjge::Vector2(center.x(), v));
    return impl.setRadius(v);
}

// The point at `angle` radians from the +u axis.
inline xjge::Vector2 circlePoint(const xjge::Vector2& center, double radius, double angle)
{
    return center + xjge::Vector2(std::cos(angle), std::sin(angle)) * radius;
}

// The counter-clockwise unit tangent there.
inline xjge::Vector2 circleTangent(double angle)
{
    return xjge::Vector2(-std::sin(angle), std::cos(angle)).normalized();
}

// Rotations and reflections report a scale of exactly 1 so that they leave
// the radius bit for bit as it was.
inline double scaledRadius(double radius, double scale)
{
    return scale == 1.0 ? radius : radius * scale;
}

}  // namespace xj3d::detail
