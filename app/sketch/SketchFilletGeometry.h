#pragma once

#include <xjge/Vector2.h>

#include <Standard_Handle.hxx>

#include <memory>
#include <utility>

class Geom2d_Curve;

// Plane geometry of the sketch fillet and chamfer: the arc (or line) that
// joins two curves and, for each curve, the normalised range that remains.
//
// A range (a, b) of a curve's normalised parameter (0 at its start, 1 at its
// end) with 0 <= a < b <= 1 shortens the curve; a < 0 or b > 1 lengthens it
// to reach the tangent point. A full circle always keeps (0, 1).
//
// Every routine takes the radius R, the tolerance eps, and for each curve a
// point on it (P1 on the first, P2 on the second). Each curve is offset
// toward the pick on the other; the fillet centre is where the offsets meet.
// An empty result means the picks give no fillet.

struct SketchFilletData {
    double curve1Start = 0.0;
    double curve1End = 0.0;
    double curve2Start = 0.0;
    double curve2End = 0.0;
    xjge::Vector2 center;
    double radius = 0.0;
    // The arc runs counter-clockwise; endAngle - startAngle never exceeds pi.
    double startAngle = 0.0;
    double endAngle = 0.0;
};

struct SketchChamferData {
    double line1Start = 0.0;
    double line1End = 0.0;
    double line2Start = 0.0;
    double line2End = 0.0;
    xjge::Vector2 point1;
    xjge::Vector2 point2;
};

using FilletResult = std::shared_ptr<SketchFilletData>;

// ---- lines, circles and arcs ------------------------------------------------
// Arcs are given by centre, radius and the start and end angles the sketch
// arc stores. `nearSecond` picks, of two possible centres, the one nearer P2
// (else P1).

FilletResult filletLineLine(double R, double eps, const xjge::Vector2& S1, const xjge::Vector2& E1,
                            const xjge::Vector2& P1, const xjge::Vector2& S2, const xjge::Vector2& E2,
                            const xjge::Vector2& P2);
FilletResult filletLineCircle(double R, double eps, const xjge::Vector2& S, const xjge::Vector2& E,
                              const xjge::Vector2& P1, const xjge::Vector2& C, double r, const xjge::Vector2& P2,
                              bool nearSecond);
FilletResult filletLineArc(double R, double eps, const xjge::Vector2& S, const xjge::Vector2& E,
                           const xjge::Vector2& P1, const xjge::Vector2& C, double r, double start, double end,
                           const xjge::Vector2& P2, bool nearSecond);
FilletResult filletCircleCircle(double R, double eps, const xjge::Vector2& C1, double r1, const xjge::Vector2& P1,
                                const xjge::Vector2& C2, double r2, const xjge::Vector2& P2);
FilletResult filletCircleArc(double R, double eps, const xjge::Vector2& C1, double r1, const xjge::Vector2& P1,
                             const xjge::Vector2& C2, double r2, double start, double end, const xjge::Vector2& P2,
                             bool nearSecond);
FilletResult filletArcArc(double R, double eps, const xjge::Vector2& C1, double r1, double start1, double end1,
                          const xjge::Vector2& P1, const xjge::Vector2& C2, double r2, double start2, double end2,
                          const xjge::Vector2& P2);

// The range an arc (centre C, radius r, normalised start s, end e >= s,
// sweep) keeps at its tangent point T; rho is the radius of the arc's offset
// circle, `arriving` whether the fillet arc ends at T.
std::pair<double, double> arcRangeAtTangentPoint(const xjge::Vector2& T, const xjge::Vector2& C, double r, double s,
                                                 double e, double sweep, double rho, bool arriving);

// ---- free-form curves -------------------------------------------------------
// K is a 2-D curve (a sketch spline's B-spline); its range is normalised over
// its parameter range. Open CASCADE refusing the input (a C0 curve cannot be
// offset, a failed intersection) gives the empty result.

FilletResult filletArcCurve(double R, double eps, const xjge::Vector2& C, double r, double start, double end,
                            const xjge::Vector2& P1, opencascade::handle<Geom2d_Curve> K, const xjge::Vector2& P2,
                            bool nearSecond);
FilletResult filletCircleCurve(double R, double eps, const xjge::Vector2& C, double r, const xjge::Vector2& P1,
                               opencascade::handle<Geom2d_Curve> K, const xjge::Vector2& P2, bool nearSecond);
FilletResult filletLineCurve(double R, double eps, const xjge::Vector2& S, const xjge::Vector2& E,
                             const xjge::Vector2& P1, opencascade::handle<Geom2d_Curve> K, const xjge::Vector2& P2,
                             bool nearSecond);
FilletResult filletCurveCurve(double R, double eps, opencascade::handle<Geom2d_Curve> K1, const xjge::Vector2& P1,
                              opencascade::handle<Geom2d_Curve> K2, const xjge::Vector2& P2, bool nearSecond);

// ---- chamfer ----------------------------------------------------------------
// The corner of the two lines is cut D1 back along the first line and D2
// along the second; each line keeps the part on its pick's side.
std::shared_ptr<SketchChamferData> chamferLineLine(double D1, double D2, double eps, const xjge::Vector2& S1,
                                                   const xjge::Vector2& E1, const xjge::Vector2& P1,
                                                   const xjge::Vector2& S2, const xjge::Vector2& E2,
                                                   const xjge::Vector2& P2);
