/*
 * Implements a centre line as a curve held by nothing but its two end points. The public object
 * forwards to the implementation, which hands parameters, movement, box and length to the shared
 * segment helpers. Those helpers either get the whole object, when they may have to change it, or
 * just the two points, when they only compute. Both points are changed through setters that check
 * the value, and saving and loading share one field table.
 */
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCenterLineImpl.h>

#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>

#include "CurveIntersection.h"
#include "FieldTable.h"
#include "SegmentOps.h"

namespace xj3d {

using xjge::Vector2;

// ---- SketchCenterLine ----------------------------------------------------------

XJRX_DEFINE_CLASS(SketchCenterLine, SketchCurve, "xj3d::SketchCenterLine")

SketchCenterLine::SketchCenterLine() : SketchCurve(new SketchCenterLineImpl())
{
}

SketchCenterLine::SketchCenterLine(xjdb::ElementImpl* impl) : SketchCurve(impl)
{
}

SketchCenterLine::~SketchCenterLine() = default;

SketchCenterLineImpl* SketchCenterLine::impl() const
{
    // An unchecked cast: the implementation passed to either constructor has to be a
    // SketchCenterLineImpl.
    return static_cast<SketchCenterLineImpl*>(getImpl());
}

xj::ErrorStatus SketchCenterLine::create(xjdb::Database* database, const Vector2& start, const Vector2& end,
                                         SketchCenterLine*& result)
{
    if (!database) {
        result = nullptr;
        return xjdb::kNullDatabase;
    }
    // Each point is tested on its own and they are not compared, so equal points pass this test;
    // isDegenerate is what tells such a line apart. A refused point leaves result unchanged.
    if (!detail::isStorable(start) || !detail::isStorable(end))
        return xjdb::kInvalidArgument;
    auto* centerLine = new SketchCenterLine();
    const xj::ErrorStatus status = centerLine->initForCreate(database);
    if (status != xjdb::kOk) {
        // Still owned by this function at this point, so the failed object is freed before the
        // status is returned.
        delete centerLine;
        return status;
    }
    centerLine->setStartPoint(start);
    centerLine->setEndPoint(end);
    result = centerLine;
    return xjdb::kOk;
}

xj::ErrorStatus SketchCenterLine::setStartPoint(const Vector2& point)
{
    return impl()->setStartPoint(point);
}

xj::ErrorStatus SketchCenterLine::setEndPoint(const Vector2& point)
{
    return impl()->setEndPoint(point);
}

// ---- SketchCenterLineImpl ------------------------------------------------------

SketchCenterLineImpl::SketchCenterLineImpl() = default;

SketchCenterLineImpl::~SketchCenterLineImpl() = default;

std::list<std::string> SketchCenterLineImpl::listParameterNames() const
{
    // The line adds no parameter names of its own, so listing, reading and setting all rest on the
    // same helper family and have to agree there.
    return detail::segmentParameterNames(*this);
}

std::unique_ptr<xjdb::ParameterValue> SketchCenterLineImpl::getParameterValue(const std::string& name) const
{
    return detail::getSegmentParameter(*this, name);
}

xj::ErrorStatus SketchCenterLineImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    return detail::setSegmentParameter(*this, name, value);
}

struct SketchCenterLineImpl::Fields {
    // Loading, saving and access by key all work from this table. Both entries carry the same
    // value test that the setters use.
    static constexpr auto table = std::make_tuple(
        detail::filed("_startPnt", &SketchCenterLineImpl::_startPnt, detail::isStorable),
        detail::filed("_endPnt", &SketchCenterLineImpl::_endPnt, detail::isStorable));
};

void SketchCenterLineImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

void SketchCenterLineImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus SketchCenterLineImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<SketchCurveImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchCenterLineImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SketchCurveImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchCenterLineImpl::translate(const Vector2& offset)
{
    return detail::translateSegment(*this, offset);
}

xj::ErrorStatus SketchCenterLineImpl::rotateAround(const Vector2& center, double angle)
{
    // The helper receives the object rather than the points, because both ends have to move
    // together.
    return detail::rotateSegment(*this, center, angle);
}

xj::ErrorStatus SketchCenterLineImpl::transform(const xjge::Matrix3& matrix)
{
    return detail::transformSegment(*this, matrix);
}

xjge::BoundingBox2 SketchCenterLineImpl::getBoundingBox() const
{
    // Computed from the points on each call, so there is no stored box to refresh after a setter.
    return detail::segmentBox(_startPnt, _endPnt);
}

Vector2 SketchCenterLineImpl::getPointAt(double t, bool clamp) const
{
    return detail::segmentPointAt(_startPnt, _endPnt, t, clamp);
}

bool SketchCenterLineImpl::isDegenerate(double tolerance) const
{
    // The comparison is strict: a length equal to the tolerance is not degenerate, and with a
    // tolerance of 0 even two equal points are not reported.
    return getLength() < tolerance;
}

double SketchCenterLineImpl::getLength() const
{
    return detail::segmentLength(_startPnt, _endPnt);
}

unsigned int SketchCenterLineImpl::intersectWith(const SketchCurveImpl& other, std::vector<Vector2>& points) const
{
    // Points are returned through the caller's vector, with the whole curve passed on so that the
    // helper can deal with the pair.
    return detail::intersectCurves(*this, other, points);
}

xj::ErrorStatus SketchCenterLineImpl::setStartPoint(const Vector2& point)
{
    // Only this end moves, so the length and direction of the line change with it; translate is
    // the way to shift the line as a whole. The string must stay equal to the key in the table.
    return detail::setShapeField(*this, "_startPnt", _startPnt, point, detail::isStorable(point));
}

xj::ErrorStatus SketchCenterLineImpl::setEndPoint(const Vector2& point)
{
    return detail::setShapeField(*this, "_endPnt", _endPnt, point, detail::isStorable(point));
}

}  // namespace xj3d
