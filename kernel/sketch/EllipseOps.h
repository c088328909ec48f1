// What ellipses and elliptical arcs share as entities: the centre, major
// axis and ratio with the checks of their values, the same six parameters
// (each class with its own texts for them) and the way the centre and axis
// move together.
#pragma once

#include <xj3d/SketchCurveImpl.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>
#include <xjge/Matrix3.h>
#include <xjge/Vector2.h>

#include <cmath>
#include <list>
#include <memory>
#include <string>

#include "EllipseMath.h"
#include "SketchMath.h"

namespace xj3d::detail {

struct EllipseParamNames {
    const char* centerX;
    const char* centerY;
    const char* majorRadius;
    const char* minorRadius;
    const char* radiusRatio;
    const char* majorAxisAngle;
};

// The curve's parameters, then the six of the ellipse: the start of both lists.
inline std::list<std::string> ellipseParameterNames(const SketchCurveImpl& impl, const EllipseParamNames& names)
{
    std::list<std::string> list = impl.SketchCurveImpl::listParameterNames();
    for (const char* name : {names.centerX, names.centerY, names.majorRadius, names.minorRadius, names.radiusRatio,
                             names.majorAxisAngle})
        list.emplace_back(name);
    return list;
}

// The curve's parameters and the six of the ellipse; null for any other name.
template <class EllipticImpl>
std::unique_ptr<xjdb::ParameterValue> getEllipseParameter(const EllipticImpl& impl, const EllipseParamNames& names,
                                                          const std::string& name)
{
    std::unique_ptr<xjdb::ParameterValue> value = impl.SketchCurveImpl::getParameterValue(name);
    if (value)
        return value;
    double v = 0.0;
    if (name == names.centerX)
        v = impl.getCenter().x();
    else if (name == names.centerY)
        v = impl.getCenter().y();
    else if (name == names.majorRadius)
        v = impl.getMajorRadius();
    else if (name == names.minorRadius)
        v = impl.getMinorRadius();
    else if (name == names.radiusRatio)
        v = impl.getRadiusRatio();
    else if (name == names.majorAxisAngle)
        v = toDegrees(directionAngle(impl.getMajorAxis()));
    else
        return nullptr;
    return xjdb::ParameterValue::createDoubleUPtr(v);
}

// The curve's parameters, the class's read-only ones (72) and the six of the
// ellipse; 71 for any other name. Values typed in keep the major axis the
// longer one: ratios above 1 come only from the grips.
template <class EllipticImpl>
xj::ErrorStatus setEllipseParameter(EllipticImpl& impl, const EllipseParamNames& names, const std::string& name,
                                    const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = impl.SketchCurveImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    if (impl.isParameterReadonly(name))
        return xjdb::kReadonlyParameter;
    const bool known = name == names.centerX || name == names.centerY || name == names.majorRadius ||
                       name == names.minorRadius || name == names.radiusRatio || name == names.majorAxisAngle;
    if (!known)
        return xjdb::kUnknownParameter;
    if (!value.isDouble())
        return xjdb::kInvalidArgument;
    const double v = value.asDouble();
    const xjge::Vector2& center = impl.getCenter();
    if (name == names.centerX)
        return impl.setCenter(xjge::Vector2(v, center.y()));
    if (name == names.centerY)
        return impl.setCenter(xjge::Vector2(center.x(), v));
    if (name == names.majorRadius)
        return impl.setMajorRadius(v);
    if (name == names.minorRadius) {
        const double a = impl.getMajorRadius();
        if (!(v > 0.0 && v <= a))
            return xjdb::kInvalidArgument;
        return impl.setRadiusRatio(v / a, false);
    }
    if (name == names.radiusRatio) {
        if (!(v <= 1.0))
            return xjdb::kInvalidArgument;
        return impl.setRadiusRatio(v, false);
    }
    // Major Axis Angle
    if (!isStorable(v))
        return xjdb::kInvalidArgument;
    const double angle = toRadians(v);
    return impl.setMajorAxis(xjge::Vector2(std::cos(angle), std::sin(angle)) * impl.getMajorRadius());
}

inline bool isUsableAxis(const xjge::Vector2& majorAxis)
{
    return isStorable(majorAxis) && isLengthInRange(majorAxis.length());
}

inline bool isUsableCenterAndAxis(const xjge::Vector2& center, const xjge::Vector2& majorAxis)
{
    return isStorable(center) && isUsableAxis(majorAxis);
}

// A ratio read from a document may be up to 1e5, as interactive editing
// stores it.
inline bool isFiledRatioInRange(double ratio)
{
    return isRatioInRange(ratio, true);
}

inline xjge::Vector2 minorAxisOf(const xjge::Vector2& majorAxis, double ratio)
{
    return xjge::Vector2(-majorAxis.y(), majorAxis.x()) * ratio;
}

struct CenterAndAxis {
    xjge::Vector2 center;
    xjge::Vector2 majorAxis;
};

// The axis is mapped as the difference of two mapped points, so that the
// matrix's translation cancels out of it.
inline CenterAndAxis mapCenterAndAxis(const xjge::Matrix3& matrix, const xjge::Vector2& center,
                                      const xjge::Vector2& majorAxis)
{
    const xjge::Vector2 newCenter = matrix.transformPoint(center);
    return {newCenter, matrix.transformPoint(center + majorAxis) - newCenter};
}

// Both values are checked before either is set, so a refused move leaves the
// curve as it was.
template <class EllipticImpl>
xj::ErrorStatus setCenterAndAxis(EllipticImpl& impl, const xjge::Vector2& center, const xjge::Vector2& majorAxis)
{
    if (!isUsableCenterAndAxis(center, majorAxis))
        return xjdb::kInvalidArgument;
    const xj::ErrorStatus status = impl.setCenter(center);
    if (status != xjdb::kOk)
        return status;
    return impl.setMajorAxis(majorAxis);
}

// The direction is kept; an equal radius records nothing.
template <class EllipticImpl>
xj::ErrorStatus setMajorRadiusOf(EllipticImpl& impl, double radius)
{
    if (!isLengthInRange(radius))
        return xjdb::kInvalidArgument;
    if (radius == impl.getMajorRadius())
        return xjdb::kOk;
    return impl.setMajorAxis(impl.getMajorAxis().normalized() * radius);
}

}  // namespace xj3d::detail
