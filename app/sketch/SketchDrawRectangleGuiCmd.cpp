/*
 * Draws axis-parallel rectangles in a sketch, by two opposite corners or by centre and corner.
 * Both commands use one maker, which creates four lines of the smallest size at the first point
 * and then moves their ends as the second point follows the cursor. The commands differ in the
 * maker's mode and in how typed lengths become a corner; the centre variant also keeps two
 * diagonal previews in step with the lines.
 */
#include "sketch/SketchDrawRectangleGuiCmd.h"

#include "commands/SnapContexts.h"
#include "commands/previews/LineTransient.h"
#include "sketch/SketchDrawing.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchLine.h>

#include <osg/StateAttribute>

#include <QCoreApplication>

#include <array>
#include <cmath>

XJRX_DEFINE_CLASS(SketchDrawRectangleGuiCmd, SketchGuiCmdBase, "SketchDrawRectangleGuiCmd")
XJRX_DEFINE_CLASS(SketchDrawCenterRectangleGuiCmd, SketchGuiCmdBase, "SketchDrawCenterRectangleGuiCmd")

namespace {

// The corners p0..p3 of the rectangle with p0 and p2 opposite.
std::array<xjge::Vector2, 4> cornersOf(const xjge::Vector2& p0, const xjge::Vector2& p2)
{
    // Each corner shares one coordinate with the next, which keeps the sides parallel to the axes:
    // (0, 0) and (4, 3) give (0, 0), (4, 0), (4, 3), (0, 3).
    return {p0, xjge::Vector2(p2.x(), p0.y()), p2, xjge::Vector2(p0.x(), p2.y())};
}

// The second point snaps with the sketch and the rectangle's own lines left out.
std::shared_ptr<SketchSnapContext> secondCornerContext(const xjdb::ElementId& sketchId, MakeSketchRectangle* maker)
{
    auto context = std::make_shared<SketchLocateContext>(xjdb::ElementId());
    context->excludedIds = drawingSnapExclusions(sketchId, maker);
    return context;
}

}  // namespace

// ------------------------------------------------------------ maker

bool MakeSketchRectangle::create(const xjdb::ElementId& sketchId, const xjge::Vector2& first)
{
    if (!segments.empty())
        return false;
    const double d = xj3d::kMinValue;
    firstPoint = first;
    // Corner mode starts at the point itself. Centred mode steps back from it by (x + d) - x, the
    // distance that d really covers once x + d is rounded, so p0 goes back by as much as the
    // opposite corner goes forward even at large coordinates.
    const xjge::Vector2 p0 = mode == kCorner
                                 ? first
                                 : xjge::Vector2(first.x() - ((first.x() + d) - first.x()),
                                                 first.y() - ((first.y() + d) - first.y()));
    const std::array<xjge::Vector2, 4> p = cornersOf(p0, first + xjge::Vector2(d, d));
    return createSegments(sketchId, {{p[0], p[1]}, {p[1], p[2]}, {p[2], p[3]}, {p[3], p[0]}});
}

bool MakeSketchRectangle::setCorner(const xjge::Vector2& c)
{
    // The loop below indexes segments 0 to 3, so exactly four lines must exist.
    if (!hasLines())
        return false;
    const double d = xj3d::kMinValue;
    // From a corner the offset is the full side; from the centre it is half of it, so it counts
    // double.
    const double scale = mode == kCorner ? 1.0 : 2.0;
    // Width and height are tested separately, since a point level with the first one would leave
    // two sides without length. The negated form also refuses NaN.
    if (!(scale * std::fabs(c.x() - firstPoint.x()) >= d) || !(scale * std::fabs(c.y() - firstPoint.y()) >= d))
        return false;
    // In centred mode the opposite corner is c mirrored through the centre: centre (5, 5) and c
    // (8, 7) give (2, 3).
    const xjge::Vector2 p0 = mode == kCorner ? firstPoint : firstPoint * 2.0 - c;
    const std::array<xjge::Vector2, 4> p = cornersOf(p0, c);
    return changeSketchEntities(*this, {segments.begin(), segments.end()}, [&] {
        for (int i = 0; i < 4; ++i)
            if (segments[i]->setStartPoint(p[i]) != 0 || segments[i]->setEndPoint(p[(i + 1) % 4]) != 0)
                return false;
        return true;
    });
}

// ------------------------------------------------------------ by corners

SketchDrawRectangleGuiCmd::~SketchDrawRectangleGuiCmd() = default;

std::shared_ptr<MakeSketchRectangle> SketchDrawRectangleGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchRectangle>(this, MakeSketchRectangle::kCorner);
}

std::vector<SketchPointStep> SketchDrawRectangleGuiCmd::pointSteps()
{
    auto tr = [](const char* text) { return QCoreApplication::translate("SketchDrawRectangle", text); };
    SketchPointStep first;
    first.prompt = {tr("Specify the first corner point; you can directly input the coordinate values."),
                    tr("Corner point")};
    first.accept = [this](const xjge::Vector2& p) {
        // Kept in the command as well as in the maker, because the second step measures and lays
        // out typed sizes from it.
        firstCorner = p;
        return makeAt(p);
    };

    SketchPointStep other;
    other.prompt = {tr("Specify the other corner point or input length & width."), tr("Length & Width")};
    other.snapContext = [this] { return secondCornerContext(sketchId, maker.get()); };
    // Length and width (one number: a square) laid out towards the cursor.
    other.parse = [this](const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector2& c) {
        double length = 0.0, width = 0.0;
        if (!parseXY(prompt.typedText, length, width)) {
            if (!parseNumber(prompt.typedText, length))
                return false;
            width = length;
        }
        xjge::Vector2 cursor;
        // Typed sizes carry no direction, so the cursor point is needed too; without one the input
        // is not taken.
        if (!pickStepPoint(event, adapter, cursor))
            return false;
        // The cursor picks the quadrant. From corner (10, 10) with the cursor at (7, 12), 4 and 3
        // give (6, 13). A cursor level with the corner counts as the positive side.
        const double x = firstCorner.x() > cursor.x() ? firstCorner.x() - length : firstCorner.x() + length;
        const double y = firstCorner.y() > cursor.y() ? firstCorner.y() - width : firstCorner.y() + width;
        c = xjge::Vector2(x, y);
        return true;
    };
    other.measure = [this](const xjge::Vector2& c) {
        return std::vector<double>{std::fabs(c.x() - firstCorner.x()), std::fabs(c.y() - firstCorner.y())};
    };
    // A corner too close to the first is refused before any line is touched, so the last good
    // rectangle stays.
    other.follow = [this](const xjge::Vector2& c) { maker->setCorner(c); };
    other.accept = [this](const xjge::Vector2& c) { return finishAt(c); };
    return {first, other};
}

// ------------------------------------------------------------ by centre

SketchDrawCenterRectangleGuiCmd::~SketchDrawCenterRectangleGuiCmd() = default;

std::shared_ptr<MakeSketchRectangle> SketchDrawCenterRectangleGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchRectangle>(this, MakeSketchRectangle::kCentred);
}

std::vector<SketchPointStep> SketchDrawCenterRectangleGuiCmd::pointSteps()
{
    auto tr = [](const char* text) { return QCoreApplication::translate("SketchDrawCenterRectangle", text); };
    SketchPointStep centreStep;
    centreStep.prompt = {tr("Specify the rectangle center point; you can directly input the coordinate values."),
                         tr("Center point")};
    centreStep.accept = [this](const xjge::Vector2& p) {
        centre = p;
        // The diagonals are made only once the lines exist; if that fails, no preview is left
        // behind.
        if (!makeAt(p))
            return false;
        firstDiagonal = std::make_shared<LineTransient>(nullptr, nullptr);
        secondDiagonal = std::make_shared<LineTransient>(nullptr, nullptr);
        // Both start with zero length at the centre and open up as the corner follows the cursor.
        updateDiagonals(centre, centre);
        return true;
    };

    SketchPointStep corner;
    corner.prompt = {tr("Specify the rectangle corner point or input length & width."), tr("Length & Width")};
    corner.snapContext = [this] { return secondCornerContext(sketchId, maker.get()); };
    // Length and width: the corner half of each from the centre.
    corner.parse = [this](const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&, xjge::Vector2& c) {
        xjge::Vector2 typed;
        if (!parseTypedPoint(*this, typed))
            return false;
        // Typed values are full sizes, the corner lies half of each away: 8 and 6 about (1, 1)
        // give the corner (5, 4). The measure below doubles the offsets and so returns 8 and 6
        // again.
        c = xjge::Vector2(centre.x() + typed.x() / 2.0, centre.y() + typed.y() / 2.0);
        return true;
    };
    corner.measure = [this](const xjge::Vector2& c) {
        return std::vector<double>{std::fabs(2.0 * (c.x() - centre.x())), std::fabs(2.0 * (c.y() - centre.y()))};
    };
    corner.follow = [this](const xjge::Vector2& c) {
        maker->setCorner(c);
        updateDiagonals(centre, c);
    };
    corner.accept = [this](const xjge::Vector2& c) {
        // When the corner is refused, the diagonals stay for the next try.
        if (!finishAt(c))
            return false;
        firstDiagonal.reset();
        secondDiagonal.reset();
        return true;
    };
    return {centreStep, corner};
}

void SketchDrawCenterRectangleGuiCmd::cleanup()
{
    SketchMakerSteps::cleanup();
    // An accepted corner has already dropped these; this covers a command that ends in between.
    firstDiagonal.reset();
    secondDiagonal.reset();
}

void SketchDrawCenterRectangleGuiCmd::updateDiagonals(const xjge::Vector2& centre, const xjge::Vector2& c)
{
    // The previews exist only between an accepted centre and an accepted corner or cleanup.
    if (!firstDiagonal || !secondDiagonal)
        return;
    // The corner opposite c. The second diagonal mixes the coordinates of both: for centre (0, 0)
    // and c (4, 3) it runs from (4, -3) to (-4, 3).
    const xjge::Vector2 o = centre * 2.0 - c;
    firstDiagonal->setPoints(sketchPlane, o, c);
    secondDiagonal->setPoints(sketchPlane, xjge::Vector2(c.x(), o.y()), xjge::Vector2(o.x(), c.y()));
}
