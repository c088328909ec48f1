/*
 * Lengthens, cuts, unpacks and lifts 2-D B-splines by working on their poles, knots and
 * multiplicities. Cutting a sketch spline ends in the same routine that unpacks a whole curve, so
 * both deliver one data layout. Each function tests its input first and then works inside a try
 * block whose handlers turn Open CASCADE and standard exceptions into the failure result. Curves
 * passed in are only read, and nothing is kept between calls.
 */
#include "commands/BSplineUtils.h"

#include <xj3d/SketchPlane.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>

#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// A distance between curve parameters, not between points: Segment uses it to decide whether a cut
// falls on an existing knot.
constexpr double kSegmentTolerance = 9.999999999999999e-10;

}  // namespace

// Builds the straight piece as a B-spline of its own, then strings the two pole, knot and
// multiplicity lists together around the shared pole. For a cubic with 4 poles and knots 0 and 1,
// either end gives 7 poles, knots 0, 1, 2 and multiplicities 4, 3, 4, whose sum 11 is 7 + 3 + 1 as
// a cubic needs.
opencascade::handle<Geom2d_BSplineCurve> extendBSplineToPoint(const opencascade::handle<Geom2d_BSplineCurve>& curve,
                                                              const xjge::Vector2& point, bool atStart)
{
    // Open CASCADE would build a curve through a NaN pole without complaint.
    if (curve.IsNull() || !std::isfinite(point.x()) || !std::isfinite(point.y()))
        return nullptr;
    try {
        // Where the build supports it, this makes signals raised inside Open CASCADE arrive as a
        // Standard_Failure in the handlers below.
        OCC_CATCH_SIGNALS
        // The joins below take the first and last poles for the curve's
        // ends, which a periodic curve's are not.
        if (curve->IsPeriodic())
            return nullptr;
        const int degree = curve->Degree();
        const int n = curve->NbPoles();
        const int m = curve->NbKnots();
        if (n < 1 || m < 1)
            return nullptr;

        const gp_Pnt2d target(point.x(), point.y());
        TColgp_Array1OfPnt2d segmentPoles(1, 2);
        // The segment runs in the curve's own direction: into pole 1 when it goes in front, out of
        // pole n when it goes behind.
        segmentPoles(1) = atStart ? target : curve->Pole(n);
        segmentPoles(2) = atStart ? curve->Pole(1) : target;
        TColStd_Array1OfReal segmentKnots(1, 2);
        segmentKnots(1) = 0.0;
        segmentKnots(2) = 1.0;
        TColStd_Array1OfInteger segmentMults(1, 2);
        // Multiplicity 2 is degree + 1 for a line, which makes it start and end exactly in its two
        // poles.
        segmentMults.Init(2);
        opencascade::handle<Geom2d_BSplineCurve> segment =
            new Geom2d_BSplineCurve(segmentPoles, segmentKnots, segmentMults, 1, Standard_False);
        // The lists can only be joined at one common degree. Raising it keeps the line's shape but
        // adds poles, so the counts are read afterwards.
        segment->IncreaseDegree(degree);
        const int s = segment->NbPoles();
        const int l = segment->NbKnots();

        // The junction pole is shared, and its knot loses one multiplicity so
        // the curve and the segment meet in that pole.
        TColgp_Array1OfPnt2d poles(1, s + n - 1);
        TColStd_Array1OfReal knots(1, l + m - 1);
        TColStd_Array1OfInteger mults(1, l + m - 1);
        int p = 1;
        int k = 1;
        if (atStart) {
            for (int i = 1; i <= s; ++i)
                poles(p++) = segment->Pole(i);
            // Pole 1 is already in place as the segment's last pole, so the copy starts at 2.
            for (int i = 2; i <= n; ++i)
                poles(p++) = curve->Pole(i);
            for (int i = 1; i <= l; ++i, ++k) {
                knots(k) = segment->Knot(i);
                mults(k) = segment->Multiplicity(i);
            }
            mults(l) -= 1;
            // The curve's knots move so that its first one falls on the segment's last, which
            // keeps the list increasing and the spans as long as before. Knots 2 and 5 get the
            // shift 1 - 2 = -1 and become 1 and 4, so old parameters do not carry over unchanged.
            const double shift = segment->Knot(l) - curve->Knot(1);
            for (int i = 2; i <= m; ++i, ++k) {
                knots(k) = curve->Knot(i) + shift;
                mults(k) = curve->Multiplicity(i);
            }
        } else {
            // The curve's last pole is left out because the segment begins with the same point.
            for (int i = 1; i <= n - 1; ++i)
                poles(p++) = curve->Pole(i);
            for (int i = 1; i <= s; ++i)
                poles(p++) = segment->Pole(i);
            for (int i = 1; i <= m; ++i, ++k) {
                knots(k) = curve->Knot(i);
                mults(k) = curve->Multiplicity(i);
            }
            mults(m) -= 1;
            // At this end the curve keeps its parameters and the segment moves behind it: a curve
            // ending at 5 gains a knot at 6.
            const double shift = curve->Knot(m) - segment->Knot(1);
            for (int i = 2; i <= l; ++i, ++k) {
                knots(k) = segment->Knot(i) + shift;
                mults(k) = segment->Multiplicity(i);
            }
        }
        // The constructor compares the pole count with the multiplicities and throws when they
        // disagree, as happens when the knot at the joined end had fewer than degree + 1.
        return new Geom2d_BSplineCurve(poles, knots, mults, degree, Standard_False);
    } catch (const Standard_Failure&) {
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Maps the fractions linearly onto the parameter range, so they measure parameter and not arc
// length. On a range from 2 to 6, the fractions 0.25 and 0.5 cut from 3 to 4.
bool getSplineSegmentData(const xj3d::SketchSpline* spline, double t0, double t1, unsigned& degree,
                          std::vector<xjge::Vector2>& poles, std::vector<double>& knots,
                          std::vector<unsigned>& multiplicities)
{
    if (!spline)
        return false;
    // Written so that NaN fails too.
    if (!(t0 >= 0.0 && t0 <= 1.0) || !(t1 >= 0.0 && t1 <= 1.0) || !(t0 < t1))
        return false;
    // The Open CASCADE curve is reached through the implementation class, so an implementation of
    // another type ends in false.
    const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(spline->getImpl());
    const opencascade::handle<Geom2d_BSplineCurve> curve = impl ? impl->getOccSpline() : nullptr;
    if (curve.IsNull())
        return false;
    try {
        OCC_CATCH_SIGNALS
        const double first = curve->FirstParameter();
        const double last = curve->LastParameter();
        // Rounding could put the sum slightly outside the range, hence the clamp.
        const double u0 = std::clamp(first + (last - first) * t0, first, last);
        const double u1 = std::clamp(first + (last - first) * t1, first, last);
        // The cached curve belongs to the element; only a copy is cut.
        opencascade::handle<Geom2d_BSplineCurve> part =
            opencascade::handle<Geom2d_BSplineCurve>::DownCast(curve->Copy());
        if (part.IsNull())
            return false;
        // Segment changes the curve in place, which is why it needs the copy.
        part->Segment(u0, u1, kSegmentTolerance);
        return getBSplineData(part, degree, poles, knots, multiplicities);
    } catch (const Standard_Failure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// Overwrites the degree but appends to the vectors. Knots and multiplicities grow in step, so
// vectors that start equally long stay matched index by index.
bool getBSplineData(const opencascade::handle<Geom2d_BSplineCurve>& curve, unsigned& degree,
                    std::vector<xjge::Vector2>& poles, std::vector<double>& knots,
                    std::vector<unsigned>& multiplicities)
{
    if (curve.IsNull())
        return false;
    try {
        OCC_CATCH_SIGNALS
        const int poleCount = curve->NbPoles();
        const int knotCount = curve->NbKnots();
        // The present size is added because the vectors may already hold data.
        poles.reserve(poles.size() + poleCount);
        knots.reserve(knots.size() + knotCount);
        multiplicities.reserve(multiplicities.size() + knotCount);
        degree = static_cast<unsigned>(curve->Degree());
        for (int i = 1; i <= poleCount; ++i) {
            const gp_Pnt2d& pole = curve->Pole(i);
            poles.emplace_back(pole.X(), pole.Y());
        }
        for (int i = 1; i <= knotCount; ++i) {
            knots.push_back(curve->Knot(i));
            multiplicities.push_back(static_cast<unsigned>(curve->Multiplicity(i)));
        }
        return true;
    } catch (const Standard_Failure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// Only the poles pass through the plane; knots and multiplicities stay as they are, so a parameter
// means the same point on both curves.
opencascade::handle<Geom_BSplineCurve> toSpaceBSpline(const opencascade::handle<Geom2d_BSplineCurve>& curve,
                                                      const xj3d::SketchPlane& plane)
{
    if (curve.IsNull() || !plane.isValid())
        return nullptr;
    try {
        OCC_CATCH_SIGNALS
        const int degree = curve->Degree();
        const int poleCount = curve->NbPoles();
        const int knotCount = curve->NbKnots();
        if (degree < 1 || poleCount < 2 || knotCount < 1)
            return nullptr;
        int multiplicitySum = 0;
        for (int i = 1; i <= knotCount; ++i) {
            const int multiplicity = curve->Multiplicity(i);
            if (multiplicity < 1 || multiplicity > degree + 1)
                return nullptr;
            multiplicitySum += multiplicity;
        }
        // A cubic with 4 poles and two knots of multiplicity 4 passes: 4 + 4 = 3 + 4 + 1.
        if (multiplicitySum != degree + poleCount + 1)
            return nullptr;

        TColgp_Array1OfPnt poles(1, poleCount);
        for (int i = 1; i <= poleCount; ++i) {
            const gp_Pnt2d& pole = curve->Pole(i);
            const xjge::Vector3 p = plane.value(pole.X(), pole.Y());
            poles(i) = gp_Pnt(p.x(), p.y(), p.z());
        }
        TColStd_Array1OfReal knots(1, knotCount);
        curve->Knots(knots);
        TColStd_Array1OfInteger multiplicities(1, knotCount);
        curve->Multiplicities(multiplicities);
        if (curve->IsRational()) {
            TColStd_Array1OfReal weights(1, poleCount);
            curve->Weights(weights);
            // The last argument asks the constructor to check whether the weights really differ;
            // equal weights give a plain, non-rational curve.
            return new Geom_BSplineCurve(poles, weights, knots, multiplicities, degree, curve->IsPeriodic(),
                                         Standard_True);
        }
        return new Geom_BSplineCurve(poles, knots, multiplicities, degree, curve->IsPeriodic());
    } catch (const Standard_Failure&) {
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}
