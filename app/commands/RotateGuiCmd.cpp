/*
 * Rotates the selected elements interactively, as a chain of numbered steps: selection, working
 * plane (skipped inside a sketch), baseline start, baseline end, angle. Clicks and typed values
 * take the same path: the handler stores the point or angle in the command, then calls
 * confirmStep, which prepares the next stage and calls setStep for its prompt. Confirming the
 * baseline end creates the maker, whose ghost follows the cursor until the angle is confirmed;
 * then apply changes the elements in a transaction and the command commits the maker. Points are
 * kept twice, in plane coordinates for sketch entities and in model coordinates for solids and
 * preview lines, so both must be set together.
 */
#include "commands/RotateGuiCmd.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/PointInput.h"
#include "commands/previews/PreviewGeometry.h"
#include "shell/Application.h"
#include "sketch/SketchPlaneSelFilterFunctor.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/Primitive.h>
#include <xj3d/Rotate.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/SketchEntityImpl.h>
#include <xj3d/Solid.h>
#include <xjap/SelManager.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax1.hxx>
#include <gp_Quaternion.hxx>
#include <gp_Trsf.hxx>

#include <osg/Group>
#include <osg/Matrixd>
#include <osg/Quat>
#include <osg/MatrixTransform>
#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

#include <cmath>

XJRX_DEFINE_CLASS(RotateGuiCmd, GuiCommand, "RotateGuiCmd")

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
// Closer to the start point than this, a point gives no direction.
constexpr double kPointTolerance = 1e-5;
constexpr double kBaselineLength = 10000.0;

// The two vertices are placeholders that setLine overwrites. Node mask 0 keeps the line hidden
// until showBaseline or showArm raises it, so the placeholder segment is not drawn.
osg::ref_ptr<osg::Geometry> makeLine()
{
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    vertices->push_back(osg::Vec3(0.f, 0.f, 0.f));
    vertices->push_back(osg::Vec3(1.f, 0.f, 0.f));
    osg::ref_ptr<osg::Geometry> geometry = previews::newGeometry(vertices.get(), previews::kBlack, true, true);
    geometry->addPrimitiveSet(previews::lineIndices({0, 1}));
    geometry->setNodeMask(0);
    return geometry;
}

void setLine(osg::Geometry* geometry, const xjge::Vector3& a, const xjge::Vector3& b)
{
    // The cast and the two fixed indices rely on makeLine having built the geometry with a
    // two-element Vec3Array.
    auto* vertices = static_cast<osg::Vec3Array*>(geometry->getVertexArray());
    (*vertices)[0] = toVec3f(a);
    (*vertices)[1] = toVec3f(b);
    previews::dirtyVertices(geometry, vertices);
}

}  // namespace

// ---------------------------------------------------------------- preview

RotateTransient::RotateTransient() : baseline(makeLine()), arm(makeLine())
{
    root->addChild(baseline.get());
    root->addChild(arm.get());
}

RotateTransient::~RotateTransient() = default;

void RotateTransient::setBaseline(const xjge::Vector3& s, const xjge::Vector3& t)
{
    const xjge::Vector3 d = t - s;
    const double length = d.length();
    // For s = (0, 0, 0) and t = (3, 4, 0) the length is 5 and the unit direction (0.6, 0.8, 0), so
    // the line ends at (6000, 8000, 0). When t is practically on s the division is avoided and the
    // line collapses to a point; when t is already 10000 or more away, the line simply ends at t.
    const bool ray = length > kPointTolerance && length < kBaselineLength;
    setLine(baseline.get(), s, ray ? s + d / length * kBaselineLength : t);
}

void RotateTransient::setArm(const xjge::Vector3& s, const xjge::Vector3& t) { setLine(arm.get(), s, t); }

void RotateTransient::showBaseline(bool visible) { baseline->setNodeMask(visible ? 1u : 0u); }

void RotateTransient::showArm(bool visible) { arm->setNodeMask(visible ? 1u : 0u); }

// ---------------------------------------------------------------- changes

bool RotateElements::buildPreview(const xjap::SelectionSet& selections, const xjge::Vector3& modelBase,
                                  const xjge::Vector2& planeBase, const xjge::Vector3& axisDirection)
{
    modelBasePoint = modelBase;
    planeBasePoint = planeBase;
    axis = axisDirection;
    return buildGhostPreview(*this, selections);
}

// The matrix is built afresh from the total turn since the baseline, so successive mouse moves do
// not add up.
void RotateElements::turnGhost(double turn)
{
    // OSG multiplies row vectors, so the leftmost matrix acts first: centre to origin, turn, back
    // again. With centre (10, 0, 0), the z axis and a quarter turn, the point (12, 0, 0) goes to
    // (2, 0, 0), then (0, 2, 0), then (10, 2, 0).
    const osg::Vec3d c(modelBasePoint.x(), modelBasePoint.y(), modelBasePoint.z());
    setGhostMatrix(osg::Matrixd::translate(-c) *
                   osg::Matrixd::rotate(turn, osg::Vec3d(axis.x(), axis.y(), axis.z())) *
                   osg::Matrixd::translate(c));
}

// Having no database or no elements counts as success with nothing to do. False is returned when
// no transaction could be started, and the caller then skips the commit.
bool RotateElements::apply(const xjap::SelectionSet& selections, double turn, int environment)
{
    if (!database)
        return true;
    const std::set<xjdb::ElementId> ids = elementIdsOf(selections);
    if (ids.empty())
        return true;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    // Sketch entities turn in plane coordinates about planeBasePoint and need no axis. Ids that do
    // not open as a sketch entity are skipped.
    if (environment == 1) {
        for (const xjdb::ElementId& id : ids) {
            xj3d::SketchEntity* entity = xj3d::SketchEntity::cast(leaf->openElement(id));
            if (!entity)
                continue;
            static_cast<xj3d::SketchEntityImpl*>(entity->getImpl())->rotateAround(planeBasePoint, turn);
            updateSplineGeometry(entity);
        }
    } else {
        rotateSolids(*leaf, ids, turn);
    }
    // Closes the transaction opened above. The maker's own commit is a separate, later call made
    // by confirmStep.
    database->getTransactionManager()->endTransaction();
    return true;
}

void RotateElements::rotateSolids(xjdb::Transaction& leaf, const std::set<xjdb::ElementId>& ids, double turn)
{
    gp_Trsf rotation;
    try {
        // Lets OCC report low-level signals as exceptions too. gp_Dir itself throws when the axis
        // has no length.
        OCC_CATCH_SIGNALS
        rotation.SetRotation(gp_Ax1(gp_Pnt(modelBasePoint.x(), modelBasePoint.y(), modelBasePoint.z()),
                                    gp_Dir(axis.x(), axis.y(), axis.z())),
                             turn);
    } catch (const Standard_Failure&) {
        // Falls back to the identity, so a primitive handled below keeps its placement instead of
        // getting a half-set transformation.
        rotation = gp_Trsf();
    }
    for (const xjdb::ElementId& id : ids) {
        xj3d::Solid* solid = xj3d::Solid::cast(leaf.openElement(id));
        if (!solid || !solid->getOwner().isNull())
            continue;
        // A primitive with no modifications can absorb the turn into its own position and
        // rotation. Any other solid goes on to the Rotate modification below.
        xj3d::Primitive* primitive = xj3d::Primitive::cast(solid);
        if (primitive && primitive->getModifications().empty()) {
            const xjge::Vector3 r = primitive->getRotation();
            RotationAngles angles;
            angles.x = r.x();
            angles.y = r.y();
            angles.z = r.z();
            gp_Trsf placement = makePositionRotationTrsf(primitive->getPosition(), angles);
            // PreMultiply puts the turn after the existing placement, so it acts in model space
            // about the chosen centre. A primitive at (10, 0, 0) turned 90 degrees about the z
            // axis through the origin moves to (0, 10, 0) and its orientation gains the same
            // quarter turn.
            placement.PreMultiply(rotation);
            const gp_Quaternion q = placement.GetRotation();
            // Both quaternion classes take the scalar part last, so the components pass over in
            // the same order.
            const RotationAngles turned = quaternionToRotationAngles(osg::Quat(q.X(), q.Y(), q.Z(), q.W()));
            const gp_XYZ& t = placement.TranslationPart();
            primitive->setPosition(xjge::Vector3(t.X(), t.Y(), t.Z()));
            primitive->setRotation(xjge::Vector3(turned.x, turned.y, turned.z));
            continue;
        }
        xj3d::Rotate* rotate = nullptr;
        // A result of 0 with a non-null pointer means success. On failure this solid is left out
        // and the loop goes on with the others.
        if (xj3d::Rotate::create(database, solid, modelBasePoint, axis, turn, rotate) == 0 && rotate)
            leaf.addElement(rotate);
    }
}

// ---------------------------------------------------------------- command

RotateGuiCmd::RotateGuiCmd() = default;
RotateGuiCmd::~RotateGuiCmd() = default;

xjap::CmdStartResult RotateGuiCmd::onStart()
{
    const xjap::CmdStartResult result = GuiCommand::onStart();
    if (inSketch != 1) {
        keepTopLevelSolidsSelected();
        planePickSettings.filter = std::make_shared<SketchPlaneSelFilterFunctor>();
    }
    transient = std::make_shared<RotateTransient>();
    // Elements already selected at the start let the command skip the selection step;
    // confirmStep(1) then moves on to the plane or the baseline start.
    if (takeCurrentSelection())
        confirmStep(1);
    else
        setStep(1);
    return result;
}

int RotateGuiCmd::onEnd()
{
    maker.reset();
    transient.reset();
    return TransformGuiCmd::onEnd();
}

// Brings the command back to the selection step without ending it. The transient is hidden rather
// than destroyed, because later steps use it without creating it again.
void RotateGuiCmd::restart()
{
    maker.reset();
    if (transient) {
        transient->showBaseline(false);
        transient->showArm(false);
    }
    step = 0;
    selected.clear();
    startPoint = endPoint = xjge::Vector2();
    modelStartPoint = modelEndPoint = xjge::Vector3();
    angle = 0.0;
    counterClockwise = true;
    lastAngle = 0.0;
    pointContext.reset();
    setStep(1);
}

// Steps 1 and 2 are pure selection and return early. Steps 3 to 5 share the input field, the point
// cursor and a fresh point context for snapping.
void RotateGuiCmd::setStep(int n)
{
    const char* context = "RotateGuiCmd";
    TransformStepLook look;
    look.cursor = 1;
    if (n == 1) {
        look.prompt = QCoreApplication::translate(
            context, "Select elements to rotate; press Enter or Spacebar to confirm; press Esc to cancel.");
        enterStep(n, look, selectionStepSettings(std::make_shared<MirrorGuiCmdSolidsFeaturePreFilter>()));
        return;
    }
    if (n == 2) {
        look.prompt = QCoreApplication::translate(context, "Select datum plane as working plane.");
        enterStep(n, look, defaultSelectSettings());
        return;
    }
    look.input = true;
    look.cursor = 2;
    if (n == 3) {
        look.prompt = QCoreApplication::translate(
            context, "Specify the baseline start point; you can directly input the coordinate values.");
        look.title = QCoreApplication::translate(context, "Baseline start point");
        if (inSketch == 1)
            if (SketchSnapSystem* snap = sketchSnapSystem())
                snap->update(Application::instance()->getCurrentDatabase());
    } else if (n == 4) {
        look.prompt = QCoreApplication::translate(
            context, "Specify the baseline end point; you can directly input the coordinate values.");
        look.title = QCoreApplication::translate(context, "Baseline end point");
    } else {
        look.prompt = QCoreApplication::translate(context, "Specify the rotation angle; you can directly input the value.");
        look.title = QCoreApplication::translate(context, "Rotation angle");
        // A lastAngle of 0 stands for "no previous angle", which makes the next mouse move choose
        // the turning direction anew.
        angle = 0.0;
        counterClockwise = true;
        lastAngle = 0.0;
    }
    enterStep(n, look, defaultSelectSettings());
    newPointContext(n == 3, startPoint);
}

// Expects the caller to have stored the step's point or angle already. False means the step was
// not completed.
bool RotateGuiCmd::confirmStep(int n)
{
    switch (n) {
    case 1: {
        if (!takeCurrentSelection())
            return false;
        setStep(inSketch == 1 ? 3 : 2);
        return true;
    }
    case 2:
        return confirmWorkingPlane(3);
    case 3:
        // Collapses the line onto the start point before showing it, so no leftover line appears
        // until the mouse moves.
        transient->setBaseline(modelStartPoint, modelStartPoint);
        transient->showBaseline(true);
        setStep(4);
        return true;
    case 4:
        maker = std::make_shared<RotateElements>(this);
        // The plane normal becomes the rotation axis. If the ghost cannot be built, the maker is
        // dropped and the command stays at step 4, where another end point can be given.
        if (!maker->buildPreview(selected, modelStartPoint, startPoint, planeOfWork().getNormal())) {
            maker.reset();
            return false;
        }
        transient->setBaseline(modelStartPoint, modelEndPoint);
        transient->setArm(modelStartPoint, modelStartPoint);
        transient->showArm(true);
        setStep(5);
        return true;
    case 5: {
        if (!maker) {
            exitCommand();
            return false;
        }
        // The maker is committed only when apply succeeded; otherwise it is released uncommitted.
        // In both cases the preview is hidden and the command ends.
        const bool applied = maker->apply(selected, angle, static_cast<int>(inSketch));
        if (applied)
            maker->commit();
        maker.reset();
        transient->showBaseline(false);
        transient->showArm(false);
        clearSnapResults();
        exitCommand();
        return applied;
    }
    default:
        return false;
    }
}


double RotateGuiCmd::angleTo(const xjge::Vector2& p) const
{
    const xjge::Vector3 model = planeOfWork().value(p);
    return signedAngleAbout(modelEndPoint - modelStartPoint, model - modelStartPoint, planeOfWork().getNormal());
}

bool RotateGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    double x = 0.0, y = 0.0;
    if (step == 3 || step == 4) {
        if (!parseXY(prompt.typedText, x, y))
            return false;
        const xjge::Vector2 p(x, y);
        // An end point on top of the start point would leave the baseline without a direction to
        // measure angles from.
        if (step == 4 && (p - startPoint).length() < kPointTolerance)
            return false;
        (step == 3 ? startPoint : endPoint) = p;
        (step == 3 ? modelStartPoint : modelEndPoint) = planeOfWork().value(p);
        return confirmStep(step);
    }
    if (step != 5 || !parseNumber(prompt.typedText, x))
        return false;
    // Brings the typed degrees into 0 to 2 pi. 450 becomes 90 degrees; fmod keeps the sign, so -90
    // stays negative and the next step lifts it to 270.
    double a = std::fmod(x * M_PI / 180.0, kTwoPi);
    if (a < 0.0)
        a += kTwoPi;
    // A tiny negative value plus 2 pi can round to exactly 2 pi, which is the same as no turn.
    if (a >= kTwoPi)
        a = 0.0;
    // The typed value is read in the direction the arm was last moving. Typing 30 while moving
    // clockwise gives 330 degrees counter-clockwise; zero is kept as zero rather than becoming a
    // full turn.
    angle = counterClockwise || a == 0.0 ? a : kTwoPi - a;
    return confirmStep(5);
}

// Serves the point steps 3 to 5 and refuses the others. No ids are excluded from snapping here.
bool RotateGuiCmd::pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                             xjge::Vector2& point)
{
    if (step < 3 || step > 5)
        return false;
    SketchSnapSystem* snap = inSketch == 1 ? sketchSnapSystem() : workingPlaneSnapSystem.get();
    return pickSketchPoint(event, adapter, planeOfWork(), {}, pointContext, snap, true, point);
}

bool RotateGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 2) {
        workingPlaneEvent(event, adapter, true);
        return false;
    }
    xjge::Vector2 p;
    if (!pickPoint(event, adapter, p))
        return false;
    if (step == 3) {
        startPoint = p;
        modelStartPoint = planeOfWork().value(p);
        confirmStep(3);
    } else if ((p - startPoint).length() >= kPointTolerance) {
        if (step == 4) {
            endPoint = p;
            modelEndPoint = planeOfWork().value(p);
            confirmStep(4);
        } else {
            angle = angleTo(p);
            confirmStep(5);
        }
    }
    return false;
}

bool RotateGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 2) {
        workingPlaneEvent(event, adapter, false);
        return false;
    }
    xjge::Vector2 p;
    if (!pickPoint(event, adapter, p))
        return false;
    const xjge::Vector3 model = planeOfWork().value(p);
    if (step == 3) {
        prompt.showLiveValues(event.getX(), event.getY(), {p.x(), p.y()});
    } else if (step == 4) {
        if (prompt.showLiveValues(event.getX(), event.getY(), {p.x(), p.y()}))
            transient->setBaseline(modelStartPoint, model);
    } else if ((p - startPoint).length() >= kPointTolerance) {
        const double u = angleTo(p);
        // The direction is chosen again when there is no previous angle, on the baseline itself,
        // or when the angle jumps by more than pi, which means the arm crossed the baseline. Going
        // from 0.1 to 6.2 rad is such a jump, so the direction turns clockwise and about 4.8
        // degrees is shown. Going from 3.0 to 3.3 is not, so counter-clockwise stays and about 189
        // degrees is shown.
        if (lastAngle == 0.0 || u == 0.0 || std::fabs(u - lastAngle) > M_PI)
            counterClockwise = u <= M_PI;
        lastAngle = u;
        const double shown = counterClockwise ? u * 180.0 / M_PI : 360.0 - u * 180.0 / M_PI;
        if (prompt.showLiveValues(event.getX(), event.getY(), {shown})) {
            transient->setArm(modelStartPoint, model);
            // The ghost takes the counter-clockwise angle in either case; only the displayed
            // number depends on the direction.
            if (maker)
                maker->turnGhost(u);
        }
    }
    return false;
}
