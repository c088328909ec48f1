/*
 * Lets the user draw an ellipse or an elliptical arc on a sketch step by step and writes the
 * result to the database through a maker. Both step lists start with the centre and axis steps of
 * SketchEllipseSteps, whose center, axisVector and otherRadius carry earlier input to the later
 * steps. The full ellipse is created as soon as its axis is accepted and is then reshaped in
 * place; the arc exists only as a preview until its start angle is accepted, since its creation
 * takes the axis, ratio and angles together. Accept callbacks call setStep only after their own
 * work succeeded, so a refused value does not advance the command.
 */
#include "sketch/SketchDrawEllipseGuiCmd.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/SnapContexts.h"
#include "commands/previews/LineTransient.h"
#include "commands/previews/SketchEllipseTransient.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchEllipseImpl.h>

#include <osg/Group>

#include <QCoreApplication>

#include <cmath>

// The parent named here is SketchGuiCmdBase, not the SketchEllipseSteps template that the C++
// classes derive from directly.
XJRX_DEFINE_CLASS(SketchDrawEllipseGuiCmd, SketchGuiCmdBase, "SketchDrawEllipseGuiCmd")
XJRX_DEFINE_CLASS(SketchDrawEllipseArcGuiCmd, SketchGuiCmdBase, "SketchDrawEllipseArcGuiCmd")

namespace {

// A node mask with all bits set matches any non-zero traversal mask; the previews are hidden by
// setting 0 instead, so they need not be removed from the scene.
constexpr unsigned kShown = 0xFFFFFFFF;

// Both limits are included. NaN fails both comparisons and so counts as out of range.
bool inLengthRange(double value) { return value >= xj3d::kMinValue && value <= xj3d::kMaxValue; }

}  // namespace

// ------------------------------------------------------------ makers

bool MakeSketchEllipse::create(const xjdb::ElementId& sketchId, const xjge::Vector2& center,
                               const xjge::Vector2& axis)
{
    // The ratio 1.0 makes the other radius equal to the axis length: an axis of (10, 0) gives
    // radii 10 and 10 until setOtherRadius changes the second one.
    return createEntity(sketchId, [&](xj3d::SketchEllipse*& made) {
        return xj3d::SketchEllipse::create(database, center, axis, 1.0, made);
    });
}

bool MakeSketchEllipse::setOtherRadius(double radius, bool swapAxes)
{
    return change([&](xj3d::SketchEllipse& ellipse) {
        const double major = ellipse.getMajorRadius();
        // Swapping keeps the ratio at or below 1. With a major radius of 10 and a radius of 15,
        // the new major axis is 15 long in the old minor direction and the ratio becomes 10 / 15,
        // about 0.67. The old major radius and minor direction are read before setMajorAxis, since
        // that call changes what they are derived from.
        if (swapAxes && radius / major > 1.0) {
            // The old minor direction (the axis turned by +90 degrees) becomes the major one.
            const xjge::Vector2 axis = ellipse.getMinorAxis().normalized() * radius;
            // The axis goes first, and the ratio is left untouched when the axis is refused.
            return ellipse.setMajorAxis(axis) == 0 && ellipse.setRadiusRatio(major / radius) == 0;
        }
        // The ratio is set on the implementation object, here possibly above 1: radius 15 over
        // major 10 gives 1.5. The major axis stays as it is, so repeated live updates all measure
        // against the same length. A failed cast reports false.
        auto* impl = dynamic_cast<xj3d::SketchEllipseImpl*>(ellipse.getImpl());
        return impl && impl->setRadiusRatio(radius / major, true) == 0;
    });
}

bool MakeSketchEllipseArc::create(const xjdb::ElementId& sketchId, const xjge::Vector2& center,
                                  const xjge::Vector2& axis, double ratio, double startAngle, double endAngle)
{
    return createEntity(sketchId, [&](xj3d::SketchEllipseArc*& made) {
        return xj3d::SketchEllipseArc::create(database, center, axis, ratio, startAngle, endAngle, made);
    });
}

bool MakeSketchEllipseArc::setEndAngle(double angle)
{
    return change([&](xj3d::SketchEllipseArc& arc) { return arc.setEndAngle(angle) == 0; });
}

// ------------------------------------------------------------ shared steps

template <class Maker>
xjap::CmdStartResult SketchEllipseSteps<Maker>::onStart()
{
    // The previews lie on the sketch plane, known once the base has started.
    const xjap::CmdStartResult result = SketchMakerSteps<Maker>::onStart();
    // The line must exist before hidePreviews runs, and makePreviews comes in between so that a
    // derived class's previews are hidden by the same virtual call.
    axisLine = std::make_shared<LineTransient>(nullptr, nullptr);
    makePreviews();
    hidePreviews();
    return result;
}

// Clears the input of the finished or abandoned entity but keeps the preview objects, which are
// made once in onStart and shown again for the next one.
template <class Maker>
void SketchEllipseSteps<Maker>::cleanup()
{
    SketchMakerSteps<Maker>::cleanup();
    center = axisVector = xjge::Vector2();
    otherRadius = 0.0;
    hidePreviews();
}

template <class Maker>
void SketchEllipseSteps<Maker>::hidePreviews()
{
    // The check lets this run before onStart has made the line.
    if (axisLine)
        axisLine->getRoot()->setNodeMask(0);
}

template <class Maker>
void SketchEllipseSteps<Maker>::showAxisLine(const xjge::Vector2& end)
{
    if (!axisLine)
        return;
    // The line runs from the stored center, so center has to be set before this is called.
    axisLine->setPoints(this->sketchPlane, center, end);
    axisLine->getRoot()->setNodeMask(kShown);
}

template <class Maker>
SketchPointStep SketchEllipseSteps<Maker>::centerStep(const char* context)
{
    SketchPointStep step;
    step.prompt = {QCoreApplication::translate(context,
                                               "Specify the center point; you can directly input the coordinate values."),
                   QCoreApplication::translate(context, "Center point")};
    step.accept = [this](const xjge::Vector2& p) {
        // The centre is stored first because showAxisLine reads it; the line then has zero length
        // until the cursor moves.
        center = p;
        showAxisLine(center);
        this->setStep(2);
        return true;
    };
    return step;
}

template <class Maker>
SketchPointStep SketchEllipseSteps<Maker>::axisStep(const char* context)
{
    SketchPointStep step;
    step.prompt = {QCoreApplication::translate(context, "Specify the axis vector; you can directly input the values."),
                   QCoreApplication::translate(context, "Axis vector")};
    // A fresh context is built on request, so it picks up the centre accepted in the step before.
    // No entity id is given, as the axis step begins before any ellipse exists.
    step.snapContext = [this]() -> std::shared_ptr<SketchSnapContext> {
        return std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), center);
    };
    // The typed dx,dy is the vector itself.
    step.parse = [this](const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&, xjge::Vector2& p) {
        xjge::Vector2 typed;
        if (!parseTypedPoint(*this, typed))
            return false;
        // Steps pass on points, not vectors, so the typed vector is added to the centre: centre
        // (10, 5) and typed 3,4 give (13, 9). The accept callbacks subtract the centre again and
        // recover (3, 4).
        p = center + typed;
        return true;
    };
    step.measure = [this](const xjge::Vector2& p) {
        const xjge::Vector2 d = p - center;
        return std::vector<double>{d.x(), d.y()};
    };
    step.preview = [this](const xjge::Vector2& p) { showAxisLine(p); };
    return step;
}

// The member templates are defined only in this source file, so other translation units link
// against these two instantiations. Another maker type would need its own line here.
template class SketchEllipseSteps<MakeSketchEllipse>;
template class SketchEllipseSteps<MakeSketchEllipseArc>;

// ------------------------------------------------------------ "Ellipse"

SketchDrawEllipseGuiCmd::~SketchDrawEllipseGuiCmd() = default;

std::shared_ptr<MakeSketchEllipse> SketchDrawEllipseGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchEllipse>(this);
}

std::vector<SketchPointStep> SketchDrawEllipseGuiCmd::pointSteps()
{
    const char* context = "SketchDrawEllipse";
    SketchPointStep axis = axisStep(context);
    // Replaces the empty accept left by axisStep. Creating the ellipse here, before the other
    // radius is known, gives the next step a real entity to reshape.
    axis.accept = [this](const xjge::Vector2& p) {
        if (!sketchDatabaseReady(*this))
            return false;
        axisVector = p - center;
        maker = newMaker();
        if (!maker->create(sketchId, center, axisVector)) {
            // Dropping the maker leaves no half-made ellipse behind for later steps, and the step
            // number stays at the axis.
            maker.reset();
            return false;
        }
        setStep(3);
        return true;
    };

    SketchPointStep radius;
    radius.prompt = {QCoreApplication::translate(context, "Specify the other radius; you can directly input the value."),
                     QCoreApplication::translate(context, "Radius")};
    radius.measure = [this](const xjge::Vector2& p) { return std::vector<double>{(p - center).length()}; };
    radius.follow = [this](const xjge::Vector2& p) {
        // Live updates do not swap the axes, so the major axis stays fixed while the cursor moves
        // in and out across its length. The swap is left to acceptOtherRadius.
        maker->setOtherRadius((p - center).length(), false);
        showAxisLine(p);
    };
    radius.accept = [this](const xjge::Vector2& p) { return acceptOtherRadius((p - center).length()); };
    radius.acceptNumber = [this](double r) { return acceptOtherRadius(r); };
    return {centerStep(context), axis, radius};
}

bool SketchDrawEllipseGuiCmd::acceptOtherRadius(double radius)
{
    // A clicked and a typed radius both end here. The values below are stored and the guide line
    // hidden only once the change and the commit have succeeded.
    if (!commitAfter([radius](MakeSketchEllipse& made) { return made.setOtherRadius(radius, true); }))
        return false;
    otherRadius = radius;
    hidePreviews();
    return true;
}

// ------------------------------------------------------------ "EllipseArc"

SketchDrawEllipseArcGuiCmd::~SketchDrawEllipseArcGuiCmd() = default;

std::shared_ptr<MakeSketchEllipseArc> SketchDrawEllipseArcGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchEllipseArc>(this);
}

// Called from onStart after the base has started, because the preview takes sketchPlane in its
// constructor.
void SketchDrawEllipseArcGuiCmd::makePreviews() { ellipsePreview = std::make_shared<SketchEllipseTransient>(sketchPlane); }

void SketchDrawEllipseArcGuiCmd::hidePreviews()
{
    SketchEllipseSteps::hidePreviews();
    if (ellipsePreview)
        ellipsePreview->getRoot()->setNodeMask(0);
}

// The angle is taken from axisVector, so after acceptOtherRadius has swapped the axes it counts
// from the new major axis.
double SketchDrawEllipseArcGuiCmd::angleOf(const xjge::Vector2& p) const
{
    return xjge::Vector2::rotationAngle(axisVector, p - center);
}

std::vector<SketchPointStep> SketchDrawEllipseArcGuiCmd::pointSteps()
{
    const char* context = "SketchDrawEllipseArc";
    auto tr = [context](const char* text) { return QCoreApplication::translate(context, text); };
    // Nothing is in the database until the start angle.
    SketchPointStep axis = axisStep(context);
    axis.accept = [this](const xjge::Vector2& p) {
        const xjge::Vector2 vector = p - center;
        // The length is checked before anything is stored. Later steps divide by the axis length
        // and rely on this lower limit.
        if (!inLengthRange(vector.length()))
            return false;
        axisVector = vector;
        showAxisLine(center + axisVector);
        // Starts as a circle with the axis as radius, matching ratio 1.0 of the full ellipse.
        ellipsePreview->setEllipse(center, axisVector, 1.0);
        ellipsePreview->getRoot()->setNodeMask(kShown);
        setStep(3);
        return true;
    };

    SketchPointStep radius;
    radius.prompt = {tr("Specify the other radius; you can directly input the value."), tr("Radius")};
    radius.measure = [this](const xjge::Vector2& p) { return std::vector<double>{(p - center).length()}; };
    radius.preview = [this](const xjge::Vector2& p) {
        showAxisLine(p);
        // The ratio may exceed 1 here: axis length 10 and cursor distance 15 give 1.5, with
        // axisVector left alone until the radius is accepted.
        ellipsePreview->setEllipse(center, axisVector, (p - center).length() / axisVector.length());
    };
    radius.accept = [this](const xjge::Vector2& p) { return acceptOtherRadius((p - center).length()); };
    radius.acceptNumber = [this](double r) { return acceptOtherRadius(r); };

    auto measureAngle = [this](const xjge::Vector2& p) {
        const double angle = angleOf(p);
        // The input fields show 0 at the centre, where no direction exists.
        return std::vector<double>{std::isnan(angle) ? 0.0 : angle * kDegreesPerRadian};
    };
    SketchPointStep start;
    start.prompt = {tr("Specify the start angle; you can directly input the value."), tr("Start Angle")};
    start.measure = measureAngle;
    start.preview = [this](const xjge::Vector2& p) {
        // At the centre the guide line keeps its last position instead of collapsing.
        if (!std::isnan(angleOf(p)))
            showAxisLine(p);
    };
    start.accept = [this](const xjge::Vector2& p) { return acceptStartAngle(angleOf(p)); };
    // Typed angles are in degrees, while the maker and angleOf work in radians: 90 becomes about
    // 1.571.
    start.acceptNumber = [this](double degrees) { return acceptStartAngle(degrees * M_PI / 180.0); };

    SketchPointStep end;
    end.prompt = {tr("Specify the end angle; you can directly input the value."), tr("End Angle")};
    end.measure = measureAngle;
    end.preview = start.preview;
    end.follow = [this](const xjge::Vector2& p) {
        const double angle = angleOf(p);
        // A cursor at the centre leaves the arc at its last end angle.
        if (!std::isnan(angle))
            maker->setEndAngle(angle);
    };
    end.accept = [this](const xjge::Vector2& p) { return acceptEndAngle(angleOf(p)); };
    end.acceptNumber = [this](double degrees) { return acceptEndAngle(degrees * M_PI / 180.0); };
    return {centerStep(context), axis, radius, start, end};
}

bool SketchDrawEllipseArcGuiCmd::acceptOtherRadius(double radius)
{
    if (!inLengthRange(radius))
        return false;
    const double major = axisVector.length();
    // Drawn from the values before a swap, with a ratio that may be above 1; the shape is the same
    // as the swapped one.
    ellipsePreview->setEllipse(center, axisVector, radius / major);
    ellipsePreview->getRoot()->setNodeMask(kShown);
    otherRadius = radius;
    // With an axis of 10 and a radius of 15, axisVector turns by 90 degrees and becomes 15 long,
    // and otherRadius becomes 10. The ratio passed on in acceptStartAngle is then 10 / 15 and not
    // 1.5.
    if (radius > major) {
        axisVector = rotatePoint(axisVector, xjge::Vector2(), M_PI / 2.0).normalized() * radius;
        otherRadius = major;
    }
    setStep(4);
    return true;
}

bool SketchDrawEllipseArcGuiCmd::acceptStartAngle(double angle)
{
    if (!sketchDatabaseReady(*this))
        return false;
    startAngle = angle;
    maker = newMaker();
    // The same angle is used for start and end, so the arc begins with no sweep and grows through
    // setEndAngle as the cursor moves.
    if (!maker->create(sketchId, center, axisVector, otherRadius / axisVector.length(), angle, angle)) {
        maker.reset();
        return false;
    }
    // From here the arc itself shows the shape, so the full ellipse preview is hidden.
    ellipsePreview->getRoot()->setNodeMask(0);
    setStep(5);
    return true;
}

// The sweep is tested on the normalised difference, so a start and end of 90 degrees give 0 and
// are refused. Writing the test as a negated comparison makes a NaN difference fail as well.
bool SketchDrawEllipseArcGuiCmd::acceptEndAngle(double angle)
{
    // An end in the start's direction would sweep nothing.
    if (maker && (!std::isfinite(angle) || !(normalizeAngle(angle - startAngle) >= xj3d::kMinValue)))
        return false;
    if (!commitAfter([angle](MakeSketchEllipseArc& made) { return made.setEndAngle(angle); }))
        return false;
    endAngle = angle;
    hidePreviews();
    return true;
}
