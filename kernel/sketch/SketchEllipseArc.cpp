/*
 * Keeps an elliptical arc as a centre, a major-axis vector, a radius ratio and two angles in
 * radians, with the arc running counter-clockwise from start to end. The angles are polar angles
 * measured from the major axis, so they turn with it and are converted to eccentric angles where
 * length or extremes are computed. The public class forwards to the impl, which evaluates points
 * through an EllipseFrame and the sweep from getTotalAngle. Rotation and transformation measure
 * the moved points against the new axis to find new angles, then store everything through the
 * setters. Named parameters show the angles in degrees.
 */
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchEllipseArcImpl.h>
#include <xj3d/SketchParamNames.h>

#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>
#include <xjdb/ParameterValue.h>

#include "CurveIntersection.h"
#include "EllipseOps.h"
#include "EntityOps.h"
#include "FieldTable.h"

namespace xj3d {

using xjge::Vector2;

// ---- SketchEllipseArc ----------------------------------------------------------

XJRX_DEFINE_CLASS(SketchEllipseArc, SketchCurve, "xj3d::SketchEllipseArc")

SketchEllipseArc::SketchEllipseArc() : SketchCurve(new SketchEllipseArcImpl())
{
}

SketchEllipseArc::SketchEllipseArc(xjdb::ElementImpl* impl) : SketchCurve(impl)
{
}

SketchEllipseArc::~SketchEllipseArc() = default;

// Relies on the impl constructor being given a SketchEllipseArcImpl, since static_cast does not
// verify the type.
SketchEllipseArcImpl* SketchEllipseArc::impl() const
{
    return static_cast<SketchEllipseArcImpl*>(getImpl());
}

xj::ErrorStatus SketchEllipseArc::create(xjdb::Database* database, const Vector2& center, const Vector2& majorAxis,
                                         double radiusRatio, double startAngle, double endAngle,
                                         SketchEllipseArc*& result)
{
    if (!database) {
        result = nullptr;
        return xjdb::kNullDatabase;
    }
    // The two angles only have to be storable. Their order is not tested, so an end angle below
    // the start angle is accepted and describes an arc that passes the major axis direction.
    if (!detail::isStorable(center) || !detail::isStorable(majorAxis) ||
        !detail::isLengthInRange(majorAxis.length()) || !detail::isRatioInRange(radiusRatio, false) ||
        !detail::isStorable(startAngle) || !detail::isStorable(endAngle))
        return xjdb::kInvalidArgument;
    auto* arc = new SketchEllipseArc();
    const xj::ErrorStatus status = arc->initForCreate(database);
    if (status != xjdb::kOk) {
        delete arc;
        return status;
    }
    // The statuses of these setters are dropped, which leaves the tests above as the only place
    // where a bad argument is reported to the caller.
    arc->setCenter(center);
    arc->setMajorAxis(majorAxis);
    arc->setRadiusRatio(radiusRatio);
    arc->setStartAngle(startAngle);
    arc->setEndAngle(endAngle);
    result = arc;
    return xjdb::kOk;
}

const Vector2& SketchEllipseArc::getCenter() const
{
    return impl()->getCenter();
}

const Vector2& SketchEllipseArc::getMajorAxis() const
{
    return impl()->getMajorAxis();
}

double SketchEllipseArc::getMajorRadius() const
{
    return impl()->getMajorRadius();
}

Vector2 SketchEllipseArc::getMinorAxis() const
{
    return impl()->getMinorAxis();
}

double SketchEllipseArc::getMinorRadius() const
{
    return impl()->getMinorRadius();
}

double SketchEllipseArc::getRadiusRatio() const
{
    return impl()->getRadiusRatio();
}

double SketchEllipseArc::getStartAngle() const
{
    return impl()->getStartAngle();
}

double SketchEllipseArc::getEndAngle() const
{
    return impl()->getEndAngle();
}

double SketchEllipseArc::getTotalAngle() const
{
    return impl()->getTotalAngle();
}

xj::ErrorStatus SketchEllipseArc::setCenter(const Vector2& center)
{
    return impl()->setCenter(center);
}

xj::ErrorStatus SketchEllipseArc::setMajorAxis(const Vector2& majorAxis)
{
    return impl()->setMajorAxis(majorAxis);
}

xj::ErrorStatus SketchEllipseArc::setMajorRadius(double radius)
{
    return impl()->setMajorRadius(radius);
}

xj::ErrorStatus SketchEllipseArc::setRadiusRatio(double ratio)
{
    return impl()->setRadiusRatio(ratio, false);
}

xj::ErrorStatus SketchEllipseArc::setStartAngle(double angle)
{
    return impl()->setStartAngle(angle);
}

xj::ErrorStatus SketchEllipseArc::setEndAngle(double angle)
{
    return impl()->setEndAngle(angle);
}

// ---- SketchEllipseArcImpl ------------------------------------------------------

namespace {

// The internal linkage lets this function share its name with the one for the full ellipse while
// returning the arc's own parameter names. The order of the entries decides which name plays which
// role.
detail::EllipseParamNames ellipseNames()
{
    return {SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_CENTER_X,
            SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_CENTER_Y,
            SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_MAJOR_RADIUS,
            SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_MINOR_RADIUS,
            SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_RADIUS_RATIO,
            SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_MAJOR_AXIS_ANGLE};
}

}  // namespace

SketchEllipseArcImpl::SketchEllipseArcImpl() = default;

SketchEllipseArcImpl::~SketchEllipseArcImpl() = default;

std::list<std::string> SketchEllipseArcImpl::listParameterNames() const
{
    std::list<std::string> names = detail::ellipseParameterNames(*this, ellipseNames());
    names.emplace_back(SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_START_ANGLE);
    names.emplace_back(SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_END_ANGLE);
    names.emplace_back(SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_PERIMETER);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> SketchEllipseArcImpl::getParameterValue(const std::string& name) const
{
    std::unique_ptr<xjdb::ParameterValue> value = detail::getEllipseParameter(*this, ellipseNames(), name);
    if (value)
        return value;
    double v = 0.0;
    // Angles are stored in radians but reported in degrees, so a stored pi / 2 reads as 90.
    // setParameterValue does the reverse conversion, and the two must stay in step for a value to
    // survive being read and written back.
    if (name == SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_START_ANGLE)
        v = detail::toDegrees(_startAngle);
    else if (name == SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_END_ANGLE)
        v = detail::toDegrees(_endAngle);
    else if (name == SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_PERIMETER)
        v = getLength();
    else
        return nullptr;
    return xjdb::ParameterValue::createDoubleUPtr(v);
}

xj::ErrorStatus SketchEllipseArcImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = detail::setEllipseParameter(*this, ellipseNames(), name, value);
    // Only kUnknownParameter lets the search go on to the arc's own names. Any other status,
    // success or error, is the final answer for a common ellipse parameter.
    if (status != xjdb::kUnknownParameter)
        return status;
    const bool isStart = name == SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_START_ANGLE;
    const bool isEnd = name == SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_END_ANGLE;
    // The perimeter name also ends here if the shared setter does not know it, because it is
    // neither of the two angles.
    if (!isStart && !isEnd)
        return xjdb::kUnknownParameter;
    // A value that does not hold a double is refused, not converted, and the check has to come
    // before asDouble.
    if (!value.isDouble())
        return xjdb::kInvalidArgument;
    const double angle = detail::toRadians(value.asDouble());
    return isStart ? setStartAngle(angle) : setEndAngle(angle);
}

bool SketchEllipseArcImpl::isParameterReadonly(const std::string& name) const
{
    return name == SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_PERIMETER;
}

// Both angles are filed as stored, while the sweep has no entry because it follows from them. The
// filing methods and the keyed access below all read this table, so they cover the same set of
// members.
struct SketchEllipseArcImpl::Fields {
    static constexpr auto table = std::make_tuple(
        detail::filed("_center", &SketchEllipseArcImpl::_center, detail::isStorable),
        detail::filed("_majorAxis", &SketchEllipseArcImpl::_majorAxis, detail::isUsableAxis),
        detail::filed("_radiusRatio", &SketchEllipseArcImpl::_radiusRatio, detail::isFiledRatioInRange),
        detail::filed("_startAngle", &SketchEllipseArcImpl::_startAngle, detail::isStorable),
        detail::filed("_endAngle", &SketchEllipseArcImpl::_endAngle, detail::isStorable));
};

void SketchEllipseArcImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

void SketchEllipseArcImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus SketchEllipseArcImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<SketchCurveImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchEllipseArcImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SketchCurveImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchEllipseArcImpl::translate(const Vector2& offset)
{
    return detail::translateCenter(*this, offset);
}

xj::ErrorStatus SketchEllipseArcImpl::rotateAround(const Vector2& center, double angle)
{
    return detail::rotateChecked(center, angle, [&] {
        // Sweep and start point are computed from the current fields, so they have to be read
        // before the setters below change those fields.
        const double sweep = getTotalAngle();
        const Vector2 newCenter = detail::rotatePoint(_center, center, angle);
        // The axis is a direction from the centre, so it is turned about the origin. Turning it
        // about the given centre would mix that point's position into the vector.
        const Vector2 newAxis = detail::rotatePoint(_majorAxis, Vector2::kZero, angle);
        const Vector2 newStartPoint = detail::rotatePoint(getStartPoint(), center, angle);
        // Start is measured again relative to the turned axis. Since axis and start point turn
        // together, an arc that began 20 degrees from its axis still does, apart from rounding and
        // whole turns.
        const double newStart = Vector2::rotationAngle(newAxis, newStartPoint - newCenter);
        // Checked before the first setter runs, so that values refused here leave the arc as it
        // was and not with a new centre and old angles.
        if (!detail::isUsableCenterAndAxis(newCenter, newAxis) || !detail::isStorable(newStart))
            return xjdb::kInvalidArgument;
        xj::ErrorStatus status = detail::setCenterAndAxis(*this, newCenter, newAxis);
        if (status == xjdb::kOk)
            status = setStartAngle(newStart);
        if (status == xjdb::kOk)
            status = setEndAngle(newStart + sweep);
        return status;
    });
}

xj::ErrorStatus SketchEllipseArcImpl::transform(const xjge::Matrix3& matrix)
{
    if (!detail::isUsableTransform(matrix))
        return xjdb::kInvalidArgument;
    const detail::CenterAndAxis image = detail::mapCenterAndAxis(matrix, _center, _majorAxis);
    const Vector2& newCenter = image.center;
    const Vector2& newAxis = image.majorAxis;
    // The angles below are measured from the new axis, so an unusable one has to be turned away
    // first.
    if (!detail::isUsableCenterAndAxis(newCenter, newAxis))
        return xjdb::kInvalidArgument;
    const double s = Vector2::rotationAngle(newAxis, matrix.transformPoint(getStartPoint()) - newCenter);
    // The end points alone cannot tell an arc from the rest of the same ellipse. The image of the
    // middle point shows which of the two pieces is meant.
    const double m = Vector2::rotationAngle(newAxis, matrix.transformPoint(getPointAt(0.5, true)) - newCenter);
    double e = Vector2::rotationAngle(newAxis, matrix.transformPoint(getEndPoint()) - newCenter);
    if (!detail::isStorable(s) || !detail::isStorable(m) || !detail::isStorable(e))
        return xjdb::kInvalidArgument;
    // Puts the end after the start on the way round: a start of 300 and an end of 60 degrees make
    // the end 420.
    if (s > e)
        e += detail::kTwoPi;
    // The middle is lifted in the same way, into the turn that begins at s, so that it can be
    // compared with e.
    const double mUnwrapped = s > m ? m + detail::kTwoPi : m;
    double newStart = s;
    double newEnd = e;
    // Take an arc from 30 to 90 degrees, mirrored across its own axis, with angles counted from 0
    // to 360. Then s is 330, m is 300 and e is 270, which unwrap to a middle of 660 and an end of
    // 630. As 630 is less than 660, the ends must be exchanged.
    if (e < mUnwrapped) {
        // The image of the middle point is not passed on the way from s to e
        // counter-clockwise: the matrix reversed the orientation.
        newStart = detail::normalizeAngle(e);
        // The old start becomes the new end, raised by a turn if it lies below the new start. In
        // the mirrored example the arc now runs from 270 to 330 degrees, again a sweep of 60.
        newEnd = s < newStart ? s + detail::kTwoPi : s;
    }
    // Each later setter runs only if the one before succeeded, so the first failure is the status
    // returned.
    xj::ErrorStatus status = detail::setCenterAndAxis(*this, newCenter, newAxis);
    if (status == xjdb::kOk)
        status = setStartAngle(newStart);
    if (status == xjdb::kOk)
        status = setEndAngle(newEnd);
    return status;
}

xjge::BoundingBox2 SketchEllipseArcImpl::getBoundingBox() const
{
    const detail::EllipseFrame frame(_center, _majorAxis, _radiusRatio);
    const double e0 = detail::normalizeAngle(frame.eccentric(_startAngle));
    double e1 = detail::normalizeAngle(frame.eccentric(_endAngle));
    if (e0 > e1)
        e1 += detail::kTwoPi;
    const Vector2 start = getStartPoint();
    const Vector2 end = getEndPoint();
    // The box begins with the two end points and is then widened by those horizontal and vertical
    // extremes that fall between them on the arc.
    double uMin = std::min(start.x(), end.x());
    double uMax = std::max(start.x(), end.x());
    double vMin = std::min(start.y(), end.y());
    double vMax = std::max(start.y(), end.y());
    const double theta = frame.theta();
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // With axis angle theta, u varies as cos(theta) cos(t) - ratio sin(theta) sin(t), so its
    // derivative is zero where tan(t) = -ratio tan(theta). For v the condition is tan(t) = ratio /
    // tan(theta). When the divisor is almost zero the extreme lies at a quarter turn, and the
    // division is avoided. For theta 0, tu is 0 and tv is pi / 2.
    const double tu = std::fabs(c) <= 1e-10 ? 0.5 * detail::kPi : std::atan(-_radiusRatio * s / c);
    const double tv = std::fabs(s) <= 1e-10 ? 0.5 * detail::kPi : std::atan(_radiusRatio * c / s);
    // Eccentric angles where u or v is extreme, moved onto the arc's range.
    auto onArc = [e0](double t) {
        // The result lies at or after e0 and less than a turn beyond it, so one comparison with e1
        // decides. With e0 at 300 degrees, a candidate at 90 becomes 450.
        t = detail::normalizeAngle(t);
        return t < e0 ? t + detail::kTwoPi : t;
    };
    // Each coordinate has two extremes, half a turn apart, one the maximum and the other the
    // minimum. Both are tested because the arc may contain just one of them.
    for (double t : {onArc(tu), onArc(tu + detail::kPi)}) {
        if (t < e1) {
            const double u = frame.uAt(t);
            uMin = std::min(uMin, u);
            uMax = std::max(uMax, u);
        }
    }
    for (double t : {onArc(tv), onArc(tv + detail::kPi)}) {
        if (t < e1) {
            const double v = frame.vAt(t);
            vMin = std::min(vMin, v);
            vMax = std::max(vMax, v);
        }
    }
    // The margin of 1e-7 on each side absorbs small rounding differences between this box and
    // points evaluated on the curve.
    return xjge::BoundingBox2(Vector2(uMin - 1e-7, vMin - 1e-7), Vector2(uMax + 1e-7, vMax + 1e-7));
}

Vector2 SketchEllipseArcImpl::getStartPoint() const
{
    return getPointAt(0.0, false);
}

Vector2 SketchEllipseArcImpl::getEndPoint() const
{
    return getPointAt(1.0, false);
}

// Moves evenly in polar angle from the start: with a start of 30 degrees and a sweep of 60, a
// parameter of 0.5 gives 60 degrees. The midpoint by parameter is therefore not, in general, the
// midpoint by length.
Vector2 SketchEllipseArcImpl::getPointAt(double t, bool clamp) const
{
    const double psi = _startAngle + getTotalAngle() * detail::limitParameter(t, clamp);
    return detail::EllipseFrame(_center, _majorAxis, _radiusRatio).pointAtPolar(psi);
}

Vector2 SketchEllipseArcImpl::getDirectionAt(double t, bool clamp) const
{
    const double psi = _startAngle + getTotalAngle() * detail::limitParameter(t, clamp);
    return detail::EllipseFrame(_center, _majorAxis, _radiusRatio).directionAtPolar(psi);
}

// One tolerance serves two units: it is compared with the major radius as a length and with the
// sweep in radians.
bool SketchEllipseArcImpl::isDegenerate(double tolerance) const
{
    return getMajorRadius() < tolerance || getTotalAngle() < tolerance;
}

double SketchEllipseArcImpl::getLength() const
{
    // The stored angles are polar angles; the length integral runs over the
    // ellipse's own parameter, so they are mapped to eccentric angles first.
    const detail::EllipseFrame frame(_center, _majorAxis, _radiusRatio);
    // Polar and eccentric angles agree on the axes but differ between them: with a ratio of 0.5, a
    // polar angle of 45 degrees has tan(t) = 1 / 0.5, so t is about 63.4 degrees.
    const double e0 = frame.eccentricUnwrapped(_startAngle);
    // The upper limit is start plus sweep, not the stored end angle, which may be smaller than the
    // start. For 300 to 60 degrees it is taken at 420, so the integral runs forward.
    const double e1 = frame.eccentricUnwrapped(_startAngle + getTotalAngle());
    return frame.arcLength(e0, e1);
}

unsigned int SketchEllipseArcImpl::intersectWith(const SketchCurveImpl& other, std::vector<Vector2>& points) const
{
    return detail::intersectCurves(*this, other, points);
}

double SketchEllipseArcImpl::getMajorRadius() const
{
    return _majorAxis.length();
}

Vector2 SketchEllipseArcImpl::getMinorAxis() const
{
    return detail::minorAxisOf(_majorAxis, _radiusRatio);
}

double SketchEllipseArcImpl::getMinorRadius() const
{
    return getMajorRadius() * _radiusRatio;
}

double SketchEllipseArcImpl::getTotalAngle() const
{
    return detail::sweepAngle(_startAngle, _endAngle);
}

xj::ErrorStatus SketchEllipseArcImpl::setCenter(const Vector2& center)
{
    return detail::setShapeField(*this, "_center", _center, center, detail::isStorable(center));
}

xj::ErrorStatus SketchEllipseArcImpl::setMajorAxis(const Vector2& majorAxis)
{
    return detail::setShapeField(*this, "_majorAxis", _majorAxis, majorAxis, detail::isUsableAxis(majorAxis));
}

xj::ErrorStatus SketchEllipseArcImpl::setMajorRadius(double radius)
{
    return detail::setMajorRadiusOf(*this, radius);
}

xj::ErrorStatus SketchEllipseArcImpl::setRadiusRatio(double ratio, bool allowAboveOne)
{
    return detail::setShapeField(*this, "_radiusRatio", _radiusRatio, ratio,
                                 detail::isRatioInRange(ratio, allowAboveOne));
}

// The angle is handed on as given, without being brought into one turn here. The end angle stays
// where it is, so this call changes the sweep as well.
xj::ErrorStatus SketchEllipseArcImpl::setStartAngle(double angle)
{
    return detail::setShapeField(*this, "_startAngle", _startAngle, angle, detail::isStorable(angle));
}

xj::ErrorStatus SketchEllipseArcImpl::setEndAngle(double angle)
{
    return detail::setShapeField(*this, "_endAngle", _endAngle, angle, detail::isStorable(angle));
}

}  // namespace xj3d
