#include <xj3d/Extrusion.h>
#include <xj3d/ExtrusionImpl.h>
#include <xj3d/Limits.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchImpl.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchProfile.h>
#include <xj3d/SketchShapeBuilder.h>
#include <xj3d/TopoNaming.h>

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <cmath>

#include "FeatureValues.h"
#include "RebuildError.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

namespace {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;
using xjdb::ElementId;

constexpr double kProfileTolerance = 1e-5;

// Written so that NaN fails both checks.
bool isValidDepth(double depth)
{
    return std::fabs(depth) >= kMinValue && std::fabs(depth) <= kMaxValue;
}

bool isValidStartOffset(double offset)
{
    return offset >= -kMaxValue && offset <= kMaxValue;
}

}  // namespace

// ---- Extrusion ----------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Extrusion, Solid, "xj3d::Extrusion")

Extrusion::Extrusion() : Solid(new ExtrusionImpl())
{
}

Extrusion::Extrusion(xjdb::ElementImpl* impl) : Solid(impl)
{
}

Extrusion::~Extrusion() = default;

ExtrusionImpl* Extrusion::impl() const
{
    return static_cast<ExtrusionImpl*>(getImpl());
}

xj::ErrorStatus Extrusion::create(xjdb::Database* database, Sketch* sketch, double depth, Extrusion*& result)
{
    result = nullptr;
    if (!database)
        return xjdb::kNullDatabase;
    if (!sketch)
        return xjdb::kNullElement;
    if (!sketch->getOwner().isNull() || !isValidDepth(depth))
        return xjdb::kInvalidArgument;
    auto* extrusion = new Extrusion();
    xj::ErrorStatus status = extrusion->initForCreate(database);
    if (status != xjdb::kOk) {
        delete extrusion;
        return status;
    }
    status = extrusion->impl()->setSketch(sketch);
    if (status == xjdb::kOk)
        status = extrusion->impl()->setDepth(depth);
    if (status != xjdb::kOk) {
        if (sketch->getOwner() == extrusion->getId())
            static_cast<SketchImpl*>(sketch->getImpl())->setOwnerId(ElementId());
        xjdb::DatabaseImpl::of(database)->removeElement(extrusion);
        return status;
    }
    result = extrusion;
    return xjdb::kOk;
}

xj::ErrorStatus Extrusion::createCut(xjdb::Database* database, Sketch* sketch, double depth, Solid* target,
                                     Extrusion*& result)
{
    xj::ErrorStatus status = create(database, sketch, depth, result);
    if (status != xjdb::kOk)
        return status;
    status = result->impl()->setCut(true);
    if (status == xjdb::kOk && target)
        status = target->addModification(result);
    if (status != xjdb::kOk) {
        // Withdrawn whole: the sketch is free again and the element leaves
        // its table.
        static_cast<SketchImpl*>(sketch->getImpl())->setOwnerId(ElementId());
        xjdb::DatabaseImpl::of(database)->removeElement(result);
        result = nullptr;
    }
    return status;
}

const ElementId& Extrusion::getSketch() const
{
    return impl()->getSketchId();
}

double Extrusion::getDepth() const
{
    return impl()->getDepth();
}

double Extrusion::getStartOffset() const
{
    return impl()->getStartOffset();
}

xj::ErrorStatus Extrusion::setDepth(double depth)
{
    return impl()->setDepth(depth);
}

xj::ErrorStatus Extrusion::setStartOffset(double offset)
{
    return impl()->setStartOffset(offset);
}

// ---- ExtrusionImpl ----------------------------------------------------------------------------

ExtrusionImpl::ExtrusionImpl() = default;

ExtrusionImpl::~ExtrusionImpl() = default;

std::vector<ElementId> ExtrusionImpl::getChildren() const
{
    std::vector<ElementId> children{_sketchId};
    const std::vector<ElementId>& chain = getModifications();
    children.insert(children.end(), chain.begin(), chain.end());
    return children;
}

std::list<std::string> ExtrusionImpl::listParameterNames() const
{
    std::list<std::string> names = SolidImpl::listParameterNames();
    names.emplace_back(ParamNames::EXTRUSION_PARAM_DEPTH);
    names.emplace_back(ParamNames::EXTRUSION_PARAM_START_OFFSET);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> ExtrusionImpl::getParameterValue(const std::string& name) const
{
    if (auto value = SolidImpl::getParameterValue(name))
        return value;
    if (name == ParamNames::EXTRUSION_PARAM_DEPTH)
        return xjdb::ParameterValue::createDoubleUPtr(_depth);
    if (name == ParamNames::EXTRUSION_PARAM_START_OFFSET)
        return xjdb::ParameterValue::createDoubleUPtr(_startOffset);
    return nullptr;
}

xj::ErrorStatus ExtrusionImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = SolidImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    if (name == ParamNames::EXTRUSION_PARAM_DEPTH)
        return value.isDouble() ? setDepth(value.asDouble()) : xjdb::kInvalidArgument;
    if (name == ParamNames::EXTRUSION_PARAM_START_OFFSET)
        return value.isDouble() ? setStartOffset(value.asDouble()) : xjdb::kInvalidArgument;
    return xjdb::kUnknownParameter;
}

struct ExtrusionImpl::Fields {
    static constexpr auto table = std::make_tuple(
        detail::filed("_sketchId", &ExtrusionImpl::_sketchId),
        detail::filed("_depth", &ExtrusionImpl::_depth),
        detail::filed("_startOffset", &ExtrusionImpl::_startOffset));
};

void ExtrusionImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

void ExtrusionImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus ExtrusionImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<SolidImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus ExtrusionImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SolidImpl>(*this, Fields::table, filer);
}

void ExtrusionImpl::reportDependencies(std::set<ElementId>& ids) const
{
    SolidImpl::reportDependencies(ids);
    if (!_sketchId.isNull())
        ids.insert(_sketchId);
}

bool ExtrusionImpl::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    if (!_sketchId.isNull() && erased.count(_sketchId) != 0) {
        erase(true);
        setSketchId(ElementId());
        return true;
    }
    return SolidImpl::onResponseOfDependencyErased(erased);
}

void ExtrusionImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    SolidImpl::reportChainUpdaterDataPieces(pieces);
    const ElemDataPiece depth(getId(), ElemDataPieceType::ParamChanged, ParamNames::EXTRUSION_PARAM_DEPTH);
    const ElemDataPiece offset(getId(), ElemDataPieceType::ParamChanged, ParamNames::EXTRUSION_PARAM_START_OFFSET);
    if (_sketchId.isNull())
        pieces.addDataPiece(ElemDataPieceType::Shape, depth, offset);
    else
        pieces.addDataPiece(ElemDataPieceType::Shape, depth, offset,
                            ElemDataPiece(_sketchId, ElemDataPieceType::Shape));
}

TopoDS_Shape ExtrusionImpl::makeShape(TopoNaming& naming)
{
    auto failWith = [this](unsigned int code) {
        recordRebuildError(code);
        return TopoDS_Shape();
    };
    xjdb::Database* database = getDatabase();
    const Sketch* sketch = database ? Sketch::cast(database->getElement(_sketchId)) : nullptr;
    if (!sketch)
        return failWith(kErrorInvalidProfile);
    const SketchPlane& plane = sketch->getPlane();
    if (!detail::isUsablePlane(plane))
        return failWith(kErrorInvalidProfile);
    // Only a document can hold values the setters refuse; Open CASCADE would
    // build a flat or an enormous solid from them without complaint.
    if (!isValidDepth(_depth) || !isValidStartOffset(_startOffset))
        return failWith(kErrorInvalidData);

    const xjge::Vector3 n = plane.getNormal();
    const gp_Vec normal(n.x(), n.y(), n.z());
    SketchProfile profile(sketch, kProfileTolerance);
    if (!profile.check()) {
        const std::shared_ptr<SketchError> error = profile.getError();
        return failWith(error && error->code != 0 ? static_cast<unsigned int>(error->code) : kErrorInvalidProfile);
    }
    const auto& faces = profile.getFaces();
    const bool severalFaces = faces.size() > 1;
    std::vector<TopoDS_Shape> prisms;
    prisms.reserve(faces.size());
    for (const auto& face : faces) {
        std::vector<ProfileEdge> records;
        const ProfileFaceResult made = makeProfileFace(sketch, *face, records);
        if (made.status != 0)
            return failWith(static_cast<unsigned int>(made.status));
        if (made.face.IsNull())
            return failWith(kErrorNullShape);
        TopoDS_Face profileFace = TopoDS::Face(made.face);
        if (_startOffset != 0.0) {
            gp_Trsf move;
            move.SetTranslation(normal * _startOffset);
            BRepBuilderAPI_Transform transform(profileFace, move, false);
            const TopoDS_Shape moved = transform.IsDone() ? transform.Shape() : TopoDS_Shape();
            if (moved.IsNull())
                return failWith(kErrorNullShape);
            profileFace = TopoDS::Face(moved);
            for (ProfileEdge& record : records)
                record.edge = TopoDS::Edge(transform.ModifiedShape(record.edge));
        }
        BRepPrimAPI_MakePrism prism(profileFace, normal * _depth, true, true);
        if (!prism.IsDone())
            return failWith(kErrorShapeFailed);
        prisms.push_back(prism.Shape());
        naming.nameSweptShape(profileFace, prism, records, getId().value(), severalFaces);
    }
    if (prisms.empty())
        return failWith(kErrorNullShape);
    if (prisms.size() == 1)
        return prisms.front();
    // Separate bodies stay separate: they are not fused.
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& prism : prisms)
        builder.Add(compound, prism);
    return compound;
}

xj::ErrorStatus ExtrusionImpl::setSketchId(const ElementId& id)
{
    if (id == _sketchId)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_sketchId");
    if (status != xjdb::kOk)
        return status;
    _sketchId = id;
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus ExtrusionImpl::setSketch(Sketch* sketch)
{
    if (!sketch)
        return xjdb::kNullElement;
    const ElementId owner = sketch->getOwner();
    if (!owner.isNull() && owner != getId())
        return xjdb::kInvalidArgument;
    const xj::ErrorStatus status = setSketchId(sketch->getId());
    if (status != xjdb::kOk)
        return status;
    return static_cast<SketchImpl*>(sketch->getImpl())->setOwnerId(getId());
}

xj::ErrorStatus ExtrusionImpl::setDepth(double depth)
{
    if (!isValidDepth(depth))
        return xjdb::kInvalidArgument;
    if (depth == _depth)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_depth");
    if (status != xjdb::kOk)
        return status;
    _depth = depth;
    markDataPieceDirty(ElemDataPieceType::ParamChanged, ParamNames::EXTRUSION_PARAM_DEPTH);
    return xjdb::kOk;
}

xj::ErrorStatus ExtrusionImpl::setStartOffset(double offset)
{
    if (!isValidStartOffset(offset))
        return xjdb::kInvalidArgument;
    if (offset == _startOffset)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_startOffset");
    if (status != xjdb::kOk)
        return status;
    _startOffset = offset;
    markDataPieceDirty(ElemDataPieceType::ParamChanged, ParamNames::EXTRUSION_PARAM_START_OFFSET);
    return xjdb::kOk;
}

}  // namespace xj3d
