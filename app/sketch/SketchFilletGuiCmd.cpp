/*
 * Turns two picked sketch curves and a radius into a fillet, previews it and applies it. Starting
 * the command supplies a dialog that sets the shared radius. For a pair of picks, computeFillet
 * reads both elements into PickedCurve records, filletOf selects the geometry routine for their
 * kinds, and the answer is put back into the order of the picks. previewCorner shows that result
 * as two trimmed curves and an arc and remembers it in currentFillet, while applyFillet passes
 * such a result to applyCorner together with a callback that creates the arc.
 */
#include "sketch/SketchFilletGuiCmd.h"

#include "commands/DialogRunner.h"
#include "dialogs/DoubleValueInputDialog.h"
#include "shell/Application.h"
#include "sketch/CurveParameters.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>

#include <Geom2d_BSplineCurve.hxx>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <utility>

XJRX_DEFINE_CLASS(SketchFilletGuiCmd, SketchGuiCmdBase, "SketchFilletGuiCmd")

double SketchFilletGuiCmd::currentFilletRadius = 10.0;

namespace {

// Passed to the geometry routines as their eps, where it is compared with lengths, angles and
// normalised parameters alike.
constexpr double kTolerance = 1e-7;

QString tr(const char* text) { return QCoreApplication::translate("SketchFillet", text); }

double clampUnitRange(double t) { return std::min(1.0, std::max(0.0, t)); }

// A picked curve as the geometry routines take it; the kinds in the order
// of the routines' argument lists.
struct PickedCurve {
    // The numeric order matters twice: computeFillet compares kinds to decide on a swap, and
    // filletOf packs two of them into one number. Only the fields belonging to the kind are filled
    // by read.
    enum Kind { Line, Circle, Arc, Spline } kind = Line;
    xjdb::ElementId id;
    xjge::Vector2 start, end;  // line
    xjge::Vector2 center;      // circle, arc
    double radius = 0.0;
    double startAngle = 0.0, endAngle = 0.0;  // arc
    opencascade::handle<Geom2d_Curve> curve;  // spline
    xjge::Vector2 pick;                       // the pick, on the curve

    // False for a kind the fillet does not take or a pick off a spline.
    bool read(const xjdb::Element* element, const xjge::Vector2& point)
    {
        if (const auto* line = xj3d::SketchLine::cast(element)) {
            kind = Line;
            start = line->getStartPoint();
            end = line->getEndPoint();
            // The parameter is clamped, so a pick beyond an end moves to that end and the routines
            // receive a point on the segment itself.
            pick = start + (end - start) * clampUnitRange(lineParameterAt(*line, point, kTolerance));
        } else if (const auto* circle = xj3d::SketchCircle::cast(element)) {
            kind = Circle;
            center = circle->getCenter();
            radius = circle->getRadius();
            const double a = 2.0 * M_PI * clampUnitRange(circleParameterAt(*circle, point));
            pick = center + xjge::Vector2(std::cos(a), std::sin(a)) * radius;
        } else if (const auto* arc = xj3d::SketchArc::cast(element)) {
            kind = Arc;
            center = arc->getCenter();
            radius = arc->getRadius();
            startAngle = arc->getStartAngle();
            endAngle = arc->getEndAngle();
            // The parameter is a fraction of the arc's sweep: on an arc starting at 0 with a total
            // angle of pi, 0.5 puts the pick at pi/2.
            const double a = startAngle + arc->getTotalAngle() * clampUnitRange(arcParameterAt(*arc, point));
            pick = center + xjge::Vector2(std::cos(a), std::sin(a)) * radius;
        } else if (const auto* spline = xj3d::SketchSpline::cast(element)) {
            kind = Spline;
            const double t = splineParameterClamped(*spline, point, kTolerance);
            // Written as a negated range test so that a NaN parameter is refused too.
            if (!(t >= 0.0 && t <= 1.0))
                return false;
            const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(spline->getImpl());
            // A spline whose implementation is of another type, or has no curve, leaves this
            // handle null, and the pick is refused.
            const opencascade::handle<Geom2d_BSplineCurve> bspline = impl ? impl->getOccSpline() : nullptr;
            if (bspline.IsNull())
                return false;
            // The reference count lives in the curve object itself, so this second handle shares
            // ownership with the first. The spline is not copied, and the routines must treat it
            // as read-only.
            curve = opencascade::handle<Geom2d_Curve>(bspline.get());
            const double first = bspline->FirstParameter();
            // The normalised t is mapped to the spline's own parameter range: with a range of 2 to
            // 6, t = 0.25 evaluates at 3.
            const gp_Pnt2d p = bspline->Value(first + t * (bspline->LastParameter() - first));
            pick = xjge::Vector2(p.X(), p.Y());
        } else {
            return false;
        }
        return true;
    }
};

// The routine of the pair, a's kind not after b's; nearSecond as the
// routines with the flag take it.
FilletResult filletOf(const PickedCurve& a, const PickedCurve& b, double R, bool nearSecond)
{
    using K = PickedCurve::Kind;
    // Packs the two kinds into one value: line and arc give 0 * 4 + 2 = 2, circle and spline 1 * 4
    // + 3 = 7. The factor must be at least the number of kinds, or pairs would collide. A pair in
    // descending order reaches the default and gives no fillet, which is why the caller sorts
    // first.
    switch (a.kind * 4 + b.kind) {
    case K::Line * 4 + K::Line:
        return filletLineLine(R, kTolerance, a.start, a.end, a.pick, b.start, b.end, b.pick);
    case K::Line * 4 + K::Circle:
        return filletLineCircle(R, kTolerance, a.start, a.end, a.pick, b.center, b.radius, b.pick, nearSecond);
    case K::Line * 4 + K::Arc:
        return filletLineArc(R, kTolerance, a.start, a.end, a.pick, b.center, b.radius, b.startAngle, b.endAngle,
                             b.pick, nearSecond);
    case K::Line * 4 + K::Spline:
        return filletLineCurve(R, kTolerance, a.start, a.end, a.pick, b.curve, b.pick, nearSecond);
    case K::Circle * 4 + K::Circle:
        return filletCircleCircle(R, kTolerance, a.center, a.radius, a.pick, b.center, b.radius, b.pick);
    case K::Circle * 4 + K::Arc:
        return filletCircleArc(R, kTolerance, a.center, a.radius, a.pick, b.center, b.radius, b.startAngle,
                               b.endAngle, b.pick, nearSecond);
    case K::Circle * 4 + K::Spline:
        return filletCircleCurve(R, kTolerance, a.center, a.radius, a.pick, b.curve, b.pick, nearSecond);
    case K::Arc * 4 + K::Arc:
        return filletArcArc(R, kTolerance, a.center, a.radius, a.startAngle, a.endAngle, a.pick, b.center,
                            b.radius, b.startAngle, b.endAngle, b.pick);
    case K::Arc * 4 + K::Spline:
        return filletArcCurve(R, kTolerance, a.center, a.radius, a.startAngle, a.endAngle, a.pick, b.curve, b.pick,
                              nearSecond);
    case K::Spline * 4 + K::Spline:
        return filletCurveCurve(R, kTolerance, a.curve, a.pick, b.curve, b.pick, nearSecond);
    default:
        return {};
    }
}

}  // namespace

// The numbers are compared without a tolerance of its own, so a slight change of a range or angle
// makes the fillet count as new and its preview is rebuilt.
bool FilletData::operator==(const FilletData& o) const
{
    return curve1Id == o.curve1Id && curve1Start == o.curve1Start && curve1End == o.curve1End &&
           curve2Id == o.curve2Id && curve2Start == o.curve2Start && curve2End == o.curve2End &&
           center == o.center && radius == o.radius && startAngle == o.startAngle && endAngle == o.endAngle;
}

SketchFilletGuiCmd::~SketchFilletGuiCmd() = default;

xjap::CmdStartResult SketchFilletGuiCmd::onStart()
{
    // The callback reports false when the dialog is cancelled and leaves the radius as it was. A
    // negative entry is taken by its size, so -5 becomes 5. The radius is static and is therefore
    // shared by all instances of the command.
    return startCorner([] {
        DoubleValueInputDialog dialog(10.0, tr("Fillet"), tr("Radius"),
                                      DoubleValueRange{false, xj3d::kMinValue, xj3d::kMaxValue});
        if (DialogRunner::exec(dialog) != QDialog::Accepted)
            return false;
        currentFilletRadius = std::fabs(dialog.getFirstValue());
        return true;
    });
}

void SketchFilletGuiCmd::showStepTexts(int n)
{
    prompt.setPrompt(n == 1 ? tr("Select the first sketch curve.") : tr("Select the second sketch curve."));
    prompt.setTitle(tr("Fillet Radius"));
    prompt.setValue(currentFilletRadius);
}

bool SketchFilletGuiCmd::isUsable(const xjdb::Element* element) const
{
    // filletOf has no routine for ellipses and elliptical arcs, so they are refused up front, as
    // are centre lines. An element that is no sketch curve fails the first cast.
    return xj3d::SketchCurve::cast(element) && !xj3d::SketchEllipse::cast(element) &&
           !xj3d::SketchEllipseArc::cast(element) && !xj3d::SketchCenterLine::cast(element);
}

std::shared_ptr<FilletData> SketchFilletGuiCmd::computeFillet(const xjdb::ElementId& id1, const xjge::Vector2& pick1,
                                                              const xjdb::ElementId& id2,
                                                              const xjge::Vector2& pick2) const
{
    return computeFillet(Application::instance()->getCurrentDatabase(), currentFilletRadius, id1, pick1, id2, pick2);
}

// Works from its arguments alone, without the command's picks or previews, and changes neither the
// database nor the curves. An empty result covers a missing database, the same curve picked twice,
// elements that are no sketch curves, unreadable picks and geometry without a solution.
std::shared_ptr<FilletData> SketchFilletGuiCmd::computeFillet(const xjdb::Database* database, double radius,
                                                              const xjdb::ElementId& id1, const xjge::Vector2& pick1,
                                                              const xjdb::ElementId& id2, const xjge::Vector2& pick2)
{
    if (id1 == id2 || !database)
        return {};
    const xjdb::Element* element1 = database->getElement(id1);
    const xjdb::Element* element2 = database->getElement(id2);
    if (!xj3d::SketchCurve::cast(element1) || !xj3d::SketchCurve::cast(element2))
        return {};
    PickedCurve first, second;
    first.id = id1;
    second.id = id2;
    if (!first.read(element1, pick1) || !second.read(element2, pick2))
        return {};
    // The routines take the earlier kind first; a swapped pair is swapped back.
    const bool swap = first.kind > second.kind;
    // The flag makes the second pick decide between possible centres in both orders. Unswapped, it
    // is the routine's P2, hence true; swapped, it becomes P1, hence false. Picking an arc and
    // then a line, for example, calls the line-arc routine with the line first. Equal kinds are
    // not swapped, which suits the routines that prefer P2 without a flag.
    const FilletResult result =
        swap ? filletOf(second, first, radius, false) : filletOf(first, second, radius, true);
    if (!result)
        return {};
    auto fillet = std::make_shared<FilletData>();
    fillet->curve1Id = id1;
    fillet->curve2Id = id2;
    // Only the ranges belong to a particular curve and need swapping back. The centre, radius and
    // counter-clockwise angles describe the arc itself and hold for either order.
    fillet->curve1Start = swap ? result->curve2Start : result->curve1Start;
    fillet->curve1End = swap ? result->curve2End : result->curve1End;
    fillet->curve2Start = swap ? result->curve1Start : result->curve2Start;
    fillet->curve2End = swap ? result->curve1End : result->curve2End;
    fillet->center = result->center;
    fillet->radius = result->radius;
    fillet->startAngle = result->startAngle;
    fillet->endAngle = result->endAngle;
    return fillet;
}

bool SketchFilletGuiCmd::previewCorner(const xjdb::ElementId& secondId)
{
    // Needs firstPreview, firstPick and secondPick to be set already. On failure the previews and
    // currentFillet stay as they were, so the caller has to act on false.
    const std::shared_ptr<FilletData> fillet = computeFillet(firstPreview->curveId, firstPick, secondId, secondPick);
    if (!fillet)
        return false;
    // An unchanged fillet keeps the existing preview objects instead of building equal ones again.
    if (currentFillet && *currentFillet == *fillet)
        return true;
    // This replaces the object from which the first curve's id was read above. The new one stands
    // for the same curve, so the next call can start from it again.
    firstPreview = makeCurvePartTransient(fillet->curve1Id, fillet->curve1Start, fillet->curve1End);
    secondPreview = makeCurvePartTransient(fillet->curve2Id, fillet->curve2Start, fillet->curve2End);
    joinPreview = std::make_shared<SketchCurveTransient>(sketchPlane, fillet->center, fillet->radius,
                                                         fillet->startAngle, fillet->endAngle);
    currentFillet = fillet;
    return true;
}

bool SketchFilletGuiCmd::applyFillet(const FilletData& f)
{
    return applyCorner(f.curve1Id, f.curve1Start, f.curve1End, f.curve2Id, f.curve2Start, f.curve2End,
                       [&f](xjdb::Database* database, xj3d::SketchEntity*& made) {
                           xj3d::SketchArc* arc = nullptr;
                           const xj::ErrorStatus status =
                               xj3d::SketchArc::create(database, f.center, f.radius, f.startAngle, f.endAngle, arc);
                           made = arc;
                           return status;
                       });
}
