/*
 * Builds a solid by sweeping the faces of a sketch's profile along the normal of the sketch plane.
 * The public class checks creation arguments and forwards the rest to its implementation object,
 * which holds the sketch id, the depth and the start offset. Setters check the range, record undo,
 * change the field and then mark a data piece dirty. Those same pieces are reported as inputs of
 * the shape, which ties a changed value to a rebuild through makeShape.
 */
#include <xj3d/Extrusion.h>
#include <xj3d/ExtrusionImpl.h>
#include <xj3d/Limits.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchImpl.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchShapeBuilder.h>
#include <xj3d/TopoNaming.h>

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>

#include <BRepPrimAPI_MakePrism.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <cmath>

#include "CreateSketchFeature.h"
#include "FeatureValues.h"
#include "ProfileSweep.h"
#include "RebuildError.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

namespace {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;
using xjdb::ElementId;

// Written so that NaN fails both checks.
bool isValidDepth(double depth)
{
    // Only the magnitude is bounded, so a negative depth passes and sweeps against the plane
    // normal.
    return std::fabs(depth) >= kMinValue && std::fabs(depth) <= kMaxValue;
}

// Unlike the depth, an offset of zero is valid, as it leaves the profile on its plane. NaN fails
// both comparisons here too.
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
    // The cast is unchecked, so whatever is handed to the constructors must be an ExtrusionImpl.
    return static_cast<ExtrusionImpl*>(getImpl());
}

// The arguments are checked before anything is allocated, so a refused call leaves result null and
// has nothing to undo. The start offset is not an argument and keeps its default until
// setStartOffset is called.
xj::ErrorStatus Extrusion::create(xjdb::Database* database, Sketch* sketch, double depth, Extrusion*& result)
{
    result = nullptr;
    if (!database)
        return xjdb::kNullDatabase;
    if (!sketch)
        return xjdb::kNullElement;
    // A sketch that already has an owner is refused, so two features cannot share one.
    if (!sketch->getOwner().isNull() || !isValidDepth(depth))
        return xjdb::kInvalidArgument;
    auto* extrusion = new Extrusion();
    return detail::bindSketchFeature(
        database, extrusion, extrusion->initForCreate(database), {sketch},
        [&](Extrusion& made) {
            // The depth is set only once the sketch has been claimed; the first failing status is
            // what the binding step receives.
            xj::ErrorStatus status = made.impl()->setSketch(sketch);
            return status == xjdb::kOk ? made.impl()->setDepth(depth) : status;
        },
        result);
}

// The extrusion is created in full first and only then made a cutting tool for the target. If
// creation fails, its status is returned and the target is not looked at.
xj::ErrorStatus Extrusion::createCut(xjdb::Database* database, Sketch* sketch, double depth, Solid* target,
                                     Extrusion*& result)
{
    const xj::ErrorStatus status = create(database, sketch, depth, result);
    return status == xjdb::kOk ? detail::makeCutTool(database, target, {sketch}, result) : status;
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
    // The sketch comes first, followed by the modifications in chain order.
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

// The base class gets the name first, and only its kUnknownParameter lets the names below be
// tried; any other status, success or error, is final. Values go through the setters, so range
// checks and undo apply here as well.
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

// One table drives reading, writing and access by key, so a new stored field needs an entry here.
// The keys must stay equal to the strings the setters pass to recordUndoField and claimSketch.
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

// Losing the sketch erases the extrusion itself, since it has no profile without one. The
// reference is then cleared so that it no longer holds an erased id. Other erased elements are
// left to the base class.
bool ExtrusionImpl::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    if (!_sketchId.isNull() && erased.count(_sketchId) != 0) {
        erase(true);
        setShapingId("_sketchId", _sketchId, ElementId());
        return true;
    }
    return SolidImpl::onResponseOfDependencyErased(erased);
}

// The parameter names must match those the setters mark dirty, or a changed value would not be
// tied to the shape. The sketch's own shape is added as an input only when a sketch is set.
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

// Checks the sketch, its plane and the stored values before any geometry is built, and sends each
// failure through failedBuild with its own error code.
TopoDS_Shape ExtrusionImpl::makeShape(TopoNaming& naming)
{
    const Sketch* sketch = detail::sketchOf(*this, _sketchId);
    if (!sketch)
        return detail::failedBuild(*this, kErrorInvalidProfile);
    const SketchPlane& plane = sketch->getPlane();
    if (!detail::isUsablePlane(plane))
        return detail::failedBuild(*this, kErrorInvalidProfile);
    // Only a document can hold values the setters refuse; Open CASCADE would
    // build a flat or an enormous solid from them without complaint.
    if (!isValidDepth(_depth) || !isValidStartOffset(_startOffset))
        return detail::failedBuild(*this, kErrorInvalidData);

    const xjge::Vector3 n = plane.getNormal();
    const gp_Vec normal(n.x(), n.y(), n.z());
    gp_Trsf move;
    // The offset moves the profile before the sweep and the depth is measured from there. With a
    // unit normal (0, 0, 1), offset 2 and depth 5, the solid runs from 2 to 7 above the plane;
    // with depth -5 it runs from 2 down to -3.
    move.SetTranslation(normal * _startOffset);
    unsigned int error = 0;
    const TopoDS_Shape shape = detail::sweepProfileFaces(
        *sketch,
        [&](TopoDS_Face& face, std::vector<ProfileEdge>& records, bool severalFaces, TopoDS_Shape& prism) {
            // The edge records are passed along with the face because the naming below matches
            // them against the moved face. A zero offset skips the move.
            if (_startOffset != 0.0 && !detail::moveProfileFace(face, move, records))
                return kErrorNullShape;
            // The two flags copy the base face rather than share it, and ask for canonical
            // surfaces, such as planes and cylinders, where the sweep allows them.
            BRepPrimAPI_MakePrism builder(face, normal * _depth, true, true);
            if (!builder.IsDone())
                return kErrorShapeFailed;
            prism = builder.Shape();
            // Naming needs the builder while it is still alive, as it holds the history that links
            // profile edges to swept faces.
            naming.nameSweptShape(face, builder, records, getId().value(), severalFaces);
            return 0u;
        },
        error);
    // An error from the sweep discards the shape, even if some faces had already been swept.
    if (error != 0)
        return detail::failedBuild(*this, error);
    return shape;
}

xj::ErrorStatus ExtrusionImpl::setSketch(Sketch* sketch)
{
    return claimSketch("_sketchId", _sketchId, sketch);
}

// An unchanged depth returns early, without an undo record or a rebuild. Otherwise undo is
// recorded before the assignment, so that it captures the old value, and a failure there leaves
// the depth untouched.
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
    // The range check above has already refused NaN, which would never compare equal and so would
    // count as a change every time.
    if (offset == _startOffset)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_startOffset");
    if (status != xjdb::kOk)
        return status;
    _startOffset = offset;
    // Marked only after the field holds the new value, and under the name
    // reportChainUpdaterDataPieces lists.
    markDataPieceDirty(ElemDataPieceType::ParamChanged, ParamNames::EXTRUSION_PARAM_START_OFFSET);
    return xjdb::kOk;
}

}  // namespace xj3d
