#include <xj3d/BooleanTopoShapeComparer.h>
#include <xj3d/NameList.h>
#include <xj3d/Pattern.h>
#include <xj3d/Shell.h>
#include <xj3d/Solid.h>
#include <xj3d/SolidImpl.h>
#include <xj3d/SolidModification.h>
#include <xj3d/SolidModificationImpl.h>
#include <xj3d/TopoNaming.h>

#include <xjdb/Database.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionLeaf.h>
#include <xjdb/TransactionManager.h>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_ListOfCurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TColStd_MapOfTransient.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <set>
#include <memory>
#include <optional>

#include "FeatureValues.h"
#include "pattern/PatternCheck.h"
#include "pattern/PatternCombination.h"
#include "RebuildError.h"
#include "ToolBoolean.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;
using xjdb::ElementId;

void recordRebuildError(const xjdb::ElementImpl& element, unsigned int code)
{
    xjdb::Database* database = element.getDatabase();
    if (!database)
        return;
    xjdb::Transaction* transaction = database->getTransactionManager()->getCurrentTransaction();
    if (auto* leaf = dynamic_cast<xjdb::TransactionLeaf*>(transaction))
        leaf->setElementError(element.getId(), code);
}

// ---- name lists -----------------------------------------------------------------------

bool decodeNames(const std::vector<uint32_t>& list, std::vector<std::vector<uint32_t>>& names)
{
    if (list.empty() || list[0] == 0)
        return false;
    std::vector<std::vector<uint32_t>> decoded;
    size_t position = 1;
    for (uint32_t n = 0; n < list[0]; ++n) {
        if (position >= list.size())
            return false;
        const size_t length = list[position++];
        if (length == 0 || length > list.size() - position)
            return false;
        decoded.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(position),
                             list.begin() + static_cast<std::ptrdiff_t>(position + length));
        position += length;
    }
    if (position != list.size())
        return false;
    names.insert(names.end(), decoded.begin(), decoded.end());
    return true;
}

std::vector<uint32_t> findFaceIndices(const xjdb::Database* database, const std::vector<uint32_t>& list,
                                      const ElementId& solidId)
{
    if (!database || list.empty() || (list.size() == 1 && list[0] == 0))
        return {};
    std::vector<std::vector<uint32_t>> names;
    if (!decodeNames(list, names) || names.empty())
        return {};
    const Solid* solid = Solid::cast(database->getElement(solidId));
    if (!solid)
        return {};
    const auto* impl = static_cast<const SolidImpl*>(solid->getImpl());
    const std::shared_ptr<TopoNaming>& naming = impl->getTopoNaming();
    if (!naming)
        return {};
    ShapeSet faces;
    for (const auto& name : names) {
        const TopoDS_Shape face = naming->getShape(TopAbs_FACE, name);
        if (!face.IsNull())
            faces.add(face);
    }
    if (faces.empty())
        return {};
    TopTools_IndexedMapOfShape shapeFaces;
    if (!impl->currentShape().IsNull())
        TopExp::MapShapes(impl->currentShape(), TopAbs_FACE, shapeFaces);
    std::vector<uint32_t> indices;
    for (const auto& face : faces) {
        const int index = shapeFaces.FindIndex(face.key);
        if (index > 0)
            indices.push_back(static_cast<uint32_t>(index - 1));
    }
    return indices;
}

// ---- Solid ----------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Solid, Feature, "xj3d::Solid")

Solid::Solid() : Feature(new SolidImpl())
{
}

Solid::Solid(xjdb::ElementImpl* impl) : Feature(impl)
{
}

Solid::~Solid() = default;

SolidImpl* Solid::impl() const
{
    return static_cast<SolidImpl*>(getImpl());
}

xj::ErrorStatus Solid::addModification(Solid* tool)
{
    return impl()->addModification(tool);
}

xj::ErrorStatus Solid::addModification(SolidModification* modification)
{
    return impl()->addModification(modification);
}

TopoDS_Shape Solid::getShape() const
{
    return impl()->currentShape();
}

bool Solid::isCut() const
{
    return impl()->isCut();
}

const std::vector<ElementId>& Solid::getModifications() const
{
    return impl()->getModifications();
}

// ---- SolidImpl --------------------------------------------------------------------------

SolidImpl::SolidImpl() : _pTopoNaming(std::make_shared<TopoNaming>())
{
}

SolidImpl::~SolidImpl() = default;

struct SolidImpl::Fields {
    static constexpr auto table = std::make_tuple(
        detail::filed("_solidFlags", &SolidImpl::_solidFlags),
        detail::filed("_ownerId", &SolidImpl::_ownerId),
        detail::filed("_modifications", &SolidImpl::_modifications),
        detail::unfiled("_shape", &SolidImpl::_shape),
        detail::unfiled("_pTopoNaming", &SolidImpl::_pTopoNaming),
        detail::unfiled("_newFaces", &SolidImpl::_newFaces));
};

void SolidImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<FeatureImpl>(*this, Fields::table, key, value);
}

void SolidImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<FeatureImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus SolidImpl::xjOut(xjdb::OutFiler& filer) const
{
    const xj::ErrorStatus status = FeatureImpl::xjOut(filer);
    if (status != xjdb::kOk)
        return status;
    filer << _solidFlags;
    filer << _ownerId;
    filer << static_cast<uint32_t>(_modifications.size());
    for (const ElementId& id : _modifications)
        filer << id;
    return xjdb::kOk;
}

xj::ErrorStatus SolidImpl::xjIn(xjdb::InFiler& filer)
{
    const xj::ErrorStatus status = FeatureImpl::xjIn(filer);
    if (status != xjdb::kOk)
        return status;
    // Documents up to 0.3.0 had no flags.
    const xjdb::Version version = filer.getVersion();
    const bool hasFlags = version.major > 0 || version.minor > 3 || (version.minor == 3 && version.patch > 0);
    _solidFlags = 0;
    if (hasFlags)
        filer >> _solidFlags;
    filer >> _ownerId;
    uint32_t count = 0;
    filer >> count;
    return detail::readIds(filer, count, _modifications);
}

void SolidImpl::reportDependencies(std::set<ElementId>& ids) const
{
    if (!_ownerId.isNull())
        ids.insert(_ownerId);
    for (const ElementId& id : _modifications)
        ids.insert(id);
}

bool SolidImpl::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    if (!_ownerId.isNull() && erased.count(_ownerId) != 0) {
        erase(true);
        setOwnerId(ElementId());
        return true;
    }
    std::vector<ElementId> kept;
    kept.reserve(_modifications.size());
    for (const ElementId& id : _modifications) {
        if (erased.count(id) == 0)
            kept.push_back(id);
    }
    if (kept.size() == _modifications.size())
        return false;
    if (recordUndoField("_modifications") == xjdb::kOk) {
        _modifications.swap(kept);
        markDataPieceDirty(ElemDataPieceType::Shape);
    }
    return true;
}

void SolidImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    FeatureImpl::reportChainUpdaterDataPieces(pieces);
    pieces.addDataPiece(ElemDataPieceType::Shape, ElemDataPiece(getId(), ElemDataPieceType::Transform));
    for (const ElementId& id : _modifications)
        pieces.addDataPiece(ElemDataPieceType::Shape, ElemDataPiece(id, ElemDataPieceType::Shape));
}

void SolidImpl::onChainUpdater_Shape(ElemDataPieceType, const xjdb::ElemDataPieceXValue&)
{
    try {
        OCC_CATCH_SIGNALS
        auto naming = std::make_shared<TopoNaming>();
        const TopoDS_Shape base = makeShape(*naming);
        if (base.IsNull()) {
            // The subclass recorded why; names of a half-built base would
            // point at shapes the solid does not have.
            setShape(TopoDS_Shape());
            setTopoNaming(std::make_shared<TopoNaming>());
            return;
        }
        const ShapeResult result = applyModifications(base, *naming);
        setShape(result.shape);
        setTopoNaming(naming);
    } catch (const Standard_Failure&) {
        failRebuild();
    } catch (const std::exception&) {
        failRebuild();
    }
}

void SolidImpl::failRebuild()
{
    recordRebuildError(kErrorShapeFailed);
    setShape(TopoDS_Shape());
    setTopoNaming(std::make_shared<TopoNaming>());
}

TopoDS_Shape SolidImpl::makeShape(TopoNaming&)
{
    return TopoDS_Shape();
}

namespace {

// Edges are told apart by what they share, whatever their placement.
void addEdges(const TopoDS_Shape& shape, TColStd_MapOfTransient& edges)
{
    for (TopExp_Explorer explorer(shape, TopAbs_EDGE); explorer.More(); explorer.Next())
        edges.Add(explorer.Current().TShape());
}

// Drops the curves of `shape`'s edges that lie on surfaces none of its faces
// uses, as BRepTools::RemoveUnusedPCurves does, but only on edges outside
// `held`. A simplified fuse leaves the curves of the merged-away faces on the
// edges it keeps; left there, they pile up along a chain of tools and make
// each fuse slower than the one before. The edges of stored shapes (the
// tools', the base's when it is stored) are held: other shapes, among them
// the results undo brings back, still need every curve on them.
void removeUnusedPCurves(const TopoDS_Shape& shape, const TColStd_MapOfTransient& held)
{
    TColStd_MapOfTransient surfaces;
    for (TopExp_Explorer explorer(shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
        TopLoc_Location location;
        surfaces.Add(BRep_Tool::Surface(TopoDS::Face(explorer.Current()), location));
    }
    TColStd_MapOfTransient visited;
    for (TopExp_Explorer explorer(shape, TopAbs_EDGE); explorer.More(); explorer.Next()) {
        const Handle(TopoDS_TShape)& edge = explorer.Current().TShape();
        if (held.Contains(edge) || !visited.Add(edge))
            continue;
        BRep_ListOfCurveRepresentation& curves = Handle(BRep_TEdge)::DownCast(edge)->ChangeCurves();
        for (BRep_ListIteratorOfListOfCurveRepresentation it(curves); it.More();) {
            const Handle(BRep_CurveRepresentation)& curve = it.Value();
            const bool unused =
                (curve->IsCurveOnSurface() && !surfaces.Contains(curve->Surface())) ||
                (curve->IsRegularity() &&
                 (!surfaces.Contains(curve->Surface()) || !surfaces.Contains(curve->Surface2())));
            if (unused)
                curves.Remove(it);
            else
                it.Next();
        }
    }
}

}  // namespace

ShapeResult SolidImpl::applyModifications(const TopoDS_Shape& base, TopoNaming& naming)
{
    if (_modifications.empty())
        return {true, base};
    xjdb::Database* database = getDatabase();
    xjdb::Transaction* transaction =
        database ? database->getTransactionManager()->getCurrentTransaction() : nullptr;
    if (base.IsNull() || !transaction)
        return {false, base};
    const std::vector<ElementId> chain = _modifications;
    bool offsetFailed = false;
    // Tools whose boolean failed on a running shape of the chain's own: it
    // works on that shape in place and may have left it changed, so the
    // chain is applied again from the base, those tools failing at once.
    // From the first of them on, that pass keeps the running shape as it is
    // through each tool's boolean (RunningShape::OwnKept): a tool failing
    // there leaves it as it was and the pass goes on, so that however many
    // tools fail, the chain is applied at most twice. The tools before the
    // first one failing work in place as in the first pass (they gave the
    // same there); those after it cost the copies of what their booleans
    // change.
    std::set<ElementId> refusedTools;
    size_t keepFrom = chain.size();
    // One pass over the chain from the base shape.
    const auto applyOnce = [&](bool& again) {
        offsetFailed = false;
        TopoDS_Shape running = base;
        // Only the result of a tool combined in this loop is the loop's own:
        // the base may be stored or share a stored shape's parts, a
        // modification may keep what it made.
        bool runningIsOwn = false;
        // The running shape's volume, carried from tool to tool for their
        // checks; not known after a modification.
        double runningVolume = std::numeric_limits<double>::quiet_NaN();
        // Edges the clean-up after each tool must leave alone: those of
        // shapes kept outside this rebuild (the base may be a stored one,
        // each tool keeps its own, a modification may keep what it made).
        TColStd_MapOfTransient held;
        if (!makesNewShape())
            addEdges(base, held);
        for (size_t index = 0; index < chain.size(); ++index) {
            const ElementId& id = chain[index];
            xjdb::Element* element = transaction->openElement(id);
            if (!element)
                continue;
            if (SolidModification* modification = SolidModification::cast(element)) {
                auto* impl = static_cast<SolidModificationImpl*>(modification->getImpl());
                const ShapeResult result = impl->modify(running, naming);
                impl->markShapeDirty();
                if (!result.success && Shell::cast(element))
                    offsetFailed = true;
                running = result.shape;
                runningIsOwn = false;
                runningVolume = std::numeric_limits<double>::quiet_NaN();
                addEdges(running, held);
            } else if (Solid* tool = Solid::cast(element)) {
                auto* impl = static_cast<SolidImpl*>(tool->getImpl());
                if (refusedTools.count(id) != 0) {
                    xj3d::recordRebuildError(*impl, kErrorShapeFailed);
                    impl->markShapeDirty();
                    continue;
                }
                addEdges(impl->_shape, held);
                const bool keep = runningIsOwn && index >= keepFrom;
                const ShapeResult result = impl->applyToolSolid(running, naming, runningIsOwn, runningVolume, keep);
                impl->markShapeDirty();
                if (!result.success && runningIsOwn && !keep && !impl->_shape.IsNull()) {
                    refusedTools.insert(id);
                    keepFrom = std::min(keepFrom, index);
                    again = true;
                    return running;
                }
                if (result.success && !result.shape.IsSame(running)) {
                    removeUnusedPCurves(result.shape, held);
                    runningIsOwn = true;
                }
                running = result.shape;
            }
        }
        return running;
    };
    const TopoNaming namesAtStart = naming;
    const auto applyChain = [&]() {
        for (;;) {
            bool again = false;
            TopoDS_Shape running = applyOnce(again);
            if (!again)
                return running;
            naming = namesAtStart;
        }
    };
    // A chain with a pattern may have to be built a second time, its
    // patterns' copies one by one (detail::ChainWatch): where a shell failed
    // after a pattern took the one operation. Open CASCADE's offset can
    // succeed on the faces in the order the copies one by one leave them and
    // fail in the order of the one operation; that second build's outcome
    // stands. The second build starts from the names and errors the first
    // started with.
    const bool patterned = std::any_of(chain.begin(), chain.end(), [&](const ElementId& id) {
        return Pattern::cast(database->getElement(id)) != nullptr;
    });
    auto* leaf = patterned ? dynamic_cast<xjdb::TransactionLeaf*>(transaction) : nullptr;
    std::optional<TopoNaming> namesBefore;
    std::optional<xjdb::ElementErrors> errorsBefore;
    if (patterned) {
        namesBefore = naming;
        if (leaf)
            errorsBefore = leaf->getElementErrors();
    }
    {
        detail::ChainWatch watch;
        TopoDS_Shape running = applyChain();
        if (!offsetFailed || !watch.oneOperationTaken() || !namesBefore)
            return {true, running};
    }
    naming = *namesBefore;
    if (leaf)
        leaf->getElementErrors() = *errorsBefore;
    detail::ChainWatch refused(true);
    return {true, applyChain()};
}

TopoDS_Shape ownCopy(const TopoDS_Shape& shape, const TopoNaming& names, TopoNaming& into)
{
    if (shape.IsNull())
        return TopoDS_Shape();
    try {
        OCC_CATCH_SIGNALS
        BRepBuilderAPI_Copy copier(shape, false, false);
        if (!copier.IsDone() || copier.Shape().IsNull())
            return TopoDS_Shape();
        const TopoDS_Shape copy = copier.Shape();
        return into.copyNamesFrom(names, copy, shape) ? copy : TopoDS_Shape();
    } catch (const Standard_Failure&) {
        return TopoDS_Shape();
    }
}

namespace {

double volumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps properties;
    BRepGProp::VolumeProperties(shape, properties);
    return properties.Mass();
}

// Whether `result`, the fuse or cut of `tool` with `argument` (of volume
// `volume`, NaN where not known), measures as a sound solid should:
// hasSoundMeasures; or, for a cut that leaves no solid, the tool holding the
// whole of `argument` (a cut through all of it), told by their common part.
// `volume` becomes the result's volume where it passes.
bool isSoundToolResult(const TopoDS_Shape& argument, const TopoDS_Shape& tool, const TopoDS_Shape& result,
                       ToolOperation kind, double& volume)
{
    if (kind == ToolOperation::Common)
        return true;
    const bool cut = kind == ToolOperation::Cut;
    double after = 0;
    if (detail::hasSoundMeasures(argument, volume, result, cut, after)) {
        volume = after;
        return true;
    }
    if (!cut || TopExp_Explorer(result, TopAbs_SOLID).More() || TopExp_Explorer(result, TopAbs_FACE).More())
        return false;
    BRepAlgoAPI_Common common(argument, tool);
    if (!common.IsDone())
        return false;
    const double whole = volumeOf(argument);
    if (!(whole > 0) || std::fabs(volumeOf(common.Shape()) - whole) > 1e-9 * whole)
        return false;
    volume = 0;
    return true;
}

}  // namespace

ShapeResult combineToolShape(const xjdb::ElementImpl& element, const TopoDS_Shape& running, TopoNaming& naming,
                             const TopoDS_Shape& tool, const TopoNaming& toolNaming, bool cut,
                             RunningShape runningShape, const ToolDone& onDone,
                             BooleanTopoShapeComparer::SplitOrder order, const gp_Trsf& toolPlacement,
                             const ShapeMap<gp_Trsf>* runningPlacements, ResultCheck* check)
{
    return combineToolShape(element, running, naming, tool, toolNaming, cut ? ToolOperation::Cut : ToolOperation::Fuse,
                            runningShape, onDone, order, toolPlacement, runningPlacements, check);
}

ShapeResult combineToolShape(const xjdb::ElementImpl& element, const TopoDS_Shape& running, TopoNaming& naming,
                             const TopoDS_Shape& tool, const TopoNaming& toolNaming, ToolOperation kind,
                             RunningShape runningShape, const ToolDone& onDone,
                             BooleanTopoShapeComparer::SplitOrder order, const gp_Trsf& toolPlacement,
                             const ShapeMap<gp_Trsf>* runningPlacements, ResultCheck* check)
{
    // The names reach `naming` only with a result: after a failed
    // combination the host goes on with `running` and the names it had, not
    // with the tool's names merged in nor with its own moved onto a copy
    // that the boolean did not turn into a result.
    TopoNaming moved;
    TopoNaming* work = &naming;
    std::optional<TopoNaming> before;
    TopoDS_Shape argument = running;
    if (runningShape == RunningShape::Shared) {
        // The running shape's names move onto the copy; what the table held
        // for shapes outside it goes with the old keys.
        const TopoDS_Shape copy = ownCopy(running, naming, moved);
        if (!copy.IsNull()) {
            argument = copy;
            work = &moved;
        }
    }
    if (work == &naming)
        before = naming;
    const auto failed = [&]() -> ShapeResult {
        recordRebuildError(element, kErrorShapeFailed);
        if (before)
            naming = *before;
        return {false, running};
    };
    const bool ownArgument = runningShape == RunningShape::Own || !argument.IsSame(running);
    // An `OwnKept` running shape is the argument as it is, but not to be
    // worked on in place.
    TopoDS_Shape toolArgument = ownCopy(tool, toolNaming, *work);
    const bool ownTool = !toolArgument.IsNull();
    if (!ownTool) {
        toolArgument = tool;
        work->copyNamesFrom(toolNaming, tool, tool);
    }
    try {
        OCC_CATCH_SIGNALS
        std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation;
        if (kind == ToolOperation::Cut)
            operation = std::make_unique<BRepAlgoAPI_Cut>();
        else if (kind == ToolOperation::Common)
            operation = std::make_unique<BRepAlgoAPI_Common>();
        else
            operation = std::make_unique<BRepAlgoAPI_Fuse>();
        TopTools_ListOfShape arguments;
        arguments.Append(argument);
        TopTools_ListOfShape tools;
        tools.Append(toolArgument);
        operation->SetArguments(arguments);
        operation->SetTools(tools);
        // Only where a copy could not be made does the boolean have to copy
        // what it would change.
        operation->SetNonDestructive(!(ownArgument && ownTool));
        operation->Build();
        if (kind == ToolOperation::Fuse && operation->IsDone())
            operation->SimplifyResult(true, true, 1e-12);
        if (!operation->IsDone() || operation->Shape().IsNull())
            return failed();
        if (check && !isSoundToolResult(argument, toolArgument, operation->Shape(), kind, check->volume))
            return failed();
        // Keyed by the running shape's own sub-shapes: a copy of it has others.
        BooleanTopoShapeComparer comparer(*operation, order, toolPlacement,
                                          argument.IsSame(running) ? runningPlacements : nullptr, work);
        comparer.compare();
        work->updateNames(&comparer, element.getId().value());
        onDone(comparer, toolArgument, *work);
        if (work != &naming)
            naming = *work;
        return {true, operation->Shape()};
    } catch (const Standard_Failure&) {
        return failed();
    }
}

ShapeResult SolidImpl::applyToolSolid(const TopoDS_Shape& running, TopoNaming& naming, bool runningIsOwn,
                                      double& runningVolume, bool keepRunning)
{
    // A tool whose own rebuild failed has recorded its reason already; a
    // boolean with nothing would only overwrite it.
    if (_shape.IsNull())
        return {false, running};
    ResultCheck check{runningVolume};
    const ShapeResult result = combineToolShape(
        *this, running, naming, _shape, *_pTopoNaming, isCut(),
        !runningIsOwn ? RunningShape::Shared : keepRunning ? RunningShape::OwnKept : RunningShape::Own,
        [&](const TopoShapeComparer& comparer, const TopoDS_Shape& tool, const TopoNaming& names) {
            setNewFaces(names.encodeToolFaceNames(comparer.faceMatches(), tool));
        },
        BooleanTopoShapeComparer::SplitOrder::History, gp_Trsf(), nullptr, &check);
    if (result.success)
        runningVolume = check.volume;
    return result;
}

xj::ErrorStatus SolidImpl::addModification(Solid* tool)
{
    if (!tool)
        return xjdb::kNullElement;
    if (tool->getImpl() == this || tool->getId() == getId() || !tool->getOwner().isNull())
        return xjdb::kInvalidArgument;
    if (std::find(_modifications.begin(), _modifications.end(), tool->getId()) != _modifications.end())
        return xjdb::kOk;
    xj::ErrorStatus status = recordUndoField("_modifications");
    if (status != xjdb::kOk)
        return status;
    _modifications.push_back(tool->getId());
    status = static_cast<SolidImpl*>(tool->getImpl())->setOwnerId(getId());
    if (status != xjdb::kOk) {
        // An unowned member would break the one-owner rule the chain relies on.
        _modifications.pop_back();
        return status;
    }
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus SolidImpl::addModification(SolidModification* modification)
{
    if (!modification)
        return xjdb::kNullElement;
    if (!modification->getOwner().isNull())
        return xjdb::kInvalidArgument;
    if (std::find(_modifications.begin(), _modifications.end(), modification->getId()) != _modifications.end())
        return xjdb::kOk;
    xj::ErrorStatus status = recordUndoField("_modifications");
    if (status != xjdb::kOk)
        return status;
    _modifications.push_back(modification->getId());
    status = static_cast<SolidModificationImpl*>(modification->getImpl())->setOwnerId(getId());
    if (status != xjdb::kOk) {
        _modifications.pop_back();
        return status;
    }
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

std::vector<uint32_t> SolidImpl::getNewFaceIndices() const
{
    return findFaceIndices(getDatabase(), _newFaces, _ownerId);
}

xj::ErrorStatus SolidImpl::setCut(bool cut)
{
    if (isCut() == cut)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_solidFlags");
    if (status != xjdb::kOk)
        return status;
    if (cut)
        _solidFlags |= 1u;
    else
        _solidFlags &= ~1u;
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus SolidImpl::setOwnerId(const ElementId& id)
{
    if (id == _ownerId)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_ownerId");
    if (status != xjdb::kOk)
        return status;
    _ownerId = id;
    markDataPieceDirty(ElemDataPieceType::Apperance);
    markDataPieceDirty(ElemDataPieceType::Level);
    return xjdb::kOk;
}

xj::ErrorStatus SolidImpl::setShape(const TopoDS_Shape& shape)
{
    const xj::ErrorStatus status = recordUndoField("_shape");
    if (status != xjdb::kOk)
        return status;
    _shape = shape;
    return xjdb::kOk;
}

xj::ErrorStatus SolidImpl::setTopoNaming(const std::shared_ptr<TopoNaming>& naming)
{
    if (naming == _pTopoNaming)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_pTopoNaming");
    if (status != xjdb::kOk)
        return status;
    // The table is never null: the solid's users look names up without checking.
    _pTopoNaming = naming ? naming : std::make_shared<TopoNaming>();
    return xjdb::kOk;
}

xj::ErrorStatus SolidImpl::setNewFaces(const std::vector<uint32_t>& names)
{
    if (names == _newFaces)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_newFaces");
    if (status != xjdb::kOk)
        return status;
    _newFaces = names;
    return xjdb::kOk;
}

void SolidImpl::markShapeDirty()
{
    markDataPieceDirty(ElemDataPieceType::Shape);
}

void SolidImpl::recordRebuildError(unsigned int code) const
{
    xj3d::recordRebuildError(*this, code);
}

}  // namespace xj3d
