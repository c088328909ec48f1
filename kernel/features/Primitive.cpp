/*
 * Builds and stores solids described by a short run of numeric sizes plus a position and a
 * rotation. The public class forwards to PrimitiveImpl, where a set of size rules says how many
 * sizes are in use, what they are called and whether the first must exceed the second. Setters
 * check a value, record undo, store it and mark a data piece dirty; makeShape later checks the
 * stored values again, builds the solid, places it and names its topology. Loading and field
 * access write values unchecked, which is why the second check exists. Creation hands the element
 * to the database before applying its sizes.
 */
#include <xj3d/Limits.h>
#include <xj3d/PlaceShape.h>
#include <xj3d/Primitive.h>
#include <xj3d/PrimitiveImpl.h>
#include <xj3d/TopoNaming.h>

#include <xjdb/DatabaseImpl.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>
#include <xjdb/ParameterValue.h>

#include <TopLoc_Location.hxx>
#include <gp_Quaternion.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "FeatureValues.h"
#include "RebuildError.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

namespace {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;
using xjdb::ElementId;
using xjge::Vector3;

// Both bounds are included. NaN fails both comparisons and so is refused.
bool isSizeInRange(double value)
{
    return value >= kMinValue && value <= kMaxValue;
}

}  // namespace

// Rotation is in radians about the fixed X, Y and Z axes through the origin, and the translation
// comes after it. With x and z both a quarter turn and y zero, the point (1, 0, 0) goes to (0, 1,
// 0) by Z and then to (0, 0, 1) by X.
TopoDS_Shape placeShape(const TopoDS_Shape& shape, const Vector3& position, const Vector3& rotation)
{
    if (position == Vector3::kZero && rotation == Vector3::kZero)
        return shape;
    gp_Trsf trsf;
    trsf.SetTranslationPart(gp_Vec(position.x(), position.y(), position.z()));
    gp_Quaternion qz;
    qz.SetVectorAndAngle(gp_Vec(0, 0, 1), rotation.z());
    gp_Quaternion qx;
    qx.SetVectorAndAngle(gp_Vec(1, 0, 0), rotation.x());
    gp_Quaternion qy;
    qy.SetVectorAndAngle(gp_Vec(0, 1, 0), rotation.y());
    // Applied right to left: Z first, then X, then Y.
    trsf.SetRotationPart((qy * qx) * qz);
    TopoDS_Shape placed = shape;
    // Sets the location of a copy that shares its geometry with the input, so nothing is rebuilt
    // and the caller's shape keeps its own location.
    placed.Location(TopLoc_Location(trsf));
    return placed;
}

// ---- Primitive ----------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Primitive, Solid, "xj3d::Primitive")

Primitive::Primitive() : Solid(new PrimitiveImpl()) {}

Primitive::Primitive(xjdb::ElementImpl* impl) : Solid(impl) {}

Primitive::~Primitive() = default;

// The cast is unchecked, so the constructor taking an ElementImpl must be given a PrimitiveImpl or
// a class derived from it.
PrimitiveImpl* Primitive::impl() const
{
    return static_cast<PrimitiveImpl*>(getImpl());
}

Vector3 Primitive::getPosition() const
{
    return impl()->getPosition();
}

Vector3 Primitive::getRotation() const
{
    return impl()->getRotation();
}

xj::ErrorStatus Primitive::setPosition(const Vector3& position)
{
    return impl()->setPosition(position);
}

xj::ErrorStatus Primitive::setRotation(const Vector3& rotation)
{
    return impl()->setRotation(rotation);
}

// Takes over a newly allocated primitive; after a failure the caller must not use the pointer
// again. Sizes are applied in index order through setSize, so a list longer than the rules allow
// fails with kInvalidArgument, and a shorter one leaves the remaining sizes as constructed.
xj::ErrorStatus Primitive::initPrimitive(xjdb::Database* database, Primitive* primitive,
                                         std::initializer_list<double> sizes)
{
    if (!database) {
        delete primitive;
        return xjdb::kNullDatabase;
    }
    xj::ErrorStatus status = primitive->initForCreate(database);
    if (status != xjdb::kOk) {
        delete primitive;
        return status;
    }
    size_t index = 0;
    for (double size : sizes) {
        status = primitive->impl()->setSize(index++, size);
        if (status != xjdb::kOk) {
            // Once initForCreate has succeeded the database holds the element, so it is taken out
            // through the database instead of being deleted directly.
            xjdb::DatabaseImpl::of(database)->removeElement(primitive);
            return status;
        }
    }
    return xjdb::kOk;
}

// ---- PrimitiveImpl ------------------------------------------------------------------------

PrimitiveImpl::PrimitiveImpl() : PrimitiveImpl(PrimitiveSizeRules{{}, 0, false, 0.0}) {}

// The rules must agree with how the sizes are laid out: entry i supplies the field key, the
// parameter name and the limits for _sizes[i].
PrimitiveImpl::PrimitiveImpl(const PrimitiveSizeRules& rules) : _rules(rules) {}

PrimitiveImpl::~PrimitiveImpl() = default;

// Lists the fixed fields alone. The sizes are handled beside this table because their keys come
// from the rules at run time.
struct PrimitiveImpl::Fields {
    static constexpr auto table = std::make_tuple(detail::filed("_position", &PrimitiveImpl::_position),
                                                  detail::filed("_rotation", &PrimitiveImpl::_rotation));
};

// Gives -1 when no size in use has this key, which sends the caller on to the field table.
int PrimitiveImpl::sizeIndexOfKey(const std::string& key) const
{
    for (size_t i = 0; i < _rules.count; ++i)
        if (key == _rules.sizes[i].key)
            return static_cast<int>(i);
    return -1;
}

int PrimitiveImpl::sizeIndexOfParameter(const std::string& name) const
{
    for (size_t i = 0; i < _rules.count; ++i)
        if (name == _rules.sizes[i].parameter)
            return static_cast<int>(i);
    return -1;
}

void PrimitiveImpl::getFieldValue(const std::string& key, std::any& value) const
{
    const int index = sizeIndexOfKey(key);
    if (index >= 0)
        value = _sizes[static_cast<size_t>(index)];
    else
        detail::getFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

// Stores without a range check, undo record or dirty mark. A size must arrive as exactly a double;
// any_cast throws on another type, an int included.
void PrimitiveImpl::setFieldValue(const std::string& key, const std::any& value)
{
    const int index = sizeIndexOfKey(key);
    if (index >= 0)
        _sizes[static_cast<size_t>(index)] = std::any_cast<double>(value);
    else
        detail::setFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

std::list<std::string> PrimitiveImpl::listParameterNames() const
{
    std::list<std::string> names = SolidImpl::listParameterNames();
    for (size_t i = 0; i < _rules.count; ++i)
        names.emplace_back(_rules.sizes[i].parameter);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> PrimitiveImpl::getParameterValue(const std::string& name) const
{
    if (auto value = SolidImpl::getParameterValue(name))
        return value;
    const int index = sizeIndexOfParameter(name);
    if (index < 0)
        return nullptr;
    return xjdb::ParameterValue::createDoubleUPtr(_sizes[static_cast<size_t>(index)]);
}

// The base class gets the first say, and its kUnknownParameter is the one status that lets the
// search go on to the sizes. Any other status, success or failure, is final.
xj::ErrorStatus PrimitiveImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = SolidImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    const int index = sizeIndexOfParameter(name);
    if (index < 0)
        return xjdb::kUnknownParameter;
    if (!value.isDouble())
        return xjdb::kInvalidArgument;
    return setSize(static_cast<size_t>(index), value.asDouble());
}

// Sizes follow the table's fields as bare values, without a count or keys. xjIn depends on the
// same order and the same rule count, so changing either changes the stored layout.
xj::ErrorStatus PrimitiveImpl::xjOut(xjdb::OutFiler& filer) const
{
    const xj::ErrorStatus status = detail::writeFields<SolidImpl>(*this, Fields::table, filer);
    if (status != xjdb::kOk)
        return status;
    for (size_t i = 0; i < _rules.count; ++i)
        filer << _sizes[i];
    return xjdb::kOk;
}

xj::ErrorStatus PrimitiveImpl::xjIn(xjdb::InFiler& filer)
{
    const xj::ErrorStatus status = detail::readFields<SolidImpl>(*this, Fields::table, filer);
    if (status != xjdb::kOk)
        return status;
    for (size_t i = 0; i < _rules.count; ++i)
        filer >> _sizes[i];
    return xjdb::kOk;
}

// Makes the shape depend on the sizes in use. The parameter names here must match those setSize
// marks dirty, or a size change would not lead to a rebuild.
void PrimitiveImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    SolidImpl::reportChainUpdaterDataPieces(pieces);
    for (size_t i = 0; i < _rules.count; ++i)
        pieces.addDataPiece(ElemDataPieceType::Shape,
                            ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, _rules.sizes[i].parameter));
}

// With ordered sizes {10, 4} and a gap of 0.5, the first accepts 4.5 and up and the second accepts
// 9.5 and down, within the general range. Going to {30, 20} therefore means setting the first size
// before the second, since 20 is refused while the first is still 10.
bool PrimitiveImpl::admitsSize(size_t index, double value) const
{
    if (index >= _rules.count || !isSizeInRange(value))
        return false;
    if (!_rules.ordered)
        return true;
    // Written as the two halves of one rule, each against the other size's
    // current value, so that a value exactly at the bound is taken.
    if (index == 0)
        return !(value < _sizes[1] + _rules.gap);
    if (index == 1)
        return !(value > _sizes[0] - _rules.gap);
    return true;
}

// Judges the stored state as a whole, where admitsSize judges one new value against it.
bool PrimitiveImpl::hasUsableValues() const
{
    if (!detail::isStorable(_position) || !detail::isStorable(_rotation))
        return false;
    for (size_t i = 0; i < _rules.count; ++i)
        if (!isSizeInRange(_sizes[i]))
            return false;
    // The rule as create applies it last, on the second size.
    return !_rules.ordered || !(_sizes[1] > _sizes[0] - _rules.gap);
}

// admitsSize also checks the index, so the lookups in the rules below stay within the count. Undo
// is recorded before the assignment; if that fails, the size is unchanged.
xj::ErrorStatus PrimitiveImpl::setSize(size_t index, double value)
{
    if (!admitsSize(index, value))
        return xjdb::kInvalidArgument;
    const xj::ErrorStatus status = recordUndoField(_rules.sizes[index].key);
    if (status != xjdb::kOk)
        return status;
    _sizes[index] = value;
    markDataPieceDirty(ElemDataPieceType::ParamChanged, _rules.sizes[index].parameter);
    return xjdb::kOk;
}

// The key must name the same member as field, because undo is recorded by key. An equal value
// succeeds without an undo record or a dirty mark.
xj::ErrorStatus PrimitiveImpl::setPlacementField(const char* key, Vector3& field, const Vector3& value)
{
    if (!detail::isStorable(value))
        return xjdb::kInvalidArgument;
    if (value == field)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField(key);
    if (status != xjdb::kOk)
        return status;
    field = value;
    markDataPieceDirty(ElemDataPieceType::Transform);
    return xjdb::kOk;
}

xj::ErrorStatus PrimitiveImpl::setPosition(const Vector3& position)
{
    return setPlacementField("_position", _position, position);
}

xj::ErrorStatus PrimitiveImpl::setRotation(const Vector3& rotation)
{
    return setPlacementField("_rotation", _rotation, rotation);
}

// Gives the null shape, which makeShape hands back without naming it or recording an error.
TopoDS_Shape PrimitiveImpl::makePrimitiveShape()
{
    return TopoDS_Shape();
}

TopoDS_Shape PrimitiveImpl::makeShape(TopoNaming& naming)
{
    // Only a document or a copy can hold values the setters refuse; Open
    // CASCADE would build a flat or inside-out solid from them.
    if (!hasUsableValues()) {
        recordRebuildError(kErrorInvalidData);
        return TopoDS_Shape();
    }
    const TopoDS_Shape unplaced = makePrimitiveShape();
    if (unplaced.IsNull())
        return unplaced;
    // Naming comes after placement so that the names are given to the very shape that is returned.
    const TopoDS_Shape placed = placeShape(unplaced, _position, _rotation);
    naming.nameByEnumeration(placed, getId().value());
    return placed;
}

}  // namespace xj3d
