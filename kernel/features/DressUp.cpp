#include <xj3d/ChamferFilletTopoShapeComparer.h>
#include <xj3d/DressUpImpl.h>
#include <xj3d/EdgeBlendImpl.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Solid.h>
#include <xj3d/SolidImpl.h>
#include <xj3d/SolidModification.h>
#include <xj3d/TopoNaming.h>

#include <xjdb/DatabaseImpl.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>

#include <BRepBuilderAPI_MakeShape.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <GProp_GProps.hxx>
#include <BRepGProp.hxx>

#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <utility>

#include "../sketch/FieldTable.h"
#include "pattern/PatternCheck.h"
#include "ToolBoolean.h"
#include "../sketch/SketchMath.h"

namespace xj3d {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;

// ---- DressUpImpl ------------------------------------------------------------------------------

DressUpImpl::DressUpImpl(const DressUpCodes& codes) : _codes(codes)
{
}

DressUpImpl::~DressUpImpl() = default;

namespace {

// Whether `shape`, made from `input`, holds a solid and encloses a volume,
// not none nor one below zero. With `input`'s volume known (not NaN), only
// the faces one of the two holds and the other does not are measured.
bool enclosesVolume(const TopoDS_Shape& input, double inputVolume, const TopoDS_Shape& shape)
{
    if (!TopExp_Explorer(shape, TopAbs_SOLID).More())
        return false;
    if (!std::isnan(inputVolume))
        return detail::hasVolumeAfter(input, inputVolume, shape);
    GProp_GProps properties;
    BRepGProp::VolumeProperties(shape, properties);
    return properties.Mass() > 0;
}

}  // namespace

ShapeResult DressUpImpl::modify(const TopoDS_Shape& input, TopoNaming& naming)
{
    // An operation that works on its input in place runs on a copy of it,
    // its names moved onto the copy: where it fails, or leaves no valid
    // solid, the input goes on as it was.
    TopoDS_Shape argument = input;
    std::optional<TopoNaming> moved;
    if (worksInPlace()) {
        TopoNaming copyNames;
        const TopoDS_Shape copy = ownCopy(input, naming, copyNames);
        if (!copy.IsNull()) {
            argument = copy;
            moved = std::move(copyNames);
        }
    }
    const TopoNaming& names = moved ? *moved : naming;
    std::vector<TopoDS_Shape> picked;
    const unsigned int code = resolve(argument, names, picked);
    if (code != 0) {
        if (code != kSilentFailure)
            recordRebuildError(code);
        return {false, input};
    }
    try {
        OCC_CATCH_SIGNALS
        const std::unique_ptr<BRepBuilderAPI_MakeShape> operation = build(argument, picked);
        // Open CASCADE can report a blend done that leaves the solid broken
        // (the edge still sharp, a face too many), or a shell done that turns
        // the solid inside out (a volume below zero, every face valid); that
        // is no result.
        //
        // An operation that works in place can change the faces its result
        // keeps of its argument (the thick solid widens their tolerances
        // and can leave their wires open), and a blend's result takes in
        // its input's faces whatever they are: the result is checked whole
        // (checksWhole) where the operation works in place, and a blend's
        // where its input is not known valid.
        const TopoDS_Shape keptFrom = checksWhole() ? TopoDS_Shape() : argument;
        if (operation && operation->IsDone() && !operation->Shape().IsNull() &&
            detail::isValidResult(keptFrom, operation->Shape()) &&
            enclosesVolume(argument, worksInPlace() ? std::numeric_limits<double>::quiet_NaN() : inputVolume(),
                           operation->Shape())) {
            const std::unique_ptr<TopoShapeComparer> comparer = makeComparer(*operation, argument, names);
            comparer->compare();
            // Renamed on a copy: a failure half-way must leave the owner's
            // table naming the input shape it goes on with.
            TopoNaming renamed(names);
            renamed.updateNames(comparer.get(), getId().value());
            const TopoDS_Shape result = operation->Shape();
            naming = std::move(renamed);
            recordNewFaces(*comparer, naming);
            return {true, result};
        }
    } catch (const Standard_Failure&) {
    } catch (const std::exception&) {
    }
    recordRebuildError(_codes.operationFailed);
    return {false, input};
}

xj::ErrorStatus DressUpImpl::attach(xjdb::Database* database, Solid* solid, SolidModification* modification,
                                    const std::function<xj::ErrorStatus()>& store)
{
    xj::ErrorStatus status = store();
    if (status == xjdb::kOk)
        status = static_cast<SolidImpl*>(solid->getImpl())->addModification(modification);
    if (status != xjdb::kOk)
        xjdb::DatabaseImpl::of(database)->removeElement(modification);
    return status;
}

xj::ErrorStatus DressUpImpl::checkHost(const xjdb::Database* database, const Solid* solid)
{
    if (!database)
        return xjdb::kNullDatabase;
    return solid ? xjdb::kOk : xjdb::kNullElement;
}

xj::ErrorStatus DressUpImpl::encodePicks(const Solid* solid, TopAbs_ShapeEnum type,
                                         const std::vector<uint32_t>& indices, std::vector<uint32_t>& names)
{
    const auto* impl = static_cast<const SolidImpl*>(solid->getImpl());
    const std::shared_ptr<TopoNaming>& naming = impl->getTopoNaming();
    if (!naming || !naming->encodeSubShapeNames(impl->currentShape(), type, indices, names) || names.empty())
        return xjdb::kInvalidArgument;
    return xjdb::kOk;
}

xj::ErrorStatus DressUpImpl::namePick(const Solid* solid, uint32_t index, std::vector<uint32_t>& name)
{
    const auto* impl = static_cast<const SolidImpl*>(solid->getImpl());
    const std::shared_ptr<TopoNaming>& naming = impl->getTopoNaming();
    if (!naming || !naming->getSubShapeName(impl->currentShape(), TopAbs_FACE, index, name) || name.empty())
        return xjdb::kInvalidArgument;
    return xjdb::kOk;
}

xj::ErrorStatus DressUpImpl::storeNames(std::vector<uint32_t>& field, const char* key,
                                        const std::vector<uint32_t>& names)
{
    if (names == field)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField(key);
    if (status != xjdb::kOk)
        return status;
    field = names;
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus DressUpImpl::storeParameter(double& field, const char* key, const char* parameter, double value)
{
    if (value == field)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField(key);
    if (status != xjdb::kOk)
        return status;
    field = value;
    markDataPieceDirty(ElemDataPieceType::ParamChanged, parameter);
    return xjdb::kOk;
}

// ---- EdgeBlendImpl ----------------------------------------------------------------------------

EdgeBlendImpl::EdgeBlendImpl(const DressUpCodes& codes, const char* sizeKey, const char* parameter)
    : DressUpImpl(codes), _sizeKey(sizeKey), _parameter(parameter)
{
}

EdgeBlendImpl::~EdgeBlendImpl() = default;

// The size's key is the subclass's, so the list is made per call.
struct EdgeBlendImpl::Fields {
    static auto table(const char* sizeKey)
    {
        return std::make_tuple(detail::filed("_edgeNames", &EdgeBlendImpl::_edgeNames),
                               detail::filed("_faceNames", &EdgeBlendImpl::_faceNames),
                               detail::filed(sizeKey, &EdgeBlendImpl::_size));
    }
};

void EdgeBlendImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<DressUpImpl>(*this, Fields::table(_sizeKey), key, value);
}

void EdgeBlendImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<DressUpImpl>(*this, Fields::table(_sizeKey), key, value);
}

xj::ErrorStatus EdgeBlendImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<DressUpImpl>(*this, Fields::table(_sizeKey), filer);
}

xj::ErrorStatus EdgeBlendImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<DressUpImpl>(*this, Fields::table(_sizeKey), filer);
}

std::list<std::string> EdgeBlendImpl::listParameterNames() const
{
    std::list<std::string> names = DressUpImpl::listParameterNames();
    names.emplace_back(_parameter);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> EdgeBlendImpl::getParameterValue(const std::string& name) const
{
    if (auto value = DressUpImpl::getParameterValue(name))
        return value;
    if (name == _parameter)
        return xjdb::ParameterValue::createDoubleUPtr(_size);
    return nullptr;
}

xj::ErrorStatus EdgeBlendImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = DressUpImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    if (name == _parameter)
        return value.isDouble() ? setSize(value.asDouble()) : xjdb::kInvalidArgument;
    return xjdb::kUnknownParameter;
}

void EdgeBlendImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    DressUpImpl::reportChainUpdaterDataPieces(pieces);
    pieces.addDataPiece(ElemDataPieceType::Shape, ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, _parameter));
}

xj::ErrorStatus EdgeBlendImpl::setEdgeNames(const std::vector<uint32_t>& names)
{
    return storeNames(_edgeNames, "_edgeNames", names);
}

xj::ErrorStatus EdgeBlendImpl::setFaceNames(const std::vector<uint32_t>& names)
{
    return storeNames(_faceNames, "_faceNames", names);
}

xj::ErrorStatus EdgeBlendImpl::setSize(double size)
{
    if (!detail::isLengthInRange(size))
        return xjdb::kInvalidArgument;
    return storeParameter(_size, _sizeKey, _parameter, size);
}

xj::ErrorStatus EdgeBlendImpl::encodeCreatePicks(const Solid* solid, const std::vector<uint32_t>& faceIndices,
                                                 const std::vector<uint32_t>& edgeIndices, double size,
                                                 std::vector<uint32_t>& faceNames, std::vector<uint32_t>& edgeNames)
{
    if ((faceIndices.empty() && edgeIndices.empty()) || !detail::isLengthInRange(size))
        return xjdb::kInvalidArgument;
    if (!faceIndices.empty() && encodePicks(solid, TopAbs_FACE, faceIndices, faceNames) != xjdb::kOk)
        return xjdb::kInvalidArgument;
    if (!edgeIndices.empty() && encodePicks(solid, TopAbs_EDGE, edgeIndices, edgeNames) != xjdb::kOk)
        return xjdb::kInvalidArgument;
    return xjdb::kOk;
}

xj::ErrorStatus EdgeBlendImpl::storeCreated(const std::vector<uint32_t>& edgeNames,
                                            const std::vector<uint32_t>& faceNames, double size)
{
    xj::ErrorStatus status = xjdb::kOk;
    if (!edgeNames.empty())
        status = setEdgeNames(edgeNames);
    if (status == xjdb::kOk && !faceNames.empty())
        status = setFaceNames(faceNames);
    if (status == xjdb::kOk)
        status = setSize(size);
    return status;
}

unsigned int EdgeBlendImpl::resolve(const TopoDS_Shape&, const TopoNaming& naming, std::vector<TopoDS_Shape>& picked)
{
    if (!detail::isLengthInRange(_size))
        return codes().invalidData;
    return findEdgesByNames(naming, _edgeNames, _faceNames, codes(), picked);
}

std::unique_ptr<TopoShapeComparer> EdgeBlendImpl::makeComparer(BRepBuilderAPI_MakeShape& operation,
                                                               const TopoDS_Shape& input,
                                                               const TopoNaming& names) const
{
    return std::make_unique<ChamferFilletTopoShapeComparer>(operation, input, &names);
}

}  // namespace xj3d
