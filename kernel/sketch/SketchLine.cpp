/*
 * Implements a straight sketch segment that stores two end points and derives the rest, length and
 * angle included, from them. SketchLine is the outer object; its calls go through impl() to
 * SketchLineImpl, which holds the data. Reads and edits by parameter name try the shared segment
 * parameters first, then length and angle, and edits of those two end in setEndPoint. The field
 * table names the stored points once for saving, loading and access by key.
 */
#include <xj3d/SketchLine.h>
#include <xj3d/SketchLineImpl.h>

#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>

#include "CurveIntersection.h"
#include "FieldTable.h"
#include "SegmentOps.h"

namespace xj3d {

using xjge::Vector2;

// ---- SketchLine ----------------------------------------------------------------

XJRX_DEFINE_CLASS(SketchLine, SketchCurve, "xj3d::SketchLine")

SketchLine::SketchLine() : SketchCurve(new SketchLineImpl())
{
}

// Wraps an implementation made elsewhere. It must be a SketchLineImpl, because impl() casts to
// that type without a check.
SketchLine::SketchLine(xjdb::ElementImpl* impl) : SketchCurve(impl)
{
}

SketchLine::~SketchLine() = default;

SketchLineImpl* SketchLine::impl() const
{
    return static_cast<SketchLineImpl*>(getImpl());
}

xj::ErrorStatus SketchLine::create(xjdb::Database* database, const Vector2& start, const Vector2& end,
                                   SketchLine*& result)
{
    if (!database) {
        result = nullptr;
        return xjdb::kNullDatabase;
    }
    // Both points are checked before anything is allocated, so a refused coordinate creates
    // nothing.
    if (!detail::isStorable(start) || !detail::isStorable(end))
        return xjdb::kInvalidArgument;
    auto* line = new SketchLine();
    const xj::ErrorStatus status = line->initForCreate(database);
    if (status != xjdb::kOk) {
        // The line has not been handed out yet, so it has to be freed here or it would leak.
        delete line;
        return status;
    }
    line->setStartPoint(start);
    line->setEndPoint(end);
    result = line;
    return xjdb::kOk;
}

xj::ErrorStatus SketchLine::setStartPoint(const Vector2& point)
{
    return impl()->setStartPoint(point);
}

xj::ErrorStatus SketchLine::setEndPoint(const Vector2& point)
{
    return impl()->setEndPoint(point);
}

// ---- SketchLineImpl ------------------------------------------------------------

SketchLineImpl::SketchLineImpl() = default;

SketchLineImpl::~SketchLineImpl() = default;

std::list<std::string> SketchLineImpl::listParameterNames() const
{
    std::list<std::string> names = detail::segmentParameterNames(*this);
    names.emplace_back(SketchParamNames::SKETCH_LINE_PARAM_LENGTH);
    names.emplace_back(SketchParamNames::SKETCH_LINE_PARAM_ANGLE);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> SketchLineImpl::getParameterValue(const std::string& name) const
{
    std::unique_ptr<xjdb::ParameterValue> value = detail::getSegmentParameter(*this, name);
    if (value)
        return value;
    if (name == SketchParamNames::SKETCH_LINE_PARAM_LENGTH)
        return xjdb::ParameterValue::createDoubleUPtr(getLength());
    // Read in degrees within one turn: a line from (0, 0) to (0, -2) gives 270, not -90.
    if (name == SketchParamNames::SKETCH_LINE_PARAM_ANGLE) {
        // A segment of length zero has no direction; it reads 0, not NaN.
        const Vector2 d = _endPnt - _startPnt;
        const double angle = d.isZero() ? 0.0 : detail::toDegrees(detail::directionAngle(d));
        return xjdb::ParameterValue::createDoubleUPtr(angle);
    }
    return nullptr;
}

xj::ErrorStatus SketchLineImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    // Only kUnknownParameter means that the name is still open; success or any other failure is
    // final.
    const xj::ErrorStatus status = detail::setSegmentParameter(*this, name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    if (name == SketchParamNames::SKETCH_LINE_PARAM_LENGTH) {
        if (!value.isDouble() || !detail::isLengthInRange(value.asDouble()))
            return xjdb::kInvalidArgument;
        // The end moves along the present direction: from (1, 1) to (4, 5) that is (0.6, 0.8), so
        // length 10 puts the end at (7, 9). A line of zero length has no direction and grows along
        // +u.
        Vector2 direction = (_endPnt - _startPnt).normalized();
        if (direction.length() < 0.5)
            direction = Vector2::kXAxis;
        // The start point never moves.
        return setEndPoint(_startPnt + direction * value.asDouble());
    }
    if (name == SketchParamNames::SKETCH_LINE_PARAM_ANGLE) {
        if (!value.isDouble() || !detail::isStorable(value.asDouble()))
            return xjdb::kInvalidArgument;
        // Turns the end about the start at the present length: start (0, 0), length 5 and 90
        // degrees give about (0, 5). The angle itself is not kept, so a zero-length line stays as
        // it is and still reads 0.
        const double a = detail::toRadians(value.asDouble());
        return setEndPoint(_startPnt + Vector2(std::cos(a), std::sin(a)) * getLength());
    }
    return xjdb::kUnknownParameter;
}

// One row per stored point: key, member and the check for its values. The four functions below
// share this table, so a new stored field needs a row here to be saved, loaded and reached by key.
struct SketchLineImpl::Fields {
    static constexpr auto table = std::make_tuple(
        detail::filed("_startPnt", &SketchLineImpl::_startPnt, detail::isStorable),
        detail::filed("_endPnt", &SketchLineImpl::_endPnt, detail::isStorable));
};

void SketchLineImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

void SketchLineImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus SketchLineImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<SketchCurveImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchLineImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SketchCurveImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchLineImpl::translate(const Vector2& offset)
{
    return detail::translateSegment(*this, offset);
}

xj::ErrorStatus SketchLineImpl::rotateAround(const Vector2& center, double angle)
{
    return detail::rotateSegment(*this, center, angle);
}

xj::ErrorStatus SketchLineImpl::transform(const xjge::Matrix3& matrix)
{
    return detail::transformSegment(*this, matrix);
}

xjge::BoundingBox2 SketchLineImpl::getBoundingBox() const
{
    return detail::segmentBox(_startPnt, _endPnt);
}

Vector2 SketchLineImpl::getPointAt(double t, bool clamp) const
{
    return detail::segmentPointAt(_startPnt, _endPnt, t, clamp);
}

// The direction is the same all along a segment, so neither argument matters.
Vector2 SketchLineImpl::getDirectionAt(double, bool) const
{
    return (_endPnt - _startPnt).normalized();
}

// The comparison is strict: with tolerance 0 even a line whose ends coincide does not count as
// degenerate.
bool SketchLineImpl::isDegenerate(double tolerance) const
{
    return getLength() < tolerance;
}

double SketchLineImpl::getLength() const
{
    return detail::segmentLength(_startPnt, _endPnt);
}

unsigned int SketchLineImpl::intersectWith(const SketchCurveImpl& other, std::vector<Vector2>& points) const
{
    return detail::intersectCurves(*this, other, points);
}

xj::ErrorStatus SketchLineImpl::setStartPoint(const Vector2& point)
{
    return detail::setShapeField(*this, "_startPnt", _startPnt, point, detail::isStorable(point));
}

xj::ErrorStatus SketchLineImpl::setEndPoint(const Vector2& point)
{
    return detail::setShapeField(*this, "_endPnt", _endPnt, point, detail::isStorable(point));
}

}  // namespace xj3d
