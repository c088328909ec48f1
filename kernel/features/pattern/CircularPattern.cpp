/*
 * Repeats a source solid's shape around an axis by rotation and hands the turned copies on to be
 * combined with a host shape. The public class holds no values of its own and forwards to
 * CircularPatternImpl, whose five fields can be reached through typed setters, through named
 * parameters and through the field table used for filing. Setters check a value before assignField
 * stores it, and named parameters go through those same setters. At rebuild, makeInstances checks
 * the stored fields again, derives the angle between neighbours and makes the copies. Angles are
 * radians everywhere except in the named parameter, which is in degrees.
 */
#include <xj3d/CircularPattern.h>
#include <xj3d/CircularPatternImpl.h>
#include <xj3d/Limits.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Solid.h>

#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>

#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <vector>

#include "../CreateModification.h"
#include "../FeatureValues.h"
#include "../RebuildError.h"
#include "../../sketch/FieldTable.h"

namespace xj3d {

namespace {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;

constexpr double kPi = 3.141592653589793;
constexpr double kFullTurn = 6.283185307179586;
// Angles this small spread nothing; a total this close to a full turn is one.
constexpr double kAngleTolerance = 1e-7;

// A name's position is the index passed to componentOf and withComponent, so the order must stay
// X, Y, Z; the axis names below follow the same rule.
const detail::VectorParamNames kCenterParams{{ParamNames::CIRCULAR_PATTERN_CENTER_POINT_X,
                                              ParamNames::CIRCULAR_PATTERN_CENTER_POINT_Y,
                                              ParamNames::CIRCULAR_PATTERN_CENTER_POINT_Z}};
const detail::VectorParamNames kAxisParams{{ParamNames::CIRCULAR_PATTERN_AXIS_DIRECTION_X,
                                            ParamNames::CIRCULAR_PATTERN_AXIS_DIRECTION_Y,
                                            ParamNames::CIRCULAR_PATTERN_AXIS_DIRECTION_Z}};

// Takes a signed 64-bit value so that a 32-bit count and a parameter's integer can both be tested
// before any narrowing. Zero and negative counts fail. A count of 1 passes here although
// makeInstances later finds nothing to add for it.
bool isCount(int64_t count)
{
    return count >= 1 && count <= static_cast<int64_t>(kMaxCircularPatternCount);
}

// The angle is in radians and has no upper limit here, because setTotalAngle cuts larger values
// down to a full turn. Direction of turning is held in a separate flag, so a negative angle is
// refused.
bool isTotalAngle(double angle)
{
    return detail::isStorable(angle) && angle > kAngleTolerance;
}

}  // namespace

// ---- CircularPattern --------------------------------------------------------------------

XJRX_DEFINE_CLASS(CircularPattern, Pattern, "xj3d::CircularPattern")

CircularPattern::CircularPattern() : Pattern(new CircularPatternImpl())
{
}

// The given impl must be a CircularPatternImpl, since impl() casts to that type without checking.
CircularPattern::CircularPattern(xjdb::ElementImpl* impl) : Pattern(impl)
{
}

CircularPattern::~CircularPattern() = default;

CircularPatternImpl* CircularPattern::impl() const
{
    return static_cast<CircularPatternImpl*>(getImpl());
}

xj::ErrorStatus CircularPattern::create(Solid* host, const Solid* source, const xjge::Vector3& centerPoint,
                                        const xjge::Vector3& axisDirection, double totalAngle,
                                        uint32_t instanceCount, bool clockWise, CircularPattern*& result)
{
    // Cleared before the first check, so that an early return leaves the caller with null and not
    // with an old pointer.
    result = nullptr;
    const xj::ErrorStatus status = detail::checkPatternSource(host, source);
    if (status != xjdb::kOk)
        return status;
    // All arguments are tested before the pattern is allocated, so a bad one returns with nothing
    // to undo.
    if (!detail::isStorable(centerPoint) || !detail::isPatternDirection(axisDirection) || !isTotalAngle(totalAngle) ||
        !isCount(instanceCount))
        return xjdb::kInvalidArgument;
    // The status of initForCreate is not tested here; it goes to bindModification together with
    // the new object.
    auto* made = new CircularPattern();
    const xj::ErrorStatus bound = made->initForCreate(source->getDatabase());
    return detail::bindModification(
        source->getDatabase(), host, made, bound,
        [&](CircularPattern& pattern) {
            // The setters run in a chain: after the first failure the rest are skipped and that
            // status is returned. They also normalise, so a total angle of 7.0 is stored as 6.283.
            CircularPatternImpl* impl = pattern.impl();
            xj::ErrorStatus set = impl->setSource(source);
            if (set == xjdb::kOk)
                set = impl->setCenterPoint(centerPoint);
            if (set == xjdb::kOk)
                set = impl->setAxisDirection(axisDirection);
            if (set == xjdb::kOk)
                set = impl->setTotalAngle(totalAngle);
            if (set == xjdb::kOk)
                set = impl->setInstanceCount(instanceCount);
            if (set == xjdb::kOk)
                set = impl->setClockWise(clockWise);
            return set;
        },
        result);
}

xjge::Vector3 CircularPattern::getCenterPoint() const
{
    return impl()->getCenterPoint();
}

xjge::Vector3 CircularPattern::getAxisDirection() const
{
    return impl()->getAxisDirection();
}

double CircularPattern::getTotalAngle() const
{
    return impl()->getTotalAngle();
}

uint32_t CircularPattern::getInstanceCount() const
{
    return impl()->getInstanceCount();
}

bool CircularPattern::isClockWise() const
{
    return impl()->isClockWise();
}

xj::ErrorStatus CircularPattern::setCenterPoint(const xjge::Vector3& point)
{
    return impl()->setCenterPoint(point);
}

xj::ErrorStatus CircularPattern::setAxisDirection(const xjge::Vector3& direction)
{
    return impl()->setAxisDirection(direction);
}

xj::ErrorStatus CircularPattern::setTotalAngle(double angle)
{
    return impl()->setTotalAngle(angle);
}

xj::ErrorStatus CircularPattern::setInstanceCount(uint32_t count)
{
    return impl()->setInstanceCount(count);
}

xj::ErrorStatus CircularPattern::setClockWise(bool clockWise)
{
    return impl()->setClockWise(clockWise);
}

// ---- CircularPatternImpl ----------------------------------------------------------------

CircularPatternImpl::CircularPatternImpl() = default;

CircularPatternImpl::~CircularPatternImpl() = default;

// Nested in the class so that it may name the class's non-public members. Field reading, field
// writing and both filing methods work from this one table, and the keys are the same strings the
// setters pass to assignField.
struct CircularPatternImpl::Fields {
    static constexpr auto table =
        std::make_tuple(detail::filed("_centerPoint", &CircularPatternImpl::_centerPoint),
                        detail::filed("_axisDirection", &CircularPatternImpl::_axisDirection),
                        detail::filed("_totalAngle", &CircularPatternImpl::_totalAngle),
                        detail::filed("_instanceCount", &CircularPatternImpl::_instanceCount),
                        detail::filed("_isClockWise", &CircularPatternImpl::_isClockWise));
};

std::list<std::string> CircularPatternImpl::listParameterNames() const
{
    std::list<std::string> names = PatternImpl::listParameterNames();
    names.insert(names.end(), std::begin(kCenterParams.names), std::end(kCenterParams.names));
    names.insert(names.end(), std::begin(kAxisParams.names), std::end(kAxisParams.names));
    names.emplace_back(ParamNames::CIRCULAR_PATTERN_TOTAL_ANGLE);
    names.emplace_back(ParamNames::CIRCULAR_PATTERN_INSTANCE_COUNT);
    names.emplace_back(ParamNames::CIRCULAR_PATTERN_IS_CLOCKWISE);
    return names;
}

// The base class is asked first, and a null from it means the name may be one of those below. A
// name unknown here as well gives null.
std::unique_ptr<xjdb::ParameterValue> CircularPatternImpl::getParameterValue(const std::string& name) const
{
    if (auto value = PatternImpl::getParameterValue(name))
        return value;
    if (const int index = kCenterParams.indexOf(name); index >= 0)
        return xjdb::ParameterValue::createDoubleUPtr(detail::componentOf(_centerPoint, index));
    if (const int index = kAxisParams.indexOf(name); index >= 0)
        return xjdb::ParameterValue::createDoubleUPtr(detail::componentOf(_axisDirection, index));
    // Stored radians become degrees: 1.5708 is reported as 90.
    if (name == ParamNames::CIRCULAR_PATTERN_TOTAL_ANGLE)
        return xjdb::ParameterValue::createDoubleUPtr(_totalAngle * 180.0 / kPi);
    if (name == ParamNames::CIRCULAR_PATTERN_INSTANCE_COUNT)
        return xjdb::ParameterValue::createIntegerUPtr(static_cast<int>(_instanceCount));
    if (name == ParamNames::CIRCULAR_PATTERN_IS_CLOCKWISE)
        return xjdb::ParameterValue::createBooleanUPtr(_isClockWise);
    return nullptr;
}

// Only kUnknownParameter from the base lets the search go on; success or another error is final. A
// vector component is set by replacing it in the current vector and passing the whole through the
// setter, so when an axis is changed one component at a time, each vector in between must be a
// valid direction too.
xj::ErrorStatus CircularPatternImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = PatternImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    if (const int index = kCenterParams.indexOf(name); index >= 0)
        return value.isDouble() ? setCenterPoint(detail::withComponent(_centerPoint, index, value.asDouble()))
                                : xjdb::kInvalidArgument;
    if (const int index = kAxisParams.indexOf(name); index >= 0)
        return value.isDouble() ? setAxisDirection(detail::withComponent(_axisDirection, index, value.asDouble()))
                                : xjdb::kInvalidArgument;
    // Degrees become radians before the range check. An input of 720 becomes 12.566, is cut down
    // to 6.283 by the setter and then reads back as 360.
    if (name == ParamNames::CIRCULAR_PATTERN_TOTAL_ANGLE)
        return value.isDouble() ? setTotalAngle(value.asDouble() * kPi / 180.0) : xjdb::kInvalidArgument;
    if (name == ParamNames::CIRCULAR_PATTERN_INSTANCE_COUNT) {
        // Unlike a linear pattern's counts, a negative count is refused.
        if (!value.isInteger() || !isCount(value.asInteger()))
            return xjdb::kInvalidArgument;
        return setInstanceCount(static_cast<uint32_t>(value.asInteger()));
    }
    if (name == ParamNames::CIRCULAR_PATTERN_IS_CLOCKWISE)
        return value.isBoolean() ? setClockWise(value.asBoolean()) : xjdb::kInvalidArgument;
    return xjdb::kUnknownParameter;
}

void CircularPatternImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<PatternImpl>(*this, Fields::table, key, value);
}

void CircularPatternImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<PatternImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus CircularPatternImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<PatternImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus CircularPatternImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<PatternImpl>(*this, Fields::table, filer);
}

// Ties this element's Shape to the parameters makeInstances reads: the centre, the axis, and then
// the angle, count and direction, three to a call. A further parameter that affects the copies has
// to be reported here too.
void CircularPatternImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    PatternImpl::reportChainUpdaterDataPieces(pieces);
    const auto param = [this](const char* name) {
        return ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, name);
    };
    for (const detail::VectorParamNames* params : {&kCenterParams, &kAxisParams})
        pieces.addDataPiece(ElemDataPieceType::Shape, param(params->names[0]), param(params->names[1]),
                            param(params->names[2]));
    pieces.addDataPiece(ElemDataPieceType::Shape, param(ParamNames::CIRCULAR_PATTERN_TOTAL_ANGLE),
                        param(ParamNames::CIRCULAR_PATTERN_INSTANCE_COUNT),
                        param(ParamNames::CIRCULAR_PATTERN_IS_CLOCKWISE));
}

// The count must be at least 2, because a partial turn divides by count - 1; makeInstances rules
// out less before calling. With 4 instances a full turn gives 360 / 4 = 90 degrees, placing them
// at 0, 90, 180 and 270, while a half turn gives 180 / 3 = 60, placing them at 0, 60, 120 and 180.
double CircularPatternImpl::stepAngle(double totalAngle, uint32_t count, bool clockWise)
{
    // A full turn is divided evenly, so that the last instance does not fall
    // on the first; a part of a turn ends on its last instance.
    const double step = totalAngle >= kFullTurn - kAngleTolerance ? kFullTurn / count : totalAngle / (count - 1);
    return clockWise ? -step : step;
}

// The source counts as the first instance and is not copied, so a count of n yields n - 1 copies.
// When the fields cannot be used, an error is recorded and the input shape is returned unchanged
// with false.
ShapeResult CircularPatternImpl::makeInstances(const TopoDS_Shape& input, TopoNaming& naming,
                                               const TopoDS_Shape& source, const TopoNaming& sourceNaming, bool cut)
{
    // Only a document can hold these.
    if (_instanceCount > kMaxCircularPatternCount || !detail::isStorable(_totalAngle) || _totalAngle <= 0.0 ||
        !detail::isStorable(_centerPoint) || !detail::isPatternDirection(_axisDirection)) {
        recordRebuildError(kErrorInvalidData);
        return {false, input};
    }
    // These values are valid but spread nothing, so they get an error of their own. The test also
    // keeps a count of 1 away from the division in stepAngle.
    if (_instanceCount <= 1 || _totalAngle <= kAngleTolerance) {
        recordRebuildError(kErrorNothingToAdd);
        return {false, input};
    }
    const double step = stepAngle(_totalAngle, _instanceCount, _isClockWise);
    // gp_Dir scales the direction to unit length, so the length of the stored axis has no effect,
    // but it raises an exception for a zero vector; the direction check above has to come first.
    const gp_Ax1 axis(gp_Pnt(_centerPoint.x(), _centerPoint.y(), _centerPoint.z()),
                      gp_Dir(_axisDirection.x(), _axisDirection.y(), _axisDirection.z()));
    std::vector<Copy> copies;
    copies.reserve(_instanceCount - 1);
    // Each rotation is computed from the source and not from the previous copy, so rounding does
    // not build up. With a step of 90 degrees and 4 instances, k = 2, 3, 4 turn by 90, 180 and
    // 270. The pair of element id and k does not depend on the count, so instance 3 keeps its pair
    // when the count grows.
    for (uint32_t k = 2; k <= _instanceCount; ++k) {
        gp_Trsf turn;
        turn.SetRotation(axis, static_cast<double>(k - 1) * step);
        // One row: the first failed copy ends the loop.
        copies.push_back(makeCopy(source, sourceNaming, turn, {getId().value(), k}, 0));
    }
    return combineCopies(input, naming, copies, cut);
}

xj::ErrorStatus CircularPatternImpl::setCenterPoint(const xjge::Vector3& point)
{
    if (!detail::isStorable(point))
        return xjdb::kInvalidArgument;
    return assignField("_centerPoint", _centerPoint, point,
                       {kCenterParams.names[0], kCenterParams.names[1], kCenterParams.names[2]});
}

xj::ErrorStatus CircularPatternImpl::setAxisDirection(const xjge::Vector3& direction)
{
    if (!detail::isPatternDirection(direction))
        return xjdb::kInvalidArgument;
    return assignField("_axisDirection", _axisDirection, direction,
                       {kAxisParams.names[0], kAxisParams.names[1], kAxisParams.names[2]});
}

// Anything above a full turn is cut down to exactly one, which stepAngle then divides evenly by
// the count.
xj::ErrorStatus CircularPatternImpl::setTotalAngle(double angle)
{
    if (!isTotalAngle(angle))
        return xjdb::kInvalidArgument;
    const double clamped = angle > kFullTurn ? kFullTurn : angle;
    return assignField("_totalAngle", _totalAngle, clamped, {ParamNames::CIRCULAR_PATTERN_TOTAL_ANGLE});
}

xj::ErrorStatus CircularPatternImpl::setInstanceCount(uint32_t count)
{
    if (!isCount(count))
        return xjdb::kInvalidArgument;
    return assignField("_instanceCount", _instanceCount, count, {ParamNames::CIRCULAR_PATTERN_INSTANCE_COUNT});
}

xj::ErrorStatus CircularPatternImpl::setClockWise(bool clockWise)
{
    return assignField("_isClockWise", _isClockWise, clockWise, {ParamNames::CIRCULAR_PATTERN_IS_CLOCKWISE});
}

}  // namespace xj3d
