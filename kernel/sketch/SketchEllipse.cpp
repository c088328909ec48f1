/*
 * Keeps a full ellipse as a centre, a major-axis vector and a ratio of minor to major radius, and
 * derives radii, points, length and bounding box from those three on demand. The public class
 * holds no geometry of its own: its getters and setters forward to the impl object. The impl
 * leaves the mathematics to helpers in detail, building a short-lived EllipseFrame from the three
 * fields for points, directions, perimeter and box. Creation checks its arguments, initialises the
 * object in the database and then fills it through the ordinary setters.
 */
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseImpl.h>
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

// ---- SketchEllipse -------------------------------------------------------------

XJRX_DEFINE_CLASS(SketchEllipse, SketchCurve, "xj3d::SketchEllipse")

SketchEllipse::SketchEllipse() : SketchCurve(new SketchEllipseImpl())
{
}

SketchEllipse::SketchEllipse(xjdb::ElementImpl* impl) : SketchCurve(impl)
{
}

SketchEllipse::~SketchEllipse() = default;

// The cast is unchecked, so an ElementImpl handed to the constructor above must really be a
// SketchEllipseImpl. The default constructor meets this by making one itself.
SketchEllipseImpl* SketchEllipse::impl() const
{
    return static_cast<SketchEllipseImpl*>(getImpl());
}

xj::ErrorStatus SketchEllipse::create(xjdb::Database* database, const Vector2& center, const Vector2& majorAxis,
                                      double radiusRatio, SketchEllipse*& result)
{
    if (!database) {
        result = nullptr;
        return xjdb::kNullDatabase;
    }
    // These tests run before anything is allocated, and the setters below are called without
    // looking at their status. Centre and ratio pass the same predicates here as in their setters,
    // so a stricter rule in a setter has to be repeated here.
    if (!detail::isStorable(center) || !detail::isStorable(majorAxis) ||
        !detail::isLengthInRange(majorAxis.length()) || !detail::isRatioInRange(radiusRatio, false))
        return xjdb::kInvalidArgument;
    auto* ellipse = new SketchEllipse();
    const xj::ErrorStatus status = ellipse->initForCreate(database);
    if (status != xjdb::kOk) {
        // The object still belongs to this function when initForCreate fails, so it is deleted
        // here and never reaches the caller.
        delete ellipse;
        return status;
    }
    ellipse->setCenter(center);
    ellipse->setMajorAxis(majorAxis);
    ellipse->setRadiusRatio(radiusRatio);
    result = ellipse;
    return xjdb::kOk;
}

const Vector2& SketchEllipse::getCenter() const
{
    return impl()->getCenter();
}

const Vector2& SketchEllipse::getMajorAxis() const
{
    return impl()->getMajorAxis();
}

double SketchEllipse::getMajorRadius() const
{
    return impl()->getMajorRadius();
}

Vector2 SketchEllipse::getMinorAxis() const
{
    return impl()->getMinorAxis();
}

double SketchEllipse::getMinorRadius() const
{
    return impl()->getMinorRadius();
}

double SketchEllipse::getRadiusRatio() const
{
    return impl()->getRadiusRatio();
}

xj::ErrorStatus SketchEllipse::setCenter(const Vector2& center)
{
    return impl()->setCenter(center);
}

xj::ErrorStatus SketchEllipse::setMajorAxis(const Vector2& majorAxis)
{
    return impl()->setMajorAxis(majorAxis);
}

xj::ErrorStatus SketchEllipse::setMajorRadius(double radius)
{
    return impl()->setMajorRadius(radius);
}

// Fixes allowAboveOne to false, so only code that works on the impl directly can ask for the wider
// range.
xj::ErrorStatus SketchEllipse::setRadiusRatio(double ratio)
{
    return impl()->setRadiusRatio(ratio, false);
}

// ---- SketchEllipseImpl ---------------------------------------------------------

namespace {

// The names are matched to their roles by position: centre x, centre y, major radius, minor
// radius, ratio, axis angle. Swapping two of them would make one parameter read and write
// another's value.
detail::EllipseParamNames ellipseNames()
{
    return {SketchParamNames::SKETCH_ELLIPSE_PARAM_CENTER_X,
            SketchParamNames::SKETCH_ELLIPSE_PARAM_CENTER_Y,
            SketchParamNames::SKETCH_ELLIPSE_PARAM_MAJOR_RADIUS,
            SketchParamNames::SKETCH_ELLIPSE_PARAM_MINOR_RADIUS,
            SketchParamNames::SKETCH_ELLIPSE_PARAM_RADIUS_RATIO,
            SketchParamNames::SKETCH_ELLIPSE_PARAM_MAJOR_AXIS_ANGLE};
}

}  // namespace

SketchEllipseImpl::SketchEllipseImpl() = default;

SketchEllipseImpl::~SketchEllipseImpl() = default;

std::list<std::string> SketchEllipseImpl::listParameterNames() const
{
    std::list<std::string> names = detail::ellipseParameterNames(*this, ellipseNames());
    names.emplace_back(SketchParamNames::SKETCH_ELLIPSE_PARAM_PERIMETER);
    names.emplace_back(SketchParamNames::SKETCH_ELLIPSE_PARAM_AREA);
    return names;
}

// The shared lookup is tried first, and a null result from it means only that the name is not one
// of the common ellipse parameters. Null from this method means the name is unknown here as well.
std::unique_ptr<xjdb::ParameterValue> SketchEllipseImpl::getParameterValue(const std::string& name) const
{
    std::unique_ptr<xjdb::ParameterValue> value = detail::getEllipseParameter(*this, ellipseNames(), name);
    if (value)
        return value;
    if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_PERIMETER)
        return xjdb::ParameterValue::createDoubleUPtr(getLength());
    // The area is pi times both radii: a major radius of 4 with a ratio of 0.5 gives a minor
    // radius of 2 and an area of 8 pi, about 25.13.
    if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_AREA)
        return xjdb::ParameterValue::createDoubleUPtr(detail::kPi * getMajorRadius() * getMinorRadius());
    return nullptr;
}

xj::ErrorStatus SketchEllipseImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    return detail::setEllipseParameter(*this, ellipseNames(), name, value);
}

// Perimeter and area are results of the stored shape, and many ellipses share the same value, so
// neither could be turned back into one set of fields.
bool SketchEllipseImpl::isParameterReadonly(const std::string& name) const
{
    return name == SketchParamNames::SKETCH_ELLIPSE_PARAM_PERIMETER ||
           name == SketchParamNames::SKETCH_ELLIPSE_PARAM_AREA;
}

// One table serves keyed reads, keyed writes, output and input, so a new stored member needs its
// entry here to take part in all four. Each entry joins a key, a member and the predicate for its
// values. The keys must stay equal to the strings the setters pass to setShapeField.
struct SketchEllipseImpl::Fields {
    static constexpr auto table = std::make_tuple(
        detail::filed("_center", &SketchEllipseImpl::_center, detail::isStorable),
        detail::filed("_majorAxis", &SketchEllipseImpl::_majorAxis, detail::isUsableAxis),
        detail::filed("_radiusRatio", &SketchEllipseImpl::_radiusRatio, detail::isFiledRatioInRange));
};

void SketchEllipseImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

void SketchEllipseImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus SketchEllipseImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<SketchCurveImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchEllipseImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SketchCurveImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchEllipseImpl::translate(const Vector2& offset)
{
    return detail::translateCenter(*this, offset);
}

xj::ErrorStatus SketchEllipseImpl::rotateAround(const Vector2& center, double angle)
{
    return detail::rotateChecked(center, angle, [&] {
        const Vector2 newCenter = detail::rotatePoint(_center, center, angle);
        // The axis is a vector, not a point, so its tip is rotated and the new centre subtracted.
        // With centre (1, 0), axis (2, 0) and a quarter turn counter-clockwise about the origin,
        // the centre goes to (0, 1), the tip from (3, 0) to (0, 3), and the axis becomes (0, 2).
        const Vector2 newAxis = detail::rotatePoint(_center + _majorAxis, center, angle) - newCenter;
        return detail::setCenterAndAxis(*this, newCenter, newAxis);
    });
}

xj::ErrorStatus SketchEllipseImpl::transform(const xjge::Matrix3& matrix)
{
    if (!detail::isUsableTransform(matrix))
        return xjdb::kInvalidArgument;
    // Only centre and axis are replaced. The ratio stays as stored, so the minor radius scales
    // with the length of the mapped axis.
    const detail::CenterAndAxis image = detail::mapCenterAndAxis(matrix, _center, _majorAxis);
    return detail::setCenterAndAxis(*this, image.center, image.majorAxis);
}

xjge::BoundingBox2 SketchEllipseImpl::getBoundingBox() const
{
    return detail::EllipseFrame(_center, _majorAxis, _radiusRatio).box();
}

Vector2 SketchEllipseImpl::getStartPoint() const
{
    return getPointAt(0.0, false);
}

// Parameter 1 is a whole turn from parameter 0, so the start and end points coincide apart from
// rounding.
Vector2 SketchEllipseImpl::getEndPoint() const
{
    return getPointAt(1.0, false);
}

// The parameter is a share of the polar angle, not of the length: 0.25 gives a quarter turn from
// the major axis, but equal steps in t do not cut equal lengths unless the ratio is 1.
Vector2 SketchEllipseImpl::getPointAt(double t, bool clamp) const
{
    const double psi = detail::kTwoPi * detail::limitParameter(t, clamp);
    return detail::EllipseFrame(_center, _majorAxis, _radiusRatio).pointAtPolar(psi);
}

Vector2 SketchEllipseImpl::getDirectionAt(double t, bool clamp) const
{
    const double psi = detail::kTwoPi * detail::limitParameter(t, clamp);
    return detail::EllipseFrame(_center, _majorAxis, _radiusRatio).directionAtPolar(psi);
}

// Only the major radius is compared, so a very flat ellipse with a long axis does not count as
// degenerate.
bool SketchEllipseImpl::isDegenerate(double tolerance) const
{
    return getMajorRadius() < tolerance;
}

double SketchEllipseImpl::getLength() const
{
    return detail::EllipseFrame(_center, _majorAxis, _radiusRatio).perimeter();
}

unsigned int SketchEllipseImpl::intersectWith(const SketchCurveImpl& other, std::vector<Vector2>& points) const
{
    return detail::intersectCurves(*this, other, points);
}

double SketchEllipseImpl::getMajorRadius() const
{
    return _majorAxis.length();
}

Vector2 SketchEllipseImpl::getMinorAxis() const
{
    return detail::minorAxisOf(_majorAxis, _radiusRatio);
}

// Because the minor radius is derived, changing the axis length changes it too. Axis (3, 4) with
// ratio 0.4 gives radii 5 and 2; axis (6, 8) gives 10 and 4.
double SketchEllipseImpl::getMinorRadius() const
{
    return getMajorRadius() * _radiusRatio;
}

xj::ErrorStatus SketchEllipseImpl::setCenter(const Vector2& center)
{
    return detail::setShapeField(*this, "_center", _center, center, detail::isStorable(center));
}

xj::ErrorStatus SketchEllipseImpl::setMajorAxis(const Vector2& majorAxis)
{
    return detail::setShapeField(*this, "_majorAxis", _majorAxis, majorAxis, detail::isUsableAxis(majorAxis));
}

xj::ErrorStatus SketchEllipseImpl::setMajorRadius(double radius)
{
    return detail::setMajorRadiusOf(*this, radius);
}

xj::ErrorStatus SketchEllipseImpl::setRadiusRatio(double ratio, bool allowAboveOne)
{
    return detail::setShapeField(*this, "_radiusRatio", _radiusRatio, ratio,
                                 detail::isRatioInRange(ratio, allowAboveOne));
}

}  // namespace xj3d
