/*
 * Removes the piece of a sketch curve under the cursor, up to the nearest points that divide it.
 * updateHover asks the graph for the piece and keeps it in hoverPreview; the click trims that
 * stored piece. trimCurve opens a leaf, hands over to a method for the kind of curve, then ends
 * the leaf or aborts it and discards the new curves. Curves made on the way are noted in
 * pieceSource, from which onDatabaseChanged gives them nodes in the graph, so that later hovers
 * can trim them again.
 */
#include "sketch/SketchTrimGuiCmd.h"

#include "commands/CommandGeometryUtils.h"
#include "shell/Application.h"
#include "sketch/SketchSplinePart.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <QCoreApplication>

#include <cmath>
#include <vector>

XJRX_DEFINE_CLASS(SketchTrimGuiCmd, SketchGuiCmdBase, "SketchTrimGuiCmd")

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kEmptySweep = 1e-10;

QString tr(const char* text) { return QCoreApplication::translate("Trim", text); }

// Null for a null element as well as for an implementation of another kind.
xj3d::SketchSplineImpl* splineImpl(xjdb::Element* element)
{
    return element ? dynamic_cast<xj3d::SketchSplineImpl*>(element->getImpl()) : nullptr;
}

}  // namespace

// One removal inside its leaf.
struct SketchTrimGuiCmd::Trim : CurveLeaf {
    // The curves made so far; a failure discards them.
    std::vector<xjdb::Element*> made;
    SketchTrimGuiCmd* command = nullptr;

    // Adopts a curve just created: registered in the leaf, added to the
    // sketch and recorded as a piece of the trimmed curve.
    template <class T>
    bool adopt(xj::ErrorStatus status, T* created)
    {
        // Recorded before any test, so that a curve that was created but could not be added is
        // still discarded by trimCurve.
        if (created)
            made.push_back(created);
        if (status != 0 || !created)
            return false;
        if (leaf->addElement(created) != 0 || sketch->addEntity(created) != 0)
            return false;
        // Written only after the leaf and the sketch both accepted the curve. onDatabaseChanged
        // looks the new id up here to find the curve it was cut from.
        command->pieceSource[created->getId()] = curve->getId();
        return true;
    }
    bool erase() { return curve->erase(true) == 0; }
};

// The base class gets just the two params for drawing; the full piece is kept so that the click
// has both TrimPoints.
TrimSegmentTransient::TrimSegmentTransient(const xj3d::SketchCurve* curve, const TrimPiece& piece)
    : SketchCurveTransient(curve, piece.lower.param, piece.upper.param), piece(piece)
{
}

TrimSegmentTransient::~TrimSegmentTransient() = default;

SketchTrimGuiCmd::~SketchTrimGuiCmd() = default;

xjap::CmdStartResult SketchTrimGuiCmd::onStart()
{
    return startWithGraph(0xFFFF, graph, tr("Select sketch entities to trim."));
}

void SketchTrimGuiCmd::updateHover(const xjdb::ElementId& id, const xjge::Vector2& point)
{
    if (id.isNull() || !graph) {
        hoverPreview.reset();
        return;
    }
    // The piece is found afresh for each hover, as it depends on where along the curve the cursor
    // is.
    const TrimPiece piece = graph->findPiece(id, point);
    replacePreview(hoverPreview, id, piece, piece.lower.param, piece.upper.param, piece.isUsable());
}

bool SketchTrimGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    // Trims what the preview shows, without looking at the position of the click event. The
    // preview is dropped afterwards because its params belong to the curve as it was before the
    // trim.
    if (hoverPreview && hoverPreview->piece.isUsable())
        trimCurve(hoverPreview->curveId, hoverPreview->piece.lower, hoverPreview->piece.upper);
    hoverPreview.reset();
    Application::instance()->setCursor(1);
    return false;
}

bool SketchTrimGuiCmd::trimCurve(const xjdb::ElementId& curveId, const TrimPoint& lower, const TrimPoint& upper)
{
    // Copied first, since both arguments refer into hoverPreview when the call comes from the
    // click.
    const double a = lower.param;
    const double b = upper.param;
    Trim trim;
    if (!startCurveLeaf(curveId, trim))
        return false;
    trim.command = this;
    xjdb::Database* database = trim.database;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    bool ok = false;
    // A kind of curve that matches no branch leaves ok false, so the leaf is aborted and the curve
    // stays as it was.
    if (!xj3d::SketchCurve::cast(trim.curve))
        ok = false;
    else if (xj3d::SketchLine::cast(trim.curve))
        ok = trimLine(trim, a, b);
    else if (xj3d::SketchCenterLine::cast(trim.curve))
        ok = trimCenterLine(trim, a, b);
    else if (xj3d::SketchArc::cast(trim.curve))
        ok = trimArc(trim, a, b);
    else if (xj3d::SketchEllipseArc::cast(trim.curve))
        ok = trimEllipseArc(trim, a, b);
    else if (xj3d::SketchSpline::cast(trim.curve))
        ok = trimSpline(trim, a, b);
    else if (xj3d::SketchCircle::cast(trim.curve) || xj3d::SketchEllipse::cast(trim.curve))
        ok = trimClosedConic(trim, a, b);

    if (ok) {
        // Covers the trimmed spline itself; a second spline made by the trim is updated in
        // trimSpline.
        if (xj3d::SketchSplineImpl* impl = xj3d::SketchSpline::cast(trim.curve) ? splineImpl(trim.curve) : nullptr)
            impl->updateGeometry();
        manager->endTransaction();
        return true;
    }
    manager->abortTransaction();
    // The new curves are in the database's tables: only the database may
    // destroy them.
    for (xjdb::Element* piece : trim.made) {
        // The id has to be read before removeElement destroys the curve. Dropping the entry keeps
        // pieceSource free of ids of discarded curves.
        pieceSource.erase(piece->getId());
        xjdb::DatabaseImpl::of(database)->removeElement(piece);
    }
    return false;
}

// The segment rows of the removal table, for lines and centre lines: the
// points are computed from the parameters.
template <class Segment>
bool SketchTrimGuiCmd::trimSegment(Trim& trim, double a, double b)
{
    Segment& segment = *Segment::cast(trim.curve);
    // Both ends are copied before a setter changes the segment, so params keep referring to its
    // original length. For a line from (0, 0) to (10, 0) with a 0.3 and b 0.7, the segment is cut
    // back to (3, 0) and a new one runs from (7, 0) to (10, 0).
    const xjge::Vector2 start = segment.getStartPoint();
    const xjge::Vector2 end = segment.getEndPoint();
    auto at = [&](double t) { return start + (end - start) * t; };
    // The ends are recognised by exact comparison; a bound that is merely close to 0 or 1 is
    // treated as an inner cut.
    if (a == 0.0 && b == 1.0)
        return trim.erase();
    if (a == 0.0)
        return segment.setStartPoint(at(b)) == 0;
    if (b == 1.0)
        return segment.setEndPoint(at(a)) == 0;
    if (segment.setEndPoint(at(a)) != 0)
        return false;
    Segment* piece = nullptr;
    const xj::ErrorStatus status = Segment::create(trim.database, at(b), end, piece);
    return trim.adopt(status, piece);
}

bool SketchTrimGuiCmd::trimLine(Trim& trim, double a, double b)
{
    return trimSegment<xj3d::SketchLine>(trim, a, b);
}

bool SketchTrimGuiCmd::trimCenterLine(Trim& trim, double a, double b)
{
    return trimSegment<xj3d::SketchCenterLine>(trim, a, b);
}

// The rows of the removal table that arcs and elliptical arcs share: the
// whole piece erases the arc, a piece at either end moves that end. False
// leaves the middle piece to the caller.
template <class Arc>
bool SketchTrimGuiCmd::trimArcEnds(Trim& trim, double a, double b, bool& removed)
{
    // There are two results: the return value says whether the case was handled here, removed says
    // whether it succeeded. For a start angle of 0 and a sweep of pi, removing 0 to 0.25 moves the
    // start to pi/4.
    Arc& arc = *Arc::cast(trim.curve);
    const double start = arc.getStartAngle();
    const double sweep = arc.getTotalAngle();
    if (a == 0.0 && b == 1.0)
        removed = trim.erase();
    else if (a == 0.0)
        removed = arc.setStartAngle(normalizeAngle(start + sweep * b)) == 0;
    else if (b == 1.0)
        removed = arc.setEndAngle(normalizeAngle(start + sweep * a)) == 0;
    else
        return false;
    return true;
}

bool SketchTrimGuiCmd::trimArc(Trim& trim, double a, double b)
{
    bool removed = false;
    if (trimArcEnds<xj3d::SketchArc>(trim, a, b, removed))
        return removed;
    xj3d::SketchArc& arc = *xj3d::SketchArc::cast(trim.curve);
    // Read before setEndAngle, which changes the end and with it the sweep. For a start of 0, a
    // sweep of pi and a cut from 0.25 to 0.75, the arc keeps 0 to pi/4 and the new one runs from
    // 3pi/4 to pi.
    const double start = arc.getStartAngle();
    const double end = arc.getEndAngle();
    const double sweep = arc.getTotalAngle();
    if (arc.setEndAngle(normalizeAngle(start + sweep * a)) != 0)
        return false;
    xj3d::SketchArc* piece = nullptr;
    const xj::ErrorStatus status = xj3d::SketchArc::create(trim.database, arc.getCenter(), arc.getRadius(),
                                                           normalizeAngle(start + sweep * b), end, piece);
    return trim.adopt(status, piece);
}

bool SketchTrimGuiCmd::trimEllipseArc(Trim& trim, double a, double b)
{
    bool removed = false;
    if (trimArcEnds<xj3d::SketchEllipseArc>(trim, a, b, removed))
        return removed;
    xj3d::SketchEllipseArc& arc = *xj3d::SketchEllipseArc::cast(trim.curve);
    const double sweep = arc.getTotalAngle();
    const double s = normalizeAngle(arc.getStartAngle());
    const double e = normalizeAngle(arc.getEndAngle());
    if (arc.setEndAngle(s + sweep * a) != 0)
        return false;
    // Normalizing can put the start of the second piece numerically above the end. A full turn is
    // then added to the end: with f at 5.5 and e at 1.0 the piece ends at about 7.28, so it still
    // runs forward.
    const double f = normalizeAngle(s + sweep * b);
    xj3d::SketchEllipseArc* piece = nullptr;
    const xj::ErrorStatus status =
        xj3d::SketchEllipseArc::create(trim.database, arc.getCenter(), arc.getMajorAxis(), arc.getRadiusRatio(), f,
                                       e < f ? e + kTwoPi : e, piece);
    return trim.adopt(status, piece);
}

bool SketchTrimGuiCmd::trimSpline(Trim& trim, double a, double b)
{
    auto* spline = xj3d::SketchSpline::cast(trim.curve);
    xj3d::SketchSplineImpl* impl = splineImpl(trim.curve);
    if (!impl)
        return false;
    // Tested before the part is read, because nothing would be left to read.
    if (a == 0.0 && b == 1.0)
        return trim.erase();
    if (a > b) {
        // A closed spline's piece across the seam: what stays runs from b to a.
        SketchSplinePart kept;
        return kept.read(spline, b, a) && kept.applyTo(*impl) == 0;
    }
    if (a == 0.0 || b == 1.0) {
        SketchSplinePart kept;
        // Keeps the side opposite the removed end: removing 0 to 0.4 keeps 0.4 to 1, removing 0.6
        // to 1 keeps 0 to 0.6. If the read fails, the spline is not touched.
        return (a == 0.0 ? kept.read(spline, b, 1.0) : kept.read(spline, 0.0, a)) && kept.applyTo(*impl) == 0;
    }
    // Both parts from the curve as it was before the trim.
    SketchSplinePart first, second;
    if (!first.read(spline, 0.0, a) || !second.read(spline, b, 1.0) || first.applyTo(*impl) != 0)
        return false;
    xj3d::SketchSpline* piece = nullptr;
    const xj::ErrorStatus status = xj3d::SketchSpline::create(trim.database, second.degree, second.poles,
                                                              second.knots, second.multiplicities, piece);
    if (!trim.adopt(status, piece))
        return false;
    // trimCurve updates only the trimmed spline, so the new one has its geometry updated here.
    if (xj3d::SketchSplineImpl* made = splineImpl(piece))
        made->updateGeometry();
    return true;
}

bool SketchTrimGuiCmd::trimClosedConic(Trim& trim, double a, double b)
{
    // A closed curve has no end that could be moved, so removing all of it erases it. The range
    // tests are negated so that a NaN, which fails every comparison, is caught here too.
    if ((a == 0.0 && b == 1.0) || !(a >= 0.0 && a < 1.0) || !(b >= 0.0 && b < 1.0))
        return trim.erase();
    // What stays runs counter-clockwise from the piece's upper end to its lower end.
    const double s = b * kTwoPi;
    // The end must not lie below the start. Removing 0.25 to 0.75 gives s = 1.5pi and e = 0.5pi,
    // raised to 2.5pi: the half across the seam stays. Removing 0.75 to 0.25 gives 0.5pi to 1.5pi
    // with no turn added.
    double e = a * kTwoPi;
    if (s > e)
        e += kTwoPi;
    // Equal bounds leave no arc worth keeping, and creating one with almost no sweep is avoided.
    if (e - s <= kEmptySweep)
        return trim.erase();
    bool made = false;
    if (const auto* circle = xj3d::SketchCircle::cast(trim.curve)) {
        xj3d::SketchArc* arc = nullptr;
        const xj::ErrorStatus status =
            xj3d::SketchArc::create(trim.database, circle->getCenter(), circle->getRadius(), s, e, arc);
        made = trim.adopt(status, arc);
    } else if (const auto* ellipse = xj3d::SketchEllipse::cast(trim.curve)) {
        xj3d::SketchEllipseArc* arc = nullptr;
        const xj::ErrorStatus status = xj3d::SketchEllipseArc::create(
            trim.database, ellipse->getCenter(), ellipse->getMajorAxis(), ellipse->getRadiusRatio(), s, e, arc);
        made = trim.adopt(status, arc);
    }
    if (!made)
        return false;
    // Erased last, since the new arc takes its centre and size from this curve and adopt reads its
    // id.
    trim.erase();
    return true;
}

// Keeps the graph in step with the database: curves cut from another get a node of their own, and
// nodes of changed curves are measured again.
void SketchTrimGuiCmd::onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                                         const std::set<xjdb::ElementId>& modified, const std::set<xjdb::ElementId>&,
                                         const xjdb::DatabaseChangedDetails&)
{
    if (!graph || !database)
        return;
    for (const xjdb::ElementId& id : added) {
        if (!xj3d::SketchCurve::cast(database->getElement(id)))
            continue;
        const auto source = pieceSource.find(id);
        // Not made by a trim of this command: a node already in the graph is refreshed, a curve
        // without one is left out.
        if (source == pieceSource.end()) {
            if (const std::shared_ptr<SketchTrimNode> node = graph->getNode(id))
                node->updateParameters(database);
            continue;
        }
        const std::shared_ptr<SketchTrimNode> sourceNode = graph->getNode(source->second);
        if (!sourceNode)
            continue;
        // The curve can be reported as added again while its node still exists; a second clone
        // would then be listed twice under its source.
        if (const std::shared_ptr<SketchTrimNode> node = graph->getNode(id)) {
            node->updateParameters(database);
            continue;
        }
        // The clone starts with all the cuts of the source curve; measuring them on the new curve
        // lets findPiece pass over those that lie outside it.
        std::shared_ptr<SketchTrimNode> node = sourceNode->cloneAs(id);
        node->updateParameters(database);
        // Points on other curves still name the source curve. Through this link containsPoint also
        // searches the new piece, so a cut that now lies on it remains a boundary.
        sourceNode->derived.push_back(node);
        graph->addNode(node);
    }
    // A trimmed curve has a new extent, so its params shift: a cut at 3 on a line of length 10 has
    // param 0.3, and 0.5 once the line is cut back to length 6.
    for (const xjdb::ElementId& id : modified)
        if (xj3d::SketchCurve::cast(database->getElement(id)))
            if (const std::shared_ptr<SketchTrimNode> node = graph->getNode(id))
                node->updateParameters(database);
}
