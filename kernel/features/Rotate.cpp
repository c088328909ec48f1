/*
 * Rotates a shape by an angle about an axis through a center point. The public object forwards to
 * its impl, which checks values, stores them through assignField and offers them as named
 * parameters. On a rebuild, modify goes through transformShape, which asks motion for the gp_Trsf
 * only when usable accepts the stored values. The angle is held in radians; only the named
 * parameter shows it in degrees.
 */
#include <xj3d/ParamNames.h>
#include <xj3d/Rotate.h>
#include <xj3d/RotateImpl.h>
#include <xj3d/Solid.h>

#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>

#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

#include "CreateModification.h"
#include "FeatureValues.h"
#include "RebuildError.h"
#include "RigidTransform.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

namespace {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;

constexpr double kPi = 3.141592653589793;

// The place of a name in the list serves as the component index for componentOf and withComponent,
// so the X, Y, Z order must stay.
const detail::VectorParamNames kCenterParams{
    {ParamNames::ROTATE_CENTER_X, ParamNames::ROTATE_CENTER_Y, ParamNames::ROTATE_CENTER_Z}};
const detail::VectorParamNames kAxisParams{
    {ParamNames::ROTATE_AXIS_DIRECTION_X, ParamNames::ROTATE_AXIS_DIRECTION_Y, ParamNames::ROTATE_AXIS_DIRECTION_Z}};

}  // namespace

// ---- Rotate -----------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Rotate, SolidModification, "xj3d::Rotate")

Rotate::Rotate() : SolidModification(new RotateImpl())
{
}

Rotate::Rotate(xjdb::ElementImpl* impl) : SolidModification(impl)
{
}

Rotate::~Rotate() = default;

// The cast is unchecked. The default constructor makes a RotateImpl; a caller of the constructor
// that takes an ElementImpl must pass one too.
RotateImpl* Rotate::impl() const
{
    return static_cast<RotateImpl*>(getImpl());
}

// Tests all arguments before anything is allocated, so a refused call creates no element. result
// is nulled first, which means each early return leaves it null. The status of initForCreate is
// not tested here but handed to bindModification along with the new object.
xj::ErrorStatus Rotate::create(xjdb::Database* database, Solid* owner, const xjge::Vector3& center,
                               const xjge::Vector3& axisDirection, double angle, Rotate*& result)
{
    result = nullptr;
    if (!database)
        return xjdb::kNullDatabase;
    if (!owner)
        return xjdb::kNullElement;
    if (!detail::isStorable(center) || !detail::hasDirection(axisDirection) || !detail::isStorable(angle))
        return xjdb::kInvalidArgument;
    auto* made = new Rotate();
    const xj::ErrorStatus bound = made->initForCreate(database);
    return detail::bindModification(
        database, owner, made, bound,
        [&](Rotate& rotate) {
            // The setters run in turn and stop at the first failure, so a later success can't hide
            // an earlier error.
            xj::ErrorStatus status = rotate.setCenterPoint(center);
            if (status == xjdb::kOk)
                status = rotate.setAxisDirection(axisDirection);
            if (status == xjdb::kOk)
                status = rotate.setAngle(angle);
            return status;
        },
        result);
}

const xjge::Vector3& Rotate::getCenterPoint() const
{
    return impl()->getCenterPoint();
}

const xjge::Vector3& Rotate::getAxisDirection() const
{
    return impl()->getAxisDirection();
}

double Rotate::getAngle() const
{
    return impl()->getAngle();
}

xj::ErrorStatus Rotate::setCenterPoint(const xjge::Vector3& center)
{
    return impl()->setCenterPoint(center);
}

xj::ErrorStatus Rotate::setAxisDirection(const xjge::Vector3& direction)
{
    return impl()->setAxisDirection(direction);
}

xj::ErrorStatus Rotate::setAngle(double angle)
{
    return impl()->setAngle(angle);
}

// ---- RotateImpl -------------------------------------------------------------------------

RotateImpl::RotateImpl() = default;

RotateImpl::~RotateImpl() = default;

// The one list of stored fields, used by getFieldValue, setFieldValue, xjOut and xjIn alike. The
// keys are the same strings that the setters pass to assignField; rename them together.
struct RotateImpl::Fields {
    static constexpr auto table = std::make_tuple(detail::filed("_center", &RotateImpl::_center),
                                                  detail::filed("_axisDir", &RotateImpl::_axisDir),
                                                  detail::filed("_angle", &RotateImpl::_angle));
};

std::list<std::string> RotateImpl::listParameterNames() const
{
    std::list<std::string> names = SolidModificationImpl::listParameterNames();
    names.insert(names.end(), std::begin(kCenterParams.names), std::end(kCenterParams.names));
    names.insert(names.end(), std::begin(kAxisParams.names), std::end(kAxisParams.names));
    names.emplace_back(ParamNames::ROTATE_ANGLE);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> RotateImpl::getParameterValue(const std::string& name) const
{
    if (auto value = SolidModificationImpl::getParameterValue(name))
        return value;
    if (const int index = kCenterParams.indexOf(name); index >= 0)
        return xjdb::ParameterValue::createDoubleUPtr(detail::componentOf(_center, index));
    if (const int index = kAxisParams.indexOf(name); index >= 0)
        return xjdb::ParameterValue::createDoubleUPtr(detail::componentOf(_axisDir, index));
    // Converts the stored radians to degrees: an _angle of pi / 2 reads as 90. setParameterValue
    // does the reverse.
    if (name == ParamNames::ROTATE_ANGLE)
        return xjdb::ParameterValue::createDoubleUPtr(_angle * 180.0 / kPi);
    return nullptr;
}

// The base class sees the name first, and any status but kUnknownParameter, success or error, is
// final. After that the name is tested before the type, so an unknown name answers
// kUnknownParameter whatever value comes with it.
xj::ErrorStatus RotateImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = SolidModificationImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    const int center = kCenterParams.indexOf(name);
    const int axis = kAxisParams.indexOf(name);
    if (center < 0 && axis < 0 && name != ParamNames::ROTATE_ANGLE)
        return xjdb::kUnknownParameter;
    if (!value.isDouble())
        return xjdb::kInvalidArgument;
    if (center >= 0)
        return setCenterPoint(detail::withComponent(_center, center, value.asDouble()));
    // The changed vector is normalized as a whole, so setting one component can move the others.
    // With (0, 0, 1) stored, setting X to 1 makes (1, 0, 1), which is kept as about (0.707, 0,
    // 0.707).
    if (axis >= 0)
        return setAxisDirection(detail::withComponent(_axisDir, axis, value.asDouble()));
    return setAngle(value.asDouble() * kPi / 180.0);
}

void RotateImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SolidModificationImpl>(*this, Fields::table, key, value);
}

void RotateImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SolidModificationImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus RotateImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<SolidModificationImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus RotateImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SolidModificationImpl>(*this, Fields::table, filer);
}

// Registers the three center, three axis and one angle parameters under Shape. The names have to
// match those the setters give to assignField.
void RotateImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    SolidModificationImpl::reportChainUpdaterDataPieces(pieces);
    for (const detail::VectorParamNames* params : {&kCenterParams, &kAxisParams})
        for (const char* name : params->names)
            pieces.addDataPiece(ElemDataPieceType::Shape,
                                ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, name));
    pieces.addDataPiece(ElemDataPieceType::Shape,
                        ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, ParamNames::ROTATE_ANGLE));
}

// The same conditions the setters impose, tested again at rebuild because xjIn and setFieldValue
// fill the fields through the table and not through the setters.
bool RotateImpl::usable() const
{
    return detail::isStorable(_center) && detail::hasDirection(_axisDir) && detail::isStorable(_angle);
}

// Call only when usable is true, since gp_Dir raises on a vector of zero length. The turn follows
// the right-hand rule: about (0, 0, 1) through the center (1, 0, 0), an angle of pi / 2 takes the
// point (2, 0, 0) to (1, 1, 0).
gp_Trsf RotateImpl::motion() const
{
    gp_Trsf rotation;
    rotation.SetRotation(gp_Ax1(gp_Pnt(_center.x(), _center.y(), _center.z()),
                                gp_Dir(_axisDir.x(), _axisDir.y(), _axisDir.z())),
                         _angle);
    return rotation;
}

ShapeResult RotateImpl::modify(const TopoDS_Shape& input, TopoNaming& naming)
{
    return transformShape(*this, input, naming, usable(), [this] { return motion(); });
}

bool RotateImpl::rigidMotion(gp_Trsf& motion) const
{
    // The parameter hides the method of the same name, hence this->motion() in the lambda.
    return rigidMotionOf(usable(), [this] { return this->motion(); }, motion);
}

xj::ErrorStatus RotateImpl::setCenterPoint(const xjge::Vector3& center)
{
    if (!detail::isStorable(center))
        return xjdb::kInvalidArgument;
    return assignField("_center", _center, center,
                       {kCenterParams.names[0], kCenterParams.names[1], kCenterParams.names[2]});
}

// Keeps the unit vector, not the argument: (0, 0, 5) is stored as (0, 0, 1). The check runs on the
// normalized vector, and all three names are passed because normalizing can change every
// component.
xj::ErrorStatus RotateImpl::setAxisDirection(const xjge::Vector3& direction)
{
    const xjge::Vector3 unit = direction.normalized();
    if (!detail::hasDirection(unit))
        return xjdb::kInvalidArgument;
    return assignField("_axisDir", _axisDir, unit, {kAxisParams.names[0], kAxisParams.names[1], kAxisParams.names[2]});
}

xj::ErrorStatus RotateImpl::setAngle(double angle)
{
    if (!detail::isStorable(angle))
        return xjdb::kInvalidArgument;
    return assignField("_angle", _angle, angle, {ParamNames::ROTATE_ANGLE});
}

}  // namespace xj3d
