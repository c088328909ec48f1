/*
 * Places a datum plane perpendicular to a picked curve. A button release over a hovered curve
 * fills pickedCurve, planeNormalToCurve turns the curve and its parameter into a plane, and
 * finishStep creates the datum plane through maker. Lines, circles and ellipses then enter the
 * position step, where mouse moves shift the plane along the curve until a push or a typed value
 * commits it; other curves commit at once. Both steps work on the same pickedCurve and maker, so
 * the curve step must have filled them before the position step can move anything.
 */
#include "modeling/NormalToEdgeDatumPlnCmd.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/GuiCmdTransient.h"
#include "commands/PickedGeometry.h"
#include "commands/PointInput.h"
#include "commands/ShapeQueries.h"
#include "modeling/DatumPlnCmdSteps.h"
#include "modeling/MakeDatumPlane.h"
#include "scene/Conversions.h"
#include "scene/ElementNode.h"
#include "scene/HighlightSet.h"

#include <xj3d/Curve.h>
#include <xj3d/CurveImpl.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/Solid.h>
#include <xjap/Selection.h>
#include <xjdb/Database.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <gp_Vec.hxx>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <exception>

XJRX_DEFINE_CLASS(NormalToEdgeDatumPlnCmd, GuiCommand, "NormalToEdgeDatumPlnCmd")

namespace {

enum Step { kNoStep = 0, kCurveStep = 1, kPositionStep = 2 };
enum ValueKind { kLineValue = 0, kCircleValue = 1, kEllipseValue = 2, kOtherValue = 100 };

// Zero is the accepting result, so a filter's return value must not be read as a boolean.
constexpr int kAccept = 0;
constexpr int kReject = 1;
constexpr uint32_t kNoIndex = 0xffffffffu;

xjge::Vector3 toVector3(const gp_Vec& v)
{
    return xjge::Vector3(v.X(), v.Y(), v.Z());
}

xj3d::SketchPlane planeOfPosition(const gp_Ax2& position)
{
    return xj3d::SketchPlane(toVector3(position.Location().XYZ()), toVector3(position.Direction().XYZ()),
                             toVector3(position.XDirection().XYZ()));
}

// A selection of any other type gives a null handle, which curveDataFromSelection turns into
// false.
opencascade::handle<Geom_Curve> pickedCurveOf(const xjap::Selection& selection)
{
    switch (selection.getType()) {
    case xjap::kSelElement:
        return curveElementCurveFromSelection(selection);
    case xjap::kSelSolidEdge:
        return edgeCurveFromSelection(selection);
    case xjap::kSelSketchSubEntity:
        return sketchCurveToSpaceCurve(selection);
    default:
        return nullptr;
    }
}

// The value shown and typed for a curve parameter, and back.
double shownValue(const PickedCurve& picked, double t)
{
    // Circle parameters are radians, so pi/2 shows as 90. A line's parameter is already a length,
    // measured from the line's own origin and not from the picked end: an edge running from 5 to
    // 15 shows 5 at its start.
    switch (picked.valueKind) {
    case kCircleValue:
        return t * 180.0 / M_PI;
    case kEllipseValue:
        // An ellipse parameter is not the angle seen from the centre: with radii 2 and 1, the
        // point at parameter 45 degrees lies at about 26.6 degrees. Both radii are therefore
        // needed for the conversion.
        return ellipseParameterToAngle(t, picked.majorRadius, picked.minorRadius) * 180.0 / M_PI;
    default:
        return t;
    }
}

// Inverse of shownValue, so a typed 90 on a circle becomes pi/2. The range is not checked here;
// planeNormalToCurve clamps it later.
double parameterOfValue(const PickedCurve& picked, double value)
{
    switch (picked.valueKind) {
    case kCircleValue:
        return value * M_PI / 180.0;
    case kEllipseValue:
        return ellipseAngleToParameter(value * M_PI / 180.0, picked.majorRadius, picked.minorRadius);
    default:
        return value;
    }
}

}  // namespace

// ---------------------------------------------------------------- filter and geometry

bool isCurveEdgeOfTopLevelSolid(xjdb::Database* database, const xjap::Selection& selection)
{
    // Exactly one path entry is expected, the index of the edge within the solid's shape.
    const std::vector<uint32_t>& path = selection.getPath();
    if (!database || path.size() != 1 || path[0] == kNoIndex)
        return false;
    const auto* solid = xj3d::Solid::cast(database->getElement(selection.getElementId()));
    if (!solid || !solid->getOwner().isNull())
        return false;
    return !getEdgeCurve(solid->getShape(), static_cast<int>(path[0])).IsNull();
}

int NormalToEdgeDatumPlnCmdSelFilter::operator()(xjdb::Database* database, const xjap::Selection& selection, int)
{
    if (!database || selection.getElementId().isNull())
        return kReject;
    switch (selection.getType()) {
    case xjap::kSelElement: {
        const auto* curve = xj3d::Curve::cast(database->getElement(selection.getElementId()));
        // A null impl passes through dynamic_cast as null, so a curve without an implementation is
        // rejected along with one that has no edge yet.
        const auto* impl = curve ? dynamic_cast<const xj3d::CurveImpl*>(curve->getImpl()) : nullptr;
        return impl && !impl->getEdge().IsNull() ? kAccept : kReject;
    }
    case xjap::kSelSolidEdge:
        return isCurveEdgeOfTopLevelSolid(database, selection) ? kAccept : kReject;
    case xjap::kSelSketchSubEntity: {
        const std::vector<uint32_t>& path = selection.getPath();
        // Here the path entry is the element id of the sketch curve and not an index, so 0 is
        // refused as well.
        if (path.size() != 1 || path[0] == 0)
            return kReject;
        return xj3d::SketchCurve::cast(database->getElement(xjdb::ElementId(path[0]))) ? kAccept : kReject;
    }
    default:
        return kReject;
    }
}

// The result is collected in a local record and copied to picked only at the very end, so a
// failure leaves the caller's data as it was.
bool curveDataFromSelection(const xjap::Selection& selection, PickedCurve& picked)
{
    try {
        OCC_CATCH_SIGNALS
        const opencascade::handle<Geom_Curve> curve = pickedCurveOf(selection);
        if (curve.IsNull())
            return false;
        // A trimmed curve hides the type of the curve beneath it, so the kind is read from the
        // basis curve. The record still keeps the trimmed curve, whose parameter range ends where
        // the edge does.
        opencascade::handle<Geom_Curve> examined = curve;
        if (const auto trimmed = opencascade::handle<Geom_TrimmedCurve>::DownCast(curve))
            examined = trimmed->BasisCurve();
        PickedCurve record;
        record.curve = curve;
        if (examined->DynamicType() == STANDARD_TYPE(Geom_Line)) {
            const gp_Ax1& position = opencascade::handle<Geom_Line>::DownCast(examined)->Position();
            const xjge::Vector3 d = toVector3(position.Direction().XYZ());
            // The length of this product is the sine of the angle between the line and Z, so a
            // value below 0.5 means within 30 degrees of Z. X is used then, being at least 60
            // degrees away from the line.
            xjge::Vector3 across = xjge::Vector3(0, 0, 1).cross(d);
            if (across.length() < 0.5)
                across = xjge::Vector3(1, 0, 0).cross(d);
            record.valueKind = kLineValue;
            // The plane contains the line and uses it as X axis. A line along X gives across = Y
            // and normal Z, so the cursor is read on a horizontal plane; a line along Z gives
            // across = -Y and normal X.
            record.curvePlane = xj3d::SketchPlane(toVector3(position.Location().XYZ()), d.cross(across), d);
        } else if (examined->DynamicType() == STANDARD_TYPE(Geom_Circle)) {
            record.valueKind = kCircleValue;
            record.curvePlane = planeOfPosition(opencascade::handle<Geom_Circle>::DownCast(examined)->Position());
        } else if (examined->DynamicType() == STANDARD_TYPE(Geom_Ellipse)) {
            const auto ellipse = opencascade::handle<Geom_Ellipse>::DownCast(examined);
            record.valueKind = kEllipseValue;
            record.curvePlane = planeOfPosition(ellipse->Position());
            record.majorRadius = ellipse->MajorRadius();
            record.minorRadius = ellipse->MinorRadius();
        }
        const double first = curve->FirstParameter();
        const double last = curve->LastParameter();
        const xjge::Vector3 start = toVector3(curve->Value(first).XYZ());
        const xjge::Vector3 end = toVector3(curve->Value(last).XYZ());
        const xjge::Vector3& pick = selection.getPickPosition();
        // Compares straight distances from the pick to both ends; a tie goes to the start.
        const bool atEnd = (end - pick).length() < (start - pick).length();
        record.parameter = atEnd ? last : first;
        record.endPoint = atEnd ? end : start;
        picked = record;
        return true;
    } catch (const Standard_Failure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool planeNormalToCurve(const opencascade::handle<Geom_Curve>& curve, double t, xj3d::SketchPlane& plane)
{
    if (curve.IsNull())
        return false;
    try {
        OCC_CATCH_SIGNALS
        const double first = curve->FirstParameter();
        const double last = curve->LastParameter();
        // Values past an end stop there and do not wrap: 25 on a range of 0 to 10 becomes 10, and
        // 370 degrees on a full circle becomes 360.
        t = std::clamp(t, first, last);
        gp_Pnt point;
        gp_Vec tangent;
        curve->D1(t, point, tangent);
        xjge::Vector3 normal = toVector3(tangent);
        // On a range of 0 to 10, t = 2 keeps the tangent while t = 8 reverses it, so the normal
        // points into the curve from either end. The exact middle counts as the far half, and
        // closed curves are never reversed. Nearness is judged by parameter, not by length.
        if (!curve->IsClosed() && std::abs(t - last) >= std::abs(t - first))
            normal = -normal;
        normal = normal.normalized();
        // Where the first derivative vanishes there is no direction to normalise, and so no plane.
        if (normal.length() < 0.5)
            return false;
        // Together with the cross product below, this makes the plane's X axis the world X axis
        // projected into the plane: normal Z gives x0 = Y and X axis X. When the normal is within
        // 30 degrees of X, Y takes its place: normal X gives x0 = Z and X axis Y.
        xjge::Vector3 x0 = normal.cross(xjge::Vector3(1, 0, 0));
        if (x0.length() < 0.5)
            x0 = normal.cross(xjge::Vector3(0, 1, 0));
        x0 = x0.normalized();
        if (x0.length() < 0.5)
            return false;
        const xj3d::SketchPlane result(toVector3(point.XYZ()), normal, x0.cross(normal));
        if (!result.isValid())
            return false;
        plane = result;
        return true;
    } catch (const Standard_Failure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------- command

NormalToEdgeDatumPlnCmd::NormalToEdgeDatumPlnCmd() = default;

NormalToEdgeDatumPlnCmd::~NormalToEdgeDatumPlnCmd() = default;

xjap::CmdStartResult NormalToEdgeDatumPlnCmd::onStart()
{
    GuiCommand::onStart();
    picked = std::make_shared<SelectionSetHighlightor>(xjap::SelectionSet());
    setStep(kCurveStep);
    return xjap::kCmdStartResultOk;
}

// finishStep resets maker before it exits, so a maker still held here is one whose plane was not
// committed.
void NormalToEdgeDatumPlnCmd::dropPicks()
{
    hover.reset();
    picked.reset();
    endMarker.reset();
    maker.reset();
}

int NormalToEdgeDatumPlnCmd::onEnd()
{
    GuiCommand::onEnd();
    dropPicks();
    return 0;
}

int NormalToEdgeDatumPlnCmd::onAbort()
{
    GuiCommand::onAbort();
    dropPicks();
    return 0;
}

void NormalToEdgeDatumPlnCmd::setStep(int newStep)
{
    step = newStep;
    switch (newStep) {
    case kCurveStep:
        enterDatumPickStep(*this, QCoreApplication::translate("DatumPlnCmd", "Select solid edge or sketch curve."));
        hover.reset();
        if (picked)
            picked->clear();
        pickSettings.kindMask = ElementNode::kSolid | ElementNode::kSketch | ElementNode::kCurve;
        // The three flags match the three selection types the filter can accept: curve elements,
        // solid edges and sketch curves.
        pickSettings.pickFlags = kPickElement | kPickEdge | kPickSketchPart;
        pickSettings.filter = std::make_shared<NormalToEdgeDatumPlnCmdSelFilter>();
        break;
    case kPositionStep: {
        // Must agree with shownValue, which gives degrees for exactly these two kinds.
        const bool angular = pickedCurve.valueKind == kCircleValue || pickedCurve.valueKind == kEllipseValue;
        enterDatumValueStep(
            *this, QCoreApplication::translate("DatumPlnCmd", "Specify through point or directly input the distance value."),
            angular ? QCoreApplication::translate("DatumPlnCmd", "Angle")
                    : QCoreApplication::translate("DatumPlnCmd", "Distance"));
        hover.reset();
        break;
    }
    default:
        enterNoDatumStep(*this);
        break;
    }
}

bool NormalToEdgeDatumPlnCmd::finishStep(int finished)
{
    switch (finished) {
    case kCurveStep: {
        // normalPlane is filled by onLeftButtonRelease before this step is finished.
        if (!normalPlane.isValid()) {
            exitCommand();
            return false;
        }
        maker = std::make_shared<MakeDatumPlane>(this);
        if (!maker->create(normalPlane)) {
            maker.reset();
            exitCommand();
            return false;
        }
        // Keeps the cursor from snapping to the very plane it is moving; parameterUnderCursor
        // passes this set to the point pick.
        snapExcludedIds.insert(maker->getDatumPlaneId());
        // curvePlane stays invalid for curves other than lines, circles and ellipses, so the plane
        // at the picked end is final.
        if (pickedCurve.curvePlane.isValid()) {
            setStep(kPositionStep);
            return true;
        }
        maker->commit();
        maker.reset();
        exitCommand();
        return true;
    }
    case kPositionStep: {
        xj3d::SketchPlane plane;
        // The plane is recomputed from the stored parameter, whether that came from the cursor or
        // from typing. If any part fails, maker is dropped without a commit and the command still
        // exits.
        const bool moved = maker && planeNormalToCurve(pickedCurve.curve, pickedCurve.parameter, plane) &&
                           maker->setPlane(plane);
        if (moved)
            maker->commit();
        maker.reset();
        exitCommand();
        return moved;
    }
    default:
        return false;
    }
}

bool NormalToEdgeDatumPlnCmd::parameterUnderCursor(const osgGA::GUIEventAdapter& event,
                                                   osgGA::GUIActionAdapter& adapter, double& t)
{
    if (!pickedCurve.curvePlane.isValid() || pickedCurve.curve.IsNull())
        return false;
    // Works in two stages: the cursor gives a point on the curve's plane, and the curve point
    // nearest to it gives the parameter.
    const PlanePick pick = pickPointOnPlane(event, adapter, pickedCurve.curvePlane, &snapExcludedIds, true);
    if (!pick.found)
        return false;
    try {
        OCC_CATCH_SIGNALS
        GeomAPI_ProjectPointOnCurve projection(gp_Pnt(pick.point.x(), pick.point.y(), pick.point.z()),
                                               pickedCurve.curve);
        // Only perpendicular projections count, so a cursor beyond the end of a straight edge may
        // find none; t is then left alone and the plane stays where it was.
        if (projection.NbPoints() < 1)
            return false;
        t = projection.LowerDistanceParameter();
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

bool NormalToEdgeDatumPlnCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kCurveStep) {
        updatePreSelection(event, adapter, pickSettings, hover);
        return false;
    }
    if (step != kPositionStep)
        return false;
    double t = 0.0;
    // If the prompt does not take the live value, the parameter and the plane stay as they are
    // too.
    if (!parameterUnderCursor(event, adapter, t) ||
        !prompt.showLiveValues(event.getX(), event.getY(), {shownValue(pickedCurve, t)}))
        return false;
    pickedCurve.parameter = t;
    xj3d::SketchPlane plane;
    if (maker && planeNormalToCurve(pickedCurve.curve, t, plane))
        maker->setPlane(plane);
    return false;
}

// The curve is picked on release and the position confirmed on push, so one click cannot do both.
// A push that misses the curve commits the last stored parameter, which is at first that of the
// picked end.
bool NormalToEdgeDatumPlnCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != kPositionStep || !pickedCurve.curvePlane.isValid())
        return false;
    double t = 0.0;
    if (parameterUnderCursor(event, adapter, t))
        pickedCurve.parameter = t;
    finishStep(kPositionStep);
    return false;
}

bool NormalToEdgeDatumPlnCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != kCurveStep || !hover)
        return false;
    const xjap::Selection selection = takeHovered(hover);
    holdOnly(picked.get(), selection);
    // Order matters: the first call fills the curve and parameter that the second one reads. If
    // either fails, the highlight is cleared and the step stays open for another pick.
    if (!curveDataFromSelection(selection, pickedCurve) ||
        !planeNormalToCurve(pickedCurve.curve, pickedCurve.parameter, normalPlane)) {
        if (picked)
            picked->clear();
        return false;
    }
    endMarker = std::make_shared<PointTransient>(pickedCurve.endPoint, osg::Vec4(0.9f, 0.39f, 0.1f, 1.0f), 10.0f);
    finishStep(kCurveStep);
    return false;
}

bool NormalToEdgeDatumPlnCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != kPositionStep)
        return false;
    double value = 0.0;
    // Text that is not a number leaves the step open and the plane unchanged.
    if (!parseNumber(prompt.typedText, value))
        return false;
    pickedCurve.parameter = parameterOfValue(pickedCurve, value);
    return finishStep(kPositionStep);
}
