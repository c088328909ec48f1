#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCenterLineImpl.h>

#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>

#include "CurveIntersection.h"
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
    return static_cast<SketchCenterLineImpl*>(getImpl());
}

xj::ErrorStatus SketchCenterLine::create(xjdb::Database* database, const Vector2& start, const Vector2& end,
                                         SketchCenterLine*& result)
{
    if (!database) {
        result = nullptr;
        return xjdb::kNullDatabase;
    }
    if (!detail::isFinite(start) || !detail::isFinite(end))
        return xjdb::kInvalidArgument;
    auto* centerLine = new SketchCenterLine();
    const xj::ErrorStatus status = centerLine->initForCreate(database);
    if (status != xjdb::kOk) {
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
    std::list<std::string> names = SketchCurveImpl::listParameterNames();
    detail::appendSegmentCoordinateNames(names);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> SketchCenterLineImpl::getParameterValue(const std::string& name) const
{
    std::unique_ptr<xjdb::ParameterValue> value = SketchCurveImpl::getParameterValue(name);
    if (value)
        return value;
    const detail::SegmentCoordinate which = detail::segmentCoordinate(name);
    if (which != detail::SegmentCoordinate::None)
        return detail::getSegmentCoordinate(*this, which);
    return nullptr;
}

xj::ErrorStatus SketchCenterLineImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = SketchCurveImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    const detail::SegmentCoordinate which = detail::segmentCoordinate(name);
    if (which != detail::SegmentCoordinate::None)
        return detail::setSegmentCoordinate(*this, which, value);
    return xjdb::kUnknownParameter;
}

void SketchCenterLineImpl::getFieldValue(const std::string& key, std::any& value) const
{
    if (key == "_startPnt")
        value = _startPnt;
    else if (key == "_endPnt")
        value = _endPnt;
    else
        SketchCurveImpl::getFieldValue(key, value);
}

void SketchCenterLineImpl::setFieldValue(const std::string& key, const std::any& value)
{
    if (key == "_startPnt")
        _startPnt = std::any_cast<Vector2>(value);
    else if (key == "_endPnt")
        _endPnt = std::any_cast<Vector2>(value);
    else
        SketchCurveImpl::setFieldValue(key, value);
}

xj::ErrorStatus SketchCenterLineImpl::xjOut(xjdb::OutFiler& filer) const
{
    SketchCurveImpl::xjOut(filer);
    filer << _startPnt << _endPnt;
    return xjdb::kOk;
}

xj::ErrorStatus SketchCenterLineImpl::xjIn(xjdb::InFiler& filer)
{
    const xj::ErrorStatus status = SketchCurveImpl::xjIn(filer);
    if (status != xjdb::kOk)
        return status;
    filer >> _startPnt >> _endPnt;
    return detail::isFinite(_startPnt) && detail::isFinite(_endPnt) ? xjdb::kOk : xjdb::kBadDocument;
}

xj::ErrorStatus SketchCenterLineImpl::translate(const Vector2& offset)
{
    return detail::translateSegment(*this, offset);
}

xj::ErrorStatus SketchCenterLineImpl::rotateAround(const Vector2& center, double angle)
{
    return detail::rotateSegment(*this, center, angle);
}

xj::ErrorStatus SketchCenterLineImpl::transform(const xjge::Matrix3& matrix)
{
    return detail::transformSegment(*this, matrix);
}

xjge::BoundingBox2 SketchCenterLineImpl::getBoundingBox() const
{
    return detail::segmentBox(_startPnt, _endPnt);
}

Vector2 SketchCenterLineImpl::getPointAt(double t, bool clamp) const
{
    return detail::segmentPointAt(_startPnt, _endPnt, t, clamp);
}

bool SketchCenterLineImpl::isDegenerate(double tolerance) const
{
    return getLength() < tolerance;
}

double SketchCenterLineImpl::getLength() const
{
    return (_endPnt - _startPnt).length();
}

unsigned int SketchCenterLineImpl::intersectWith(const SketchCurveImpl& other, std::vector<Vector2>& points) const
{
    return detail::intersectCurves(*this, other, points);
}

xj::ErrorStatus SketchCenterLineImpl::setStartPoint(const Vector2& point)
{
    if (!detail::isFinite(point))
        return xjdb::kInvalidArgument;
    if (point == _startPnt)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_startPnt");
    if (status != xjdb::kOk)
        return status;
    _startPnt = point;
    markDataPieceDirty(xjdb::ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus SketchCenterLineImpl::setEndPoint(const Vector2& point)
{
    if (!detail::isFinite(point))
        return xjdb::kInvalidArgument;
    if (point == _endPnt)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_endPnt");
    if (status != xjdb::kOk)
        return status;
    _endPnt = point;
    markDataPieceDirty(xjdb::ElemDataPieceType::Shape);
    return xjdb::kOk;
}

}  // namespace xj3d
