// What lines and centre lines share: both are a start and an end point,
// stored, filed, moved and edited the same way. Only the line has a length,
// an angle and a direction, and the two meet other curves by different rules
// (CurveIntersection tells them apart).
#pragma once

#include <xj3d/SketchCurveImpl.h>
#include <xj3d/SketchParamNames.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>
#include <xjge/BoundingBox2.h>
#include <xjge/Matrix3.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>

#include "EntityOps.h"
#include "SketchMath.h"

namespace xj3d::detail {

// Both end points are checked before either is set, so a refused value
// leaves the segment as it was.
template <class SegmentImpl>
xj::ErrorStatus setSegmentPoints(SegmentImpl& impl, const xjge::Vector2& start, const xjge::Vector2& end)
{
    if (!isStorable(start) || !isStorable(end))
        return xjdb::kInvalidArgument;
    const xj::ErrorStatus status = impl.setStartPoint(start);
    if (status != xjdb::kOk)
        return status;
    return impl.setEndPoint(end);
}

template <class SegmentImpl>
xj::ErrorStatus translateSegment(SegmentImpl& impl, const xjge::Vector2& offset)
{
    if (offset == xjge::Vector2::kZero)
        return xjdb::kOk;
    return setSegmentPoints(impl, impl.getStartPoint() + offset, impl.getEndPoint() + offset);
}

template <class SegmentImpl>
xj::ErrorStatus rotateSegment(SegmentImpl& impl, const xjge::Vector2& center, double angle)
{
    return rotateChecked(center, angle, [&] {
        return setSegmentPoints(impl, rotatePoint(impl.getStartPoint(), center, angle),
                                rotatePoint(impl.getEndPoint(), center, angle));
    });
}

template <class SegmentImpl>
xj::ErrorStatus transformSegment(SegmentImpl& impl, const xjge::Matrix3& matrix)
{
    if (!isUsableTransform(matrix))
        return xjdb::kInvalidArgument;
    return setSegmentPoints(impl, matrix.transformPoint(impl.getStartPoint()),
                            matrix.transformPoint(impl.getEndPoint()));
}

inline xjge::BoundingBox2 segmentBox(const xjge::Vector2& start, const xjge::Vector2& end)
{
    xjge::BoundingBox2 box(xjge::Vector2(std::min(start.x(), end.x()), std::min(start.y(), end.y())),
                           xjge::Vector2(std::max(start.x(), end.x()), std::max(start.y(), end.y())));
    box.expand(1e-7);
    return box;
}

inline double segmentLength(const xjge::Vector2& start, const xjge::Vector2& end)
{
    return (end - start).length();
}

inline xjge::Vector2 segmentPointAt(const xjge::Vector2& start, const xjge::Vector2& end, double t, bool clamp)
{
    return start + (end - start) * limitParameter(t, clamp);
}

// The four coordinate parameters, whose texts lines and centre lines share.
enum class SegmentCoordinate { None, StartX, StartY, EndX, EndY };

inline SegmentCoordinate segmentCoordinate(const std::string& name)
{
    if (name == SketchParamNames::SKETCH_LINE_PARAM_START_X)
        return SegmentCoordinate::StartX;
    if (name == SketchParamNames::SKETCH_LINE_PARAM_START_Y)
        return SegmentCoordinate::StartY;
    if (name == SketchParamNames::SKETCH_LINE_PARAM_END_X)
        return SegmentCoordinate::EndX;
    if (name == SketchParamNames::SKETCH_LINE_PARAM_END_Y)
        return SegmentCoordinate::EndY;
    return SegmentCoordinate::None;
}

inline void appendSegmentCoordinateNames(std::list<std::string>& names)
{
    names.emplace_back(SketchParamNames::SKETCH_LINE_PARAM_START_X);
    names.emplace_back(SketchParamNames::SKETCH_LINE_PARAM_START_Y);
    names.emplace_back(SketchParamNames::SKETCH_LINE_PARAM_END_X);
    names.emplace_back(SketchParamNames::SKETCH_LINE_PARAM_END_Y);
}

template <class SegmentImpl>
std::unique_ptr<xjdb::ParameterValue> getSegmentCoordinate(const SegmentImpl& impl, SegmentCoordinate which)
{
    switch (which) {
    case SegmentCoordinate::StartX:
        return xjdb::ParameterValue::createDoubleUPtr(impl.getStartPoint().x());
    case SegmentCoordinate::StartY:
        return xjdb::ParameterValue::createDoubleUPtr(impl.getStartPoint().y());
    case SegmentCoordinate::EndX:
        return xjdb::ParameterValue::createDoubleUPtr(impl.getEndPoint().x());
    case SegmentCoordinate::EndY:
        return xjdb::ParameterValue::createDoubleUPtr(impl.getEndPoint().y());
    default:
        return nullptr;
    }
}

template <class SegmentImpl>
xj::ErrorStatus setSegmentCoordinate(SegmentImpl& impl, SegmentCoordinate which, const xjdb::ParameterValue& value)
{
    if (!value.isDouble())
        return xjdb::kInvalidArgument;
    const double v = value.asDouble();
    xjge::Vector2 start = impl.getStartPoint();
    xjge::Vector2 end = impl.getEndPoint();
    switch (which) {
    case SegmentCoordinate::StartX:
        start.setX(v);
        return impl.setStartPoint(start);
    case SegmentCoordinate::StartY:
        start.setY(v);
        return impl.setStartPoint(start);
    case SegmentCoordinate::EndX:
        end.setX(v);
        return impl.setEndPoint(end);
    case SegmentCoordinate::EndY:
        end.setY(v);
        return impl.setEndPoint(end);
    default:
        return xjdb::kUnknownParameter;
    }
}

// The curve's parameters, then the coordinates: the whole list of a centre
// line and the start of a line's.
inline std::list<std::string> segmentParameterNames(const SketchCurveImpl& impl)
{
    std::list<std::string> names = impl.SketchCurveImpl::listParameterNames();
    appendSegmentCoordinateNames(names);
    return names;
}

// The curve's parameters and the coordinates; null for any other name.
template <class SegmentImpl>
std::unique_ptr<xjdb::ParameterValue> getSegmentParameter(const SegmentImpl& impl, const std::string& name)
{
    std::unique_ptr<xjdb::ParameterValue> value = impl.SketchCurveImpl::getParameterValue(name);
    if (value)
        return value;
    const SegmentCoordinate which = segmentCoordinate(name);
    if (which != SegmentCoordinate::None)
        return getSegmentCoordinate(impl, which);
    return nullptr;
}

// The curve's parameters and the coordinates; 71 for any other name.
template <class SegmentImpl>
xj::ErrorStatus setSegmentParameter(SegmentImpl& impl, const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = impl.SketchCurveImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    const SegmentCoordinate which = segmentCoordinate(name);
    if (which != SegmentCoordinate::None)
        return setSegmentCoordinate(impl, which, value);
    return xjdb::kUnknownParameter;
}

}  // namespace xj3d::detail
