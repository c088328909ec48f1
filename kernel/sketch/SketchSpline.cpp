/*
 * Implements a planar sketch spline that is either interpolated through fit points or shaped by
 * control points with a degree and optional knots. Mode, points, degree, knots and multiplicities
 * are the stored truth, and the OCC B-spline is derived from them by updateGeometry. Edits, moves
 * included, go through setters that write one field at a time, and the curve is then rebuilt from
 * the fields as a whole. Points, directions, length and bounds are read from the derived curve, so
 * they give fallback values while it is null. The public class forwards to the impl, and its
 * create functions put the spline into a database before setting its fields.
 */
#include <xj3d/SketchParamNames.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>

#include <xjdb/DatabaseImpl.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>
#include <xjdb/ParameterValue.h>

#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>

#include "CurveIntersection.h"
#include "EntityOps.h"
#include "FieldTable.h"

namespace xj3d {

using xjge::Vector2;
using BSpline = opencascade::handle<Geom2d_BSplineCurve>;

namespace {

// Counts above these only come from damaged files: no sketch spline has a
// million points, and the counts must not size anything before they are
// believed.
constexpr uint32_t kMaxFiledPointCount = 1u << 20;
// Applied separately to the knot count and to the multiplicity count in xjIn.
constexpr uint32_t kMaxFiledKnotCount = 1u << 20;

// The degree and knot setters answer this outside control-point mode: the
// values mean nothing to an interpolated curve.
constexpr xj::ErrorStatus kNotControlPointMode = 4;

// Degrees 1 to 5 correspond to the orders 2 to 6 that setParameterValue accepts.
bool isValidDegree(unsigned degree)
{
    return degree >= 1 && degree <= 5;
}

// A mode read from a file is cast from a raw integer, so it can hold a value that is neither
// enumerator.
bool isValidMode(SplineMode mode)
{
    return mode == SplineMode::FitPoints || mode == SplineMode::ControlPoints;
}

// A single point also counts as equal to itself, so callers test for a minimum number of points
// first.
bool firstEqualsLast(const std::vector<Vector2>& points)
{
    return !points.empty() && points.front() == points.back();
}

// A spline moves only through its points.
template <class Move>
std::vector<Vector2> movedPoints(const std::vector<Vector2>& points, Move move)
{
    // The source list stays untouched; the moved copy goes through setPoints, so a move meets the
    // same checks as an edit of the points.
    std::vector<Vector2> moved;
    moved.reserve(points.size());
    for (const Vector2& p : points)
        moved.push_back(move(p));
    return moved;
}

// OCC arrays are numbered from 1 here, hence the shift by one. The list must not be empty; both
// newBSpline overloads for control points test the count before calling.
TColgp_Array1OfPnt2d toPoles(const std::vector<Vector2>& points)
{
    TColgp_Array1OfPnt2d poles(1, static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        poles.SetValue(static_cast<int>(i) + 1, gp_Pnt2d(points[i].x(), points[i].y()));
    return poles;
}

// Sets the fields of a spline that creating has just put in the database.
// Should that throw (memory running out), the spline leaves the database
// before the failure goes on: nothing else knows of it yet.
template <class Set>
void setNewFields(xjdb::Database* database, SketchSpline* spline, const Set& set)
{
    try {
        set(*static_cast<SketchSplineImpl*>(spline->getImpl()));
    } catch (...) {
        xjdb::DatabaseImpl::of(database)->removeElement(spline);
        throw;
    }
}

}  // namespace

// ---- SketchSpline --------------------------------------------------------------

XJRX_DEFINE_CLASS(SketchSpline, SketchCurve, "xj3d::SketchSpline")

SketchSpline::SketchSpline() : SketchCurve(new SketchSplineImpl())
{
}

SketchSpline::SketchSpline(xjdb::ElementImpl* impl) : SketchCurve(impl)
{
}

SketchSpline::~SketchSpline() = default;

// The cast is unchecked, so the impl handed to the constructor above must be a SketchSplineImpl.
SketchSplineImpl* SketchSpline::impl() const
{
    return static_cast<SketchSplineImpl*>(getImpl());
}

// Writes result on success, and sets it to null when there is no database; with any other error
// status it keeps the value the caller had in it.
xj::ErrorStatus SketchSpline::create(xjdb::Database* database, const std::vector<Vector2>& fitPoints,
                                     SketchSpline*& result)
{
    if (!database) {
        result = nullptr;
        return xjdb::kNullDatabase;
    }
    if (fitPoints.size() < 2 || !detail::isStorable(fitPoints))
        return xjdb::kInvalidArgument;
    auto* spline = new SketchSpline();
    const xj::ErrorStatus status = spline->initForCreate(database);
    // A spline that initForCreate turned down is deleted here directly. Once that call has
    // succeeded, a failure goes through removeElement instead.
    if (status != xjdb::kOk) {
        delete spline;
        return status;
    }
    setNewFields(database, spline, [&](SketchSplineImpl& impl) {
        impl.setMode(SplineMode::FitPoints);
        impl.setPoints(fitPoints);
    });
    result = spline;
    return xjdb::kOk;
}

xj::ErrorStatus SketchSpline::create(xjdb::Database* database, unsigned degree,
                                     const std::vector<Vector2>& controlPoints, SketchSpline*& result)
{
    if (!database) {
        result = nullptr;
        return xjdb::kNullDatabase;
    }
    if (!isValidDegree(degree) || controlPoints.size() < 2 || !detail::isStorable(controlPoints))
        return xjdb::kInvalidArgument;
    auto* spline = new SketchSpline();
    const xj::ErrorStatus status = spline->initForCreate(database);
    if (status != xjdb::kOk) {
        delete spline;
        return status;
    }
    setNewFields(database, spline, [&](SketchSplineImpl& impl) {
        // The mode has to come first: setDegree answers kNotControlPointMode unless the mode is
        // already ControlPoints.
        impl.setMode(SplineMode::ControlPoints);
        impl.setDegree(degree);
        impl.setPoints(controlPoints);
    });
    result = spline;
    return xjdb::kOk;
}

// Checks that knots and multiplicities pair up, but not that the knots increase or that the
// multiplicities suit the number of poles. That shows when newBSpline builds the curve, which is
// then null.
xj::ErrorStatus SketchSpline::create(xjdb::Database* database, unsigned degree,
                                     const std::vector<Vector2>& controlPoints, const std::vector<double>& knots,
                                     const std::vector<unsigned>& multiplicities, SketchSpline*& result)
{
    if (!database) {
        result = nullptr;
        return xjdb::kNullDatabase;
    }
    if (knots.size() < 2 || multiplicities.size() < 2 || knots.size() != multiplicities.size() ||
        !detail::isStorable(knots))
        return xjdb::kInvalidArgument;
    // All but the knots is the uniform spline's, checked and set in one place.
    SketchSpline* spline = nullptr;
    const xj::ErrorStatus status = create(database, degree, controlPoints, spline);
    if (status != xjdb::kOk)
        return status;
    // The spline is already in the database and in ControlPoints mode by now, which setKnots and
    // setMultiplicities require. If this step throws, the whole spline is removed again, not just
    // its knots.
    setNewFields(database, spline, [&](SketchSplineImpl& impl) {
        impl.setKnots(knots);
        impl.setMultiplicities(multiplicities);
    });
    result = spline;
    return xjdb::kOk;
}

SplineMode SketchSpline::getMode() const
{
    return impl()->getMode();
}

unsigned SketchSpline::getDegree() const
{
    return impl()->getDegree();
}

const std::vector<Vector2>& SketchSpline::getPoints() const
{
    return impl()->getPoints();
}

// Answers kNotControlPointMode for a fit-point spline, whose degree comes from the interpolated
// curve.
xj::ErrorStatus SketchSpline::setDegree(unsigned degree)
{
    return impl()->setDegree(degree);
}

xj::ErrorStatus SketchSpline::setPoints(const std::vector<Vector2>& points)
{
    return impl()->setPoints(points);
}

// ---- SketchSplineImpl ----------------------------------------------------------

SketchSplineImpl::SketchSplineImpl() = default;

SketchSplineImpl::~SketchSplineImpl() = default;

std::list<std::string> SketchSplineImpl::listParameterNames() const
{
    std::list<std::string> names = SketchCurveImpl::listParameterNames();
    names.emplace_back(SketchParamNames::SKETCH_SPLINE_ORDER);
    return names;
}

// The base class is asked first, and the order is added for both modes. Order is degree plus one,
// so a cubic spline reports 4; a fit-point spline whose degree is still 0 reports 1.
std::unique_ptr<xjdb::ParameterValue> SketchSplineImpl::getParameterValue(const std::string& name) const
{
    std::unique_ptr<xjdb::ParameterValue> value = SketchCurveImpl::getParameterValue(name);
    if (value)
        return value;
    if (name == SketchParamNames::SKETCH_SPLINE_ORDER)
        return xjdb::ParameterValue::createIntegerUPtr(static_cast<int>(_degree) + 1);
    return nullptr;
}

xj::ErrorStatus SketchSplineImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = SketchCurveImpl::setParameterValue(name, value);
    // Any answer other than kUnknownParameter, success or error, means the base class has dealt
    // with the name and is final.
    if (status != xjdb::kUnknownParameter)
        return status;
    if (name != SketchParamNames::SKETCH_SPLINE_ORDER)
        return xjdb::kUnknownParameter;
    if (!value.isInteger())
        return xjdb::kInvalidArgument;
    if (_mode != SplineMode::ControlPoints)
        return kNotControlPointMode;
    const int order = value.asInteger();
    // Tested as a signed number before the subtraction, so an order of 0 or below does not wrap
    // round to a huge unsigned degree.
    if (order < 2 || order > 6)
        return xjdb::kInvalidArgument;
    return _setDegree(static_cast<unsigned>(order - 1));
}

// The strings are the same keys that the setters below pass along with each field, so a renamed
// key has to change in both places. The curve is listed as unfiled because it can be rebuilt:
// xjOut does not write it and xjIn clears it.
struct SketchSplineImpl::Fields {
    static constexpr auto table = std::make_tuple(
        detail::filed("_mode", &SketchSplineImpl::_mode),
        detail::filed("_degree", &SketchSplineImpl::_degree),
        detail::filed("_points", &SketchSplineImpl::_points),
        detail::filed("_knots", &SketchSplineImpl::_knots),
        detail::filed("_multiplicities", &SketchSplineImpl::_multiplicities),
        detail::unfiled("_pBSpline", &SketchSplineImpl::_pBSpline));
};

void SketchSplineImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

void SketchSplineImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SketchCurveImpl>(*this, Fields::table, key, value);
}

// The order and widths written here are the file format, and xjIn reads them back in the same
// sequence. A change to one needs the same change in the other.
xj::ErrorStatus SketchSplineImpl::xjOut(xjdb::OutFiler& filer) const
{
    SketchCurveImpl::xjOut(filer);
    filer << static_cast<int32_t>(_mode) << static_cast<uint32_t>(_degree);
    filer << static_cast<uint32_t>(_points.size());
    for (const Vector2& p : _points)
        filer << p;
    // Fit-point splines write no knot counts at all, not even zeros; updateGeometry empties both
    // lists in that mode.
    if (_mode == SplineMode::ControlPoints) {
        filer << static_cast<uint32_t>(_knots.size());
        for (double k : _knots)
            filer << k;
        filer << static_cast<uint32_t>(_multiplicities.size());
        for (unsigned m : _multiplicities)
            filer << static_cast<uint32_t>(m);
    }
    return xjdb::kOk;
}

// Assigns the fields directly instead of through the setters, which would refuse values that are
// legal in a file, such as degree 0. The checks are made at the end, so after kBadDocument the
// fields may hold part of what was read.
xj::ErrorStatus SketchSplineImpl::xjIn(xjdb::InFiler& filer)
{
    const xj::ErrorStatus status = SketchCurveImpl::xjIn(filer);
    if (status != xjdb::kOk)
        return status;
    // The old curve belongs to the fields about to be replaced. Until updateGeometry runs again,
    // the queries give their fallback values.
    _pBSpline.Nullify();
    int32_t mode = 0;
    uint32_t degree = 0;
    uint32_t count = 0;
    filer >> mode >> degree >> count;
    _mode = static_cast<SplineMode>(mode);
    _degree = degree;
    if (count > kMaxFiledPointCount)
        return xjdb::kBadDocument;
    _points.clear();
    for (uint32_t i = 0; i < count; ++i) {
        Vector2 p;
        filer >> p;
        _points.push_back(p);
    }
    _knots.clear();
    _multiplicities.clear();
    // The mode has not been checked yet. An unknown value skips the knots here and is turned down
    // by isValidMode below.
    if (_mode == SplineMode::ControlPoints) {
        filer >> count;
        if (count > kMaxFiledKnotCount)
            return xjdb::kBadDocument;
        for (uint32_t i = 0; i < count; ++i) {
            double k = 0.0;
            filer >> k;
            _knots.push_back(k);
        }
        filer >> count;
        if (count > kMaxFiledKnotCount)
            return xjdb::kBadDocument;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t m = 0;
            filer >> m;
            _multiplicities.push_back(m);
        }
    }
    // The degree is 0 until a fit-point curve has been built once.
    const bool usable = isValidMode(_mode) && _degree <= 5 && !_points.empty() && detail::isStorable(_points) &&
                        detail::isStorable(_knots);
    // Some fields that give no curve still load: one point, or degree 0 with control points, leads
    // to a null curve later. Knot and multiplicity lists of different lengths load too, and
    // updateGeometry then uses uniform knots.
    return usable ? xjdb::kOk : xjdb::kBadDocument;
}

// Which piece of data changed does not matter, since the curve is rebuilt from all the fields.
void SketchSplineImpl::onChainUpdater_Shape(xjdb::ElemDataPieceType, const xjdb::ElemDataPieceXValue&)
{
    updateGeometry();
}

xj::ErrorStatus SketchSplineImpl::translate(const Vector2& offset)
{
    // A zero offset succeeds without touching the points, even when there are none.
    if (offset == Vector2::kZero)
        return xjdb::kOk;
    if (_points.empty())
        return xjdb::kInvalidArgument;
    return setPoints(movedPoints(_points, [&](const Vector2& p) { return p + offset; }));
}

xj::ErrorStatus SketchSplineImpl::rotateAround(const Vector2& center, double angle)
{
    return detail::rotateChecked(center, angle, [&] {
        if (_points.empty())
            return xjdb::kInvalidArgument;
        return setPoints(movedPoints(_points, [&](const Vector2& p) { return detail::rotatePoint(p, center, angle); }));
    });
}

// Moving control points by an affine matrix moves the curve exactly with them. A fit-point curve
// is interpolated anew through the moved points, so under uneven scaling it need not be the exact
// image of the old curve.
xj::ErrorStatus SketchSplineImpl::transform(const xjge::Matrix3& matrix)
{
    if (_points.empty() || !detail::isUsableTransform(matrix))
        return xjdb::kInvalidArgument;
    return setPoints(movedPoints(_points, [&](const Vector2& p) { return matrix.transformPoint(p); }));
}

// Merges the poles, not points on the curve. A B-spline stays within the convex hull of its poles,
// so the box contains the curve but can be larger: degree 2 with poles (0,0), (1,2), (2,0) peaks
// at y = 1, while the box reaches y = 2.
xjge::BoundingBox2 SketchSplineImpl::getBoundingBox() const
{
    if (_pBSpline.IsNull())
        return xjge::BoundingBox2();
    try {
        // Lets a signal raised inside OCC arrive at the catch below as a Standard_Failure where
        // OCC's signal handling is set up. It has to stand at the start of the try block.
        OCC_CATCH_SIGNALS
        xjge::BoundingBox2 box;
        const TColgp_Array1OfPnt2d& poles = _pBSpline->Poles();
        for (int i = poles.Lower(); i <= poles.Upper(); ++i)
            box.merge(Vector2(poles(i).X(), poles(i).Y()));
        return box;
    } catch (const Standard_Failure&) {
        return xjge::BoundingBox2();
    }
}

Vector2 SketchSplineImpl::getStartPoint() const
{
    return getPointAt(0.0, true);
}

Vector2 SketchSplineImpl::getEndPoint() const
{
    return getPointAt(1.0, true);
}

// Here t is a fraction of the parameter range, not of the length: on a range from 0 to 10, t =
// 0.25 evaluates at 2.5, which need not be a quarter of the way along. Without a curve the answer
// is the origin, which callers cannot tell from a real point there.
Vector2 SketchSplineImpl::getPointAt(double t, bool) const
{
    if (_pBSpline.IsNull())
        return Vector2::kZero;
    try {
        OCC_CATCH_SIGNALS
        const double first = _pBSpline->FirstParameter();
        const double last = _pBSpline->LastParameter();
        const gp_Pnt2d p = _pBSpline->Value(first + (last - first) * detail::clampUnit(t));
        return Vector2(p.X(), p.Y());
    } catch (const Standard_Failure&) {
        return Vector2::kZero;
    }
}

Vector2 SketchSplineImpl::getDirectionAt(double t, bool) const
{
    if (_pBSpline.IsNull())
        return Vector2::kXAxis;
    try {
        OCC_CATCH_SIGNALS
        const double first = _pBSpline->FirstParameter();
        const double last = _pBSpline->LastParameter();
        gp_Pnt2d p;
        gp_Vec2d d;
        _pBSpline->D1(first + (last - first) * detail::clampUnit(t), p, d);
        const Vector2 direction = Vector2(d.X(), d.Y()).normalized();
        // The derivative can vanish, for instance where end poles coincide, and then has no
        // direction. The x axis stands in, as it does for a null curve.
        return direction.isZero() ? Vector2::kXAxis : direction;
    } catch (const Standard_Failure&) {
        return Vector2::kXAxis;
    }
}

// A built curve decides by itself. Without one, the points are judged by the same counts that
// newBSpline uses for a periodic curve.
bool SketchSplineImpl::isClosed() const
{
    if (!_pBSpline.IsNull()) {
        try {
            OCC_CATCH_SIGNALS
            return _pBSpline->IsPeriodic() || _pBSpline->IsClosed();
        } catch (const Standard_Failure&) {
            return false;
        }
    }
    // The last point repeats the first, so four fit points A, B, C, A are three distinct ones, the
    // fewest taken as closed. Control points need four distinct ones.
    if (_mode == SplineMode::FitPoints)
        return _points.size() >= 4 && firstEqualsLast(_points);
    if (_mode == SplineMode::ControlPoints)
        return _points.size() >= 5 && firstEqualsLast(_points);
    return false;
}

// A null curve has length 0 and so counts as degenerate for any tolerance of zero or more.
bool SketchSplineImpl::isDegenerate(double tolerance) const
{
    return getLength() <= tolerance;
}

double SketchSplineImpl::getLength() const
{
    if (_pBSpline.IsNull())
        return 0.0;
    try {
        OCC_CATCH_SIGNALS
        // The default estimate is off by up to 1e-4 of the length; the
        // property panel shows this value, so it is integrated to a tolerance.
        const Geom2dAdaptor_Curve adaptor(_pBSpline);
        return GCPnts_AbscissaPoint::Length(adaptor, 1e-9);
    } catch (const Standard_Failure&) {
        return 0.0;
    }
}

unsigned int SketchSplineImpl::intersectWith(const SketchCurveImpl& other, std::vector<Vector2>& points) const
{
    return detail::intersectCurves(*this, other, points);
}

// Hands out the handle itself, so the caller shares the curve object. Changing it in place would
// bypass _setOccSpline and leave it out of step with the fields. It may be null.
BSpline SketchSplineImpl::getOccSpline() const
{
    return _pBSpline;
}

// Changes nothing but the mode. Knots and multiplicities from control-point use last until
// updateGeometry runs in FitPoints mode and clears them.
xj::ErrorStatus SketchSplineImpl::setMode(SplineMode mode)
{
    return detail::setShapeField(*this, "_mode", _mode, mode, isValidMode(mode));
}

// One point is accepted here although create asks for two; newBSpline then gives a null curve.
xj::ErrorStatus SketchSplineImpl::setPoints(const std::vector<Vector2>& points)
{
    return detail::setShapeField(*this, "_points", _points, points, !points.empty() && detail::isStorable(points));
}

xj::ErrorStatus SketchSplineImpl::setDegree(unsigned degree)
{
    if (_mode != SplineMode::ControlPoints)
        return kNotControlPointMode;
    return _setDegree(degree);
}

// Knots and multiplicities are set in separate calls. While their counts differ in between,
// updateGeometry falls back to uniform knots.
xj::ErrorStatus SketchSplineImpl::setKnots(const std::vector<double>& knots)
{
    if (_mode != SplineMode::ControlPoints)
        return kNotControlPointMode;
    return _setKnots(knots);
}

xj::ErrorStatus SketchSplineImpl::setMultiplicities(const std::vector<unsigned>& multiplicities)
{
    if (_mode != SplineMode::ControlPoints)
        return kNotControlPointMode;
    return _setMultiplicities(multiplicities);
}

// The underscored setters skip the mode test because updateGeometry itself writes the degree and
// clears the knots in FitPoints mode.
xj::ErrorStatus SketchSplineImpl::_setDegree(unsigned degree)
{
    return detail::setShapeField(*this, "_degree", _degree, degree, isValidDegree(degree));
}

xj::ErrorStatus SketchSplineImpl::_setKnots(const std::vector<double>& knots)
{
    return detail::setShapeField(*this, "_knots", _knots, knots, detail::isStorable(knots));
}

// The values are not checked here; a set that does not suit the poles makes newBSpline return a
// null curve.
xj::ErrorStatus SketchSplineImpl::_setMultiplicities(const std::vector<unsigned>& multiplicities)
{
    return detail::setShapeField(*this, "_multiplicities", _multiplicities, multiplicities);
}

xj::ErrorStatus SketchSplineImpl::_setOccSpline(const BSpline& curve)
{
    // Derived from the shaping fields, whose change is already marked; it is
    // recorded only so that undo brings it back together with them.
    return detail::FieldWriter(*this).assign("_pBSpline", _pBSpline, curve);
}

// Rebuilds the curve from the stored fields and stores the result even when it is null, so a
// failed rebuild does not leave an outdated curve behind.
void SketchSplineImpl::updateGeometry()
{
    if (_mode == SplineMode::FitPoints) {
        const BSpline curve = newBSpline(_points);
        _setOccSpline(curve);
        // Takes over the degree the interpolation chose. After a failure there is none to read, so
        // the previous degree stays.
        if (!curve.IsNull())
            _setDegree(static_cast<unsigned>(curve->Degree()));
        _setKnots({});
        _setMultiplicities({});
    } else if (_mode == SplineMode::ControlPoints) {
        const int order = static_cast<int>(_degree) + 1;
        const bool explicitKnots =
            !_knots.empty() && !_multiplicities.empty() && _knots.size() == _multiplicities.size();
        // Explicit knots are used when both lists are filled and equally long. If OCC then refuses
        // them, the curve is null; there is no second attempt with uniform knots.
        _setOccSpline(explicitKnots ? newBSpline(order, _points, _knots, _multiplicities)
                                    : newBSpline(order, _points));
    } else {
        _setOccSpline(BSpline());
    }
}

BSpline SketchSplineImpl::newBSpline(const std::vector<Vector2>& fitPoints) const
{
    if (fitPoints.size() < 2)
        return BSpline();
    try {
        OCC_CATCH_SIGNALS
        // A closed run of at least four points is interpolated as a periodic
        // curve through all but the repeated last point.
        const bool periodic = fitPoints.size() >= 4 && firstEqualsLast(fitPoints);
        // For A, B, C, A the count is 3: a periodic curve returns to A by itself, and passing A
        // again would make coincident neighbours.
        const std::size_t count = periodic ? fitPoints.size() - 1 : fitPoints.size();
        opencascade::handle<TColgp_HArray1OfPnt2d> points = new TColgp_HArray1OfPnt2d(1, static_cast<int>(count));
        for (std::size_t i = 0; i < count; ++i)
            points->SetValue(static_cast<int>(i) + 1, gp_Pnt2d(fitPoints[i].x(), fitPoints[i].y()));
        // Coincident neighbours make the interpolation throw.
        Geom2dAPI_Interpolate interpolation(points, periodic, 1e-7);
        interpolation.Perform();
        if (interpolation.IsDone())
            return interpolation.Curve();
    } catch (const Standard_Failure&) {
    }
    // Reached both when OCC throws and when the interpolation ends without being done.
    return BSpline();
}

// Builds the curve on evenly spaced knots, periodic for a closed list of at least five points and
// clamped otherwise. Order 1, which a filed degree of 0 gives, ends at the first test.
BSpline SketchSplineImpl::newBSpline(int order, const std::vector<Vector2>& controlPoints) const
{
    if (order < 2 || order > 10)
        return BSpline();
    const std::size_t k = static_cast<std::size_t>(order);
    try {
        OCC_CATCH_SIGNALS
        if (controlPoints.size() >= 5 && firstEqualsLast(controlPoints)) {
            // Closed: the distinct points, then the first k - 1 again, on
            // uniform knots; made periodic afterwards.
            std::vector<Vector2> poles(controlPoints.begin(), controlPoints.end() - 1);
            // The wrap below copies k - 1 points, and a closed curve is built from at least k
            // distinct ones. With degree 5, A, B, C, D, A leaves 4 where 6 are needed, so there is
            // no curve.
            if (poles.size() < k)
                return BSpline();
            // Copied out first because a vector must not be given a range of its own elements to
            // insert; growing it could invalidate the iterators.
            const std::vector<Vector2> wrap(poles.begin(), poles.begin() + static_cast<std::ptrdiff_t>(k - 1));
            poles.insert(poles.end(), wrap.begin(), wrap.end());
            const int n = static_cast<int>(poles.size());
            // OCC wants the multiplicities of a non-periodic curve to add up to poles plus order.
            // Cubic A, B, C, D, A becomes the 7 poles A, B, C, D, A, B, C, so there are 11 single
            // knots at 0, 0.1, up to 1.
            const int knotCount = n + order;
            TColStd_Array1OfReal knots(1, knotCount);
            TColStd_Array1OfInteger mults(1, knotCount);
            for (int i = 1; i <= knotCount; ++i) {
                knots.SetValue(i, static_cast<double>(i - 1) / static_cast<double>(knotCount - 1));
                mults.SetValue(i, 1);
            }
            BSpline curve = new Geom2d_BSplineCurve(toPoles(poles), knots, mults, order - 1, false);
            // Throws when the curve cannot be closed.
            curve->SetPeriodic();
            // SetPeriodic trims the knots to the part where the full basis holds, in that example
            // 0.3 to 0.7, one span for each distinct point. The range is therefore not 0 to 1, and
            // getPointAt has to scale by the first and last parameter.
            return curve;
        }
        // Open: clamped, so the curve starts at the first and ends at the last point.
        const int n = static_cast<int>(controlPoints.size());
        if (n < order)
            return BSpline();
        // Six points of order 4 give 4 knots at 0, 1/3, 2/3 and 1 with multiplicities 4, 1, 1, 4,
        // which add up to 10, the poles plus the order. With as many points as the order, just the
        // two end knots remain.
        const int knotCount = n - order + 2;
        TColStd_Array1OfReal knots(1, knotCount);
        TColStd_Array1OfInteger mults(1, knotCount);
        for (int i = 1; i <= knotCount; ++i) {
            knots.SetValue(i, static_cast<double>(i - 1) / static_cast<double>(n - order + 1));
            mults.SetValue(i, (i == 1 || i == knotCount) ? order : 1);
        }
        return new Geom2d_BSplineCurve(toPoles(controlPoints), knots, mults, order - 1, false);
    } catch (const Standard_Failure&) {
        return BSpline();
    }
}

// Uses the caller's knots as they are and builds a non-periodic curve, even when the last control
// point repeats the first. Four points of order 4 fit knots 0 and 1 with multiplicities 4 and 4,
// since 8 is the poles plus the order.
BSpline SketchSplineImpl::newBSpline(int order, const std::vector<Vector2>& controlPoints,
                                     const std::vector<double>& knots,
                                     const std::vector<unsigned>& multiplicities) const
{
    // Equal lengths are required because the loop below reads both lists with one index.
    if (order < 2 || knots.empty() || multiplicities.empty() || knots.size() != multiplicities.size() ||
        controlPoints.size() < static_cast<std::size_t>(order))
        return BSpline();
    try {
        OCC_CATCH_SIGNALS
        const int count = static_cast<int>(knots.size());
        TColStd_Array1OfReal occKnots(1, count);
        TColStd_Array1OfInteger occMults(1, count);
        for (int i = 0; i < count; ++i) {
            occKnots.SetValue(i + 1, knots[static_cast<std::size_t>(i)]);
            occMults.SetValue(i + 1, static_cast<int>(multiplicities[static_cast<std::size_t>(i)]));
        }
        // Knots that do not increase or multiplicities that do not fit the
        // poles make the constructor throw.
        return new Geom2d_BSplineCurve(toPoles(controlPoints), occKnots, occMults, order - 1, false);
    } catch (const Standard_Failure&) {
        return BSpline();
    }
}

}  // namespace xj3d
