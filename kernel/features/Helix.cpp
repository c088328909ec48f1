/*
 * Builds a helix edge wound about the single circle of a sketch, from a pitch, a number of turns,
 * a start angle and two direction flags. Creation checks its arguments, then claims the sketch and
 * stores the numbers through the setters that later edits also use. A setter that changes a number
 * or flag records undo before storing it and then marks what changed, which leads to a rebuild
 * through the reported data pieces. The rebuild lays a straight line on a cylinder through the
 * circle. The angle is stored in radians, while the named parameters speak degrees.
 */
#include <xj3d/Helix.h>
#include <xj3d/HelixImpl.h>
#include <xj3d/Limits.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchPlane.h>

#include <xjdb/Database.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Pnt2d.hxx>

#include <cmath>

#include "CreateSketchFeature.h"
#include "FeatureValues.h"
#include "ProfileSweep.h"
#include "RebuildError.h"
#include "../sketch/FieldTable.h"
#include "../sketch/SketchMath.h"

namespace xj3d {

namespace {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;
using xjdb::ElementId;

constexpr double kTwoPi = 2.0 * 3.141592653589793;
// Lower limit of both pitch and turns. It keeps them above zero, so the line built in makeEdge has
// a positive length and a direction that is not purely around the axis.
constexpr double kMinHelixValue = 0.001;

// Written so that NaN fails.
bool isValidPitch(double pitch)
{
    return pitch >= kMinHelixValue && pitch <= kMaxHelixPitch;
}

bool isValidTurns(double turns)
{
    return turns >= kMinHelixValue && turns <= kMaxHelixTurns;
}

// The one circle the helix winds about: construction curves and centre lines
// are left out, anything else but exactly one circle is error 1702.
unsigned int findCircle(const xjdb::Database& database, const Sketch& sketch, const SketchCircle*& circle)
{
    // Callers must go by the returned code, not by this pointer: after a second curve is met it
    // still points to the first circle.
    circle = nullptr;
    for (auto it = sketch.newIterator(); !it->done(); it->next()) {
        const auto* curve = SketchCurve::cast(database.getElement(it->item()));
        if (!curve || curve->isConstruction() || SketchCenterLine::cast(curve))
            continue;
        // The exact class is compared, so a curve of a class derived from SketchCircle is refused
        // as well.
        if (&curve->getClassInfo() != &SketchCircle::desc() || circle)
            return kErrorHelixNeedsCircle;
        circle = static_cast<const SketchCircle*>(curve);
    }
    return circle ? 0u : kErrorHelixNeedsCircle;
}

// The angle reduced into [0, 2pi).
double reducedAngle(double angle)
{
    // fmod keeps the sign of the angle: -pi/2 stays -1.571 and becomes 4.712 once 2pi is added.
    double t = std::fmod(angle, kTwoPi);
    if (t < 0.0)
        t += kTwoPi;
    // Adding 2pi to a tiny negative remainder such as -1e-20 rounds to 2pi itself, which lies
    // outside the half-open range and so becomes 0.
    return t >= kTwoPi ? 0.0 : t;
}

}  // namespace

// ---- Helix ----------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Helix, Curve, "xj3d::Helix")

Helix::Helix() : Curve(new HelixImpl())
{
}

Helix::Helix(xjdb::ElementImpl* impl) : Curve(impl)
{
}

Helix::~Helix() = default;

HelixImpl* Helix::impl() const
{
    return static_cast<HelixImpl*>(getImpl());
}

xj::ErrorStatus Helix::create(xjdb::Database* database, Sketch* sketch, double pitch, double turns, double startAngle,
                              Helix*& result)
{
    result = nullptr;
    if (!database)
        return xjdb::kNullDatabase;
    if (!sketch)
        return xjdb::kNullElement;
    // The sketch must have no owner yet, because the new helix is going to claim it. These tests
    // come before the helix is made, so a refusal leaves nothing to remove.
    if (!sketch->getOwner().isNull() || !isValidPitch(pitch) || !isValidTurns(turns) || !detail::isStorable(startAngle))
        return xjdb::kInvalidArgument;
    auto* helix = new Helix();
    return detail::bindSketchFeature(
        database, helix, helix->initForCreate(database), {sketch},
        [&](Helix& made) {
            // The sketch is claimed first, then the numbers follow; the first failure skips the
            // remaining setters and its status goes back to bindSketchFeature.
            HelixImpl* impl = made.impl();
            xj::ErrorStatus status = impl->setSketch(sketch);
            if (status == xjdb::kOk)
                status = impl->setPitch(pitch);
            if (status == xjdb::kOk)
                status = impl->setTurns(turns);
            return status == xjdb::kOk ? impl->setStartAngle(startAngle) : status;
        },
        result);
}

ElementId Helix::getSketch() const
{
    return impl()->getSketchId();
}

double Helix::getPitch() const
{
    return impl()->getPitch();
}

double Helix::getTurns() const
{
    return impl()->getTurns();
}

double Helix::getStartAngle() const
{
    return impl()->getStartAngle();
}

bool Helix::isClockWise() const
{
    return (impl()->getHelixFlags() & HelixImpl::kClockWise) != 0;
}

bool Helix::isReversed() const
{
    return (impl()->getHelixFlags() & HelixImpl::kReversed) != 0;
}

xj::ErrorStatus Helix::setPitch(double pitch)
{
    return impl()->setPitch(pitch);
}

xj::ErrorStatus Helix::setTurns(double turns)
{
    return impl()->setTurns(turns);
}

xj::ErrorStatus Helix::setStartAngle(double angle)
{
    return impl()->setStartAngle(angle);
}

xj::ErrorStatus Helix::setClockWise(bool on)
{
    return impl()->setFlag(HelixImpl::kClockWise, on);
}

xj::ErrorStatus Helix::setReversed(bool on)
{
    return impl()->setFlag(HelixImpl::kReversed, on);
}

// ---- HelixImpl ------------------------------------------------------------------------

HelixImpl::HelixImpl() = default;

HelixImpl::~HelixImpl() = default;

std::vector<ElementId> HelixImpl::getChildren() const
{
    // The sketch follows the children of the base class and is left out while its id is null.
    std::vector<ElementId> children = CurveImpl::getChildren();
    if (!_sketchId.isNull())
        children.push_back(_sketchId);
    return children;
}

std::list<std::string> HelixImpl::listParameterNames() const
{
    std::list<std::string> names = CurveImpl::listParameterNames();
    for (const char* name : {ParamNames::HELIX_PITCH, ParamNames::HELIX_TURNS, ParamNames::HELIX_START_ANGLE,
                             ParamNames::HELIX_IS_CLOCKWISE, ParamNames::HELIX_IS_REVERSED})
        names.emplace_back(name);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> HelixImpl::getParameterValue(const std::string& name) const
{
    if (auto value = CurveImpl::getParameterValue(name))
        return value;
    if (name == ParamNames::HELIX_PITCH)
        return xjdb::ParameterValue::createDoubleUPtr(_pitch);
    if (name == ParamNames::HELIX_TURNS)
        return xjdb::ParameterValue::createDoubleUPtr(_turns);
    // Degrees outside, radians inside: a stored pi/2 reads as 90. setParameterValue converts the
    // other way.
    if (name == ParamNames::HELIX_START_ANGLE)
        return xjdb::ParameterValue::createDoubleUPtr(detail::toDegrees(_startAngle));
    if (name == ParamNames::HELIX_IS_CLOCKWISE)
        return xjdb::ParameterValue::createBooleanUPtr((_helixFlags & kClockWise) != 0);
    if (name == ParamNames::HELIX_IS_REVERSED)
        return xjdb::ParameterValue::createBooleanUPtr((_helixFlags & kReversed) != 0);
    return nullptr;
}

xj::ErrorStatus HelixImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = CurveImpl::setParameterValue(name, value);
    // Only the answer "unknown parameter" leads on to the helix's own names; a success or another
    // error of the base class is final.
    if (status != xjdb::kUnknownParameter)
        return status;
    // A value of the wrong type is refused rather than converted. The right type goes through the
    // setter, so range check, undo and marking apply here too.
    if (name == ParamNames::HELIX_PITCH)
        return value.isDouble() ? setPitch(value.asDouble()) : xjdb::kInvalidArgument;
    if (name == ParamNames::HELIX_TURNS)
        return value.isDouble() ? setTurns(value.asDouble()) : xjdb::kInvalidArgument;
    if (name == ParamNames::HELIX_START_ANGLE)
        return value.isDouble() ? setStartAngle(detail::toRadians(value.asDouble())) : xjdb::kInvalidArgument;
    if (name == ParamNames::HELIX_IS_CLOCKWISE)
        return value.isBoolean() ? setFlag(kClockWise, value.asBoolean()) : xjdb::kInvalidArgument;
    if (name == ParamNames::HELIX_IS_REVERSED)
        return value.isBoolean() ? setFlag(kReversed, value.asBoolean()) : xjdb::kInvalidArgument;
    return xjdb::kUnknownParameter;
}

// The stored fields by key, used for access by name and for filing in both directions. The setters
// pass the same keys to recordUndoField, so a renamed key has to change in both places.
struct HelixImpl::Fields {
    static constexpr auto table = std::make_tuple(detail::filed("_sketchId", &HelixImpl::_sketchId),
                                                  detail::filed("_pitch", &HelixImpl::_pitch),
                                                  detail::filed("_turns", &HelixImpl::_turns),
                                                  detail::filed("_startAngle", &HelixImpl::_startAngle),
                                                  detail::filed("_helixFlags", &HelixImpl::_helixFlags));
};

void HelixImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<CurveImpl>(*this, Fields::table, key, value);
}

void HelixImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<CurveImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus HelixImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<CurveImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus HelixImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<CurveImpl>(*this, Fields::table, filer);
}

void HelixImpl::reportDependencies(std::set<ElementId>& ids) const
{
    CurveImpl::reportDependencies(ids);
    if (!_sketchId.isNull())
        ids.insert(_sketchId);
}

bool HelixImpl::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    const bool responded = CurveImpl::onResponseOfDependencyErased(erased);
    if (_sketchId.isNull() || erased.count(_sketchId) == 0)
        return responded;
    // Without its sketch the helix has no circle to wind about, so it erases itself and then drops
    // the id of the erased sketch.
    erase(true);
    setShapingId("_sketchId", _sketchId, ElementId());
    return true;
}

void HelixImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    CurveImpl::reportChainUpdaterDataPieces(pieces);
    // Makes the helix's shape depend on the sketch's shape and on its own parameters. The numeric
    // setters mark ParamChanged under one of the names below, and these entries tie that mark to
    // the shape; a new parameter needs an entry here as well.
    if (!_sketchId.isNull())
        pieces.addDataPiece(ElemDataPieceType::Shape, ElemDataPiece(_sketchId, ElemDataPieceType::Shape));
    for (const char* name : {ParamNames::HELIX_PITCH, ParamNames::HELIX_TURNS, ParamNames::HELIX_START_ANGLE,
                             ParamNames::HELIX_IS_CLOCKWISE, ParamNames::HELIX_IS_REVERSED})
        pieces.addDataPiece(ElemDataPieceType::Shape, ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, name));
}

// Goes from sketch to circle to plane to stored numbers before any geometry is made. A failure
// records its code on the element and gives a null edge.
TopoDS_Edge HelixImpl::makeEdge()
{
    auto failWith = [this](unsigned int code) {
        recordRebuildError(*this, code);
        return TopoDS_Edge();
    };
    const Sketch* sketch = detail::sketchOf(*this, _sketchId);
    if (!sketch)
        return failWith(kErrorInvalidProfile);
    const SketchCircle* circle = nullptr;
    if (const unsigned int error = findCircle(*getDatabase(), *sketch, circle))
        return failWith(error);
    const SketchPlane& plane = sketch->getPlane();
    // gp_Dir throws for a vector of zero length, so an unusable plane has to be caught before the
    // frame is built.
    if (!detail::isUsablePlane(plane))
        return failWith(kErrorInvalidProfile);
    // Only a document can hold values the setters refuse.
    if (!isValidPitch(_pitch) || !isValidTurns(_turns) || !detail::isStorable(_startAngle))
        return failWith(kErrorInvalidData);

    // The circle's centre is given in sketch coordinates; the plane turns it into a point in
    // space.
    const xjge::Vector3 c = plane.value(circle->getCenter());
    const xjge::Vector3 n = plane.getNormal();
    const xjge::Vector3 x = plane.getXDir();
    // The sketch normal becomes the cylinder's axis and the sketch's x direction its angle 0, so
    // the start angle is measured from that x direction and height 0 lies in the sketch plane.
    const gp_Ax3 frame(gp_Pnt(c.x(), c.y(), c.z()), gp_Dir(n.x(), n.y(), n.z()), gp_Dir(x.x(), x.y(), x.z()));
    Handle(Geom_CylindricalSurface) cylinder = new Geom_CylindricalSurface(frame, circle->getRadius());

    // A straight line in the cylinder's (angle, height) plane: 2pi across per
    // turn, the pitch up (down when reversed). It runs from the start point
    // onward, so the edge's first vertex is where the helix starts.
    const double across = (_helixFlags & kClockWise) != 0 ? -kTwoPi : kTwoPi;
    // Clockwise negates the angle and reversed negates the height, so the flags combine freely
    // while the stored pitch stays positive.
    const double rise = (_helixFlags & kReversed) != 0 ? -_pitch : _pitch;
    // gp_Dir2d makes the direction a unit vector, so the line's parameter is distance in the
    // (angle, height) plane. For pitch 10 and 3 turns that is sqrt(100 + 39.478) = 11.810 per turn
    // and 35.430 in all, which ends 6pi further round at height 30. The flags do not matter here,
    // as both terms are squared.
    const double length = std::sqrt(_pitch * _pitch + kTwoPi * kTwoPi) * _turns;
    // Just the start is reduced. The line then runs on past 2pi, which works because the cylinder
    // is periodic in its angle.
    Handle(Geom2d_Line) line = new Geom2d_Line(gp_Pnt2d(reducedAngle(_startAngle), 0.0), gp_Dir2d(across, rise));
    Handle(Geom2d_TrimmedCurve) trimmed = new Geom2d_TrimmedCurve(line, 0.0, length, true, true);
    // Made from a 2D curve and a surface, the edge holds the helix as a curve on the cylinder,
    // without a 3D curve of its own at this point.
    BRepBuilderAPI_MakeEdge edge(trimmed, cylinder);
    if (!edge.IsDone())
        return failWith(kErrorShapeFailed);
    return edge.Edge();
}

xj::ErrorStatus HelixImpl::setSketch(Sketch* sketch)
{
    return claimSketch("_sketchId", _sketchId, sketch);
}

xj::ErrorStatus HelixImpl::setPitch(double pitch)
{
    if (!isValidPitch(pitch))
        return xjdb::kInvalidArgument;
    // An unchanged value is a success that leaves no undo record and causes no rebuild.
    if (pitch == _pitch)
        return xjdb::kOk;
    // Has to run while the field still holds the old value. If recording is refused, the pitch
    // stays as it was.
    const xj::ErrorStatus status = recordUndoField("_pitch");
    if (status != xjdb::kOk)
        return status;
    _pitch = pitch;
    markDataPieceDirty(ElemDataPieceType::ParamChanged, ParamNames::HELIX_PITCH);
    return xjdb::kOk;
}

// Same order of steps as setPitch. Fractions are allowed: 0.5 turns go half way round and rise by
// half the pitch.
xj::ErrorStatus HelixImpl::setTurns(double turns)
{
    if (!isValidTurns(turns))
        return xjdb::kInvalidArgument;
    if (turns == _turns)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_turns");
    if (status != xjdb::kOk)
        return status;
    _turns = turns;
    markDataPieceDirty(ElemDataPieceType::ParamChanged, ParamNames::HELIX_TURNS);
    return xjdb::kOk;
}

xj::ErrorStatus HelixImpl::setStartAngle(double angle)
{
    // There is no range beyond being storable, and the angle is kept as given: 450 degrees reads
    // back as about 450, not 90, because the reduction happens in makeEdge alone.
    if (!detail::isStorable(angle))
        return xjdb::kInvalidArgument;
    if (angle == _startAngle)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_startAngle");
    if (status != xjdb::kOk)
        return status;
    _startAngle = angle;
    markDataPieceDirty(ElemDataPieceType::ParamChanged, ParamNames::HELIX_START_ANGLE);
    return xjdb::kOk;
}

xj::ErrorStatus HelixImpl::setFlag(uint32_t flag, bool on)
{
    // The new bits are worked out first, so switching on a flag that is already on, or off one
    // that is off, ends as a success without undo or rebuild. The other flag keeps its state.
    const uint32_t flags = on ? (_helixFlags | flag) : (_helixFlags & ~flag);
    if (flags == _helixFlags)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_helixFlags");
    if (status != xjdb::kOk)
        return status;
    _helixFlags = flags;
    // The method knows the bit but not the parameter name that belongs to it, so it marks the
    // shape directly instead of a named ParamChanged piece.
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

}  // namespace xj3d
