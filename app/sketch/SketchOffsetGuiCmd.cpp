/*
 * Offsets a line, centre line, circle or arc of the sketch by a copy that follows the cursor. Step
 * 1 hovers and picks the source curve; acceptStep(1) then has a maker read its geometry and create
 * a copy lying on it. In step 2 distanceTo turns a point into a distance and remembers the side,
 * setDistance moves the copy there, and acceptStep(2) commits it and returns to step 1 for the
 * next curve. The maker thus lives from one accepted step to the next, and a typed distance takes
 * the same route as a click.
 */
#include "sketch/SketchOffsetGuiCmd.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/PointInput.h"
#include "commands/SnapContexts.h"
#include "scene/SelectionFilter.h"
#include "shell/Application.h"
#include "sketch/SketchDrawing.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/SketchLine.h>
#include <xjap/SnapSystem.h>
#include <xjdb/Database.h>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

#include <cmath>
#include <type_traits>
#include <vector>

XJRX_DEFINE_CLASS(SketchOffsetGuiCmd, SketchGuiCmdBase, "SketchOffsetGuiCmd")

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
// Lengths, radii and arc sweeps up to this size are refused as a source.
constexpr double kDegenerate = 1e-10;
// A copy nearer than this to its curve would lie on it unseen.
constexpr double kMinOffset = 0.001;

QString tr(const char* text) { return QCoreApplication::translate("SketchOffset", text); }

}  // namespace

// ---- the makers ----

OffsetSketchCurve::OffsetSketchCurve(GuiCommand* command, const xjdb::ElementId& sketchId)
    : GuiCmdMakeElement(command), sketchId(sketchId)
{
}

// Reports nothing until create has made the copy.
void OffsetSketchCurve::collectElementIds(std::set<xjdb::ElementId>& ids)
{
    if (copy)
        ids.insert(copy->getId());
}

// Works once per maker, since an existing copy or a commit refuses it. read comes last among the
// tests because it stores the geometry that createCopy then uses. The copy starts at distance 0,
// on top of its source, until setDistance moves it.
bool OffsetSketchCurve::create(const xj3d::SketchCurve* curve)
{
    if (!database || !group || copy || committed || !curve || !read(curve))
        return false;
    std::vector<xj3d::SketchEntity*> made;
    if (!createSketchEntities(
            *this, sketchId, 1, [&](int, xj3d::SketchEntity*& entity) { return createCopy(entity); }, made) ||
        made.empty())
        return false;
    copy = made.front();
    return true;
}

// All refusals come before the change is opened, so a distance that cannot be used leaves the copy
// where it was.
bool OffsetSketchCurve::setDistance(double distance)
{
    if (!database || !group || !copy || committed || !std::isfinite(distance) || !canPlace(distance))
        return false;
    return changeSketchEntities(*this, {copy}, [&] { return place(distance); });
}

template <class Segment>
bool OffsetSketchSegment<Segment>::read(const xj3d::SketchCurve* curve)
{
    const auto* segment = Segment::cast(curve);
    if (!segment)
        return false;
    start = segment->getStartPoint();
    end = segment->getEndPoint();
    direction = end - start;
    // Ends that coincide give no direction, and so no normal to offset along.
    if (direction.normalize() <= kDegenerate)
        return false;
    // The direction turned a quarter to the left: (1, 0) gives (0, 1). This is the side used until
    // distanceTo has seen a point.
    normal = xjge::Vector2(-direction.y(), direction.x());
    return true;
}

template <class Segment>
xj::ErrorStatus OffsetSketchSegment<Segment>::createCopy(xj3d::SketchEntity*& made)
{
    // create fills a pointer of the concrete type, which a base-class pointer cannot stand in for;
    // hence the local variable.
    Segment* segment = nullptr;
    const xj::ErrorStatus status = Segment::create(database, start, end, segment);
    made = segment;
    return status;
}

// Projects the point on the normal and flips the normal when the point lies behind it, so the
// result is never negative and the side is kept for place. From start (0, 0) with normal (0, 1),
// the point (3, -2) gives d = -2; the normal becomes (0, -1), 2 is returned, and place(2) puts the
// copy at y = -2.
template <class Segment>
double OffsetSketchSegment<Segment>::distanceTo(const xjge::Vector2& point)
{
    const double d = (point - start).dot(normal);
    if (d < 0.0) {
        normal = -normal;
        return -d;
    }
    return d;
}

template <class Segment>
bool OffsetSketchSegment<Segment>::place(double distance)
{
    // The cast needs no test because createCopy made the copy as a Segment. Both ends are computed
    // from the stored source points, not from the copy, so repeated mouse moves do not add up.
    auto* segment = Segment::cast(copy);
    segment->setStartPoint(start + normal * distance);
    segment->setEndPoint(end + normal * distance);
    return true;
}

template <class Round>
bool OffsetSketchRound<Round>::read(const xj3d::SketchCurve* curve)
{
    const auto* round = Round::cast(curve);
    if (!round)
        return false;
    center = round->getCenter();
    radius = round->getRadius();
    if (radius <= kDegenerate)
        return false;
    if constexpr (std::is_same_v<Round, xj3d::SketchArc>) {
        startAngle = normalizeAngle(round->getStartAngle());
        endAngle = normalizeAngle(round->getEndAngle());
        // Keeps the end beyond the start for an arc that crosses the zero angle. Normalized angles
        // of 3 and 1 become 3 and about 7.28, a sweep of about 4.28. Equal angles give a sweep of
        // 0 and are refused below.
        if (startAngle > endAngle)
            endAngle += kTwoPi;
        if (endAngle - startAngle <= kDegenerate)
            return false;
    }
    // A distance typed before the cursor has given a point therefore goes outward.
    outward = true;
    return true;
}

template <class Round>
xj::ErrorStatus OffsetSketchRound<Round>::createCopy(xj3d::SketchEntity*& made)
{
    Round* round = nullptr;
    xj::ErrorStatus status;
    if constexpr (std::is_same_v<Round, xj3d::SketchArc>)
        status = Round::create(database, center, radius, startAngle, endAngle, round);
    else
        status = Round::create(database, center, radius, round);
    made = round;
    return status;
}

// Measures from the curve, not the centre, and notes the side. With radius 5, a point 3 from the
// centre gives b = -2: inside, distance 2. A point exactly on the curve counts as inside.
template <class Round>
double OffsetSketchRound<Round>::distanceTo(const xjge::Vector2& point)
{
    const double b = (point - center).length() - radius;
    outward = b > 0.0;
    return std::fabs(b);
}

// Tests the resulting radius rather than the distance, so an offset that would shrink the curve
// below kMinValue is refused before the copy is touched.
template <class Round>
bool OffsetSketchRound<Round>::canPlace(double distance) const
{
    const double r = radiusAt(distance);
    return r >= xj3d::kMinValue && r <= xj3d::kMaxValue;
}

template <class Round>
bool OffsetSketchRound<Round>::place(double distance)
{
    return Round::cast(copy)->setRadius(radiusAt(distance)) == 0;
}

// The template members are defined in this file, so the types used elsewhere must be instantiated
// here. A further curve type needs its line here as well as a branch in acceptStep and in
// updateHover.
template class OffsetSketchSegment<xj3d::SketchLine>;
template class OffsetSketchSegment<xj3d::SketchCenterLine>;
template class OffsetSketchRound<xj3d::SketchCircle>;
template class OffsetSketchRound<xj3d::SketchArc>;

// ---- the command ----

SketchOffsetGuiCmd::SketchOffsetGuiCmd()
{
    pickSettings.aperture = 6.0;
    pickSettings.kindMask = 0xFFFF;
    pickSettings.pickFlags = 1;
}

SketchOffsetGuiCmd::~SketchOffsetGuiCmd()
{
    // The maker was constructed with a pointer to this command, so it goes first, while the
    // command's members still exist.
    maker.reset();
    hoverPreview.reset();
    snapContext.reset();
    pickSettings.preFilter.reset();
    pickSettings.filter.reset();
}

xjap::CmdStartResult SketchOffsetGuiCmd::onStart()
{
    GuiCommand::onStart();
    clearCurrentSelection();
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database || sketchId.isNull())
        return -1;
    pickSettings.kindMask = 4;
    pickSettings.pickFlags = 1;
    pickSettings.preFilter = std::make_shared<CommonPreSelFilterForPointPick>(
        std::vector<const xjrx::ClassInfo*>{&xj3d::SketchEntity::desc()});
    setStep(1);
    return 0;
}

int SketchOffsetGuiCmd::onEnd()
{
    const int result = GuiCommand::onEnd();
    maker.reset();
    return result;
}

// Forgets the picked curve and everything derived from it, for the cases where the pick turns out
// to be unusable.
void SketchOffsetGuiCmd::restart()
{
    step = 0;
    curveId = xjdb::ElementId();
    distance = 0.0;
    snapContext.reset();
    hoverPreview.reset();
    maker.reset();
    setStep(1);
}

std::set<xjdb::ElementId> SketchOffsetGuiCmd::collectSnapExclusions() const
{
    std::set<xjdb::ElementId> ids = drawingSnapExclusions(sketchId, maker.get());
    // A point snapped onto the source curve would give distance 0, so the source must not attract
    // the cursor.
    if (!curveId.isNull())
        ids.insert(curveId);
    return ids;
}

// Step 2 reads curveId and the maker to build its snap exclusions, so both must be set before it
// is entered.
void SketchOffsetGuiCmd::setStep(int n)
{
    step = n;
    prompt.clearInput();
    Application::instance()->getSnapSystem()->clearSnapResult();
    if (n == 1) {
        prompt.hideInput();
        prompt.setPrompt(tr("Select the sketch curve to offset."));
        prompt.setTitle(tr("Offset Distance"));
        Application::instance()->setCursor(1);
        if (SketchSnapSystem* snap = sketchSnapSystem()) {
            snap->update(Application::instance()->getCurrentDatabase());
            snap->clearSnapResult();
        }
    } else if (n == 2) {
        prompt.showInput();
        prompt.setPrompt(tr("Specify through point or input offset distance."));
        prompt.setTitle(tr("Offset Distance"));
        Application::instance()->setCursor(2);
        snapContext = std::make_shared<SketchLocateContext>(curveId);
        snapContext->excludedIds = collectSnapExclusions();
    } else {
        prompt.setPrompt(QString());
        prompt.setTitle(QString());
    }
}

void SketchOffsetGuiCmd::updateHover(const xjdb::ElementId& id)
{
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    const xjdb::Element* element = database && !id.isNull() ? database->getElement(id) : nullptr;
    const bool offsettable = xj3d::SketchLine::cast(element) || xj3d::SketchCenterLine::cast(element) ||
                             xj3d::SketchCircle::cast(element) || xj3d::SketchArc::cast(element);
    // The types accepted here match those acceptStep has makers for. A non-null hoverPreview can
    // therefore stand for "this curve can be offset", which the click and the cursor choice rely
    // on.
    if (!offsettable) {
        hoverPreview.reset();
        return;
    }
    // The preview is kept while the cursor stays on the same curve, instead of being rebuilt on
    // each move.
    if (!hoverPreview || hoverPreview->curveId != id)
        hoverPreview = std::make_shared<SketchCurveTransient>(id, 0.0, 1.0);
}

bool SketchOffsetGuiCmd::acceptStep(int n)
{
    if (n == 1) {
        xjdb::Database* database = Application::instance()->getCurrentDatabase();
        const auto* curve =
            xj3d::SketchCurve::cast(database ? database->getElement(curveId) : static_cast<xjdb::Element*>(nullptr));
        // The id comes from the preview, and the curve may no longer be found by the time of the
        // click.
        if (!curve) {
            restart();
            return false;
        }
        std::shared_ptr<OffsetSketchCurve> made;
        if (xj3d::SketchLine::cast(curve))
            made = std::make_shared<OffsetSketchSegment<xj3d::SketchLine>>(this, sketchId);
        else if (xj3d::SketchCenterLine::cast(curve))
            made = std::make_shared<OffsetSketchSegment<xj3d::SketchCenterLine>>(this, sketchId);
        else if (xj3d::SketchCircle::cast(curve))
            made = std::make_shared<OffsetSketchRound<xj3d::SketchCircle>>(this, sketchId);
        else if (xj3d::SketchArc::cast(curve))
            made = std::make_shared<OffsetSketchRound<xj3d::SketchArc>>(this, sketchId);
        if (!made) {
            restart();
            return false;
        }
        maker.reset();
        maker = made;
        // On failure the step stays 1 and the hover preview remains, so another curve can be
        // picked at once.
        if (!maker->create(curve)) {
            maker.reset();
            return false;
        }
        setStep(2);
        return true;
    }
    if (n != 2)
        return false;
    // Writing the test as a negated >= also refuses NaN. Only the size counts: 0.0005 is refused,
    // while -2 passes and reaches setDistance with its sign. A refusal keeps the maker and step 2,
    // so another distance can be given.
    if (maker) {
        // A copy on its own curve would be an unseen duplicate.
        if (!(std::fabs(distance) >= kMinOffset) || !maker->setDistance(distance))
            return false;
        // Has to follow setDistance, which refuses a committed maker.
        maker->commit();
        maker.reset();
    }
    hoverPreview.reset();
    setStep(1);
    return true;
}

bool SketchOffsetGuiCmd::pickThroughPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                          xjge::Vector2& point)
{
    return pickSketchPoint(event, adapter, sketchPlane, collectSnapExclusions(), snapContext, sketchSnapSystem(),
                           true, point);
}

bool SketchOffsetGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 1) {
        const PickedElement picked = pickElementUnderCursor(event, adapter, pickSettings);
        updateHover(picked.id);
        // Cursor 4 appears only over an element that was picked but cannot be offset.
        Application::instance()->setCursor(picked.id.isNull() || hoverPreview ? 1 : 4);
    } else if (step == 2) {
        xjge::Vector2 point;
        if (maker && pickThroughPoint(event, adapter, point)) {
            // This call also chooses the side, so it has to come before setDistance.
            const double d = maker->distanceTo(point);
            if (prompt.showLiveValues(event.getX(), event.getY(), {d}))
                maker->setDistance(d);
        }
    }
    return true;
}

bool SketchOffsetGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 1) {
        if (hoverPreview) {
            curveId = hoverPreview->curveId;
            acceptStep(1);
        }
    } else if (step == 2) {
        xjge::Vector2 point;
        if (maker && pickThroughPoint(event, adapter, point)) {
            // Measured again from the click itself, so the result does not depend on the last
            // mouse move having updated the copy.
            distance = maker->distanceTo(point);
            acceptStep(2);
        }
    }
    return true;
}

bool SketchOffsetGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    double value = 0.0;
    // Typed values count in step 2 only. They carry no point, so the copy goes to the side the
    // last distanceTo call left in the maker.
    if (step != 2 || !parseNumber(prompt.typedText, value) || !std::isfinite(value))
        return false;
    distance = value;
    return acceptStep(2);
}
