/*
 * Puts a public class over the state and default geometry of a sketch curve. SketchCurve forwards
 * its queries and the construction setter to a SketchCurveImpl, which stores the construction flag
 * and answers geometric questions with neutral values such as zero vectors. The flag is reachable
 * by parameter name, by field key and through filing, and all three routes also involve
 * SketchEntityImpl for what the base holds. A parameter write ends in setConstruction, so it takes
 * the same path as a direct call.
 */
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchCurveImpl.h>
#include <xj3d/SketchParamNames.h>

#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>
#include <xjdb/ParameterValue.h>

#include "EntityOps.h"
#include "FieldTable.h"

namespace xj3d {

// ---- SketchCurve ---------------------------------------------------------------

XJRX_DEFINE_CLASS(SketchCurve, SketchEntity, "xj3d::SketchCurve")

SketchCurve::SketchCurve() : SketchEntity(new SketchCurveImpl())
{
}

SketchCurve::SketchCurve(xjdb::ElementImpl* impl) : SketchEntity(impl)
{
}

SketchCurve::~SketchCurve() = default;

SketchCurveImpl* SketchCurve::impl() const
{
    // The cast is unchecked, so an impl handed to the protected-style constructor above must
    // really be a SketchCurveImpl; anything else makes the forwarding methods undefined behaviour.
    return static_cast<SketchCurveImpl*>(getImpl());
}

xjge::Vector2 SketchCurve::getStartPoint() const
{
    return impl()->getStartPoint();
}

xjge::Vector2 SketchCurve::getEndPoint() const
{
    return impl()->getEndPoint();
}

double SketchCurve::getLength() const
{
    return impl()->getLength();
}

bool SketchCurve::isClosed() const
{
    return impl()->isClosed();
}

bool SketchCurve::isConstruction() const
{
    return impl()->isConstruction();
}

xj::ErrorStatus SketchCurve::setConstruction(bool on)
{
    return impl()->setConstruction(on);
}

// ---- SketchCurveImpl -----------------------------------------------------------

SketchCurveImpl::SketchCurveImpl() = default;

SketchCurveImpl::~SketchCurveImpl() = default;

std::list<std::string> SketchCurveImpl::listParameterNames() const
{
    // Base names come first and this class appends its own, so the list grows from the general to
    // the specific.
    std::list<std::string> names = SketchEntityImpl::listParameterNames();
    names.emplace_back(SketchParamNames::SKETCH_CURVE_IS_CONSTRUCTION);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> SketchCurveImpl::getParameterValue(const std::string& name) const
{
    std::unique_ptr<xjdb::ParameterValue> value = SketchEntityImpl::getParameterValue(name);
    // A non-null result means the base knew the name, so its answer wins over the comparison
    // below.
    if (value)
        return value;
    if (name == SketchParamNames::SKETCH_CURVE_IS_CONSTRUCTION)
        return xjdb::ParameterValue::createBooleanUPtr(_isConstruction);
    return nullptr;
}

xj::ErrorStatus SketchCurveImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = SketchEntityImpl::setParameterValue(name, value);
    // Only kUnknownParameter lets the name fall through to this class. Success and any other
    // failure of the base are final and are returned unchanged.
    if (status != xjdb::kUnknownParameter)
        return status;
    if (name == SketchParamNames::SKETCH_CURVE_IS_CONSTRUCTION) {
        // The type is checked before asBoolean, so a number or string under this name gives
        // kInvalidArgument and leaves the flag as it was.
        if (!value.isBoolean())
            return xjdb::kInvalidArgument;
        return setConstruction(value.asBoolean());
    }
    return xjdb::kUnknownParameter;
}

struct SketchCurveImpl::Fields {
    static constexpr auto table = std::make_tuple(
        detail::filed("_isConstruction", &SketchCurveImpl::_isConstruction));
};

void SketchCurveImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SketchEntityImpl>(*this, Fields::table, key, value);
}

void SketchCurveImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SketchEntityImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus SketchCurveImpl::xjOut(xjdb::OutFiler& filer) const
{
    // Writing and reading share the same field table and base class, so a field added to the table
    // takes part in both directions.
    return detail::writeFields<SketchEntityImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchCurveImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SketchEntityImpl>(*this, Fields::table, filer);
}

xjge::Vector2 SketchCurveImpl::getStartPoint() const
{
    return xjge::Vector2::kZero;
}

xjge::Vector2 SketchCurveImpl::getEndPoint() const
{
    return xjge::Vector2::kZero;
}

xjge::Vector2 SketchCurveImpl::getPointAt(double, bool) const
{
    return xjge::Vector2::kZero;
}

xjge::Vector2 SketchCurveImpl::getDirectionAt(double, bool) const
{
    return xjge::Vector2::kZero;
}

bool SketchCurveImpl::isClosed() const
{
    return false;
}

bool SketchCurveImpl::isDegenerate(double) const
{
    return false;
}

double SketchCurveImpl::getLength() const
{
    return 0.0;
}

unsigned int SketchCurveImpl::intersectWith(const SketchCurveImpl&, std::vector<xjge::Vector2>&) const
{
    return 0;
}

xj::ErrorStatus SketchCurveImpl::setConstruction(bool on)
{
    return detail::setShapeField(*this, "_isConstruction", _isConstruction, on);
}

}  // namespace xj3d
