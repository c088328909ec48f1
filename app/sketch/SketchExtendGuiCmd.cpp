/*
 * Lets the user lengthen a sketch curve to the next curve it would meet. The graph proposes a
 * range for the curve and pick point, which is kept in a preview; a left click writes that
 * previewed range to the curve inside a transaction. Lines move an end point, arcs change an
 * angle, and splines are rebuilt with more curve at one end. When curves change in the database,
 * the graph's nodes are measured again so that the next proposal starts from the new ends.
 */
#include "sketch/SketchExtendGuiCmd.h"

#include "commands/BSplineUtils.h"
#include "commands/CommandGeometryUtils.h"
#include "shell/Application.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <Geom2d_BSplineCurve.hxx>

#include <QCoreApplication>

#include <cmath>
#include <limits>

XJRX_DEFINE_CLASS(SketchExtendGuiCmd, SketchGuiCmdBase, "SketchExtendGuiCmd")

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kBeyondEnd = 1e-10;

QString tr(const char* text) { return QCoreApplication::translate("Extend", text); }

// The largest double counts as finite, so it has to be excluded by its own comparison.
bool usable(double t)
{
    return std::isfinite(t) && std::fabs(t) != std::numeric_limits<double>::max();
}

// Moves the end (or the start) of an arc or elliptical arc to the range's
// parameter; the other angle is kept, raised by a turn where needed so that
// the arc keeps running counter-clockwise from start to end.
template <class Arc>
xj::ErrorStatus extendArc(Arc& arc, double s, double e)
{
    const double s0 = normalizeAngle(arc.getStartAngle());
    const double sweep = arc.getTotalAngle();
    // Compared with 1 rather than tested for being larger, because computeExtension may choose a
    // candidate with a negative parameter for an arc's end. The angle comes out right either way.
    if (e != 1.0) {
        // One end moves at a time; a range that changes both is refused with a nonzero status.
        if (s != 0.0)
            return 30;
        // In degrees, a start of 300, a sweep of 90 and e = 1.5 give 435, normalized to 75. That
        // is below 300, so the end is stored as 435 and the arc now sweeps 135.
        const double m = normalizeAngle(sweep * e + s0);
        const double o = normalizeAngle(arc.getStartAngle());
        xj::ErrorStatus status = arc.setStartAngle(o);
        return status != 0 ? status : arc.setEndAngle(m < o ? m + kTwoPi : m);
    }
    // In degrees, a start of 10, an end of 90 and s = -0.5 give -30, normalized to 330. The end is
    // then raised to 450, for a sweep of 120.
    const double l = normalizeAngle(sweep * s + s0);
    const double h = normalizeAngle(arc.getEndAngle());
    xj::ErrorStatus status = arc.setStartAngle(l);
    return status != 0 ? status : arc.setEndAngle(l > h ? h + kTwoPi : h);
}

// A spline grown to the candidate's point at one end, stored by control points.
xj::ErrorStatus extendSpline(xj3d::SketchSpline& spline, double s, double e, const ExtendCandidate& start,
                             const ExtendCandidate& end)
{
    auto* impl = dynamic_cast<xj3d::SketchSplineImpl*>(spline.getImpl());
    if (!impl || impl->getOccSpline().IsNull())
        return 30;
    opencascade::handle<Geom2d_BSplineCurve> grown;
    // The start has precedence. If neither parameter lies outside 0 to 1, the handle stays null
    // and the call fails below.
    if (s < 0.0)
        grown = extendBSplineToPoint(impl->getOccSpline(), start.point, true);
    else if (e > 1.0)
        grown = extendBSplineToPoint(impl->getOccSpline(), end.point, false);
    if (grown.IsNull())
        return 30;
    unsigned degree = 0;
    std::vector<xjge::Vector2> poles;
    std::vector<double> knots;
    std::vector<unsigned> multiplicities;
    if (!getBSplineData(grown, degree, poles, knots, multiplicities))
        return 30;
    // The first failing step stops the rest and may leave the spline partly rewritten, so the
    // caller must abort the transaction on a nonzero status.
    xj::ErrorStatus status = impl->setMode(xj3d::ControlPoints);
    if (status == 0)
        status = impl->setDegree(degree);
    if (status == 0)
        status = impl->setPoints(poles);
    if (status == 0)
        status = impl->setKnots(knots);
    if (status == 0)
        status = impl->setMultiplicities(multiplicities);
    if (status == 0)
        impl->updateGeometry();
    return status;
}

}  // namespace

// Keeps the whole range beside the two parameters, because growing a spline needs the candidate's
// point as well.
ExtendSegmentTransient::ExtendSegmentTransient(const xj3d::SketchCurve* curve, const ExtendRange& range)
    : SketchCurveTransient(curve, range.start.parameter, range.end.parameter), range(range)
{
}

ExtendSegmentTransient::~ExtendSegmentTransient() = default;

SketchExtendGuiCmd::~SketchExtendGuiCmd() = default;

xjap::CmdStartResult SketchExtendGuiCmd::onStart()
{
    return startWithGraph(-1, graph, tr("Select sketch entities to extend."));
}

// The first visit to a curve makes the graph gather its candidates. Closed curves and ids without
// a node clear the preview, so a later click changes nothing.
void SketchExtendGuiCmd::updatePreview(const xjdb::ElementId& id, const xjge::Vector2& point)
{
    const std::shared_ptr<SketchExtendNode> node = id.isNull() || !graph ? nullptr : graph->getNode(id);
    if (!node || node->closed) {
        preview.reset();
        return;
    }
    const ExtendRange range = node->computeExtension(*graph, point);
    replacePreview(preview, id, range, range.start.parameter, range.end.parameter, range.isValid());
}

bool SketchExtendGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    // The range 0 to 1 means there was nothing to reach. Exact comparison works because
    // computeExtension assigns these two values as literals.
    if (preview && preview->range.isValid() &&
        !(preview->range.start.parameter == 0.0 && preview->range.end.parameter == 1.0))
        applyExtension(preview->curveId, preview->range.start, preview->range.end);
    preview.reset();
    Application::instance()->setCursor(1);
    return false;
}

bool SketchExtendGuiCmd::applyExtension(const xjdb::ElementId& curveId, const ExtendCandidate& start,
                                        const ExtendCandidate& end)
{
    const double s = start.parameter;
    const double e = end.parameter;
    // Checked before startCurveLeaf, so that a bad range is turned away with no transaction to
    // close.
    if (!usable(s) || !usable(e))
        return false;
    CurveLeaf change;
    if (!startCurveLeaf(curveId, change))
        return false;
    xjdb::TransactionManager* manager = change.database->getTransactionManager();
    xjdb::Element* element = change.curve;

    // Starts as a failure, so a curve of a type not handled below ends in the abort.
    xj::ErrorStatus status = 30;
    // The parameter is the signed distance from the start divided by the length. From (0,0) to
    // (10,0), e = 1.3 moves the end to (13,0) and s = -0.2 moves the start to (-2,0).
    auto extendSegment = [&](auto* segment) {
        const xjge::Vector2 a = segment->getStartPoint();
        const xjge::Vector2 b = segment->getEndPoint();
        if (s < -kBeyondEnd)
            return segment->setStartPoint(a + (b - a) * s);
        if (e > 1.0 + kBeyondEnd)
            return segment->setEndPoint(a + (b - a) * e);
        return xj::ErrorStatus(30);
    };
    if (auto* line = xj3d::SketchLine::cast(element))
        status = extendSegment(line);
    else if (auto* axis = xj3d::SketchCenterLine::cast(element))
        status = extendSegment(axis);
    else if (auto* arc = xj3d::SketchArc::cast(element))
        status = extendArc(*arc, s, e);
    else if (auto* ellipseArc = xj3d::SketchEllipseArc::cast(element))
        status = extendArc(*ellipseArc, s, e);
    else if (auto* spline = xj3d::SketchSpline::cast(element))
        status = extendSpline(*spline, s, e, start, end);

    // Once startCurveLeaf has succeeded, the transaction must be aborted or ended on the way out.
    if (status != 0) {
        manager->abortTransaction();
        return false;
    }
    manager->endTransaction();
    return true;
}

void SketchExtendGuiCmd::onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>&,
                                           const std::set<xjdb::ElementId>& modified,
                                           const std::set<xjdb::ElementId>&, const xjdb::DatabaseChangedDetails&)
{
    // Parameters refer to the curve's present ends. A line from 0 to 10 has a candidate at 13 with
    // 1.3; once grown to 13, that candidate measures 1.0 and is no longer beyond the end, so the
    // next one can be chosen.
    if (!graph || !database)
        return;
    // A node whose candidates are not gathered yet measures them when they are.
    for (const xjdb::ElementId& id : modified)
        if (xj3d::SketchCurve::cast(database->getElement(id)))
            if (const std::shared_ptr<SketchExtendNode> node = graph->findNode(id))
                node->updateParameters(database);
}
