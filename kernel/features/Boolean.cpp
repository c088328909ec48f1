/*
 * Builds a solid by fusing, cutting or intersecting a target solid with a list of tool solids, and
 * keeps track of who owns those inputs. A create function makes the element and passes it to
 * initBoolean, which hands over the target and then the tools; each gets the boolean's id as its
 * owner. Changes to the inputs are recorded for undo and mark the Shape piece dirty, and makeShape
 * computes the result from the stored ids. Cancelling, or losing the target or the last tool,
 * erases the boolean.
 */
#include <xj3d/Boolean.h>
#include <xj3d/BooleanImpl.h>
#include <xj3d/Difference.h>
#include <xj3d/Intersection.h>
#include <xj3d/TopoNaming.h>
#include <xj3d/TopoShapeComparer.h>
#include <xj3d/Union.h>

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <TopExp_Explorer.hxx>

#include <algorithm>

#include "FeatureValues.h"
#include "RebuildError.h"
#include "ToolBoolean.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

namespace {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;
using xjdb::ElementId;

// makeShape gives up with a null shape on a missing target, but on a missing tool it only records
// the error and goes on with the next one.
constexpr unsigned int kErrorMissingTarget = 1401;
constexpr unsigned int kErrorMissingTool = 1402;

// The cast is unchecked and a null solid is not caught here: callers test for null first.
SolidImpl* solidImplOf(Solid* solid)
{
    return static_cast<SolidImpl*>(solid->getImpl());
}

xjdb::Transaction* currentTransaction(xjdb::Database* database)
{
    return database ? database->getTransactionManager()->getCurrentTransaction() : nullptr;
}

bool hasEdge(const TopoDS_Shape& shape)
{
    return !shape.IsNull() && TopExp_Explorer(shape, TopAbs_EDGE).More();
}

}  // namespace

// ---- Boolean ------------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Boolean, Solid, "xj3d::Boolean")

Boolean::Boolean() : Solid(new BooleanImpl()) {}

Boolean::Boolean(xjdb::ElementImpl* impl) : Solid(impl) {}

Boolean::~Boolean() = default;

// Unchecked: it holds only while the impl handed to the constructors is a BooleanImpl, which the
// ElementImpl constructor leaves to its caller.
BooleanImpl* Boolean::impl() const
{
    return static_cast<BooleanImpl*>(getImpl());
}

xj::ErrorStatus Boolean::addTool(Solid* tool)
{
    return impl()->addTool(tool);
}

xj::ErrorStatus Boolean::cancelBoolean()
{
    return impl()->cancelBoolean();
}

BooleanType Boolean::getBooleanType() const
{
    return impl()->getBooleanType();
}

const ElementId& Boolean::getTarget() const
{
    return impl()->getTarget();
}

const std::vector<ElementId>& Boolean::getTools() const
{
    return impl()->getTools();
}

// Takes over `boolean`: it is deleted if it fails before or during initForCreate, and taken out
// with removeElement after that. A caller must not use it after any status but kOk.
xj::ErrorStatus Boolean::initBoolean(xjdb::Database* database, Boolean* boolean, Solid* target,
                                     const std::vector<Solid*>& tools)
{
    if (!database || !target || tools.empty()) {
        delete boolean;
        return !database ? xjdb::kNullDatabase : xjdb::kNullElement;
    }
    xj::ErrorStatus status = boolean->initForCreate(database);
    if (status != xjdb::kOk) {
        delete boolean;
        return status;
    }
    // The boolean has to be set up in the database by now, because the next calls store its id in
    // the solids as their owner.
    BooleanImpl* impl = boolean->impl();
    status = impl->setTarget(target);
    for (auto it = tools.begin(); status == xjdb::kOk && it != tools.end(); ++it)
        status = impl->addTool(*it);
    if (status == xjdb::kOk)
        return xjdb::kOk;
    // Nothing may stay owned by an element that leaves its table.
    std::vector<Solid*> taken{target};
    taken.insert(taken.end(), tools.begin(), tools.end());
    // Only solids this call took are released. With tools A and B where B belongs to another
    // element, addTool(B) fails, the target and A lose their owner again, and B keeps its own.
    // Null entries are skipped, since a null tool also ends here.
    for (Solid* solid : taken)
        if (solid && solid->getOwner() == boolean->getId())
            solidImplOf(solid)->setOwnerId(ElementId());
    xjdb::DatabaseImpl::of(database)->removeElement(boolean);
    return status;
}

// ---- the three kinds ---------------------------------------------------------------------

#define XJ3D_DEFINE_BOOLEAN_KIND(Kind)                                                                                 \
    XJRX_DEFINE_CLASS(Kind, Boolean, "xj3d::" #Kind)                                                                   \
                                                                                                                       \
    Kind::Kind() : Boolean(new BooleanImpl(BooleanType::Kind)) {}                                                      \
                                                                                                                       \
    Kind::~Kind() = default;                                                                                           \
                                                                                                                       \
    xj::ErrorStatus Kind::create(xjdb::Database* database, Solid* target, const std::vector<Solid*>& tools,            \
                                 Kind*& result)                                                                        \
    {                                                                                                                  \
        result = nullptr;                                                                                              \
        auto* made = new Kind();                                                                                       \
        const xj::ErrorStatus status = initBoolean(database, made, target, tools);                                     \
        if (status == xjdb::kOk)                                                                                       \
            result = made;                                                                                             \
        return status;                                                                                                 \
    }                                                                                                                  \
                                                                                                                       \
    xj::ErrorStatus Kind::create(xjdb::Database* database, Solid* target, Solid* tool, Kind*& result)                  \
    {                                                                                                                  \
        return create(database, target, std::vector<Solid*>{tool}, result);                                            \
    }

// The argument does three jobs: class name, BooleanType enumerator, and end of the registered
// name, as in "xj3d::Union". A new kind therefore needs an enumerator of the same spelling, and a
// branch in makeShape, which otherwise returns the target's shape with no tool applied.
XJ3D_DEFINE_BOOLEAN_KIND(Union)
XJ3D_DEFINE_BOOLEAN_KIND(Difference)
XJ3D_DEFINE_BOOLEAN_KIND(Intersection)

#undef XJ3D_DEFINE_BOOLEAN_KIND

// ---- BooleanImpl --------------------------------------------------------------------------

BooleanImpl::BooleanImpl(BooleanType type) : _boolType(type)
{
    _tools.reserve(5);
}

BooleanImpl::~BooleanImpl() = default;

struct BooleanImpl::Fields {
    // The tools are filed by hand, after their count.
    static constexpr auto table = std::make_tuple(detail::filed("_boolType", &BooleanImpl::_boolType),
                                                  detail::filed("_target", &BooleanImpl::_target),
                                                  detail::unfiled("_tools", &BooleanImpl::_tools));
};

std::vector<ElementId> BooleanImpl::getChildren() const
{
    std::vector<ElementId> children;
    if (!_target.isNull())
        children.push_back(_target);
    children.insert(children.end(), _tools.begin(), _tools.end());
    const std::vector<ElementId>& chain = getModifications();
    children.insert(children.end(), chain.begin(), chain.end());
    return children;
}

void BooleanImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

void BooleanImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

// Layout: what writeFields puts out, then a 32-bit tool count, then the tool ids. xjIn reads in
// this same order, so the two must change together.
xj::ErrorStatus BooleanImpl::xjOut(xjdb::OutFiler& filer) const
{
    const xj::ErrorStatus status = detail::writeFields<SolidImpl>(*this, Fields::table, filer);
    if (status != xjdb::kOk)
        return status;
    filer << static_cast<uint32_t>(_tools.size());
    for (const ElementId& id : _tools)
        filer << id;
    return xjdb::kOk;
}

xj::ErrorStatus BooleanImpl::xjIn(xjdb::InFiler& filer)
{
    const xj::ErrorStatus status = detail::readFields<SolidImpl>(*this, Fields::table, filer);
    if (status != xjdb::kOk)
        return status;
    uint32_t count = 0;
    filer >> count;
    return detail::readIds(filer, count, _tools);
}

void BooleanImpl::reportDependencies(std::set<ElementId>& ids) const
{
    SolidImpl::reportDependencies(ids);
    if (!_target.isNull())
        ids.insert(_target);
    ids.insert(_tools.begin(), _tools.end());
}

// Without its target the boolean dissolves, whatever tools are left; without some of its tools it
// carries on with the rest. With tools 7, 9 and 12 and 9 erased, kept is 7 and 12; with all three
// erased it dissolves too.
bool BooleanImpl::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    const bool solidResponse = SolidImpl::onResponseOfDependencyErased(erased);
    if (!_target.isNull() && erased.count(_target) != 0) {
        dissolve();
        return true;
    }
    std::vector<ElementId> kept;
    kept.reserve(_tools.size());
    std::copy_if(_tools.begin(), _tools.end(), std::back_inserter(kept),
                 [&](const ElementId& id) { return erased.count(id) == 0; });
    // Equal sizes mean no tool was erased, as copy_if only leaves ids out. A boolean that had no
    // tools to begin with also returns here and does not dissolve.
    if (kept.size() == _tools.size())
        return solidResponse;
    // dissolve reads _target and _tools to know which solids to free, so it runs before setTools
    // empties the list.
    if (kept.empty())
        dissolve();
    setTools(kept);
    return true;
}

void BooleanImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    SolidImpl::reportChainUpdaterDataPieces(pieces);
    std::vector<ElementId> inputs;
    if (!_target.isNull())
        inputs.push_back(_target);
    inputs.insert(inputs.end(), _tools.begin(), _tools.end());
    // A tool's Transform is reported as well as its Shape, because makeShape passes the tool's
    // placement() on to the combination.
    for (const ElementId& id : inputs)
        pieces.addDataPiece(ElemDataPieceType::Shape, ElemDataPiece(id, ElemDataPieceType::Shape),
                            ElemDataPiece(id, ElemDataPieceType::Transform));
}

// Starts from the target's shape and naming and applies the tools in list order, each to the
// result so far: a Difference with tools A and B gives (target - A) - B. `naming` goes through the
// same steps as the shape.
TopoDS_Shape BooleanImpl::makeShape(TopoNaming& naming)
{
    xjdb::Database* database = getDatabase();
    const Solid* target = database ? Solid::cast(database->getElement(_target)) : nullptr;
    if (!target) {
        recordRebuildError(kErrorMissingTarget);
        return TopoDS_Shape();
    }
    TopoDS_Shape running = target->getShape();
    const TopoNaming& targetNaming = *static_cast<const SolidImpl*>(target->getImpl())->getTopoNaming();
    if (&naming != &targetNaming)
        naming = targetNaming;
    if (_boolType == BooleanType::Union || _boolType == BooleanType::Difference ||
        _boolType == BooleanType::Intersection) {
        const ToolOperation operation = _boolType == BooleanType::Union        ? ToolOperation::Fuse
                                        : _boolType == BooleanType::Difference ? ToolOperation::Cut
                                                                               : ToolOperation::Common;
        // The target's shape is stored; what the first tool gives is ours.
        RunningShape runningShape = RunningShape::Shared;
        for (const ElementId& id : _tools) {
            const Solid* tool = Solid::cast(database->getElement(id));
            if (!tool) {
                recordRebuildError(kErrorMissingTool);
                continue;
            }
            const auto* toolImpl = static_cast<const SolidImpl*>(tool->getImpl());
            const ShapeResult result = combineToolShape(
                *this, running, naming, toolImpl->currentShape(), *toolImpl->getTopoNaming(), operation, runningShape,
                [](const TopoShapeComparer&, const TopoDS_Shape&, const TopoNaming&) {},
                BooleanTopoShapeComparer::SplitOrder::History, toolImpl->placement(), nullptr, nullptr, true);
            // One failed step gives a null shape; the results of earlier tools are dropped.
            if (!result.success)
                return TopoDS_Shape();
            running = result.shape;
            runningShape = RunningShape::Own;
        }
    }
    // A result without edges, such as a cut by a tool that swallows the whole target, is recorded
    // as an error but still returned.
    if (!hasEdge(running))
        recordRebuildError(kErrorNothingToAdd);
    return running;
}

xj::ErrorStatus BooleanImpl::setTarget(Solid* target)
{
    if (!target)
        return xjdb::kNullElement;
    // A solid has at most one owner, so one already taken by any element is refused.
    if (!target->getOwner().isNull())
        return xjdb::kInvalidArgument;
    // Recorded before the assignment, while the field still holds the value an undo has to bring
    // back.
    xj::ErrorStatus status = recordUndoField("_target");
    if (status != xjdb::kOk)
        return status;
    _target = target->getId();
    status = solidImplOf(target)->setOwnerId(getId());
    if (status != xjdb::kOk)
        return status;
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus BooleanImpl::addTool(Solid* tool)
{
    if (!tool)
        return xjdb::kNullElement;
    // Any owner counts, this boolean included, so a tool it already owns is refused here;
    // initBoolean with the same tool listed twice therefore fails.
    if (!tool->getOwner().isNull() || tool->getId() == _target)
        return xjdb::kInvalidArgument;
    if (std::find(_tools.begin(), _tools.end(), tool->getId()) != _tools.end())
        return xjdb::kOk;
    xj::ErrorStatus status = recordUndoField("_tools");
    if (status != xjdb::kOk)
        return status;
    _tools.push_back(tool->getId());
    status = solidImplOf(tool)->setOwnerId(getId());
    if (status != xjdb::kOk) {
        // A listed tool this boolean does not own would break the one-owner rule.
        _tools.pop_back();
        return status;
    }
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

// Replaces the list only and leaves owner ids alone: cancelBoolean frees the solids beforehand,
// and the other caller drops only ids of erased elements. An equal list returns early, with no
// undo record or dirty mark.
xj::ErrorStatus BooleanImpl::setTools(const std::vector<ElementId>& tools)
{
    if (tools == _tools)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_tools");
    if (status != xjdb::kOk)
        return status;
    _tools = tools;
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

// Clears the owner of the solids, opened through the current transaction. An id that cannot be
// opened is skipped and the rest are still done; the result is then false, as it is for a
// non-empty list without a transaction.
bool BooleanImpl::freeSolids(const std::vector<ElementId>& ids)
{
    xjdb::Transaction* transaction = currentTransaction(getDatabase());
    bool allOpened = true;
    for (const ElementId& id : ids) {
        xjdb::Element* element = transaction ? transaction->openElement(id) : nullptr;
        if (!element) {
            allOpened = false;
            continue;
        }
        if (Solid* solid = Solid::cast(element))
            solidImplOf(solid)->setOwnerId(ElementId());
    }
    return allOpened;
}

// Frees the target and tools before clearing the fields that name them, then erases the boolean.
// kFailed means some member could not be opened; the erase is still carried out.
xj::ErrorStatus BooleanImpl::cancelBoolean()
{
    if (!currentTransaction(getDatabase()))
        return xjdb::kNoOpenTransaction;
    std::vector<ElementId> members;
    if (!_target.isNull())
        members.push_back(_target);
    members.insert(members.end(), _tools.begin(), _tools.end());
    const bool allOpened = freeSolids(members);
    if (!_target.isNull() && recordUndoField("_target") == xjdb::kOk) {
        _target = ElementId();
        markDataPieceDirty(ElemDataPieceType::Shape);
    }
    setTools({});
    erase(true);
    return allOpened ? xjdb::kOk : xjdb::kFailed;
}

// Unlike cancelBoolean, this erases the boolean even with no open transaction, but frees the
// members only inside one. It leaves _target and _tools as they are.
void BooleanImpl::dissolve()
{
    erase(true);
    if (!currentTransaction(getDatabase()))
        return;
    std::vector<ElementId> members;
    if (!_target.isNull())
        members.push_back(_target);
    members.insert(members.end(), _tools.begin(), _tools.end());
    freeSolids(members);
}

}  // namespace xj3d
