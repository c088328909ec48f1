#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseImpl.h>
#include <xj3d/SketchParamNames.h>

#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>
#include <xjdb/ParameterValue.h>

#include "CurveIntersection.h"
#include "EllipseMath.h"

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
    if (!detail::isFinite(center) || !detail::isFinite(majorAxis) ||
        !detail::isLengthInRange(majorAxis.length()) || !detail::isRatioInRange(radiusRatio, false))
        return xjdb::kInvalidArgument;
    auto* ellipse = new SketchEllipse();
    const xj::ErrorStatus status = ellipse->initForCreate(database);
    if (status != xjdb::kOk) {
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

xj::ErrorStatus SketchEllipse::setRadiusRatio(double ratio)
{
    return impl()->setRadiusRatio(ratio, false);
}

// ---- SketchEllipseImpl ---------------------------------------------------------

SketchEllipseImpl::SketchEllipseImpl() = default;

SketchEllipseImpl::~SketchEllipseImpl() = default;

std::list<std::string> SketchEllipseImpl::listParameterNames() const
{
    std::list<std::string> names = SketchCurveImpl::listParameterNames();
    names.emplace_back(SketchParamNames::SKETCH_ELLIPSE_PARAM_CENTER_X);
    names.emplace_back(SketchParamNames::SKETCH_ELLIPSE_PARAM_CENTER_Y);
    names.emplace_back(SketchParamNames::SKETCH_ELLIPSE_PARAM_MAJOR_RADIUS);
    names.emplace_back(SketchParamNames::SKETCH_ELLIPSE_PARAM_MINOR_RADIUS);
    names.emplace_back(SketchParamNames::SKETCH_ELLIPSE_PARAM_RADIUS_RATIO);
    names.emplace_back(SketchParamNames::SKETCH_ELLIPSE_PARAM_MAJOR_AXIS_ANGLE);
    names.emplace_back(SketchParamNames::SKETCH_ELLIPSE_PARAM_PERIMETER);
    names.emplace_back(SketchParamNames::SKETCH_ELLIPSE_PARAM_AREA);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> SketchEllipseImpl::getParameterValue(const std::string& name) const
{
    std::unique_ptr<xjdb::ParameterValue> value = SketchCurveImpl::getParameterValue(name);
    if (value)
        return value;
    double v = 0.0;
    if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_CENTER_X)
        v = _center.x();
    else if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_CENTER_Y)
        v = _center.y();
    else if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_MAJOR_RADIUS)
        v = getMajorRadius();
    else if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_MINOR_RADIUS)
        v = getMinorRadius();
    else if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_RADIUS_RATIO)
        v = _radiusRatio;
    else if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_MAJOR_AXIS_ANGLE)
        v = detail::toDegrees(detail::directionAngle(_majorAxis));
    else if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_PERIMETER)
        v = getLength();
    else if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_AREA)
        v = detail::kPi * getMajorRadius() * getMinorRadius();
    else
        return nullptr;
    return xjdb::ParameterValue::createDoubleUPtr(v);
}

xj::ErrorStatus SketchEllipseImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = SketchCurveImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    if (isParameterReadonly(name))
        return xjdb::kReadonlyParameter;
    const bool known = name == SketchParamNames::SKETCH_ELLIPSE_PARAM_CENTER_X ||
                       name == SketchParamNames::SKETCH_ELLIPSE_PARAM_CENTER_Y ||
                       name == SketchParamNames::SKETCH_ELLIPSE_PARAM_MAJOR_RADIUS ||
                       name == SketchParamNames::SKETCH_ELLIPSE_PARAM_MINOR_RADIUS ||
                       name == SketchParamNames::SKETCH_ELLIPSE_PARAM_RADIUS_RATIO ||
                       name == SketchParamNames::SKETCH_ELLIPSE_PARAM_MAJOR_AXIS_ANGLE;
    if (!known)
        return xjdb::kUnknownParameter;
    if (!value.isDouble())
        return xjdb::kInvalidArgument;
    const double v = value.asDouble();
    if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_CENTER_X)
        return setCenter(Vector2(v, _center.y()));
    if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_CENTER_Y)
        return setCenter(Vector2(_center.x(), v));
    if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_MAJOR_RADIUS)
        return setMajorRadius(v);
    if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_MINOR_RADIUS) {
        const double a = getMajorRadius();
        if (!(v > 0.0 && v <= a))
            return xjdb::kInvalidArgument;
        return setRadiusRatio(v / a, false);
    }
    if (name == SketchParamNames::SKETCH_ELLIPSE_PARAM_RADIUS_RATIO) {
        if (!(v <= 1.0))
            return xjdb::kInvalidArgument;
        return setRadiusRatio(v, false);
    }
    // Major Axis Angle
    if (!detail::isFinite(v))
        return xjdb::kInvalidArgument;
    const double angle = detail::toRadians(v);
    return setMajorAxis(Vector2(std::cos(angle), std::sin(angle)) * getMajorRadius());
}

bool SketchEllipseImpl::isParameterReadonly(const std::string& name) const
{
    return name == SketchParamNames::SKETCH_ELLIPSE_PARAM_PERIMETER ||
           name == SketchParamNames::SKETCH_ELLIPSE_PARAM_AREA;
}

void SketchEllipseImpl::getFieldValue(const std::string& key, std::any& value) const
{
    if (key == "_center")
        value = _center;
    else if (key == "_majorAxis")
        value = _majorAxis;
    else if (key == "_radiusRatio")
        value = _radiusRatio;
    else
        SketchCurveImpl::getFieldValue(key, value);
}

void SketchEllipseImpl::setFieldValue(const std::string& key, const std::any& value)
{
    if (key == "_center")
        _center = std::any_cast<Vector2>(value);
    else if (key == "_majorAxis")
        _majorAxis = std::any_cast<Vector2>(value);
    else if (key == "_radiusRatio")
        _radiusRatio = std::any_cast<double>(value);
    else
        SketchCurveImpl::setFieldValue(key, value);
}

xj::ErrorStatus SketchEllipseImpl::xjOut(xjdb::OutFiler& filer) const
{
    SketchCurveImpl::xjOut(filer);
    filer << _center << _majorAxis << _radiusRatio;
    return xjdb::kOk;
}

xj::ErrorStatus SketchEllipseImpl::xjIn(xjdb::InFiler& filer)
{
    const xj::ErrorStatus status = SketchCurveImpl::xjIn(filer);
    if (status != xjdb::kOk)
        return status;
    filer >> _center >> _majorAxis >> _radiusRatio;
    const bool usable = detail::isFinite(_center) && detail::isFinite(_majorAxis) &&
                        detail::isLengthInRange(_majorAxis.length()) && detail::isRatioInRange(_radiusRatio, true);
    return usable ? xjdb::kOk : xjdb::kBadDocument;
}

xj::ErrorStatus SketchEllipseImpl::translate(const Vector2& offset)
{
    if (offset == Vector2::kZero)
        return xjdb::kOk;
    return setCenter(_center + offset);
}

xj::ErrorStatus SketchEllipseImpl::rotateAround(const Vector2& center, double angle)
{
    if (angle == 0.0)
        return xjdb::kOk;
    if (!detail::isFinite(center) || !detail::isFinite(angle))
        return xjdb::kInvalidArgument;
    const Vector2 newCenter = detail::rotatePoint(_center, center, angle);
    const Vector2 newAxis = detail::rotatePoint(_center + _majorAxis, center, angle) - newCenter;
    if (!detail::isFinite(newCenter) || !detail::isFinite(newAxis) || !detail::isLengthInRange(newAxis.length()))
        return xjdb::kInvalidArgument;
    const xj::ErrorStatus status = setCenter(newCenter);
    if (status != xjdb::kOk)
        return status;
    return setMajorAxis(newAxis);
}

xj::ErrorStatus SketchEllipseImpl::transform(const xjge::Matrix3& matrix)
{
    if (!detail::isUsableTransform(matrix))
        return xjdb::kInvalidArgument;
    const Vector2 newCenter = matrix.transformPoint(_center);
    const Vector2 newAxis = matrix.transformPoint(_center + _majorAxis) - newCenter;
    if (!detail::isFinite(newCenter) || !detail::isFinite(newAxis) || !detail::isLengthInRange(newAxis.length()))
        return xjdb::kInvalidArgument;
    const xj::ErrorStatus status = setCenter(newCenter);
    if (status != xjdb::kOk)
        return status;
    return setMajorAxis(newAxis);
}

xjge::BoundingBox2 SketchEllipseImpl::getBoundingBox() const
{
    return detail::EllipseFrame(_center, _majorAxis, _radiusRatio).box();
}

Vector2 SketchEllipseImpl::getStartPoint() const
{
    return getPointAt(0.0, false);
}

Vector2 SketchEllipseImpl::getEndPoint() const
{
    return getPointAt(1.0, false);
}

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
    return Vector2(-_majorAxis.y(), _majorAxis.x()) * _radiusRatio;
}

double SketchEllipseImpl::getMinorRadius() const
{
    return getMajorRadius() * _radiusRatio;
}

xj::ErrorStatus SketchEllipseImpl::setCenter(const Vector2& center)
{
    if (!detail::isFinite(center))
        return xjdb::kInvalidArgument;
    if (center == _center)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_center");
    if (status != xjdb::kOk)
        return status;
    _center = center;
    markDataPieceDirty(xjdb::ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus SketchEllipseImpl::setMajorAxis(const Vector2& majorAxis)
{
    if (!detail::isFinite(majorAxis) || !detail::isLengthInRange(majorAxis.length()))
        return xjdb::kInvalidArgument;
    if (majorAxis == _majorAxis)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_majorAxis");
    if (status != xjdb::kOk)
        return status;
    _majorAxis = majorAxis;
    markDataPieceDirty(xjdb::ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus SketchEllipseImpl::setMajorRadius(double radius)
{
    if (!detail::isLengthInRange(radius))
        return xjdb::kInvalidArgument;
    if (radius == getMajorRadius())
        return xjdb::kOk;
    return setMajorAxis(_majorAxis.normalized() * radius);
}

xj::ErrorStatus SketchEllipseImpl::setRadiusRatio(double ratio, bool allowAboveOne)
{
    if (!detail::isRatioInRange(ratio, allowAboveOne))
        return xjdb::kInvalidArgument;
    if (ratio == _radiusRatio)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_radiusRatio");
    if (status != xjdb::kOk)
        return status;
    _radiusRatio = ratio;
    markDataPieceDirty(xjdb::ElemDataPieceType::Shape);
    return xjdb::kOk;
}

}  // namespace xj3d
