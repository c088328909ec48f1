#include <xj3d/BooleanTopoShapeComparer.h>
#include <xj3d/Curve.h>
#include <xj3d/CurveImpl.h>
#include <xj3d/NameList.h>
#include <xj3d/Pattern.h>
#include <xj3d/PatternImpl.h>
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
#include <xjdb/MemoryFiler.h>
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
#include <typeinfo>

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

namespace detail {

// What one link of a solid's rebuild (its base, or one member of its chain)
// is made from: the filed fields of the elements it reads (itself, what it
// depends on, and what those depend on; a curve's edge besides), and, of the
// solids among them (whose shapes it reads, not their fields), their flags,
// owner, shape and names table. Shapes and tables are told by identity: every rebuild of a
// solid sets new ones and undo brings back the very ones it had; holding
// them here keeps them from being freed, so that another can never take
// their place. Where it cannot be told, it is never equal, not even to
// itself.
struct StepInputs {
    bool known = true;
    std::vector<uint8_t> bytes;
    std::vector<TopoDS_Shape> shapes;
    std::vector<std::shared_ptr<TopoNaming>> namings;

    bool operator==(const StepInputs& other) const
    {
        if (!known || !other.known || bytes != other.bytes || namings != other.namings ||
            shapes.size() != other.shapes.size())
            return false;
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (!shapes[i].IsEqual(other.shapes[i]))
                return false;
        }
        return true;
    }
};

// How much of the running shape is known valid: every face (checked whole
// where it came in, or since), every face if the base is, or not known.
enum class Checked : uint8_t { Whole, IfBase, No };

// The state of the rebuild after the base or one member of the chain, and
// what the member's rebuild left outside it, to be given again when the
// rebuild starts after it.
struct ChainStep {
    StepInputs inputs;
    TopoDS_Shape shape;
    std::shared_ptr<const TopoNaming> naming;
    // The element errors the link recorded.
    xjdb::ElementErrors errors;
    // The member's new faces, where its rebuild set them.
    bool wroteNewFaces = false;
    std::vector<uint32_t> newFaces;
    bool runningIsOwn = false;
    double runningVolume = std::numeric_limits<double>::quiet_NaN();
    // The volume of `shape` as BRepGProp measures it, once a member after
    // it asked for it (NaN until then).
    double shapeVolume = std::numeric_limits<double>::quiet_NaN();
    // Whether a rebuild can start after this step: false once the tool
    // after it worked on `shape` in place (shape and names then dropped).
    bool resumable = true;
    // The member, a tool, was refused in its pass (its boolean had failed
    // on the pass's own running shape before).
    bool refused = false;
    Checked checked = Checked::IfBase;
    // Up to here: a shell failed; a pattern took the one operation; a
    // pattern was rebuilt, and the way the last one went.
    bool offsetFailed = false;
    bool oneOperation = false;
    bool patternSeen = false;
    CombinationWay way = CombinationWay::None;
    bool loopInvalid = false;
};

// The kept steps of a solid's last rebuild: [0] after the base, [i + 1]
// after member i of the chain. The pattern's test hooks that decide how it
// combines its copies are part of what every step is made from.
struct ChainSteps {
    bool copyByCopyForced = false;
    bool oneOperationRefused = false;
    std::vector<ChainStep> steps;
    // Whether the base is valid throughout: checked once, where a blend
    // first needs it.
    std::optional<bool> baseValid;
};

}  // namespace detail

namespace {

using detail::Checked;
using detail::ChainStep;
using detail::ChainSteps;
using detail::StepInputs;

// Writes what `start` (with what it depends on, and so on) is made from into
// `filer` and `inputs`, leaving out `skip` (the solid being rebuilt).
void describeElements(const xjdb::Database& database, std::vector<ElementId> pending, const ElementId& skip,
                      xjdb::MemoryFiler& filer, StepInputs& inputs)
{
    std::set<ElementId> seen;
    while (!pending.empty() && inputs.known) {
        const ElementId id = pending.back();
        pending.pop_back();
        if (id.isNull() || id == skip || !seen.insert(id).second)
            continue;
        filer << id;
        const xjdb::Element* element = database.getElement(id);
        if (!element) {
            filer << false;
            continue;
        }
        filer << true << element->isErased()
              << static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&element->getClassInfo()));
        if (const Solid* solid = Solid::cast(element)) {
            const auto* impl = static_cast<const SolidImpl*>(solid->getImpl());
            filer << impl->getSolidFlags() << impl->getOwner();
            inputs.shapes.push_back(impl->currentShape());
            inputs.namings.push_back(impl->getTopoNaming());
            continue;
        }
        if (element->xjOut(filer) != xjdb::kOk) {
            inputs.known = false;
            return;
        }
        // A curve's edge is made from its fields but not filed with them
        // (it can be set on its own): told by identity too.
        if (const Curve* curve = Curve::cast(element))
            inputs.shapes.push_back(static_cast<const CurveImpl*>(curve->getImpl())->getEdge());
        std::set<ElementId> dependencies;
        element->getImpl()->reportDependencies(dependencies);
        pending.insert(pending.end(), dependencies.begin(), dependencies.end());
    }
}

// Takes the errors a link of the rebuild records apart from those the leaf
// held before it, then gives the leaf both, as if recorded straight into it.
class ErrorCapture {
public:
    explicit ErrorCapture(xjdb::TransactionLeaf* leaf) : _leaf(leaf)
    {
        if (_leaf)
            _saved.swap(_leaf->getElementErrors());
    }
    ~ErrorCapture() { finish(); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    xjdb::ElementErrors finish()
    {
        xjdb::ElementErrors made;
        if (!_leaf)
            return made;
        made.swap(_leaf->getElementErrors());
        _leaf->getElementErrors().swap(_saved);
        for (const auto& [id, code] : made)
            _leaf->getElementErrors()[id] = code;
        _leaf = nullptr;
        return made;
    }

private:
    xjdb::TransactionLeaf* _leaf;
    xjdb::ElementErrors _saved;
};

xjdb::TransactionLeaf* currentLeaf(const xjdb::Database* database)
{
    return database ? dynamic_cast<xjdb::TransactionLeaf*>(database->getTransactionManager()->getCurrentTransaction())
                    : nullptr;
}

}  // namespace

std::shared_ptr<ChainSteps> SolidImpl::describeSteps()
{
    const xjdb::Database* database = getDatabase();
    if (!database || !currentLeaf(database))
        return nullptr;
    auto steps = std::make_shared<ChainSteps>();
    steps->copyByCopyForced = detail::isCopyByCopyForced();
    steps->oneOperationRefused = detail::isOneOperationRefused();
    steps->steps.resize(_modifications.size() + 1);
    {
        // The base: this solid's fields and what it depends on, its chain
        // (and its owner) left out.
        StepInputs& inputs = steps->steps[0].inputs;
        xjdb::MemoryFiler filer;
        filer << static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&typeid(*this)));
        std::vector<ElementId> chain;
        chain.swap(_modifications);
        std::set<ElementId> dependencies;
        bool described = false;
        try {
            described = describeBase(filer, inputs.shapes);
            reportDependencies(dependencies);
        } catch (...) {
            chain.swap(_modifications);
            throw;
        }
        chain.swap(_modifications);
        dependencies.erase(_ownerId);
        inputs.known = described;
        describeElements(*database, std::vector<ElementId>(dependencies.begin(), dependencies.end()), getId(),
                         filer, inputs);
        inputs.bytes = filer.data();
    }
    for (size_t i = 0; i < _modifications.size(); ++i) {
        StepInputs& inputs = steps->steps[i + 1].inputs;
        xjdb::MemoryFiler filer;
        filer << static_cast<uint32_t>(i);
        describeElements(*database, {_modifications[i]}, getId(), filer, inputs);
        inputs.bytes = filer.data();
    }
    return steps;
}

bool SolidImpl::describeBase(xjdb::OutFiler& filer, std::vector<TopoDS_Shape>&) const
{
    return xjOut(filer) == xjdb::kOk;
}

void SolidImpl::dropKeptSteps()
{
    _steps.reset();
}

void SolidImpl::onChainUpdater_Shape(ElemDataPieceType, const xjdb::ElemDataPieceXValue&)
{
    try {
        OCC_CATCH_SIGNALS
        // The steps of the last rebuild whose inputs are all unchanged, from
        // the base on, are taken over; the rebuild starts after the last.
        std::shared_ptr<ChainSteps> steps = describeSteps();
        std::shared_ptr<ChainSteps> last = std::move(_steps);
        size_t kept = 0;
        if (steps && last && last->copyByCopyForced == steps->copyByCopyForced &&
            last->oneOperationRefused == steps->oneOperationRefused) {
            while (kept < steps->steps.size() && kept < last->steps.size() &&
                   steps->steps[kept].inputs == last->steps[kept].inputs)
                ++kept;
            // The rebuild starts after a step whose shape is as it was made
            // and that the member after it takes as a rebuild from scratch
            // takes it: not in place (a tool after a tool's result works on
            // it in place).
            const xjdb::Database* database = getDatabase();
            while (kept > 0) {
                const ChainStep& step = last->steps[kept - 1];
                const bool toolNext = kept - 1 < _modifications.size() &&
                                      Solid::cast(database->getElement(_modifications[kept - 1])) != nullptr;
                if (step.resumable && !(step.runningIsOwn && toolNext))
                    break;
                --kept;
            }
            for (size_t i = 0; i < kept; ++i)
                steps->steps[i] = std::move(last->steps[i]);
            if (kept > 0)
                steps->baseValid = last->baseValid;
        }
        last.reset();
        auto naming = std::make_shared<TopoNaming>();
        TopoDS_Shape base;
        if (kept == 0) {
            ErrorCapture capture(currentLeaf(getDatabase()));
            base = makeShape(*naming);
            xjdb::ElementErrors errors = capture.finish();
            if (base.IsNull()) {
                // The subclass recorded why; names of a half-built base would
                // point at shapes the solid does not have.
                setShape(TopoDS_Shape());
                setTopoNaming(std::make_shared<TopoNaming>());
                return;
            }
            if (steps) {
                ChainStep& step = steps->steps[0];
                step.shape = base;
                step.naming = std::make_shared<const TopoNaming>(*naming);
                step.errors = std::move(errors);
            }
        } else {
            const ChainStep& step = steps->steps[0];
            if (xjdb::TransactionLeaf* leaf = currentLeaf(getDatabase())) {
                for (const auto& [id, code] : step.errors)
                    leaf->setElementError(id, code);
            }
            base = step.shape;
            *naming = *step.naming;
        }
        const ShapeResult result = runChain(base, *naming, steps.get(), kept == 0 ? 0 : kept - 1);
        setShape(result.shape);
        setTopoNaming(naming);
        _steps = std::move(steps);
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

// The edges of the shapes added, gathered only once a tool is about to be
// combined (gather): a rebuild that runs no tool (a blend edited at the
// chain's end) never needs them, and going through every edge of a
// patterned solid costs more than the rest of its own bookkeeping. Gathered
// before each tool's boolean, they are the edges the shapes held when added,
// before a boolean working in place could change what those shapes share.
class HeldEdges {
public:
    void add(const TopoDS_Shape& shape) { _pending.push_back(shape); }

    void gather()
    {
        for (const TopoDS_Shape& shape : _pending)
            addEdges(shape, _edges);
        _pending.clear();
    }

    // The edges gathered so far.
    const TColStd_MapOfTransient& edges() const { return _edges; }

private:
    std::vector<TopoDS_Shape> _pending;
    TColStd_MapOfTransient _edges;
};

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
    return runChain(base, naming, nullptr, 0);
}

ShapeResult SolidImpl::runChain(const TopoDS_Shape& base, TopoNaming& naming, ChainSteps* steps, size_t from)
{
    if (_modifications.empty())
        return {true, base};
    xjdb::Database* database = getDatabase();
    xjdb::Transaction* transaction =
        database ? database->getTransactionManager()->getCurrentTransaction() : nullptr;
    if (base.IsNull() || !transaction)
        return {false, base};
    const std::vector<ElementId> chain = _modifications;
    auto* leaf = dynamic_cast<xjdb::TransactionLeaf*>(transaction);
    if (!leaf || !steps || steps->steps.size() != chain.size() + 1)
        steps = nullptr;
    if (!steps)
        from = 0;
    // Whether every face of the base is valid, checked once where a blend
    // first needs to know it.
    std::optional<bool> baseValid;
    const auto isBaseValid = [&]() {
        std::optional<bool>& known = steps ? steps->baseValid : baseValid;
        if (!known)
            known = detail::isValidResult(TopoDS_Shape(), base);
        return *known;
    };
    bool offsetFailed = false;
    // Tools whose boolean failed on a running shape of the chain's own: it
    // works on that shape in place and may have left it changed, so the
    // chain is applied again, those tools failing at once. From the first of
    // them on, that pass keeps the running shape as it is through each
    // tool's boolean (RunningShape::OwnKept): a tool failing there leaves it
    // as it was and the pass goes on, so that however many tools fail, the
    // chain is applied at most twice. The tools before the first one
    // failing work in place as in the first pass (they gave the same
    // there); those after it cost the copies of what their booleans change.
    std::set<ElementId> refusedTools;
    size_t keepFrom = chain.size();
    // One pass over the chain from the state after member `start` - 1 (the
    // base's for 0), the steps before it given again from `record`, each
    // step after it kept there. A kept step's shape is never changed by what
    // follows it, except by the boolean of a tool right after a tool (the
    // running shape is then the pass's own and is worked on in place, as
    // Open CASCADE's boolean is much faster so): that step is then dropped,
    // and no rebuild starts after it. The clean-up after a tool leaves the
    // edges of every other kept shape alone.
    const auto applyFrom = [&](size_t start, ChainSteps* record, const detail::ChainWatch& watch,
                               bool& again) {
        TopoDS_Shape running = base;
        // Only the result of a tool combined in this pass is the pass's own:
        // the base may be stored or share a stored shape's parts, a
        // modification may keep what it made.
        bool runningIsOwn = false;
        // The running shape's volume, carried from tool to tool for their
        // checks; not known after a modification.
        double runningVolume = std::numeric_limits<double>::quiet_NaN();
        Checked checked = Checked::IfBase;
        bool patternSeen = false;
        offsetFailed = false;
        if (start > 0) {
            const ChainStep& at = record->steps[start];
            running = at.shape;
            naming = *at.naming;
            runningIsOwn = at.runningIsOwn;
            runningVolume = at.runningVolume;
            checked = at.checked;
            offsetFailed = at.offsetFailed;
            patternSeen = at.patternSeen;
            // What the kept members' rebuilds recorded and set, again.
            for (size_t index = 0; index < start; ++index) {
                const ChainStep& step = record->steps[index + 1];
                for (const auto& [id, code] : step.errors)
                    leaf->setElementError(id, code);
                xjdb::Element* element = transaction->openElement(chain[index]);
                if (!element)
                    continue;
                if (SolidModification* modification = SolidModification::cast(element)) {
                    auto* impl = static_cast<SolidModificationImpl*>(modification->getImpl());
                    if (step.wroteNewFaces)
                        impl->setNewFaces(step.newFaces);
                    impl->markShapeDirty();
                } else if (Solid* tool = Solid::cast(element)) {
                    auto* impl = static_cast<SolidImpl*>(tool->getImpl());
                    if (step.wroteNewFaces)
                        impl->setNewFaces(step.newFaces);
                    impl->markShapeDirty();
                }
            }
            // The tools the kept pass refused stay refused, and the tools
            // after the first of them keep the running shape as it is.
            for (size_t index = 0; index < start; ++index) {
                if (record->steps[index + 1].refused) {
                    refusedTools.insert(chain[index]);
                    keepFrom = std::min(keepFrom, index);
                }
            }
            if (at.oneOperation)
                detail::noteOneOperationTaken();
            if (at.patternSeen) {
                detail::noteCombinationWay(at.way);
                detail::noteLoopInvalid(at.loopInvalid);
            }
        }
        // Edges the clean-up after each tool must leave alone: those of
        // shapes kept outside this pass (the base may be a stored one, each
        // tool keeps its own, a modification may keep what it made).
        HeldEdges held;
        if (!makesNewShape())
            held.add(base);
        // Those the kept members held, as the pass from the base holds them.
        for (size_t index = 0; index < start; ++index) {
            const xjdb::Element* element = database->getElement(chain[index]);
            if (const Solid* tool = Solid::cast(element))
                held.add(static_cast<const SolidImpl*>(tool->getImpl())->_shape);
            else if (SolidModification::cast(element))
                held.add(record->steps[index + 1].shape);
        }
        for (size_t index = start; index < chain.size(); ++index) {
            const ElementId& id = chain[index];
            std::optional<ErrorCapture> capture;
            if (record)
                capture.emplace(leaf);
            bool wroteNewFaces = false;
            std::vector<uint32_t> newFaces;
            if (xjdb::Element* element = transaction->openElement(id)) {
                if (SolidModification* modification = SolidModification::cast(element)) {
                    auto* impl = static_cast<SolidModificationImpl*>(modification->getImpl());
                    const uint64_t writes = impl->newFacesWrites();
                    if (impl->wantsInputChecked() && checked == Checked::IfBase)
                        checked = isBaseValid() ? Checked::Whole : Checked::No;
                    impl->setInputChecked(checked == Checked::Whole);
                    if (impl->wantsInputVolume()) {
                        // Measured once for each kept running shape.
                        double measured = std::numeric_limits<double>::quiet_NaN();
                        double& volume = record ? record->steps[index].shapeVolume : measured;
                        if (std::isnan(volume)) {
                            GProp_GProps properties;
                            BRepGProp::VolumeProperties(running, properties);
                            volume = properties.Mass();
                        }
                        impl->setInputVolume(volume);
                    }
                    const ShapeResult result = impl->modify(running, naming);
                    impl->setInputVolume(std::numeric_limits<double>::quiet_NaN());
                    impl->markShapeDirty();
                    if (!result.success && Shell::cast(element))
                        offsetFailed = true;
                    if (Pattern::cast(element))
                        patternSeen = true;
                    if (!result.shape.IsEqual(running)) {
                        if (impl->checkedWhole())
                            checked = Checked::Whole;
                        else if (!impl->checksWhatItChanges())
                            checked = Checked::No;
                    }
                    impl->setInputChecked(false);
                    running = result.shape;
                    runningIsOwn = false;
                    runningVolume = std::numeric_limits<double>::quiet_NaN();
                    held.add(running);
                    wroteNewFaces = impl->newFacesWrites() != writes;
                    newFaces = impl->getNewFaces();
                } else if (Solid* tool = Solid::cast(element)) {
                    auto* impl = static_cast<SolidImpl*>(tool->getImpl());
                    const uint64_t writes = impl->newFacesWrites();
                    if (refusedTools.count(id) != 0) {
                        xj3d::recordRebuildError(*impl, kErrorShapeFailed);
                        impl->markShapeDirty();
                    } else {
                        held.add(impl->_shape);
                        held.gather();
                        const bool keep = runningIsOwn && index >= keepFrom;
                        if (record && runningIsOwn && !keep) {
                            // Worked on in place: the step before is no
                            // longer the shape it kept.
                            ChainStep& before = record->steps[index];
                            before.resumable = false;
                            before.shape.Nullify();
                            before.naming.reset();
                        }
                        const ShapeResult result =
                            impl->applyToolSolid(running, naming, runningIsOwn, runningVolume, keep);
                        impl->markShapeDirty();
                        if (!result.success && runningIsOwn && !keep && !impl->_shape.IsNull()) {
                            refusedTools.insert(id);
                            keepFrom = std::min(keepFrom, index);
                            again = true;
                            return running;
                        }
                        if (result.success && !result.shape.IsSame(running)) {
                            removeUnusedPCurves(result.shape, held.edges());
                            runningIsOwn = true;
                        }
                        running = result.shape;
                    }
                    wroteNewFaces = impl->newFacesWrites() != writes;
                    newFaces = impl->getNewFaces();
                }
            }
            if (record) {
                ChainStep& step = record->steps[index + 1];
                step.errors = capture->finish();
                step.shape = running;
                step.naming = std::make_shared<const TopoNaming>(naming);
                step.resumable = true;
                step.refused = refusedTools.count(id) != 0;
                step.shapeVolume = std::numeric_limits<double>::quiet_NaN();
                step.wroteNewFaces = wroteNewFaces;
                step.newFaces = std::move(newFaces);
                step.runningIsOwn = runningIsOwn;
                step.runningVolume = runningVolume;
                step.checked = checked;
                step.offsetFailed = offsetFailed;
                step.oneOperation = watch.oneOperationTaken();
                step.patternSeen = patternSeen;
                step.way = detail::lastCombinationWay();
                step.loopInvalid = detail::lastLoopWasInvalid();
            }
        }
        return running;
    };
    // A chain with a pattern may have to be built a second time, its
    // patterns' copies one by one (detail::ChainWatch): where a shell failed
    // after a pattern took the one operation. Open CASCADE's offset can
    // succeed on the faces in the order the copies one by one leave them and
    // fail in the order of the one operation; that second build's outcome
    // stands. The second build starts from the names and errors the first
    // started with, from the base, and keeps no steps (they are the first
    // build's).
    const bool patterned = std::any_of(chain.begin(), chain.end(), [&](const ElementId& id) {
        return Pattern::cast(database->getElement(id)) != nullptr;
    });
    std::optional<TopoNaming> namesBefore;
    std::optional<xjdb::ElementErrors> errorsBefore;
    if (patterned) {
        namesBefore = naming;
        if (leaf)
            errorsBefore = leaf->getElementErrors();
    }
    // The passes from `start` until one goes through; each starts from the
    // names the first started with.
    const auto applyChain = [&](size_t start, ChainSteps* record, const detail::ChainWatch& watch) {
        const TopoNaming namesAtStart = naming;
        for (;;) {
            bool again = false;
            TopoDS_Shape running = applyFrom(start, record, watch, again);
            if (!again)
                return running;
            naming = namesAtStart;
        }
    };
    {
        detail::ChainWatch watch;
        TopoDS_Shape running = applyChain(from, steps, watch);
        if (!offsetFailed || !watch.oneOperationTaken() || !namesBefore)
            return {true, running};
    }
    naming = *namesBefore;
    if (leaf)
        leaf->getElementErrors() = *errorsBefore;
    detail::ChainWatch refused(true);
    return {true, applyChain(0, nullptr, refused)};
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
                             const ShapeMap<gp_Trsf>* runningPlacements, ResultCheck* check, bool placedByFeature)
{
    return combineToolShape(element, running, naming, tool, toolNaming, cut ? ToolOperation::Cut : ToolOperation::Fuse,
                            runningShape, onDone, order, toolPlacement, runningPlacements, check, placedByFeature);
}

ShapeResult combineToolShape(const xjdb::ElementImpl& element, const TopoDS_Shape& running, TopoNaming& naming,
                             const TopoDS_Shape& tool, const TopoNaming& toolNaming, ToolOperation kind,
                             RunningShape runningShape, const ToolDone& onDone,
                             BooleanTopoShapeComparer::SplitOrder order, const gp_Trsf& toolPlacement,
                             const ShapeMap<gp_Trsf>* runningPlacements, ResultCheck* check, bool placedByFeature)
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
        // Then the faces the boolean changed or made, as a pattern's result is
        // checked: Open CASCADE can report done a result with a face whose
        // wires are wrongly nested. A cut through all of it leaves nothing to
        // check.
        if (check && check->volume != 0 && !detail::isValidResult(argument, operation->Shape()))
            return failed();
        // Keyed by the running shape's own sub-shapes: a copy of it has others.
        BooleanTopoShapeComparer comparer(*operation, order, toolPlacement,
                                          argument.IsSame(running) ? runningPlacements : nullptr, work,
                                          placedByFeature);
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
        BooleanTopoShapeComparer::SplitOrder::History, placement(), nullptr, &check, true);
    if (result.success)
        runningVolume = check.volume;
    return result;
}

gp_Trsf SolidImpl::placement() const
{
    gp_Trsf placement;
    const xjdb::Database* database = getDatabase();
    if (!database)
        return placement;
    for (const ElementId& id : _modifications) {
        const auto* modification = SolidModification::cast(database->getElement(id));
        gp_Trsf motion;
        if (modification &&
            static_cast<const SolidModificationImpl*>(modification->getImpl())->rigidMotion(motion))
            placement = motion.Multiplied(placement);
    }
    return placement;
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
    ++_newFacesWrites;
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
