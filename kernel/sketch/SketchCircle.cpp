/*
 * Implements a circle held as a centre and a radius, with the diameter, perimeter and area derived
 * from the radius on request. Setting one of those derived parameters solves for the radius and
 * goes through setRadius, so the range check there applies to them all. As a curve the circle
 * starts and ends at the point in direction zero and its parameter covers one full turn. The
 * public object forwards to the implementation, which shares its centre and radius handling with
 * other round curves through helpers.
 */
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCircleImpl.h>
#include <xj3d/SketchParamNames.h>

#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>
#include <xjdb/ParameterValue.h>

#include "CircularOps.h"
#include "CurveIntersection.h"
#include "EntityOps.h"
#include "FieldTable.h"

namespace xj3d {

using xjge::Vector2;

// ---- SketchCircle --------------------------------------------------------------

XJRX_DEFINE_CLASS(SketchCircle, SketchCurve, "xj3d::SketchCircle")

SketchCircle::SketchCircle() : SketchCurve(new SketchCircleImpl())
{
}

SketchCircle::SketchCircle(xjdb::ElementImpl* impl) : SketchCurve(impl)
{
}

SketchCircle::~SketchCircle() = default;

SketchCircleImpl* SketchCircle::impl() const
{
    // Relies on the wrapped implementation being a SketchCircleImpl, since a static cast does not
    // check it.
    return static_cast<SketchCircleImpl*>(getImpl());
}

xj::ErrorStatus SketchCircle::create(xjdb::Database* database, const Vector2& center, double radius,
                                     SketchCircle*& result)
{
    if (!database) {
        result = nullptr;
        return xjdb::kNullDatabase;
    }
    // Refused input returns before any object exists, and result keeps its earlier value.
    if (!detail::isStorable(center) || !detail::isLengthInRange(radius))
        return xjdb::kInvalidArgument;
    auto* circle = new SketchCircle();
    const xj::ErrorStatus status = circle->initForCreate(database);
    if (status != xjdb::kOk) {
        // Nobody else has received the pointer yet, so the failed object has to be freed here.
        delete circle;
        return status;
    }
    circle->setCenter(center);
    circle->setRadius(radius);
    result = circle;
    return xjdb::kOk;
}

const Vector2& SketchCircle::getCenter() const
{
    return impl()->getCenter();
}

double SketchCircle::getRadius() const
{
    return impl()->getRadius();
}

xj::ErrorStatus SketchCircle::setCenter(const Vector2& center)
{
    return impl()->setCenter(center);
}

xj::ErrorStatus SketchCircle::setRadius(double radius)
{
    return impl()->setRadius(radius);
}

// ---- SketchCircleImpl ----------------------------------------------------------

namespace {

// The unnamed namespace keeps this function local, so another source file can define its own
// circularNames with different names.
detail::CircularParamNames circularNames()
{
    return {SketchParamNames::SKETCH_CIRCLE_PARAM_CENTER_X, SketchParamNames::SKETCH_CIRCLE_PARAM_CENTER_Y,
            SketchParamNames::SKETCH_CIRCLE_PARAM_RADIUS};
}

}  // namespace

SketchCircleImpl::SketchCircleImpl() = default;

SketchCircleImpl::~SketchCircleImpl() = default;

std::list<std::string> SketchCircleImpl::listParameterNames() const
{
    std::list<std::string> names = detail::circularParameterNames(*this, circularNames());
    names.emplace_back(SketchParamNames::SKETCH_CIRCLE_PARAM_DIAMETER);
    names.emplace_back(SketchParamNames::SKETCH_CIRCLE_PARAM_PERIMETER);
    names.emplace_back(SketchParamNames::SKETCH_CIRCLE_PARAM_AREA);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> SketchCircleImpl::getParameterValue(const std::string& name) const
{
    std::unique_ptr<xjdb::ParameterValue> value = detail::getCircularParameter(*this, circularNames(), name);
    // Centre and radius are answered by the shared helper; null means the name has to be one of
    // the derived sizes below, or is unknown.
    if (value)
        return value;
    double v = 0.0;
    if (name == SketchParamNames::SKETCH_CIRCLE_PARAM_DIAMETER)
        v = 2.0 * _radius;
    else if (name == SketchParamNames::SKETCH_CIRCLE_PARAM_PERIMETER)
        v = detail::kTwoPi * _radius;
    else if (name == SketchParamNames::SKETCH_CIRCLE_PARAM_AREA)
        v = detail::kPi * _radius * _radius;
    else
        return nullptr;
    return xjdb::ParameterValue::createDoubleUPtr(v);
}

xj::ErrorStatus SketchCircleImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = detail::setCircularParameter(*this, circularNames(), name, value);
    // Only kUnknownParameter lets the search go on. A refused centre or radius value returns its
    // own error here.
    if (status != xjdb::kUnknownParameter)
        return status;
    const bool known = name == SketchParamNames::SKETCH_CIRCLE_PARAM_DIAMETER ||
                       name == SketchParamNames::SKETCH_CIRCLE_PARAM_PERIMETER ||
                       name == SketchParamNames::SKETCH_CIRCLE_PARAM_AREA;
    // Comes before the type test, so that a wrong name is reported as such whatever kind of value
    // came with it.
    if (!known)
        return xjdb::kUnknownParameter;
    if (!value.isDouble())
        return xjdb::kInvalidArgument;
    const double v = value.asDouble();
    // Diameter and perimeter are plain scalings, so a negative or oversized input is left to the
    // range check in setRadius. A diameter of 10 gives a radius of 5.
    if (name == SketchParamNames::SKETCH_CIRCLE_PARAM_DIAMETER)
        return setRadius(v * 0.5);
    if (name == SketchParamNames::SKETCH_CIRCLE_PARAM_PERIMETER)
        return setRadius(v / detail::kTwoPi);
    // Area
    if (!(v > 0.0))
        return xjdb::kInvalidArgument;
    // The area had to be tested first because the root of a negative number is NaN. An area of
    // 12.566, about 4 pi, gives 12.566 / pi = 4 and a radius of 2.
    return setRadius(std::sqrt(v / detail::kPi));
}

struct SketchCircleImpl::Fields {
    // Only the centre and radius are filed; the derived sizes have no entry because they follow
    // from the radius.
    static constexpr auto table = std::make_tuple(
        detail::filed("_centerPnt", &SketchCircleImpl::_centerPnt, detail::isStorable),
        detail::filed("_radius", &SketchCircleImpl::_radius, detail::isLengthInRange));
};

void SketchCircleImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

void SketchCircleImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus SketchCircleImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<SketchCurveImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchCircleImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SketchCurveImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchCircleImpl::translate(const Vector2& offset)
{
    return detail::translateCenter(*this, offset);
}

xj::ErrorStatus SketchCircleImpl::rotateAround(const Vector2& center, double angle)
{
    // A circle looks the same after turning about its own centre, so moving the centre is the
    // whole rotation and the radius stays.
    return detail::rotateChecked(center, angle,
                                 [&] { return setCenter(detail::rotatePoint(_centerPnt, center, angle)); });
}

xj::ErrorStatus SketchCircleImpl::transform(const xjge::Matrix3& matrix)
{
    double scale = 1.0;
    // A map with unequal scaling would give an ellipse, which these fields cannot hold. Unlike the
    // arc, a mirrored circle needs no special case, as it has no direction of travel to keep.
    if (!detail::similarityScale(matrix, scale))
        return xjdb::kInvalidArgument;
    const Vector2 center = matrix.transformPoint(_centerPnt);
    const double radius = detail::scaledRadius(_radius, scale);
    // Both results are tested before either is written. Otherwise a radius scaled out of range
    // would be refused after the centre had already moved.
    if (!detail::isStorable(center) || !detail::isLengthInRange(radius))
        return xjdb::kInvalidArgument;
    const xj::ErrorStatus status = setCenter(center);
    if (status != xjdb::kOk)
        return status;
    return setRadius(radius);
}

xjge::BoundingBox2 SketchCircleImpl::getBoundingBox() const
{
    // The margin is added to the radius, so it applies on all four sides. A circle of radius 2 at
    // the origin gets a box from -2.0000001 to 2.0000001 in x and y.
    const double half = _radius + 1e-7;
    return xjge::BoundingBox2(_centerPnt - Vector2(half, half), _centerPnt + Vector2(half, half));
}

Vector2 SketchCircleImpl::getStartPoint() const
{
    // Direction zero, the same place that getPointAt computes for t = 0.
    return _centerPnt + Vector2(_radius, 0.0);
}

Vector2 SketchCircleImpl::getEndPoint() const
{
    // The curve is closed, so its end is its start; equal end points here do not mean an empty
    // curve.
    return getStartPoint();
}

Vector2 SketchCircleImpl::getPointAt(double t, bool clamp) const
{
    // One unit of t is a full turn: t = 0.25 stands for the angle pi/2, a quarter of the way
    // round.
    return detail::circlePoint(_centerPnt, _radius, detail::kTwoPi * detail::limitParameter(t, clamp));
}

Vector2 SketchCircleImpl::getDirectionAt(double t, bool clamp) const
{
    return detail::circleTangent(detail::kTwoPi * detail::limitParameter(t, clamp));
}

bool SketchCircleImpl::isDegenerate(double tolerance) const
{
    // The radius is compared, not the length as for a line. With a tolerance of 0.001 a radius of
    // 0.0005 is degenerate although its perimeter is about 0.0031.
    return _radius < tolerance;
}

double SketchCircleImpl::getLength() const
{
    return detail::kTwoPi * _radius;
}

unsigned int SketchCircleImpl::intersectWith(const SketchCurveImpl& other, std::vector<Vector2>& points) const
{
    return detail::intersectCurves(*this, other, points);
}

xj::ErrorStatus SketchCircleImpl::setCenter(const Vector2& center)
{
    return detail::setShapeField(*this, "_centerPnt", _centerPnt, center, detail::isStorable(center));
}

xj::ErrorStatus SketchCircleImpl::setRadius(double radius)
{
    // The parameter setters for diameter, perimeter and area end here too, so this range test is
    // the one that decides for them. The key must match the table entry.
    return detail::setShapeField(*this, "_radius", _radius, radius, detail::isLengthInRange(radius));
}

}  // namespace xj3d
