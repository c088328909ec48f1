/*
 * Draws a regular polygon from a side count and kind asked in a dialog, then a centre and a radius
 * vector. Accepting the centre makes all the sides at once at the smallest radius; after that the
 * same lines are only given new ends, and accepting the radius commits them. The vector from the
 * centre carries both size and rotation, so a typed radius replaces its length and keeps its
 * direction.
 */
#include "sketch/SketchDrawPolygonGuiCmd.h"

#include "commands/DialogRunner.h"
#include "commands/SnapContexts.h"
#include "commands/previews/CenterPointTransient.h"
#include "commands/previews/SketchCircleTransient.h"
#include "dialogs/SketchPolygonDialog.h"
#include "sketch/SketchDrawCircleGuiCmd.h"
#include "sketch/SketchDrawing.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchLine.h>

#include <osg/Group>

#include <QCoreApplication>

#include <cmath>

XJRX_DEFINE_CLASS(SketchDrawPolygonGuiCmd, SketchGuiCmdBase, "SketchDrawPolygonGuiCmd")

namespace {

QString tr(const char* text) { return QCoreApplication::translate("SketchDrawPolygon", text); }

constexpr double kPi = 3.14159265358979323846;
// A radius vector this short gives no direction.
constexpr double kNoDirection = 1e-7;

}  // namespace

void polygonVerticesInscribed(int n, const xjge::Vector2& c, double r, double b, std::vector<xjge::Vector2>& out)
{
    out.clear();
    if (n < 3)
        return;
    const double s = 2.0 * kPi / n;
    for (int i = 0; i < n; ++i)
        out.push_back(c + xjge::Vector2(std::cos(s * i + b), std::sin(s * i + b)) * r);
}

void polygonVerticesCircumscribed(int n, const xjge::Vector2& c, double r, double b,
                                  std::vector<xjge::Vector2>& out)
{
    out.clear();
    // Tested here too, before the division below: n = 0 has no step angle, and n = 2 would divide
    // by a cosine of practically zero.
    if (n < 3)
        return;
    const double s = 2.0 * kPi / n;
    // The sides touch the circle at distance r, so the corners lie further out, at r / cos(s / 2),
    // and half a step past b. For n = 4, r = 1, b = 0 the corner distance is 1.414 and the first
    // corner is (1, 1); the side from the last corner (1, -1) back to it has its middle at (1, 0),
    // in direction b.
    polygonVerticesInscribed(n, c, r / std::cos(s / 2.0), b + s / 2.0, out);
}

// ------------------------------------------------------------ maker

std::vector<xjge::Vector2> MakeSketchPolygon::vertices(double radius, double angle) const
{
    std::vector<xjge::Vector2> corners;
    if (mode == kCircumscribed)
        polygonVerticesCircumscribed(sides, centre, radius, angle, corners);
    else
        polygonVerticesInscribed(sides, centre, radius, angle, corners);
    return corners;
}

bool MakeSketchPolygon::create(const xjdb::ElementId& sketchId, int newMode, int newSides,
                               const xjge::Vector2& newCentre)
{
    // A maker builds one polygon only: existing segments or a finished commit refuse a second
    // create. The members are set after this test, so a refused call leaves them as they were.
    if (!database || !group || committed || !segments.empty() || newSides < kMinSides || newSides > kMaxSides)
        return false;
    mode = newMode;
    sides = newSides;
    centre = newCentre;
    const std::vector<xjge::Vector2> corners = vertices(xj3d::kMinValue, 0.0);
    std::vector<Ends> ends;
    // The modulo closes the ring: with 5 sides the last line runs from corner 4 back to corner 0.
    for (int i = 0; i < sides; ++i)
        ends.push_back({corners[i], corners[(i + 1) % sides]});
    return createSegments(sketchId, ends);
}

bool MakeSketchPolygon::setRadiusVector(const xjge::Vector2& w)
{
    if (!database || !group || committed || segments.empty())
        return false;
    const double radius = w.length();
    // Written as a negated comparison so that a NaN length is refused as well.
    if (!(radius >= xj3d::kMinValue))
        return false;
    const std::vector<xjge::Vector2> corners = vertices(radius, xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, w));
    return changeSketchEntities(*this, {segments.begin(), segments.end()}, [&] {
        // Line i takes corners i and i + 1, the same pairing as in create, so neighbours go on
        // sharing their ends. The first end that is refused stops the loop and makes the whole
        // change report failure.
        for (int i = 0; i < sides; ++i)
            if (segments[i]->setStartPoint(corners[i]) != 0 || segments[i]->setEndPoint(corners[(i + 1) % sides]) != 0)
                return false;
        return true;
    });
}

// ------------------------------------------------------------ command

SketchDrawPolygonGuiCmd::~SketchDrawPolygonGuiCmd() = default;

xjap::CmdStartResult SketchDrawPolygonGuiCmd::onStart()
{
    // Asked at every start, always from the same defaults.
    SketchPolygonDialog dialog(5, MakeSketchPolygon::kMinSides, MakeSketchPolygon::kMaxSides, nullptr);
    if (DialogRunner::exec(dialog) != QDialog::Accepted)
        return xjap::kCmdStartResultCancelled;
    // Both values are set before the base start; each polygon made later in this run reads them,
    // and cleanup leaves them alone.
    mode = dialog.isInscribed() ? MakeSketchPolygon::kInscribed : MakeSketchPolygon::kCircumscribed;
    sides = static_cast<int>(dialog.getSides());
    if (sides < MakeSketchPolygon::kMinSides || sides > MakeSketchPolygon::kMaxSides)
        return xjap::kCmdStartResultFailed;
    return SketchMakerSteps::onStart();
}

std::shared_ptr<MakeSketchPolygon> SketchDrawPolygonGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchPolygon>(this);
}

void SketchDrawPolygonGuiCmd::cleanup()
{
    SketchMakerSteps::cleanup();
    centre = radiusVector = xjge::Vector2();
    previewCircle.reset();
    centerMarker.reset();
}

std::vector<SketchPointStep> SketchDrawPolygonGuiCmd::pointSteps()
{
    SketchPointStep centreStep;
    centreStep.prompt = {
        tr("Specify the center point of the regular polygon; you can directly input the coordinate values."),
        tr("Center point")};
    centreStep.accept = [this](const xjge::Vector2& p) {
        if (!sketchDatabaseReady(*this))
            return false;
        centre = p;
        maker = newMaker();
        if (!maker->create(sketchId, mode, sides, centre)) {
            maker.reset();
            return false;
        }
        previewCircle = makeCirclePreview(sketchPlane, centre);
        centerMarker = makeCenterMarker(sketchPlane, centre);
        setStep(2);
        return true;
    };

    SketchPointStep radiusStep;
    radiusStep.prompt = {tr("Specify the radius of the circumscribed circle; you can directly input the value."),
                         tr("Radius")};
    radiusStep.snapContext = [this]() -> std::shared_ptr<SketchSnapContext> {
        auto context = std::make_shared<SketchDrawCircleContext>(xjdb::ElementId());
        context->center = centre;
        context->alignToCenter = true;
        // The polygon's own lines are left out, or the cursor could snap to the very lines it is
        // moving.
        context->excludedIds = drawingSnapExclusions(sketchId, maker.get());
        return context;
    };
    radiusStep.measure = [this](const xjge::Vector2& p) { return std::vector<double>{(p - centre).length()}; };
    radiusStep.preview = [this](const xjge::Vector2& p) {
        // Remembered on each preview because acceptRadius takes the direction for a typed radius
        // from here.
        radiusVector = p - centre;
        if (previewCircle)
            previewCircle->setCircle(centre, static_cast<float>(radiusVector.length()));
    };
    // The result is not needed: a radius below kMinValue changes nothing and the lines keep their
    // last shape.
    radiusStep.follow = [this](const xjge::Vector2& p) { maker->setRadiusVector(p - centre); };
    radiusStep.accept = [this](const xjge::Vector2& p) {
        radiusVector = p - centre;
        return acceptRadiusVector();
    };
    radiusStep.acceptNumber = [this](double radius) { return acceptRadius(radius); };
    return {centreStep, radiusStep};
}

bool SketchDrawPolygonGuiCmd::acceptRadius(double radius)
{
    // Scaling a direction by a negative number would turn the polygon
    // round instead of refusing the radius.
    if (!(radius >= xj3d::kMinValue))
        return false;
    // Without a cursor direction one is chosen from the side count. Where the vector points at a
    // corner (inscribed), a triangle gets a corner straight up, a hexagon one on the X axis and a
    // square one at 45 degrees, each of which leaves a level side at the bottom.
    if (radiusVector.length() <= kNoDirection) {
        if (sides % 2 == 1)
            radiusVector = xjge::Vector2(0.0, radius);
        else if (sides % 4 == 2)
            radiusVector = xjge::Vector2(radius, 0.0);
        else
            radiusVector = xjge::Vector2(std::cos(kPi / sides), std::sin(kPi / sides)) * radius;
    } else {
        // Only the length changes: a cursor vector (3, 4) with 10 typed becomes (6, 8).
        radiusVector = radiusVector.normalized() * radius;
    }
    return acceptRadiusVector();
}

bool SketchDrawPolygonGuiCmd::acceptRadiusVector()
{
    // A copy for the lambda, so that it does not depend on the member, which cleanup sets to zero.
    const xjge::Vector2 w = radiusVector;
    if (!commitAfter([w](MakeSketchPolygon& made) { return made.setRadiusVector(w); }))
        return false;
    // Reached only after a successful commit. On refusal the circle, marker and vector stay for
    // another try; here the zeroed vector sends the next typed radius to the default direction
    // until the cursor moves.
    previewCircle.reset();
    centerMarker.reset();
    centre = radiusVector = xjge::Vector2();
    return true;
}
