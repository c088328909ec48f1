/*
 * Implements the sketch point: a single stored position, reached through accessors, parameter
 * names and stored-field keys. SketchPoint forwards to SketchPointImpl, which holds the data.
 * Moves, transforms and parameter edits compute a new position and end in
 * SketchPointImpl::setPosition, so their check for storable coordinates sits in one place. Loading
 * and access by key go through the field table instead, which carries the same check.
 */
#include <xj3d/SketchParamNames.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchPointImpl.h>

#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>
#include <xjdb/ParameterValue.h>

#include "EntityOps.h"
#include "FieldTable.h"

namespace xj3d {

using xjge::Vector2;

// ---- SketchPoint ---------------------------------------------------------------

XJRX_DEFINE_CLASS(SketchPoint, SketchEntity, "xj3d::SketchPoint")

SketchPoint::SketchPoint() : SketchEntity(new SketchPointImpl())
{
}

// The implementation passed in must be a SketchPointImpl, since impl() casts without checking.
SketchPoint::SketchPoint(xjdb::ElementImpl* impl) : SketchEntity(impl)
{
}

SketchPoint::~SketchPoint() = default;

SketchPointImpl* SketchPoint::impl() const
{
    return static_cast<SketchPointImpl*>(getImpl());
}

xj::ErrorStatus SketchPoint::create(xjdb::Database* database, const Vector2& position, SketchPoint*& result)
{
    if (!database) {
        result = nullptr;
        return xjdb::kNullDatabase;
    }
    // Checked before allocation, so a refused position creates nothing.
    if (!detail::isStorable(position))
        return xjdb::kInvalidArgument;
    auto* point = new SketchPoint();
    const xj::ErrorStatus status = point->initForCreate(database);
    if (status != xjdb::kOk) {
        // The result has not been set yet, so the caller would have no pointer to free the object
        // with.
        delete point;
        return status;
    }
    point->setPosition(position);
    result = point;
    return xjdb::kOk;
}

const Vector2& SketchPoint::getPosition() const
{
    return impl()->getPosition();
}

xj::ErrorStatus SketchPoint::setPosition(const Vector2& position)
{
    return impl()->setPosition(position);
}

// ---- SketchPointImpl -----------------------------------------------------------

SketchPointImpl::SketchPointImpl() = default;

SketchPointImpl::~SketchPointImpl() = default;

std::list<std::string> SketchPointImpl::listParameterNames() const
{
    std::list<std::string> names = SketchEntityImpl::listParameterNames();
    names.emplace_back(SketchParamNames::SKETCH_POINT_PARAM_POSITION_X);
    names.emplace_back(SketchParamNames::SKETCH_POINT_PARAM_POSITION_Y);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> SketchPointImpl::getParameterValue(const std::string& name) const
{
    // The base class is asked first; null from it means that the name is still open.
    std::unique_ptr<xjdb::ParameterValue> value = SketchEntityImpl::getParameterValue(name);
    if (value)
        return value;
    if (name == SketchParamNames::SKETCH_POINT_PARAM_POSITION_X)
        return xjdb::ParameterValue::createDoubleUPtr(_position.x());
    if (name == SketchParamNames::SKETCH_POINT_PARAM_POSITION_Y)
        return xjdb::ParameterValue::createDoubleUPtr(_position.y());
    return nullptr;
}

xj::ErrorStatus SketchPointImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = SketchEntityImpl::setParameterValue(name, value);
    // The base class settles its own names, failures included; only kUnknownParameter lets the
    // search go on.
    if (status != xjdb::kUnknownParameter)
        return status;
    const bool isX = name == SketchParamNames::SKETCH_POINT_PARAM_POSITION_X;
    const bool isY = name == SketchParamNames::SKETCH_POINT_PARAM_POSITION_Y;
    if (!isX && !isY)
        return xjdb::kUnknownParameter;
    if (!value.isDouble())
        return xjdb::kInvalidArgument;
    // Edits a copy so that the other coordinate is kept: (3, 4) with Position Y set to 10 becomes
    // (3, 10). The range is not tested here because setPosition does it.
    Vector2 position = _position;
    if (isX)
        position.setX(value.asDouble());
    else
        position.setY(value.asDouble());
    return setPosition(position);
}

// Shared by the four functions below, so key, member and check are the same for saving, loading
// and access by key. setPosition passes the same key text to setShapeField.
struct SketchPointImpl::Fields {
    static constexpr auto table = std::make_tuple(
        detail::filed("_position", &SketchPointImpl::_position, detail::isStorable));
};

void SketchPointImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SketchEntityImpl>(*this, Fields::table, key, value);
}

void SketchPointImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SketchEntityImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus SketchPointImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<SketchEntityImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchPointImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SketchEntityImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchPointImpl::translate(const Vector2& offset)
{
    // A zero offset succeeds without reaching setPosition, so the point is not touched.
    if (offset == Vector2::kZero)
        return xjdb::kOk;
    return setPosition(_position + offset);
}

xj::ErrorStatus SketchPointImpl::rotateAround(const Vector2& center, double angle)
{
    return detail::rotateChecked(center, angle,
                                 [&] { return setPosition(detail::rotatePoint(_position, center, angle)); });
}

xj::ErrorStatus SketchPointImpl::transform(const xjge::Matrix3& matrix)
{
    // Refuses non-finite entries and a singular linear part, such as a scale by 0, before the
    // position is worked out.
    if (!detail::isUsableTransform(matrix))
        return xjdb::kInvalidArgument;
    return setPosition(matrix.transformPoint(_position));
}

xjge::BoundingBox2 SketchPointImpl::getBoundingBox() const
{
    // A point has no extent of its own, so the box reaches 1e-7 to each side: at (2, 3) it spans
    // 1.9999999 to 2.0000001 in the first coordinate.
    return xjge::BoundingBox2(_position - Vector2(1e-7, 1e-7), _position + Vector2(1e-7, 1e-7));
}

xj::ErrorStatus SketchPointImpl::setPosition(const Vector2& position)
{
    return detail::setShapeField(*this, "_position", _position, position, detail::isStorable(position));
}

}  // namespace xj3d
