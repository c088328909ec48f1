/*
 * Draws lines tangent to two picked circles or arcs. While the user hovers over the second curve,
 * DrawLineTangentPreFilter computes the tangents for the pair and stores them in the command's
 * cache; findTangentLine then reads that cache both for the moving preview and for the final line.
 * A click passes the hovered selection to acceptPick, which either opens step 2 or creates the
 * line and restarts at step 1. The final line therefore depends on the filter having run for the
 * same pair beforehand.
 */
#include "sketch/SketchDrawLineTangentGuiCmd.h"

#include "commands/PointInput.h"
#include "commands/previews/LineTransient.h"
#include "scene/HighlightSet.h"
#include "shell/Application.h"

#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchLine.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>

#include <osg/Group>

#include <QCoreApplication>

// Registers the command under the name given as the last argument, with SketchGuiCmdBase as its
// parent class.
XJRX_DEFINE_CLASS(SketchDrawLineTangentGuiCmd, SketchGuiCmdBase, "SketchDrawLineTangentGuiCmd")

namespace {

// Keeps the lookup context of this command's prompts in one place.
QString tr(const char* text) { return QCoreApplication::translate("SketchDrawLineTangent", text); }

// Handed to all three tangent calculations, so circles and arcs are treated with the same
// tolerance.
constexpr double kTangentTolerance = 1e-7;
constexpr unsigned kSketchEntityMask = 4;

// Puts the smaller id first so that a pair has one cache key whichever curve is picked first: (7,
// 3) and (3, 7) both become (3, 7).
std::pair<xjdb::ElementId, xjdb::ElementId> orderedPair(const xjdb::ElementId& a, const xjdb::ElementId& b)
{
    return b < a ? std::make_pair(b, a) : std::make_pair(a, b);
}

}  // namespace

// The first two numbers of a segment are its point on curve A and the last two its point on curve
// B. The ids are kept with the points because the cache key does not tell which curve was A.
std::vector<TangentCandidate> makeTangentCandidates(const xjdb::ElementId& idA, const xjdb::ElementId& idB,
                                                    const std::vector<TangentSegment>& segments)
{
    std::vector<TangentCandidate> candidates;
    for (const TangentSegment& s : segments)
        candidates.push_back({xjge::Vector2(s[0], s[1]), idA, xjge::Vector2(s[2], s[3]), idB});
    return candidates;
}

// ------------------------------------------------------------ pre-filter

DrawLineTangentPreFilter::~DrawLineTangentPreFilter() = default;

// Returns 0 for a curve that can be used, 1 for a hit that is missing, of another class or the
// first curve itself, and 2 when no tangent could be stored for the pair. With a null firstId, any
// circle or arc gives 0.
int DrawLineTangentPreFilter::operator()(xjdb::Database* database, const xjdb::ElementId& id, int)
{
    const xjdb::Element* hit = database && !id.isNull() ? database->getElement(id) : nullptr;
    if (!hit)
        return 1;
    const auto* hitCircle = &hit->getClassInfo() == &xj3d::SketchCircle::desc() ? xj3d::SketchCircle::cast(hit) : nullptr;
    const auto* hitArc = &hit->getClassInfo() == &xj3d::SketchArc::desc() ? xj3d::SketchArc::cast(hit) : nullptr;
    if (!hitCircle && !hitArc)
        return 1;
    if (firstId.isNull())
        return 0;
    if (id == firstId)
        return 1;
    // Hovering calls this repeatedly, so a pair already solved is not calculated again.
    if (cache && cache->count(orderedPair(firstId, id)))
        return 0;
    const xjdb::Element* first = database->getElement(firstId);
    if (!first)
        return 2;
    if (&first->getClassInfo() == &xj3d::SketchCircle::desc()) {
        const auto& circle = *xj3d::SketchCircle::cast(first);
        // The hit is a circle or an arc at this point, so when hitCircle is null hitArc is set.
        return hitCircle ? tangentsCircleCircle(circle, *hitCircle) : tangentsCircleArc(circle, *hitArc);
    }
    if (&first->getClassInfo() == &xj3d::SketchArc::desc()) {
        const auto& arc = *xj3d::SketchArc::cast(first);
        // The circle goes first in a mixed pair, whichever was picked first, so one function
        // covers both orders.
        return hitCircle ? tangentsCircleArc(*hitCircle, arc) : tangentsArcArc(*hitArc, arc);
    }
    return 2;
}

// Only a pair with at least one tangent enters the cache, so a 0 from here means findTangentLine
// will have a candidate to choose from.
int DrawLineTangentPreFilter::store(const xjdb::ElementId& idA, const xjdb::ElementId& idB, bool found,
                                    const std::vector<TangentSegment>& segments)
{
    if (!found || segments.empty() || !cache)
        return 2;
    (*cache)[orderedPair(idA, idB)] = makeTangentCandidates(idA, idB, segments);
    return 0;
}

int DrawLineTangentPreFilter::tangentsCircleCircle(const xj3d::SketchCircle& first, const xj3d::SketchCircle& second)
{
    std::vector<TangentSegment> segments;
    const bool found = tangentLinesCircleCircle(first.getCenter(), first.getRadius(), second.getCenter(),
                                                second.getRadius(), segments, kTangentTolerance);
    return store(first.getId(), second.getId(), found, segments);
}

int DrawLineTangentPreFilter::tangentsCircleArc(const xj3d::SketchCircle& circle, const xj3d::SketchArc& arc)
{
    std::vector<TangentSegment> segments;
    // The arc's angles are passed along with its circle data, unlike in the circle-circle case.
    const bool found =
        tangentLinesCircleArc(circle.getCenter(), circle.getRadius(), arc.getCenter(), arc.getRadius(),
                              arc.getStartAngle(), arc.getEndAngle(), segments, kTangentTolerance);
    return store(circle.getId(), arc.getId(), found, segments);
}

int DrawLineTangentPreFilter::tangentsArcArc(const xj3d::SketchArc& arc, const xj3d::SketchArc& other)
{
    std::vector<TangentSegment> segments;
    const bool found = tangentLinesArcArc(arc.getCenter(), arc.getRadius(), arc.getStartAngle(), arc.getEndAngle(),
                                          other.getCenter(), other.getRadius(), other.getStartAngle(),
                                          other.getEndAngle(), segments, kTangentTolerance);
    return store(arc.getId(), other.getId(), found, segments);
}

// ------------------------------------------------------------ command

SketchDrawLineTangentGuiCmd::SketchDrawLineTangentGuiCmd() { pickSettings.aperture = 6.0; }

SketchDrawLineTangentGuiCmd::~SketchDrawLineTangentGuiCmd() = default;

xjap::CmdStartResult SketchDrawLineTangentGuiCmd::onStart()
{
    const xjap::CmdStartResult result = SketchGuiCmdBase::onStart();
    // Done after the base has started, as the prompt and pick settings are filled in here.
    setStep(1);
    return result;
}

int SketchDrawLineTangentGuiCmd::onEnd()
{
    const int result = SketchGuiCmdBase::onEnd();
    // Releases the preview objects however the command ended.
    dropPreviews();
    return result;
}

void SketchDrawLineTangentGuiCmd::dropPreviews()
{
    preview.reset();
    hovered.reset();
    highlighter.reset();
}

void SketchDrawLineTangentGuiCmd::restart()
{
    // Previews are dropped before setStep(1), which makes a new highlighter; the other way round
    // the new one would be lost.
    step = 0;
    firstId = secondId = xjdb::ElementId();
    firstPoint = secondPoint = xjge::Vector2();
    dropPreviews();
    setStep(1);
}

// Cancelling during the second pick goes back to the first one; cancelling during the first pick
// leaves the command.
void SketchDrawLineTangentGuiCmd::onCancel()
{
    if (step < 2)
        exitCommand();
    else
        restart();
}

void SketchDrawLineTangentGuiCmd::setStep(int newStep)
{
    step = newStep;
    prompt.clearInput();
    prompt.hideInput();
    prompt.setTitle(QString());
    // Any other step number only clears the prompt and leaves the pick settings as they were.
    if (step != 1 && step != 2) {
        prompt.setPrompt(QString());
        return;
    }
    prompt.setPrompt(step == 1 ? tr("Select the start position on a circle or arc.")
                               : tr("Select the end position on a circle or arc."));
    Application::instance()->setCursor(1);
    pickSettings.kindMask = kSketchEntityMask;
    pickSettings.pickFlags = kPickElement;
    // Each step gets a new filter. It holds a pointer to the command's own cache, which is how
    // tangents found while hovering reach findTangentLine.
    pickSettings.preFilter = std::make_shared<DrawLineTangentPreFilter>(step == 1 ? xjdb::ElementId() : firstId, &cache);
    // Made only for step 1, so the first picked curve stays highlighted while the second is
    // chosen.
    if (step == 1)
        highlighter = std::make_shared<SelectionSetHighlightor>(xjap::SelectionSet());
}

bool SketchDrawLineTangentGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != 1 && step != 2)
        return false;
    updatePreSelection(event, adapter, pickSettings, hovered);
    if (step != 2 || !preview)
        return true;
    // Hidden first and shown again only if a tangent is found, so no stale line stays visible when
    // the cursor leaves the second curve.
    preview->getRoot()->setNodeMask(0);
    xjge::Vector2 cursor, start, end;
    // The raw cursor position is used without snapping, because it decides which of several
    // tangents is nearest.
    if (hovered && pickSketchPointNoSnap(event, adapter, sketchPlane, cursor) &&
        findTangentLine(firstId, firstPoint, hovered->getSelection().getElementId(), cursor, start, end)) {
        preview->setPoints(sketchPlane, start, end);
        preview->getRoot()->setNodeMask(0xFFFFFFFF);
    }
    return true;
}

bool SketchDrawLineTangentGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event,
                                                   osgGA::GUIActionAdapter& adapter)
{
    if (step != 1 && step != 2)
        return false;
    xjge::Vector2 point;
    // A click on nothing usable still returns true but changes no state, and the step stays open.
    if (!hovered || !highlighter || !pickSketchPointNoSnap(event, adapter, sketchPlane, point))
        return true;
    // The selection is taken out before hovered is reset below, which would release its source.
    const xjap::Selection picked = hovered->getSelection();
    highlighter->add(picked);
    (step == 1 ? firstId : secondId) = picked.getElementId();
    (step == 1 ? firstPoint : secondPoint) = point;
    hovered.reset();
    // The step is passed by value, as acceptPick changes the member through setStep.
    acceptPick(step);
    return true;
}

bool SketchDrawLineTangentGuiCmd::acceptPick(int pickedStep)
{
    if (pickedStep == 1) {
        preview = std::make_shared<LineTransient>(nullptr, nullptr);
        // Both ends sit at the origin as placeholders; the line stays hidden until onMouseMove has
        // real points.
        preview->setPoints(sketchPlane, xjge::Vector2(), xjge::Vector2());
        preview->getRoot()->setNodeMask(0);
        setStep(2);
        return true;
    }
    highlighter.reset();
    hovered.reset();
    xjge::Vector2 start, end;
    if (findTangentLine(firstId, firstPoint, secondId, secondPoint, start, end) &&
        Application::instance()->getCurrentDatabase()) {
        // One group holding the one leaf that makes the line: one undo step.
        MakeSketchTangentLine maker(this);
        // Success returns to step 1 for another line, while a missing tangent or a failed create
        // or commit ends the command.
        if (maker.create(sketchId, start, end) && maker.commit()) {
            restart();
            return true;
        }
    }
    exitCommand();
    return false;
}

bool SketchDrawLineTangentGuiCmd::findTangentLine(const xjdb::ElementId& id1, const xjge::Vector2& p1,
                                                  const xjdb::ElementId& id2, const xjge::Vector2& p2,
                                                  xjge::Vector2& start, xjge::Vector2& end) const
{
    // Nothing is calculated here: a pair the filter has not stored gives false.
    const auto found = cache.find(orderedPair(id1, id2));
    if (found == cache.end() || found->second.empty())
        return false;
    const TangentCandidate* best = nullptr;
    double bestCost = 0.0;
    for (const TangentCandidate& c : found->second) {
        // Each candidate costs the sum of the distances from the picks to its tangent points. With
        // picks (0, 2) and (5, 2), a tangent from (0, 1) to (5, 1) costs 2 and one from (0, -1) to
        // (5, -1) costs 6, so the upper one wins. If the candidate was stored in the other order,
        // its points are matched crosswise.
        const double cost = c.idA == id1 ? (p1 - c.pointA).length() + (p2 - c.pointB).length()
                                         : (p1 - c.pointB).length() + (p2 - c.pointA).length();
        // The strict comparison keeps the earlier candidate when two cost the same.
        if (!best || cost < bestCost) {
            best = &c;
            bestCost = cost;
        }
    }
    // The list is not empty, so best is set. The ends follow the stored order of the candidate,
    // not the order of the picks.
    start = best->pointA;
    end = best->pointB;
    return true;
}
