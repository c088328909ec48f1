/*
 * Repeats the tool of a source solid at further placements and combines the copies with the host's
 * shape. On rebuild, modify checks the source and passes its shape, naming and cut flag to
 * makeInstances; copies come from makeCopy, each with its own naming. combineCopies then tries a
 * single boolean operation for all of them and falls back to combining them one after another.
 * Both ways update the same two things in step, the topology naming and the list of new faces, so
 * a way that is given up must leave or put back both.
 */
#include <xj3d/Box.h>
#include <xj3d/Cone.h>
#include <xj3d/Cylinder.h>
#include <xj3d/ErrorCodes.h>
#include <xj3d/Extrusion.h>
#include <xj3d/Loft.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Pattern.h>
#include <xj3d/PatternImpl.h>
#include <xj3d/Revolution.h>
#include <xj3d/Solid.h>
#include <xj3d/SolidImpl.h>
#include <xj3d/Sphere.h>
#include <xj3d/Sweep.h>
#include <xj3d/TopoNaming.h>
#include <xj3d/TopoShapeComparer.h>
#include <xj3d/Torus.h>
#include <xj3d/Tube.h>

#include <xjdb/Database.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Bnd_Box.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Mat.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "PatternCheck.h"
#include "PatternCombination.h"
#include "RebuildError.h"
#include "ToolBoolean.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;
using xjdb::ElementId;

// ---- Pattern ----------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Pattern, SolidModification, "xj3d::Pattern")

Pattern::Pattern() : SolidModification(new PatternImpl())
{
}

Pattern::Pattern(xjdb::ElementImpl* impl) : SolidModification(impl)
{
}

Pattern::~Pattern() = default;

// ---- PatternImpl ------------------------------------------------------------------------

PatternImpl::PatternImpl() = default;

PatternImpl::~PatternImpl() = default;

struct PatternImpl::Fields {
    static constexpr auto table = std::make_tuple(detail::filed("_source", &PatternImpl::_source));
};

std::list<std::string> PatternImpl::listParameterNames() const
{
    std::list<std::string> names = SolidModificationImpl::listParameterNames();
    names.emplace_back(ParamNames::PATTERN_SOURCE);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> PatternImpl::getParameterValue(const std::string& name) const
{
    if (auto value = SolidModificationImpl::getParameterValue(name))
        return value;
    // The source's id is given out as a plain integer.
    if (name == ParamNames::PATTERN_SOURCE)
        return xjdb::ParameterValue::createIntegerUPtr(static_cast<int>(_source.value()));
    return nullptr;
}

xj::ErrorStatus PatternImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = SolidModificationImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    // Read-only is kept apart from unknown, so a caller can tell that the name exists. The source
    // is changed through setSource instead.
    if (name == ParamNames::PATTERN_SOURCE)
        return xjdb::kReadonlyParameter;
    return xjdb::kUnknownParameter;
}

bool PatternImpl::isParameterReadonly(const std::string& name) const
{
    return name == ParamNames::PATTERN_SOURCE;
}

void PatternImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SolidModificationImpl>(*this, Fields::table, key, value);
}

void PatternImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SolidModificationImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus PatternImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<SolidModificationImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus PatternImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SolidModificationImpl>(*this, Fields::table, filer);
}

void PatternImpl::reportDependencies(std::set<ElementId>& ids) const
{
    SolidModificationImpl::reportDependencies(ids);
    if (!_source.isNull())
        ids.insert(_source);
}

bool PatternImpl::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    const bool reacted = SolidModificationImpl::onResponseOfDependencyErased(erased);
    if (_source.isNull() || erased.count(_source) == 0)
        return reacted;
    // A pattern cannot outlive its source, so it erases itself. Clearing the reference afterwards
    // keeps reportDependencies from naming an erased element.
    erase(true);
    setSource(ElementId());
    return true;
}

void PatternImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    SolidModificationImpl::reportChainUpdaterDataPieces(pieces);
    // The source's shape is a dependency only while there is a source. The parameter below is
    // registered in either case, so setting a source later still calls for a new shape.
    if (!_source.isNull())
        pieces.addDataPiece(ElemDataPieceType::Shape, ElemDataPiece(_source, ElemDataPieceType::Shape));
    pieces.addDataPiece(ElemDataPieceType::Shape,
                        ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, ParamNames::PATTERN_SOURCE));
}

// A source must be a tool: a solid in a database whose owner is itself a solid of one of the
// listed classes. A free-standing solid has a null owner and is refused.
bool PatternImpl::isValidSource(const Solid* source)
{
    if (!source || source->getOwner().isNull() || !source->getDatabase())
        return false;
    const Solid* owner = Solid::cast(source->getDatabase()->getElement(source->getOwner()));
    if (!owner)
        return false;
    // The class itself, not a subclass: the host must be one whose shape a
    // copy of its tool can meet the way the tool does.
    const xjrx::ClassInfo* const hosts[] = {&Extrusion::desc(), &Revolution::desc(), &Sweep::desc(),
                                            &Loft::desc(),      &Box::desc(),        &Cylinder::desc(),
                                            &Sphere::desc(),    &Cone::desc(),       &Torus::desc(),
                                            &Tube::desc()};
    for (const xjrx::ClassInfo* host : hosts)
        if (&owner->getClassInfo() == host)
            return true;
    return false;
}

ShapeResult PatternImpl::modify(const TopoDS_Shape& input, TopoNaming& naming)
{
    // Done before any check, so a rebuild that fails early does not keep the faces of the previous
    // one.
    clearNewFaces();
    xjdb::Database* database = getDatabase();
    // The source is judged anew at each rebuild, since setSource stores an id without looking at
    // the element. It must also share this pattern's owner; a missing database ends in the same
    // error as a missing source.
    const Solid* source = database ? Solid::cast(database->getElement(_source)) : nullptr;
    if (!source || !isValidSource(source) || source->getOwner() != getOwner()) {
        recordRebuildError(kErrorInvalidData);
        return {false, input};
    }
    const TopoDS_Shape sourceShape = source->getShape();
    if (sourceShape.IsNull()) {
        recordRebuildError(kErrorNothingToAdd);
        return {false, input};
    }
    const auto* sourceImpl = static_cast<const SolidImpl*>(source->getImpl());
    return makeInstances(input, naming, sourceShape, *sourceImpl->getTopoNaming(), source->isCut());
}

// Adds no copies: the input comes back unchanged as a success, and the source's data is not read.
ShapeResult PatternImpl::makeInstances(const TopoDS_Shape& input, TopoNaming&, const TopoDS_Shape&,
                                       const TopoNaming&, bool)
{
    return {true, input};
}

ShapeResult PatternImpl::combineInstances(const TopoDS_Shape& accumulated, TopoNaming& naming,
                                          const TopoDS_Shape& copy, const TopoNaming& copyNaming, bool cut,
                                          bool accumulatedIsOwn)
{
    // The running shape counts as Own only once an earlier combination of this pattern has
    // produced it; the input the pattern started from is Shared.
    return combineToolShape(*this, accumulated, naming, copy, copyNaming, cut,
                            accumulatedIsOwn ? RunningShape::Own : RunningShape::Shared,
                            [&](const TopoShapeComparer& comparer, const TopoDS_Shape& tool, const TopoNaming& names) {
                                appendToolFaces(comparer, names, tool);
                            },
                            BooleanTopoShapeComparer::SplitOrder::Placed);
}

PatternImpl::Copy PatternImpl::makeCopy(const TopoDS_Shape& source, const TopoNaming& sourceNaming,
                                        const gp_Trsf& transformation, const TopoName& instanceKey, uint32_t row)
{
    // The copy shares the source's geometry: only its placement differs.
    BRepBuilderAPI_Transform transform(source, transformation, false);
    Copy copy;
    copy.shape = transform.Shape();
    // The naming is built afresh for each copy, from the source's names and the instance key,
    // which is what tells the copies' names apart.
    copy.naming.nameTransformedCopy(source, sourceNaming, instanceKey, transform);
    copy.row = row;
    return copy;
}

ShapeResult PatternImpl::addInstance(const TopoDS_Shape& accumulated, TopoNaming& naming, const TopoDS_Shape& source,
                                     const TopoNaming& sourceNaming, const gp_Trsf& transformation,
                                     const TopoName& instanceKey, bool cut, bool accumulatedIsOwn)
{
    // The row only matters to combineOneByOne, which is not used here, so 0 will do.
    const Copy copy = makeCopy(source, sourceNaming, transformation, instanceKey, 0);
    return combineInstances(accumulated, naming, copy.shape, copy.naming, cut, accumulatedIsOwn);
}

namespace {

// Whether two copies, or a copy and the source, stand too close for the one
// operation's names to be sure:
// - all but on each other: moved apart by less than a thousandth of their
//   size, and not exactly alike. Their faces leave slivers between them,
//   which the copies combined one by one name in ways no reading of the one
//   operation can tell;
// - apart by about the distance at which Open CASCADE's tolerances may or
//   may not join them. Faces that close, combined one by one, meet each
//   other's edges widened only as far as each turn needs; in one operation,
//   as far as all of them need: the two ways can then split the faces
//   differently. Copies closer than a tenth of the tolerance meet in both
//   ways, copies further apart in neither.
bool standTooClose(const TopoDS_Shape& source, const std::vector<gp_Trsf>& placements)
{
    // A gap of 1e-6 falls between the two bounds and counts as too close; gaps of 1e-9 and 1e-4 do
    // not.
    constexpr double kJoined = 1e-8;
    constexpr double kApart = 1e-5;
    Bnd_Box box;
    BRepBndLib::Add(source, box);
    if (box.IsVoid())
        return false;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    // A thousandth of the box's diagonal: a diagonal of 50 gives 0.05.
    const double coincident = 1e-3 * gp_Pnt(x0, y0, z0).Distance(gp_Pnt(x1, y1, z1));
    // How far a copy moved by `move` from another stands from it.
    const auto movedBy = [&](const gp_Trsf& move) {
        double apart = 0;
        // The bits of c pick the corner: 5 is binary 101, so x1, y0, z1. No point of the box moves
        // further than the corner that moves most, while a single corner could lie on a rotation
        // axis and not move at all.
        for (int c = 0; c < 8; ++c) {
            const gp_Pnt corner(c & 1 ? x1 : x0, c & 2 ? y1 : y0, c & 4 ? z1 : z0);
            apart = std::max(apart, corner.Distance(corner.Transformed(move)));
        }
        return apart;
    };
    // Enlarged only after the corners were read, so the size above is not affected. Without the
    // margin, the box tests below could drop a pair whose small gap still has to be measured.
    box.Enlarge(kApart);
    // The copies beside the source, and the source itself: every way one
    // copy stands beside another is the way one of these stands beside one
    // of the others.
    std::vector<gp_Trsf> beside{gp_Trsf()};
    for (const gp_Trsf& placement : placements) {
        if (!box.IsOut(box.Transformed(placement)))
            beside.push_back(placement);
    }
    // Compares translation and matrix with a little room for rounding, as relative moves computed
    // from different pairs seldom agree to the last bit.
    const auto same = [](const gp_Trsf& a, const gp_Trsf& b) {
        if (!a.TranslationPart().IsEqual(b.TranslationPart(), 1e-12))
            return false;
        const gp_Mat ma = a.HVectorialPart();
        const gp_Mat mb = b.HVectorialPart();
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                if (std::fabs(ma.Value(i, j) - mb.Value(i, j)) > 1e-12)
                    return false;
        return true;
    };
    std::vector<gp_Trsf> tried;
    for (const gp_Trsf& from : beside) {
        for (const gp_Trsf& to : beside) {
            // The move that leads from one copy to the other: with shifts of 10 and 25 along one
            // axis it is a shift of 15. It lets the source stand in for the first copy of the
            // pair.
            const gp_Trsf relative = from.Inverted().Multiplied(to);
            // Identical placements are passed over, which covers a copy paired with itself.
            if (same(relative, gp_Trsf()) || box.IsOut(box.Transformed(relative)))
                continue;
            // Evenly spaced copies repeat the same relative move: source to first and first to
            // second are one case, so the costly distance is measured once.
            if (std::any_of(tried.begin(), tried.end(), [&](const gp_Trsf& other) { return same(other, relative); }))
                continue;
            tried.push_back(relative);
            if (movedBy(relative) < coincident)
                return true;
            try {
                OCC_CATCH_SIGNALS
                BRepExtrema_DistShapeShape distance(source, source.Moved(TopLoc_Location(relative)));
                // A distance that cannot be measured, here or through an exception below, counts
                // as too close. The caller then gives up the single operation and not the copies.
                if (!distance.IsDone())
                    return true;
                if (distance.Value() > kJoined && distance.Value() < kApart)
                    return true;
            } catch (const Standard_Failure&) {
                return true;
            }
        }
    }
    return false;
}

// `shape` made from `input`: checked where the combination changed it.
bool isValidSolid(const TopoDS_Shape& input, const TopoDS_Shape& shape)
{
    return detail::isSoundResult(input, shape);
}

}  // namespace

bool PatternImpl::combineInOneOperation(const TopoDS_Shape& input, TopoNaming& naming,
                                        const std::vector<Copy>& copies, bool cut, ShapeResult& result)
{
    if (copies.empty())
        return false;
    std::vector<gp_Trsf> placements;
    placements.reserve(copies.size());
    for (const Copy& copy : copies)
        placements.push_back(copy.shape.Location().Transformation());
    // Taking the location off the first copy gives the common shape in its own frame, and each
    // copy's location gives its placement. This relies on makeCopy moving shapes by location
    // without copying geometry.
    if (standTooClose(copies.front().shape.Located(TopLoc_Location()), placements))
        return false;
    std::vector<detail::CopyToCombine> toCombine;
    toCombine.reserve(copies.size());
    for (const Copy& copy : copies)
        toCombine.push_back({&copy.shape, &copy.naming});
    // Worked on as a copy and moved back only after the shape has passed its check. On false the
    // caller's naming, faces and result are untouched, so the caller can go on one by one.
    TopoNaming named = naming;
    detail::CombinedCopies combined;
    if (!detail::combineInOneOperation(*this, input, named, toCombine, cut, combined) ||
        !isValidSolid(input, combined.shape))
        return false;
    naming = std::move(named);
    // The copies' faces in the order their own combinations add them.
    std::vector<uint32_t> faces = getNewFaces();
    for (const std::vector<uint32_t>& added : combined.copyFaces) {
        // The first element of such a list is a count and the entries follow it. Lists that count
        // nothing are skipped.
        if (added.empty() || added[0] == 0)
            continue;
        if (faces.empty())
            faces.push_back(0);
        // Counts are summed and entries appended: {1, 7} joined with {2, 8, 9} gives {3, 7, 8, 9}.
        faces[0] += added[0];
        faces.insert(faces.end(), added.begin() + 1, added.end());
    }
    setNewFaces(faces);
    result = {true, combined.shape};
    return true;
}

ShapeResult PatternImpl::combineOneByOne(const TopoDS_Shape& input, TopoNaming& naming,
                                         const std::vector<Copy>& copies, bool cut, bool checked)
{
    ShapeResult accumulated{true, input};
    bool accumulatedIsOwn = false;
    const Copy* failed = nullptr;
    for (const Copy& copy : copies) {
        // After a failure the rest of that row is skipped and the next row is tried. Only the
        // latest failure is remembered, so the copies of a row must be adjacent: with rows 0, 1, 0
        // and failures in the first two, the last copy would be tried again.
        if (failed && failed->row == copy.row)
            continue;
        std::optional<TopoNaming> before;
        std::vector<uint32_t> facesBefore;
        // The snapshot is taken for each copy, a cost paid only when results are checked.
        if (checked) {
            before = naming;
            facesBefore = getNewFaces();
        }
        ShapeResult result = combineInstances(accumulated.shape, naming, copy.shape, copy.naming, cut,
                                              accumulatedIsOwn);
        // A combination can report success and still break the solid. It is then turned into a
        // failure, with naming and faces put back to match the shape before this copy.
        if (checked && result.success && !isValidSolid(accumulated.shape, result.shape)) {
            recordRebuildError(kErrorShapeFailed);
            naming = std::move(*before);
            setNewFaces(facesBefore);
            result = {false, accumulated.shape};
        }
        // Taken over after a failure too, so later rows continue from the shape the failed
        // combination returned.
        accumulated.shape = result.shape;
        accumulatedIsOwn = accumulatedIsOwn || result.success;
        if (!result.success) {
            // One failure marks the whole result as failed, though its shape keeps the copies that
            // worked.
            accumulated.success = false;
            failed = &copy;
        }
    }
    return accumulated;
}

ShapeResult PatternImpl::combineCopies(const TopoDS_Shape& input, TopoNaming& naming, const std::vector<Copy>& copies,
                                       bool cut)
{
    using detail::CombinationWay;
    detail::noteLoopInvalid(false);
    const bool several = copies.size() > 1;
    ShapeResult result;
    if (several && !detail::isCopyByCopyForced() && combineInOneOperation(input, naming, copies, cut, result)) {
        detail::noteCombinationWay(CombinationWay::OneOperation);
        return result;
    }
    detail::noteCombinationWay(CombinationWay::CopyByCopy);
    // A single copy has no other way to be compared with, so it is combined without the check or
    // the second pass.
    if (!several)
        return combineOneByOne(input, naming, copies, cut, false);
    // The loop can break the solid where the one operation does not (copies
    // tangent along a curved face): neither kept silently.
    const TopoNaming namesBefore = naming;
    const std::vector<uint32_t> facesBefore = getNewFaces();
    // The first pass runs unchecked and is judged once at the end, which spares a check and a
    // snapshot for each copy when all goes well.
    result = combineOneByOne(input, naming, copies, cut, false);
    if (isValidSolid(input, result.shape))
        return result;
    detail::noteLoopInvalid(true);
    // Both are put back before another attempt; otherwise names and faces of the discarded shape
    // would mix with the new ones.
    naming = namesBefore;
    setNewFaces(facesBefore);
    // Only when copy by copy was forced has the single operation not been tried yet. Otherwise it
    // has already declined these copies.
    if (detail::isCopyByCopyForced() && combineInOneOperation(input, naming, copies, cut, result)) {
        detail::noteCombinationWay(CombinationWay::OneOperation);
        return result;
    }
    // The last resort checks after each copy, so only the copies that break the solid are left
    // out, along with the rest of their rows.
    return combineOneByOne(input, naming, copies, cut, true);
}

xj::ErrorStatus PatternImpl::setSource(const Solid* source)
{
    if (!source)
        return xjdb::kNullElement;
    // A null pointer is refused above, but a null id is accepted by the other overload; that is
    // how the reference is cleared when the source is erased.
    return setSource(source->getId());
}

xj::ErrorStatus PatternImpl::setSource(const ElementId& id)
{
    // The parameter name is the one reportChainUpdaterDataPieces registers, which ties a new
    // source to a new shape.
    return assignField("_source", _source, id, {ParamNames::PATTERN_SOURCE});
}

}  // namespace xj3d
