/*
 * Shifts a shape by a stored vector, as one modification of a solid. Move forwards to MoveImpl,
 * which keeps the vector and also exposes it as three separate double parameters. Edits of the
 * whole vector and of a single component both end in MoveImpl::setVector, where the value is
 * checked and assigned. On rebuild, modify turns the vector into a translation and leaves the work
 * on shape and naming to transformShape.
 */
#include <xj3d/Move.h>
#include <xj3d/MoveImpl.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Solid.h>

#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>

#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "CreateModification.h"
#include "FeatureValues.h"
#include "RebuildError.h"
#include "RigidTransform.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

namespace {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;

// The order has to be x, y, z: the position of a name in this list is used as the index of the
// vector's component, both for reading and for writing.
const detail::VectorParamNames kVectorParams{
    {ParamNames::MOVE_VECTOR_X, ParamNames::MOVE_VECTOR_Y, ParamNames::MOVE_VECTOR_Z}};

}  // namespace

// ---- Move -------------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Move, SolidModification, "xj3d::Move")

Move::Move() : SolidModification(new MoveImpl())
{
}

Move::Move(xjdb::ElementImpl* impl) : SolidModification(impl)
{
}

Move::~Move() = default;

MoveImpl* Move::impl() const
{
    return static_cast<MoveImpl*>(getImpl());
}

xj::ErrorStatus Move::create(xjdb::Database* database, Solid* owner, const xjge::Vector3& vector, Move*& result)
{
    result = nullptr;
    if (!database)
        return xjdb::kNullDatabase;
    if (!owner)
        return xjdb::kNullElement;
    // Tested before anything is allocated, so a refused vector leaves no half-made object behind.
    if (!detail::isStorable(vector))
        return xjdb::kInvalidArgument;
    auto* made = new Move();
    const xj::ErrorStatus bound = made->initForCreate(database);
    return detail::bindModification(
        database, owner, made, bound, [&](Move& move) { return move.setVector(vector); }, result);
}

const xjge::Vector3& Move::getVector() const
{
    return impl()->getVector();
}

xj::ErrorStatus Move::setVector(const xjge::Vector3& vector)
{
    return impl()->setVector(vector);
}

// ---- MoveImpl ---------------------------------------------------------------------------

MoveImpl::MoveImpl() = default;

MoveImpl::~MoveImpl() = default;

struct MoveImpl::Fields {
    // One table serves access by key as well as writeFields and readFields, so an entry added here
    // also changes what is filed.
    static constexpr auto table = std::make_tuple(detail::filed("_vector", &MoveImpl::_vector));
};

std::list<std::string> MoveImpl::listParameterNames() const
{
    std::list<std::string> names = SolidModificationImpl::listParameterNames();
    names.insert(names.end(), std::begin(kVectorParams.names), std::end(kVectorParams.names));
    return names;
}

std::unique_ptr<xjdb::ParameterValue> MoveImpl::getParameterValue(const std::string& name) const
{
    // The base class is asked first, so a name it knows would hide an equal name of this class.
    if (auto value = SolidModificationImpl::getParameterValue(name))
        return value;
    const int index = kVectorParams.indexOf(name);
    if (index >= 0)
        return xjdb::ParameterValue::createDoubleUPtr(detail::componentOf(_vector, index));
    return nullptr;
}

xj::ErrorStatus MoveImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = SolidModificationImpl::setParameterValue(name, value);
    // Only an unknown name goes on to this class. Any other status, success or failure, is the
    // base class's final answer.
    if (status != xjdb::kUnknownParameter)
        return status;
    const int index = kVectorParams.indexOf(name);
    if (index < 0)
        return xjdb::kUnknownParameter;
    if (!value.isDouble())
        return xjdb::kInvalidArgument;
    // Replaces one component and sends the whole vector through the usual check: with (1, 2, 3)
    // stored, setting VectorY to 5 assigns (1, 5, 3).
    return setVector(detail::withComponent(_vector, index, value.asDouble()));
}

void MoveImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SolidModificationImpl>(*this, Fields::table, key, value);
}

void MoveImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SolidModificationImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus MoveImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<SolidModificationImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus MoveImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SolidModificationImpl>(*this, Fields::table, filer);
}

void MoveImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    SolidModificationImpl::reportChainUpdaterDataPieces(pieces);
    // The shape depends on each of the three parameters. Leaving one out would let a change of
    // that component pass without this dependency calling for a new shape.
    pieces.addDataPiece(ElemDataPieceType::Shape,
                        ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, kVectorParams.names[0]),
                        ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, kVectorParams.names[1]),
                        ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, kVectorParams.names[2]));
}

bool MoveImpl::usable() const
{
    // The same test as in setVector, repeated for a vector that reached the field another way,
    // such as through xjIn.
    return detail::isStorable(_vector);
}

gp_Trsf MoveImpl::motion() const
{
    gp_Trsf move;
    // A vector of (0, 0, 5) takes the point (1, 2, 3) to (1, 2, 8).
    move.SetTranslation(gp_Vec(_vector.x(), _vector.y(), _vector.z()));
    return move;
}

ShapeResult MoveImpl::modify(const TopoDS_Shape& input, TopoNaming& naming)
{
    return transformShape(*this, input, naming, usable(), [this] { return motion(); });
}

bool MoveImpl::rigidMotion(gp_Trsf& motion) const
{
    // The explicit this is needed: the output parameter hides the method of the same name.
    return rigidMotionOf(usable(), [this] { return this->motion(); }, motion);
}

xj::ErrorStatus MoveImpl::setVector(const xjge::Vector3& vector)
{
    if (!detail::isStorable(vector))
        return xjdb::kInvalidArgument;
    // All three names are passed even when setParameterValue altered a single component, because
    // the vector is assigned as one field.
    return assignField("_vector", _vector, vector,
                       {kVectorParams.names[0], kVectorParams.names[1], kVectorParams.names[2]});
}

}  // namespace xj3d
