/*
 * Runs the interactive commands that make a datum plane from a picked base plane and an axis lying
 * in it. Moving the mouse updates a hovered candidate, releasing the button takes it, and
 * finishStep does the work of the finished step and lets setStep prepare the next one. basePlane
 * is shared by all of this: it first holds the picked plane and is then re-anchored on the axis,
 * and the rotation is computed from that second form. The perpendicular and through-axis commands
 * reuse the picking and replace only what happens once the axis is known, so they commit without
 * an angle step.
 */
#include "modeling/AngularDatumPlnCmd.h"

#include "commands/GuiCmdTransient.h"
#include "commands/PickedGeometry.h"
#include "commands/PointInput.h"
#include "commands/ShapeQueries.h"
#include "modeling/DatumPlnCmdSteps.h"
#include "modeling/MakeDatumPlane.h"
#include "scene/ElementNode.h"
#include "scene/HighlightSet.h"
#include "scene/Scene.h"
#include "shell/Application.h"
#include "sketch/SketchPlaneSelFilterFunctor.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/Solid.h>
#include <xjap/Selection.h>
#include <xjdb/Database.h>

#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

#include <cmath>

XJRX_DEFINE_CLASS(AngularDatumPlnCmd, GuiCommand, "AngularDatumPlnCmd")
XJRX_DEFINE_CLASS(PerpendicularDatumPlnCmd, AngularDatumPlnCmd, "PerpendicularDatumPlnCmd")
XJRX_DEFINE_CLASS(ThroughAxisDatumPlnCmd, AngularDatumPlnCmd, "ThroughAxisDatumPlnCmd")

namespace {

enum Step { kNoStep = 0, kBaseStep = 1, kAxisStep = 2, kAngleStep = 3 };

constexpr int kAccept = 0;
constexpr int kReject = 1;
constexpr uint32_t kNoIndex = 0xffffffffu;
constexpr double kParallelTolerance = 1e-10;
constexpr double kInPlaneTolerance = 1e-10;
constexpr double kIntersectTolerance = 1e-7;
constexpr double kShortAxis = 1e-7;
constexpr double kRightAngle = 1.5707963267948966;

// Expects unit vectors. The absolute value makes opposite normals count as parallel, and 1e-10 on
// the cosine allows an angle of about 1.4e-5 radians. The negated comparison also reports NaN as
// parallel, so the axis filter rejects such a plane.
bool isParallel(const xjge::Vector3& a, const xjge::Vector3& b)
{
    return !(std::abs(std::abs(a.dot(b)) - 1.0) > kParallelTolerance);
}

bool isStraight(const opencascade::handle<Geom_Curve>& curve)
{
    if (!opencascade::handle<Geom_Line>::DownCast(curve).IsNull())
        return true;
    // An edge's curve may be a line wrapped in a trimmed curve, so the basis curve is looked at as
    // well.
    const auto trimmed = opencascade::handle<Geom_TrimmedCurve>::DownCast(curve);
    return !trimmed.IsNull() && !opencascade::handle<Geom_Line>::DownCast(trimmed->BasisCurve()).IsNull();
}

}  // namespace

// ---------------------------------------------------------------- axis filter

int AngularDatumPlnCmdRotationAxisSelFilter::operator()(xjdb::Database* database, const xjap::Selection& selection,
                                                         int)
{
    if (!database || selection.getElementId().isNull())
        return kReject;
    const xjdb::Element* element = database->getElement(selection.getElementId());
    const xjge::Vector3 normal = basePlane.getNormal();
    // A whole element can serve only as a datum plane. One parallel to the base plane shares no
    // single line with it and so gives no axis.
    if (selection.getType() == xjap::kSelElement) {
        const auto* datumPlane = xj3d::DatumPlane::cast(element);
        return datumPlane && !isParallel(datumPlane->getPlane().getNormal(), normal) ? kAccept : kReject;
    }
    const std::vector<uint32_t>& path = selection.getPath();
    const auto* solid = xj3d::Solid::cast(element);
    // Faces and edges are addressed by a path of exactly one index into the solid's shape; any
    // other path is refused before the index is used.
    if (!solid || path.size() != 1 || path[0] == kNoIndex)
        return kReject;
    const int index = static_cast<int>(path[0]);
    if (selection.getType() == xjap::kSelSolidFace) {
        xj3d::SketchPlane facePlane;
        if (!getFacePlane(solid->getShape(), index, facePlane))
            return kReject;
        return isParallel(facePlane.getNormal(), normal) ? kReject : kAccept;
    }
    if (selection.getType() == xjap::kSelSolidEdge) {
        xjge::Vector3 start;
        xjge::Vector3 end;
        if (!isStraight(getEdgeCurve(solid->getShape(), index)) ||
            !getEdgeEndPoints(solid->getShape(), index, start, end))
            return kReject;
        // Testing the two ends is enough for the whole edge, because curved edges were refused
        // above.
        const bool inPlane = basePlane.distanceTo(start) <= kInPlaneTolerance &&
                             basePlane.distanceTo(end) <= kInPlaneTolerance;
        return inPlane ? kAccept : kReject;
    }
    return kReject;
}

// ---------------------------------------------------------------- angular

AngularDatumPlnCmd::AngularDatumPlnCmd() = default;

AngularDatumPlnCmd::~AngularDatumPlnCmd() = default;

xjap::CmdStartResult AngularDatumPlnCmd::onStart()
{
    GuiCommand::onStart();
    // A virtual call, so a derived command can put in its own wording. It has to run before the
    // axis step, where setStep shows axisPrompt.
    initAxisPrompt();
    picked = std::make_shared<SelectionSetHighlightor>(xjap::SelectionSet());
    setStep(kBaseStep);
    return xjap::kCmdStartResultOk;
}

void AngularDatumPlnCmd::dropPicks()
{
    hover.reset();
    picked.reset();
    axisPreview.reset();
    maker.reset();
}

int AngularDatumPlnCmd::onEnd()
{
    GuiCommand::onEnd();
    dropPicks();
    return 0;
}

int AngularDatumPlnCmd::onAbort()
{
    GuiCommand::onAbort();
    dropPicks();
    return 0;
}

void AngularDatumPlnCmd::initAxisPrompt()
{
    axisPrompt = QCoreApplication::translate(
        "DatumPlnCmd", "Select solid edge or solid face or datum plane to determine the rotation axis.");
}

// Switches the prompt and the pick settings together, so the kinds, flags and filter in force
// match the step. The hovered candidate of the previous step is dropped, since it was found under
// other settings.
void AngularDatumPlnCmd::setStep(int newStep)
{
    step = newStep;
    switch (newStep) {
    case kBaseStep:
        enterDatumPickStep(*this, QCoreApplication::translate("DatumPlnCmd", "Select datum plane or solid plane surface."));
        hover.reset();
        if (picked)
            picked->clear();
        pickSettings.kindMask = ElementNode::kSolid | ElementNode::kDatumPlane;
        pickSettings.pickFlags = kPickElement | kPickFace;
        pickSettings.filter = std::make_shared<SketchPlaneSelFilterFunctor>();
        break;
    case kAxisStep:
        enterDatumPickStep(*this, axisPrompt);
        hover.reset();
        pickSettings.kindMask = ElementNode::kSolid | ElementNode::kDatumPlane;
        pickSettings.pickFlags = kPickElement | kPickFace | kPickEdge;
        // The filter keeps its own copy of basePlane, so the base plane must be settled before
        // this step is entered.
        pickSettings.filter = std::make_shared<AngularDatumPlnCmdRotationAxisSelFilter>(basePlane);
        break;
    case kAngleStep: {
        enterDatumValueStep(*this, QCoreApplication::translate("DatumPlnCmd", "Specify the rotation angle."),
                            QCoreApplication::translate("DatumPlnCmd", "Angle"));
        hover.reset();
        // The plane being turned lies under the cursor during the drag. Its id goes into
        // pickExclusion, which pickAngle receives with each pick.
        const xjdb::ElementId made = maker ? maker->getDatumPlaneId() : xjdb::ElementId();
        if (!made.isNull())
            pickExclusion.insert(made);
        break;
    }
    default:
        enterNoDatumStep(*this);
        break;
    }
}

// The rotation frame has its x direction along base normal x axis and its y direction along the
// base normal, so (-sin, cos) is the base normal turned about the axis. With normal Z and axis X,
// theta 0 gives Z and 90 degrees gives -Y. The x direction stays on the axis throughout.
xj3d::SketchPlane AngularDatumPlnCmd::rotatedPlane(double theta) const
{
    const xjge::Vector3 q = rotationFrame.value(-std::sin(theta), std::cos(theta));
    return xj3d::SketchPlane(basePlane.getOrigin(), q - rotationFrame.getOrigin(), basePlane.getXDir());
}

// Works in the base plane's (u, v) and writes axisPoint and axisDirection only after the checks
// have passed, so a refused pick leaves them alone.
bool AngularDatumPlnCmd::takeAxis(const xjap::Selection& selection)
{
    xjge::Vector2 point;
    xjge::Vector2 direction;
    if (selection.getType() == xjap::kSelElement || selection.getType() == xjap::kSelSolidFace) {
        xj3d::SketchPlane other;
        xjge::Vector3 p;
        xjge::Vector3 d;
        if (!planeFromSelection(selection, other) || !intersectPlanes(basePlane, other, p, d, kIntersectTolerance))
            return false;
        // The line's direction is found by mapping two of its points and subtracting. If the base
        // plane is Z = 0 with u along X and v along Y, the plane X = 2 gives a point with u = 2
        // and the direction (0, 1) or (0, -1).
        point = basePlane.uv(p);
        direction = (basePlane.uv(p + d) - point).normalized();
    } else if (selection.getType() == xjap::kSelSolidEdge) {
        xjge::Vector3 start;
        xjge::Vector3 end;
        if (!edgeEndPointsFromSelection(selection, start, end) || (end - start).length() <= kShortAxis)
            return false;
        point = basePlane.uv(start);
        direction = (basePlane.uv(end) - point).normalized();
    } else {
        return false;
    }
    // A normalised direction has length 1, so anything below 0.5 means that the line gave no
    // usable direction in the plane.
    if (direction.length() < 0.5)
        return false;
    axisPoint = point;
    axisDirection = direction;
    return true;
}

// The datum plane has to be created first, because the axis is clipped against that plane by its
// id. On failure the maker is released and the command ended, so a caller must return at once when
// this gives false.
bool AngularDatumPlnCmd::anchorOnAxis(bool drawAxis)
{
    maker = std::make_shared<MakeDatumPlane>(this);
    if (!maker->create(basePlane) ||
        !clipLineToDatumPlane(maker->getDatumPlaneId(), axisPoint, axisDirection, axisStart, axisEnd)) {
        maker.reset();
        exitCommand();
        return false;
    }
    if (drawAxis)
        axisPreview = std::make_shared<SketchCurveTransient>(basePlane, axisStart, axisEnd, nullptr, nullptr);
    // The ends are turned into 3D points before basePlane is replaced, since their (u, v) belong
    // to the old origin and x direction. Ends at (-50, 20) and (50, 20) put the new origin at the
    // old (0, 20) with x along u. axisPoint, axisDirection, axisStart and axisEnd still refer to
    // the old frame afterwards.
    const xjge::Vector3 a = basePlane.value(axisStart);
    const xjge::Vector3 b = basePlane.value(axisEnd);
    const xj3d::SketchPlane anchored((a + b) / 2.0, basePlane.getNormal(), (b - a).normalized());
    if (!anchored.isValid()) {
        maker.reset();
        exitCommand();
        return false;
    }
    basePlane = anchored;
    return true;
}

// Needs the re-anchored basePlane, whose x direction is the axis. The frame is perpendicular to
// the axis, and its own x direction is the base plane's y direction, so an angle of 0 in it points
// along the unturned plane.
void AngularDatumPlnCmd::setRotationFrame()
{
    const xjge::Vector3 along = basePlane.getXDir();
    rotationFrame = xj3d::SketchPlane(basePlane.getOrigin(), along, basePlane.getNormal().cross(along));
}

void AngularDatumPlnCmd::commitAt(const xj3d::SketchPlane& plane)
{
    // A plane that cannot be moved to its final position is not committed; the command ends in
    // either case.
    if (maker && maker->setPlane(plane))
        maker->commit();
    maker.reset();
    exitCommand();
}

// True means that the step's work was carried through, which for the angle step includes ending
// the command. The order in the axis step matters: anchoring creates the maker and the new
// basePlane, the rotation frame is derived from that plane, and the angle step then reads the
// maker's plane id.
bool AngularDatumPlnCmd::finishStep(int finished)
{
    switch (finished) {
    case kBaseStep:
        if (!basePlane.isValid()) {
            exitCommand();
            return false;
        }
        setStep(kAxisStep);
        return true;
    case kAxisStep:
        if (!anchorOnAxis(true))
            return false;
        if (!maker->setPlane(basePlane)) {
            maker.reset();
            exitCommand();
            return false;
        }
        if (Scene* scene = Application::instance()->getActiveScene())
            scene->refitDatumPlane(maker->getDatabase(), maker->getDatumPlaneId());
        setRotationFrame();
        setStep(kAngleStep);
        return true;
    case kAngleStep:
        if (!maker) {
            exitCommand();
            return false;
        }
        commitAt(rotatedPlane(angle));
        return true;
    default:
        return false;
    }
}

bool AngularDatumPlnCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kBaseStep || step == kAxisStep) {
        updatePreSelection(event, adapter, pickSettings, hover);
    } else if (step == kAngleStep) {
        double value = 0.0;
        // The angle is measured from the frame's x direction in radians and shown in degrees, so
        // 0.5236 reads as 30. The plane follows only when the prompt takes the live value, and the
        // angle member is left alone until a click or typed input sets it.
        if (pickAngle(event, adapter, rotationFrame, xjge::Vector2(1.0, 0.0), pickExclusion, value) &&
            prompt.showLiveValues(event.getX(), event.getY(), {value * 180.0 / M_PI}) && maker)
            maker->setPlane(rotatedPlane(value));
    }
    return false;
}

bool AngularDatumPlnCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    // The angle is taken on the button press, while the two picks are taken on its release.
    if (step != kAngleStep)
        return false;
    double value = 0.0;
    if (pickAngle(event, adapter, rotationFrame, xjge::Vector2(1.0, 0.0), pickExclusion, value)) {
        angle = value;
        finishStep(kAngleStep);
    }
    return false;
}

bool AngularDatumPlnCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if ((step != kBaseStep && step != kAxisStep) || !hover)
        return false;
    const xjap::Selection selection = takeHovered(hover);
    if (step == kBaseStep) {
        // The pick is highlighted before it is known to yield a plane, and the highlight is
        // cleared again if it does not. The command then stays in the base step.
        holdOnly(picked.get(), selection);
        if (planeFromSelection(selection, basePlane))
            finishStep(kBaseStep);
        else if (picked)
            picked->clear();
    } else if (takeAxis(selection)) {
        finishStep(kAxisStep);
    }
    return false;
}

bool AngularDatumPlnCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != kAngleStep)
        return false;
    double value = 0.0;
    if (!parseNumber(prompt.typedText, value))
        return false;
    // Typed angles are degrees, and rotatedPlane wants radians: 90 becomes 1.5708. Text that is no
    // number leaves the step as it was.
    angle = value * M_PI / 180.0;
    return finishStep(kAngleStep);
}

// ---------------------------------------------------------------- perpendicular

PerpendicularDatumPlnCmd::PerpendicularDatumPlnCmd() = default;

PerpendicularDatumPlnCmd::~PerpendicularDatumPlnCmd() = default;

// Handles the axis step entirely, so the angle step is not entered and the axis is not drawn. The
// frame must be set between anchoring and commitAt, because rotatedPlane reads it. With base
// normal Z and axis X the committed plane has normal -Y.
bool PerpendicularDatumPlnCmd::finishStep(int finished)
{
    if (finished != kAxisStep)
        return AngularDatumPlnCmd::finishStep(finished);
    if (!anchorOnAxis(false))
        return false;
    setRotationFrame();
    commitAt(rotatedPlane(kRightAngle));
    return true;
}

// ---------------------------------------------------------------- through axis

ThroughAxisDatumPlnCmd::ThroughAxisDatumPlnCmd() = default;

ThroughAxisDatumPlnCmd::~ThroughAxisDatumPlnCmd() = default;

void ThroughAxisDatumPlnCmd::initAxisPrompt()
{
    axisPrompt = QCoreApplication::translate("DatumPlnCmd",
                                             "Select solid edge or solid face or datum plane to determine the X axis.");
}

bool ThroughAxisDatumPlnCmd::finishStep(int finished)
{
    if (finished != kAxisStep)
        return AngularDatumPlnCmd::finishStep(finished);
    if (!anchorOnAxis(false))
        return false;
    // No rotation frame is needed: the re-anchored base plane, centred on the clipped axis with x
    // along it, is already the result.
    commitAt(basePlane);
    return true;
}
