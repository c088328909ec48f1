/*
 * Makes a solid by turning a sketch's profile about one of that sketch's centre lines, between two
 * angles held in radians. Creation checks its inputs, then binds the sketch, the axis and the
 * angles in that order through the implementation's setters. The sketch and axis are kept as ids
 * and looked up again at each rebuild, so makeShape checks them afresh and records an error code
 * when one no longer fits. Angle changes mark their parameter dirty, and the reported dependencies
 * connect those marks, the sketch and the axis to the shape.
 */
#include <xj3d/ParamNames.h>
#include <xj3d/Revolution.h>
#include <xj3d/RevolutionImpl.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/TopoNaming.h>

#include <xjdb/Database.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>

#include <BRepPrimAPI_MakeRevol.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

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
constexpr double kMinAxisLength = 1e-10;

// A centre line of the sketch: the only lines a revolution turns about.
bool isAxisOf(const SketchCenterLine* axis, const ElementId& sketchId)
{
    // A null axis gives false, so makeShape can pass in the result of a cast without testing it
    // first.
    return axis && axis->getOwner() == sketchId;
}

}  // namespace

// ---- Revolution -----------------------------------------------------------------------

XJRX_DEFINE_CLASS(Revolution, Solid, "xj3d::Revolution")

Revolution::Revolution() : Solid(new RevolutionImpl())
{
}

Revolution::Revolution(xjdb::ElementImpl* impl) : Solid(impl)
{
}

Revolution::~Revolution() = default;

// The cast is unchecked, so an implementation passed to the constructor must be a RevolutionImpl.
RevolutionImpl* Revolution::impl() const
{
    return static_cast<RevolutionImpl*>(getImpl());
}

// Angles are in radians. The result is null from the start, so the early returns leave no stale
// pointer with the caller.
xj::ErrorStatus Revolution::create(xjdb::Database* database, Sketch* sketch, const SketchCenterLine* axis,
                                   double startAngle, double endAngle, Revolution*& result)
{
    result = nullptr;
    if (!database)
        return xjdb::kNullDatabase;
    if (!sketch || !axis)
        return xjdb::kNullElement;
    // The axis must belong to this very sketch, and the sketch must not have an owner yet, because
    // the revolution is about to claim it.
    if (!isAxisOf(axis, sketch->getId()) || !sketch->getOwner().isNull() || !detail::isStorable(startAngle) ||
        !detail::isStorable(endAngle))
        return xjdb::kInvalidArgument;
    auto* revolution = new Revolution();
    return detail::bindSketchFeature(
        database, revolution, revolution->initForCreate(database), {sketch},
        [&](Revolution& made) {
            // The sketch has to be set first, since setAxis compares the axis's owner with the
            // stored sketch id. The chain stops at the first failure and returns that status.
            RevolutionImpl* impl = made.impl();
            xj::ErrorStatus status = impl->setSketch(sketch);
            if (status == xjdb::kOk)
                status = impl->setAxis(axis);
            if (status == xjdb::kOk)
                status = impl->setStartAngle(startAngle);
            return status == xjdb::kOk ? impl->setEndAngle(endAngle) : status;
        },
        result);
}

// The revolution is created in full before it is made a cutting tool for the target; if creation
// fails, the target is not touched.
xj::ErrorStatus Revolution::createCut(xjdb::Database* database, Sketch* sketch, const SketchCenterLine* axis,
                                      double startAngle, double endAngle, Solid* target, Revolution*& result)
{
    const xj::ErrorStatus status = create(database, sketch, axis, startAngle, endAngle, result);
    return status == xjdb::kOk ? detail::makeCutTool(database, target, {sketch}, result) : status;
}

ElementId Revolution::getSketch() const
{
    return impl()->getSketchId();
}

ElementId Revolution::getAxis() const
{
    return impl()->getAxisId();
}

double Revolution::getStartAngle() const
{
    return impl()->getStartAngle();
}

double Revolution::getEndAngle() const
{
    return impl()->getEndAngle();
}

xj::ErrorStatus Revolution::setAxis(const SketchCenterLine* axis)
{
    return impl()->setAxis(axis);
}

xj::ErrorStatus Revolution::setStartAngle(double angle)
{
    return impl()->setStartAngle(angle);
}

xj::ErrorStatus Revolution::setEndAngle(double angle)
{
    return impl()->setEndAngle(angle);
}

// ---- RevolutionImpl -------------------------------------------------------------------

RevolutionImpl::RevolutionImpl() = default;

RevolutionImpl::~RevolutionImpl() = default;

// The sketch comes first and the modifications follow in their own order. The axis is left out
// because it is owned by the sketch, not by the revolution.
std::vector<ElementId> RevolutionImpl::getChildren() const
{
    std::vector<ElementId> children{_sketchId};
    const std::vector<ElementId>& chain = getModifications();
    children.insert(children.end(), chain.begin(), chain.end());
    return children;
}

std::list<std::string> RevolutionImpl::listParameterNames() const
{
    std::list<std::string> names = SolidImpl::listParameterNames();
    names.emplace_back(ParamNames::REVOLUTION_PARAM_START_ANGLE);
    names.emplace_back(ParamNames::REVOLUTION_PARAM_END_ANGLE);
    return names;
}

// Parameters are shown in degrees while the fields and the direct getters use radians. A stored
// half turn of about 3.14159 reads as 180 here.
std::unique_ptr<xjdb::ParameterValue> RevolutionImpl::getParameterValue(const std::string& name) const
{
    if (auto value = SolidImpl::getParameterValue(name))
        return value;
    if (name == ParamNames::REVOLUTION_PARAM_START_ANGLE)
        return xjdb::ParameterValue::createDoubleUPtr(detail::toDegrees(_startAngle));
    if (name == ParamNames::REVOLUTION_PARAM_END_ANGLE)
        return xjdb::ParameterValue::createDoubleUPtr(detail::toDegrees(_endAngle));
    return nullptr;
}

// Names the base class does not know are tried here, with degrees converted to radians before the
// usual setters run. A value that is not a double is refused, not converted.
xj::ErrorStatus RevolutionImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = SolidImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    if (name == ParamNames::REVOLUTION_PARAM_START_ANGLE)
        return value.isDouble() ? setStartAngle(detail::toRadians(value.asDouble())) : xjdb::kInvalidArgument;
    if (name == ParamNames::REVOLUTION_PARAM_END_ANGLE)
        return value.isDouble() ? setEndAngle(detail::toRadians(value.asDouble())) : xjdb::kInvalidArgument;
    return xjdb::kUnknownParameter;
}

// One table serves access by key, writing and reading, so its names and order matter to stored
// documents. The names must also match the keys the setters pass when they record a change.
struct RevolutionImpl::Fields {
    static constexpr auto table = std::make_tuple(detail::filed("_sketchId", &RevolutionImpl::_sketchId),
                                                  detail::filed("_axisId", &RevolutionImpl::_axisId),
                                                  detail::filed("_startAngle", &RevolutionImpl::_startAngle),
                                                  detail::filed("_endAngle", &RevolutionImpl::_endAngle));
};

void RevolutionImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

void RevolutionImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus RevolutionImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<SolidImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus RevolutionImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SolidImpl>(*this, Fields::table, filer);
}

// The axis is reported beside the sketch so that erasing just the line still reaches
// onResponseOfDependencyErased.
void RevolutionImpl::reportDependencies(std::set<ElementId>& ids) const
{
    SolidImpl::reportDependencies(ids);
    if (!_sketchId.isNull())
        ids.insert(_sketchId);
    if (!_axisId.isNull())
        ids.insert(_axisId);
}

// Losing the sketch erases the revolution and clears both ids; this is tested first, so it also
// covers a set holding sketch and axis together. Losing just the axis keeps the revolution and
// clears that id, after which makeShape reports kErrorNoAxis. The base class is asked when neither
// was erased.
bool RevolutionImpl::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    if (!_sketchId.isNull() && erased.count(_sketchId) != 0) {
        erase(true);
        setShapingId("_sketchId", _sketchId, ElementId());
        setShapingId("_axisId", _axisId, ElementId());
        return true;
    }
    if (!_axisId.isNull() && erased.count(_axisId) != 0) {
        setShapingId("_axisId", _axisId, ElementId());
        return true;
    }
    return SolidImpl::onResponseOfDependencyErased(erased);
}

// The shape depends on both angles and on the shapes of the sketch and axis. The parameter names
// must be those setAngle marks dirty, or an angle change would not rebuild the solid.
void RevolutionImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    SolidImpl::reportChainUpdaterDataPieces(pieces);
    std::set<ElemDataPiece> inputs{
        ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, ParamNames::REVOLUTION_PARAM_START_ANGLE),
        ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, ParamNames::REVOLUTION_PARAM_END_ANGLE)};
    for (const ElementId& id : {_sketchId, _axisId})
        if (!id.isNull())
            inputs.insert(ElemDataPiece(id, ElemDataPieceType::Shape));
    pieces.addDataPiece(ElemDataPieceType::Shape, inputs);
}

// Inputs are checked from the sketch outward to the axis, plane and angles, and the first failure
// decides the recorded code. Nothing is swept until they have all passed.
TopoDS_Shape RevolutionImpl::makeShape(TopoNaming& naming)
{
    const Sketch* sketch = detail::sketchOf(*this, _sketchId);
    if (!sketch)
        return detail::failedBuild(*this, kErrorInvalidProfile);
    if (_axisId.isNull())
        return detail::failedBuild(*this, kErrorNoAxis);
    // The database pointer needs no test here, because sketchOf finds a sketch only when the
    // element has a database.
    const SketchCenterLine* axisLine = SketchCenterLine::cast(getDatabase()->getElement(_axisId));
    if (!isAxisOf(axisLine, _sketchId))
        return detail::failedBuild(*this, kErrorInvalidAxis);
    const SketchPlane& plane = sketch->getPlane();
    if (!detail::isUsablePlane(plane))
        return detail::failedBuild(*this, kErrorInvalidProfile);
    // Only a document can hold angles the setters refuse.
    if (!detail::isStorable(_startAngle) || !detail::isStorable(_endAngle))
        return detail::failedBuild(*this, kErrorInvalidData);
    // The line's end points are in the sketch's plane coordinates; the plane turns them into
    // points in space. Their order sets the axis direction, and with it the sense of a positive
    // angle.
    const xjge::Vector3 p1 = plane.value(axisLine->getStartPoint());
    const xjge::Vector3 p2 = plane.value(axisLine->getEndPoint());
    const xjge::Vector3 direction = p2 - p1;
    // gp_Dir throws on a vector of practically no length, so such a line must be turned away
    // first. Written as a negated test, it also refuses a NaN length.
    if (!(direction.length() > kMinAxisLength))
        return detail::failedBuild(*this, kErrorInvalidAxis);
    const gp_Ax1 axis(gp_Pnt(p1.x(), p1.y(), p1.z()), gp_Dir(direction.x(), direction.y(), direction.z()));

    // A sweep of a whole turn or more is the whole turn from the face's own
    // place; anything less starts at the start angle.
    double sweep = _endAngle - _startAngle;
    // From 0.5 to 7.0 the difference is 6.5, more than about 6.283, so the sweep is cut to one
    // whole turn and the start angle is ignored. From 1.0 to -6.0 it is -7.0, which becomes a
    // whole turn the other way. From 1.0 to 3.0 the sweep stays 2.0 and the face is first turned
    // by 1.0.
    const bool wholeTurn = std::fabs(sweep) >= kTwoPi;
    if (wholeTurn)
        sweep = sweep > 0.0 ? kTwoPi : -kTwoPi;
    gp_Trsf turn;
    turn.SetRotation(axis, _startAngle);
    unsigned int error = 0;
    const TopoDS_Shape shape = detail::sweepProfileFaces(
        *sketch,
        [&](TopoDS_Face& face, std::vector<ProfileEdge>& records, bool severalFaces, TopoDS_Shape& solid) {
            // The revolve starts wherever the face lies, so a partial sweep needs the face turned
            // to the start angle beforehand. The records move with it, to stay matched to the face
            // that is swept.
            if (!wholeTurn && _startAngle != 0.0 && !detail::moveProfileFace(face, turn, records))
                return kErrorNullShape;
            BRepPrimAPI_MakeRevol builder(face, axis, sweep, false);
            builder.Build();
            if (!builder.IsDone())
                return kErrorShapeFailed;
            solid = builder.Shape();
            // Naming has to happen inside the callback, while the builder that knows which faces
            // came from which edges still exists.
            naming.nameSweptShape(face, builder, records, getId().value(), severalFaces);
            // The suffix matters: the lambda's return type is deduced, so this must have the same
            // unsigned type as the error constants above.
            return 0u;
        },
        error);
    if (error != 0)
        return detail::failedBuild(*this, error);
    return shape;
}

xj::ErrorStatus RevolutionImpl::setSketch(Sketch* sketch)
{
    return claimSketch("_sketchId", _sketchId, sketch);
}

// Works only once the sketch is set, as the axis is checked against the stored sketch id. The id
// is kept, not the pointer, so the line is looked up anew at each rebuild.
xj::ErrorStatus RevolutionImpl::setAxis(const SketchCenterLine* axis)
{
    if (!axis)
        return xjdb::kNullElement;
    if (!isAxisOf(axis, _sketchId))
        return xjdb::kInvalidArgument;
    return setShapingId("_axisId", _axisId, axis->getId());
}

xj::ErrorStatus RevolutionImpl::setStartAngle(double angle)
{
    return setAngle("_startAngle", ParamNames::REVOLUTION_PARAM_START_ANGLE, _startAngle, angle);
}

xj::ErrorStatus RevolutionImpl::setEndAngle(double angle)
{
    return setAngle("_endAngle", ParamNames::REVOLUTION_PARAM_END_ANGLE, _endAngle, angle);
}

// The angles are not compared with each other, so an end below the start is accepted and sweeps
// the other way. An unchanged angle succeeds without an undo record or a rebuild, and a failed
// undo record leaves the field as it was.
xj::ErrorStatus RevolutionImpl::setAngle(const char* key, const char* parameter, double& field, double angle)
{
    if (!detail::isStorable(angle))
        return xjdb::kInvalidArgument;
    if (angle == field)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField(key);
    if (status != xjdb::kOk)
        return status;
    field = angle;
    markDataPieceDirty(ElemDataPieceType::ParamChanged, parameter);
    return xjdb::kOk;
}

}  // namespace xj3d
