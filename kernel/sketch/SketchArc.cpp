/*
 * Implements a circular arc as a centre, a radius and two angles in radians, travelled
 * counter-clockwise from start to end. The sweep is not stored: it is derived from the two angles,
 * and the length, the points along the arc, the tangents and the containment test are built on it.
 * Code that moves the start angle must therefore take the sweep first and set the end angle from
 * it afterwards. The public object forwards to the implementation, and named parameters show the
 * angles in degrees, converting on the way in and out.
 */
#include <xj3d/SketchArc.h>
#include <xj3d/SketchArcImpl.h>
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

// ---- SketchArc -----------------------------------------------------------------

XJRX_DEFINE_CLASS(SketchArc, SketchCurve, "xj3d::SketchArc")

SketchArc::SketchArc() : SketchCurve(new SketchArcImpl())
{
}

SketchArc::SketchArc(xjdb::ElementImpl* impl) : SketchCurve(impl)
{
}

SketchArc::~SketchArc() = default;

SketchArcImpl* SketchArc::impl() const
{
    return static_cast<SketchArcImpl*>(getImpl());
}

xj::ErrorStatus SketchArc::create(xjdb::Database* database, const Vector2& center, double radius, double startAngle,
                                  double endAngle, SketchArc*& result)
{
    if (!database) {
        result = nullptr;
        return xjdb::kNullDatabase;
    }
    // All the values are tested before the object is made, so a refused one leaves nothing to free
    // and result unchanged. The angles are not compared with each other: the end may be smaller
    // than the start, in which case the arc passes through direction zero.
    if (!detail::isStorable(center) || !detail::isLengthInRange(radius) || !detail::isStorable(startAngle) ||
        !detail::isStorable(endAngle))
        return xjdb::kInvalidArgument;
    auto* arc = new SketchArc();
    const xj::ErrorStatus status = arc->initForCreate(database);
    if (status != xjdb::kOk) {
        // The object has not been handed out yet, so it is freed here when it cannot be
        // initialised.
        delete arc;
        return status;
    }
    arc->setCenter(center);
    arc->setRadius(radius);
    arc->setStartAngle(startAngle);
    arc->setEndAngle(endAngle);
    result = arc;
    return xjdb::kOk;
}

const Vector2& SketchArc::getCenter() const
{
    return impl()->getCenter();
}

double SketchArc::getRadius() const
{
    return impl()->getRadius();
}

double SketchArc::getStartAngle() const
{
    return impl()->getStartAngle();
}

double SketchArc::getEndAngle() const
{
    return impl()->getEndAngle();
}

double SketchArc::getTotalAngle() const
{
    return impl()->getTotalAngle();
}

Vector2 SketchArc::getMiddlePoint() const
{
    return impl()->getMiddlePoint();
}

xj::ErrorStatus SketchArc::setCenter(const Vector2& center)
{
    return impl()->setCenter(center);
}

xj::ErrorStatus SketchArc::setRadius(double radius)
{
    return impl()->setRadius(radius);
}

xj::ErrorStatus SketchArc::setStartAngle(double angle)
{
    return impl()->setStartAngle(angle);
}

xj::ErrorStatus SketchArc::setEndAngle(double angle)
{
    return impl()->setEndAngle(angle);
}

// ---- SketchArcImpl -------------------------------------------------------------

namespace {

detail::CircularParamNames circularNames()
{
    // Tells the shared circle helpers which names the arc uses for its centre and radius.
    return {SketchParamNames::SKETCH_ARC_PARAM_CENTER_X, SketchParamNames::SKETCH_ARC_PARAM_CENTER_Y,
            SketchParamNames::SKETCH_ARC_PARAM_RADIUS};
}

}  // namespace

SketchArcImpl::SketchArcImpl() = default;

SketchArcImpl::~SketchArcImpl() = default;

std::list<std::string> SketchArcImpl::listParameterNames() const
{
    std::list<std::string> names = detail::circularParameterNames(*this, circularNames());
    names.emplace_back(SketchParamNames::SKETCH_ARC_PARAM_START_ANGLE);
    names.emplace_back(SketchParamNames::SKETCH_ARC_PARAM_END_ANGLE);
    names.emplace_back(SketchParamNames::SKETCH_ARC_PARAM_TOTAL_ANGLE);
    names.emplace_back(SketchParamNames::SKETCH_ARC_PARAM_LENGTH);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> SketchArcImpl::getParameterValue(const std::string& name) const
{
    std::unique_ptr<xjdb::ParameterValue> value = detail::getCircularParameter(*this, circularNames(), name);
    // A null value means the name is not one of the shared centre and radius parameters, so the
    // arc's own names are tried next. A name found in neither group gives nullptr.
    if (value)
        return value;
    double v = 0.0;
    if (name == SketchParamNames::SKETCH_ARC_PARAM_START_ANGLE)
        v = detail::toDegrees(_startAngle);
    else if (name == SketchParamNames::SKETCH_ARC_PARAM_END_ANGLE)
        v = detail::toDegrees(_endAngle);
    else if (name == SketchParamNames::SKETCH_ARC_PARAM_TOTAL_ANGLE)
        v = detail::toDegrees(getTotalAngle());
    else if (name == SketchParamNames::SKETCH_ARC_PARAM_LENGTH)
        v = getLength();
    else
        return nullptr;
    return xjdb::ParameterValue::createDoubleUPtr(v);
}

xj::ErrorStatus SketchArcImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = detail::setCircularParameter(*this, circularNames(), name, value);
    // Here kUnknownParameter only means that the shared helper does not handle the name. Any other
    // status, success or failure, is final.
    if (status != xjdb::kUnknownParameter)
        return status;
    const bool known = name == SketchParamNames::SKETCH_ARC_PARAM_START_ANGLE ||
                       name == SketchParamNames::SKETCH_ARC_PARAM_END_ANGLE ||
                       name == SketchParamNames::SKETCH_ARC_PARAM_TOTAL_ANGLE ||
                       name == SketchParamNames::SKETCH_ARC_PARAM_LENGTH;
    // The name is settled before the type of the value, so an unknown name reports
    // kUnknownParameter even when the value is not a double.
    if (!known)
        return xjdb::kUnknownParameter;
    if (!value.isDouble())
        return xjdb::kInvalidArgument;
    const double v = value.asDouble();
    if (name == SketchParamNames::SKETCH_ARC_PARAM_START_ANGLE)
        return setStartAngle(detail::toRadians(v));
    if (name == SketchParamNames::SKETCH_ARC_PARAM_END_ANGLE)
        return setEndAngle(detail::toRadians(v));
    // The sweep and the length move the end angle; the start never moves.
    double sweep = 0.0;
    if (name == SketchParamNames::SKETCH_ARC_PARAM_TOTAL_ANGLE) {
        // The negated form refuses NaN as well, which a test for v <= 0.0 would let through.
        if (!(v > 0.0))
            return xjdb::kInvalidArgument;
        sweep = detail::toRadians(v);
    } else {
        // The radius is about to be a divisor, so one near zero is refused. With radius 2 a length
        // of 3 gives a sweep of 1.5, and a start of 0.5 then puts the end at 2.0.
        if (!detail::isLengthInRange(v) || !(_radius > 1e-7))
            return xjdb::kInvalidArgument;
        sweep = v / _radius;
    }
    // A full turn cannot be expressed, because its end would lie in the same direction as its
    // start. With radius 2 a length of 13 asks for 6.5 radians, more than 2 pi (about 6.283), and
    // is refused.
    if (!(sweep < detail::kTwoPi))
        return xjdb::kInvalidArgument;
    return setEndAngle(_startAngle + sweep);
}

struct SketchArcImpl::Fields {
    // One table serves access by key as well as writing and reading, so a stored field needs an
    // entry here. The third argument is the test that belongs to the field's value.
    static constexpr auto table = std::make_tuple(
        detail::filed("_centerPnt", &SketchArcImpl::_centerPnt, detail::isStorable),
        detail::filed("_radius", &SketchArcImpl::_radius, detail::isLengthInRange),
        detail::filed("_startAngle", &SketchArcImpl::_startAngle, detail::isStorable),
        detail::filed("_endAngle", &SketchArcImpl::_endAngle, detail::isStorable));
};

void SketchArcImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

void SketchArcImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus SketchArcImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<SketchCurveImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchArcImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SketchCurveImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchArcImpl::translate(const Vector2& offset)
{
    return detail::translateCenter(*this, offset);
}

xj::ErrorStatus SketchArcImpl::rotateAround(const Vector2& center, double angle)
{
    return detail::rotateChecked(center, angle, [&] {
        // Taken before any setter runs, because getTotalAngle reads the very angles that are about
        // to change.
        const double sweep = getTotalAngle();
        const Vector2 newCenter = detail::rotatePoint(_centerPnt, center, angle);
        const Vector2 newStartPoint = detail::rotatePoint(getStartPoint(), center, angle);
        // The new start is measured from the rotated points rather than by adding the angle to the
        // old one, so it stays a plain direction however many turns the rotation makes.
        const double newStart = detail::directionAngle(newStartPoint - newCenter);
        // Checked before the first setter, so a value out of range does not leave the arc half
        // rotated.
        if (!detail::isStorable(newCenter) || !detail::isStorable(newStart))
            return xjdb::kInvalidArgument;
        xj::ErrorStatus status = setCenter(newCenter);
        if (status == xjdb::kOk)
            status = setStartAngle(newStart);
        if (status == xjdb::kOk)
            status = setEndAngle(newStart + sweep);
        return status;
    });
}

xj::ErrorStatus SketchArcImpl::transform(const xjge::Matrix3& matrix)
{
    double scale = 1.0;
    // Other maps would turn the circle into an ellipse, which a centre and one radius cannot
    // describe.
    if (!detail::similarityScale(matrix, scale))
        return xjdb::kInvalidArgument;
    // A similarity keeps the size of the sweep, so only its starting direction has to be found
    // again. Take a unit arc at the origin from 0 to pi/2, mirrored by x to -x: the old end (0, 1)
    // stays in place and becomes the new start at pi/2, and the new end is pi/2 + pi/2 = pi.
    const double sweep = getTotalAngle();
    const Vector2 newCenter = matrix.transformPoint(_centerPnt);
    // A reflection reverses the direction of travel: the image of the old
    // end becomes the new start, so the arc still runs counter-clockwise.
    const Vector2 reference =
        matrix.transformPoint(detail::linearDeterminant(matrix) < 0.0 ? getEndPoint() : getStartPoint());
    const double newStart = detail::directionAngle(reference - newCenter);
    const double newRadius = detail::scaledRadius(_radius, scale);
    // All results are tested together, ahead of the four writes below, so a refused matrix changes
    // nothing.
    if (!detail::isStorable(newCenter) || !detail::isStorable(newStart) || !detail::isLengthInRange(newRadius))
        return xjdb::kInvalidArgument;
    xj::ErrorStatus status = setRadius(newRadius);
    if (status == xjdb::kOk)
        status = setCenter(newCenter);
    if (status == xjdb::kOk)
        status = setStartAngle(newStart);
    if (status == xjdb::kOk)
        status = setEndAngle(newStart + sweep);
    return status;
}

// Compares the sweep from the start to the angle with the sweep of the whole arc. For an arc from
// 350 to 20 degrees the sweep is 30: direction 0 lies 10 past the start and is inside, direction
// 90 lies 100 past it and is outside.
bool SketchArcImpl::isAngleInArc(double angle) const
{
    if (angle == _startAngle)
        return true;
    // The remainder rather than repeated turns: stored angles are unbounded,
    // and stepping by 2 pi from far away would never arrive.
    return getTotalAngle() >= detail::sweepAngle(_startAngle, angle);
}

xjge::BoundingBox2 SketchArcImpl::getBoundingBox() const
{
    xjge::BoundingBox2 box;
    box.merge(getStartPoint());
    box.merge(getEndPoint());
    // A circle reaches its extremes in x and y only in these four directions, so together with the
    // end points they bound the arc. A unit arc from 45 to 135 degrees has both ends at y = 0.707,
    // and only the direction pi/2 brings in its top at y = 1.
    for (double angle : {0.0, 0.5 * detail::kPi, detail::kPi, 1.5 * detail::kPi}) {
        if (isAngleInArc(angle))
            box.merge(detail::circlePoint(_centerPnt, _radius, angle));
    }
    // The margin gives even a flat or point-sized box some extent.
    box.expand(1e-7);
    return box;
}

Vector2 SketchArcImpl::getStartPoint() const
{
    return detail::circlePoint(_centerPnt, _radius, _startAngle);
}

Vector2 SketchArcImpl::getEndPoint() const
{
    return detail::circlePoint(_centerPnt, _radius, _endAngle);
}

Vector2 SketchArcImpl::getPointAt(double t, bool clamp) const
{
    // The parameter runs along the sweep: 0 is the start, 1 the end. With a start of 0 and a sweep
    // of pi/2, t = 0.5 gives the angle pi/4.
    return detail::circlePoint(_centerPnt, _radius, _startAngle + getTotalAngle() * detail::limitParameter(t, clamp));
}

Vector2 SketchArcImpl::getDirectionAt(double t, bool clamp) const
{
    return detail::circleTangent(_startAngle + getTotalAngle() * detail::limitParameter(t, clamp));
}

bool SketchArcImpl::isDegenerate(double tolerance) const
{
    // The radius alone is not enough: radius 5 with a sweep of 0.0001 is only 0.0005 long, which
    // is degenerate at a tolerance of 0.001.
    return _radius < tolerance || getLength() < tolerance;
}

double SketchArcImpl::getLength() const
{
    return getTotalAngle() * _radius;
}

unsigned int SketchArcImpl::intersectWith(const SketchCurveImpl& other, std::vector<Vector2>& points) const
{
    return detail::intersectCurves(*this, other, points);
}

double SketchArcImpl::getTotalAngle() const
{
    // An end smaller than the start is ordinary: from 3 pi/2 to pi/2 the sweep is pi, through
    // direction zero.
    return detail::sweepAngle(_startAngle, _endAngle);
}

Vector2 SketchArcImpl::getMiddlePoint() const
{
    return detail::circlePoint(_centerPnt, _radius, _startAngle + getTotalAngle() / 2.0);
}

xj::ErrorStatus SketchArcImpl::setCenter(const Vector2& center)
{
    // The string is the field's key in the table above, and the last argument tells the helper
    // whether the new value is acceptable. The other setters follow the same pattern.
    return detail::setShapeField(*this, "_centerPnt", _centerPnt, center, detail::isStorable(center));
}

xj::ErrorStatus SketchArcImpl::setRadius(double radius)
{
    return detail::setShapeField(*this, "_radius", _radius, radius, detail::isLengthInRange(radius));
}

xj::ErrorStatus SketchArcImpl::setStartAngle(double angle)
{
    return detail::setShapeField(*this, "_startAngle", _startAngle, angle, detail::isStorable(angle));
}

xj::ErrorStatus SketchArcImpl::setEndAngle(double angle)
{
    return detail::setShapeField(*this, "_endAngle", _endAngle, angle, detail::isStorable(angle));
}

}  // namespace xj3d
