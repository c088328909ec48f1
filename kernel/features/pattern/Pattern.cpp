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

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Bnd_Box.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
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
#include "../RebuildError.h"
#include "../ToolBoolean.h"
#include "../../naming/SplitOrder.h"
#include "../../sketch/FieldTable.h"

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
    if (name == ParamNames::PATTERN_SOURCE)
        return xjdb::ParameterValue::createIntegerUPtr(static_cast<int>(_source.value()));
    return nullptr;
}

xj::ErrorStatus PatternImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = SolidModificationImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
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
    erase(true);
    setSource(ElementId());
    return true;
}

void PatternImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    SolidModificationImpl::reportChainUpdaterDataPieces(pieces);
    if (!_source.isNull())
        pieces.addDataPiece(ElemDataPieceType::Shape, ElemDataPiece(_source, ElemDataPieceType::Shape));
    pieces.addDataPiece(ElemDataPieceType::Shape,
                        ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, ParamNames::PATTERN_SOURCE));
}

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
    clearNewFaces();
    xjdb::Database* database = getDatabase();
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
    _sourcePlacement = sourceImpl->placement();
    return makeInstances(input, naming, sourceShape, *sourceImpl->getTopoNaming(), source->isCut());
}

ShapeResult PatternImpl::makeInstances(const TopoDS_Shape& input, TopoNaming&, const TopoDS_Shape&,
                                       const TopoNaming&, bool)
{
    return {true, input};
}

namespace {

// The moves of the copies the faces and edges of a combination's result come
// from: a face or edge of the running shape keeps its copy's (`before`; the
// host's have none), the copy's own and the section edges it makes take
// `move`. A piece shared by the two is named after the running shape's, and
// comes from its copy.
ShapeMap<gp_Trsf> placementsAfter(const TopoShapeComparer& comparer, const TopoDS_Shape& tool,
                                  const ShapeMap<gp_Trsf>& before, const gp_Trsf& move)
{
    ShapeSet toolShapes;
    for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE}) {
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(tool, type, map);
        for (int i = 1; i <= map.Extent(); ++i)
            toolShapes.add(map(i));
    }
    const auto placementOf = [&](const TopoDS_Shape& old) -> const gp_Trsf* {
        if (const gp_Trsf* placement = before.find(old))
            return placement;
        return toolShapes.contains(old) ? &move : nullptr;
    };
    ShapeMap<gp_Trsf> after;
    for (const ShapeMatches* matches : {&comparer.faceMatches(), &comparer.edgeMatches()}) {
        for (const auto& entry : matches->same) {
            if (const gp_Trsf* placement = placementOf(entry.key))
                after.set(entry.key, *placement);
        }
        for (const auto& entry : matches->modified) {
            if (const gp_Trsf* placement = placementOf(entry.key))
                after.set(entry.value, *placement);
        }
        for (const auto& entry : matches->fromOne) {
            if (const gp_Trsf* placement = placementOf(entry.value.source))
                after.set(entry.key, *placement);
        }
        for (const auto& entry : matches->fromTwo)
            after.set(entry.key, move);
        for (const auto& entry : matches->fromMany)
            after.set(entry.key, move);
    }
    return after;
}

}  // namespace

ShapeResult PatternImpl::combineInstances(const TopoDS_Shape& accumulated, TopoNaming& naming,
                                          const TopoDS_Shape& copy, const TopoNaming& copyNaming, bool cut,
                                          bool accumulatedIsOwn, const gp_Trsf& move, ShapeMap<gp_Trsf>* placements,
                                          bool keepAccumulated)
{
    std::optional<ShapeMap<gp_Trsf>> after;
    const ShapeResult result = combineToolShape(
        *this, accumulated, naming, copy, copyNaming, cut,
        !accumulatedIsOwn ? RunningShape::Shared : keepAccumulated ? RunningShape::OwnKept : RunningShape::Own,
        [&](const TopoShapeComparer& comparer, const TopoDS_Shape& tool, const TopoNaming& names) {
            appendToolFaces(comparer, names, tool);
            if (placements)
                after = placementsAfter(comparer, tool, *placements, move);
        },
        BooleanTopoShapeComparer::SplitOrder::Placed, move, placements, nullptr, sourceTurned());
    if (result.success && after)
        *placements = std::move(*after);
    return result;
}

bool PatternImpl::sourceTurned() const
{
    return detail::splitFrameOf(_sourcePlacement).turned;
}

PatternImpl::Copy PatternImpl::makeCopy(const TopoDS_Shape& source, const TopoNaming& sourceNaming,
                                        const gp_Trsf& transformation, const TopoName& instanceKey, uint32_t row)
{
    // The copy shares the source's geometry: only its placement differs.
    BRepBuilderAPI_Transform transform(source, transformation, false);
    Copy copy;
    copy.shape = transform.Shape();
    copy.naming.nameTransformedCopy(source, sourceNaming, instanceKey, transform);
    copy.row = row;
    copy.move = transformation;
    copy.frame = transformation.Multiplied(_sourcePlacement);
    return copy;
}

ShapeResult PatternImpl::addInstance(const TopoDS_Shape& accumulated, TopoNaming& naming, const TopoDS_Shape& source,
                                     const TopoNaming& sourceNaming, const gp_Trsf& transformation,
                                     const TopoName& instanceKey, bool cut, bool accumulatedIsOwn)
{
    const Copy copy = makeCopy(source, sourceNaming, transformation, instanceKey, 0);
    return combineInstances(accumulated, naming, copy.shape, copy.naming, cut, accumulatedIsOwn, copy.frame);
}

namespace {

// How the copies of a pattern stand beside one another, the worst pair told:
// - apart, or joined well within Open CASCADE's tolerance: both ways of
//   combining them split and name alike;
// - apart by about the distance at which Open CASCADE's tolerances may or
//   may not join them. Faces that close, combined one by one, meet each
//   other's edges widened only as far as each turn needs; in one operation,
//   as far as all of them need: the two ways can then split the faces
//   differently. Copies closer than a tenth of the tolerance meet in both
//   ways (closer than half of it, where Open CASCADE measures them as
//   touching: see howCopiesStand), copies further apart in neither;
// - all but on one another: moved apart by less than a thousandth of their
//   size, and not exactly alike. Combined one by one, their faces leave
//   slivers between them, and Open CASCADE can take without end over them.
enum class Standing { Apart, AboutTolerance, AllButOn };

// Two moves alike to well below any length the kernel tells apart.
bool sameMove(const gp_Trsf& a, const gp_Trsf& b)
{
    if (!a.TranslationPart().IsEqual(b.TranslationPart(), 1e-12))
        return false;
    const gp_Mat ma = a.HVectorialPart();
    const gp_Mat mb = b.HVectorialPart();
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            if (std::fabs(ma.Value(i, j) - mb.Value(i, j)) > 1e-12)
                return false;
    return true;
}

// What each copy stands exactly on among what comes before it, listed as
// howCopiesStand lists what a copy stands all but on: 0 for the source,
// j + 1 for copy j.
std::vector<std::vector<size_t>> copiesStandingOn(const std::vector<gp_Trsf>& placements)
{
    std::vector<std::vector<size_t>> on(placements.size());
    // The source at 0, copy j at j + 1, ordered along x.
    std::vector<std::pair<gp_Trsf, size_t>> moves{{gp_Trsf(), 0}};
    for (size_t j = 0; j < placements.size(); ++j)
        moves.emplace_back(placements[j], j + 1);
    std::sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) {
        return a.first.TranslationPart().X() < b.first.TranslationPart().X();
    });
    for (size_t i = 0; i < moves.size(); ++i) {
        const double x = moves[i].first.TranslationPart().X();
        for (size_t j = i + 1; j < moves.size() && moves[j].first.TranslationPart().X() - x <= 1e-12; ++j) {
            if (!sameMove(moves[i].first, moves[j].first))
                continue;
            const size_t later = std::max(moves[i].second, moves[j].second);
            on[later - 1].push_back(std::min(moves[i].second, moves[j].second));
        }
    }
    return on;
}

// Whether a face of `shape` lies on a surface other than a plane, a
// cylinder, a cone, a sphere or a torus: a lofted or swept wall.
bool hasFreeformFaces(const TopoDS_Shape& shape)
{
    for (TopExp_Explorer explorer(shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
        switch (BRepAdaptor_Surface(TopoDS::Face(explorer.Current()), false).GetType()) {
        case GeomAbs_Plane:
        case GeomAbs_Cylinder:
        case GeomAbs_Cone:
        case GeomAbs_Sphere:
        case GeomAbs_Torus:
            continue;
        default:
            return true;
        }
    }
    return false;
}

// Whether the boxes of two of the copies, the source among them, meet
// (`source` and `placements` as howCopiesStand takes them).
bool copyBoxesMeet(const TopoDS_Shape& source, const std::vector<gp_Trsf>& placements)
{
    Bnd_Box box;
    BRepBndLib::Add(source, box);
    if (box.IsVoid())
        return false;
    std::vector<Bnd_Box> boxes{box};
    for (const gp_Trsf& placement : placements)
        boxes.push_back(box.Transformed(placement));
    const auto low = [](const Bnd_Box& b) { return b.CornerMin().X(); };
    std::sort(boxes.begin(), boxes.end(), [&](const Bnd_Box& a, const Bnd_Box& b) { return low(a) < low(b); });
    for (size_t i = 0; i < boxes.size(); ++i) {
        const double high = boxes[i].CornerMax().X();
        for (size_t j = i + 1; j < boxes.size() && low(boxes[j]) <= high; ++j) {
            if (!boxes[i].IsOut(boxes[j]))
                return true;
        }
    }
    return false;
}

// `source` is the source in its own frame (no location of its own) and
// `placements` place each copy in that frame: the source itself stands at
// the identity. Every pair of copies whose boxes come within the tolerance
// band of one another is looked at (found by a sweep over the boxes, so the
// cost follows the pairs that are near, not the square of the copies); pairs
// that stand alike (the neighbours of a row or a ring) are measured once.
// `allButOn[i]` lists what copy i stands all but on among what comes before
// it: 0 for the source, j + 1 for copy j.
Standing howCopiesStand(const TopoDS_Shape& source, const std::vector<gp_Trsf>& placements,
                        std::vector<std::vector<size_t>>& allButOn)
{
    allButOn.assign(placements.size(), {});
    constexpr double kJoined = 1e-8;
    constexpr double kApart = 1e-5;
    // Open CASCADE measures two solids up to about its confusion tolerance
    // apart as touching (a vertex of one within that tolerance of an edge of
    // the other counts as on it). Walls closer than half the tolerance the
    // general operation joins as each copy's own boolean does; further
    // apart it can leave them otherwise (a row of rectangular bosses spaced
    // their width plus 1e-7: the one operation's record misses the wall each
    // copy brings and the next one covers). Copies read as joined whose
    // exact boxes stand further apart than that are about the tolerance
    // apart.
    const double kClosed = 0.5 * Precision::Confusion();
    Bnd_Box box;
    BRepBndLib::Add(source, box);
    if (box.IsVoid())
        return Standing::Apart;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    const double coincident = 1e-3 * gp_Pnt(x0, y0, z0).Distance(gp_Pnt(x1, y1, z1));
    // How far a copy moved by `move` from another stands from it.
    const auto movedBy = [&](const gp_Trsf& move) {
        double apart = 0;
        for (int c = 0; c < 8; ++c) {
            const gp_Pnt corner(c & 1 ? x1 : x0, c & 2 ? y1 : y0, c & 4 ? z1 : z0);
            apart = std::max(apart, corner.Distance(corner.Transformed(move)));
        }
        return apart;
    };
    box.Enlarge(kApart);

    struct Placed {
        gp_Trsf placement;
        Bnd_Box box;
        double low = 0;
    };
    std::vector<Placed> placed;
    placed.reserve(placements.size() + 1);
    placed.push_back({gp_Trsf(), box, 0});
    for (const gp_Trsf& placement : placements)
        placed.push_back({placement, box.Transformed(placement), 0});
    // Sweep along the axis over which the boxes spread furthest.
    Bnd_Box all;
    for (const Placed& p : placed)
        all.Add(p.box);
    double a0, b0, c0, a1, b1, c1;
    all.Get(a0, b0, c0, a1, b1, c1);
    const int axis = (a1 - a0 >= b1 - b0 && a1 - a0 >= c1 - c0) ? 0 : (b1 - b0 >= c1 - c0 ? 1 : 2);
    const auto bounds = [axis](const Bnd_Box& b) {
        double p0[3], p1[3];
        b.Get(p0[0], p0[1], p0[2], p1[0], p1[1], p1[2]);
        return std::make_pair(p0[axis], p1[axis]);
    };
    for (Placed& p : placed)
        p.low = bounds(p.box).first;
    std::vector<size_t> order(placed.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return placed[a].low < placed[b].low; });

    // The source's box bounding its geometry alone (no tolerance, no
    // enlargement), made when first needed: how far apart it stands from
    // itself moved is no more than how far apart the two copies stand.
    Bnd_Box exact;
    const auto exactBoxesApart = [&](const gp_Trsf& move) {
        if (exact.IsVoid())
            BRepBndLib::AddOptimal(source, exact, false, false);
        return exact.IsVoid() ? 0.0 : exact.Distance(exact.Transformed(move));
    };
    Standing worst = Standing::Apart;
    std::vector<gp_Trsf> tried;
    const auto look = [&](size_t a, size_t b, const gp_Trsf& relative) {
        if (sameMove(relative, gp_Trsf()))
            return;
        if (movedBy(relative) < coincident) {
            worst = Standing::AllButOn;
            allButOn[std::max(a, b) - 1].push_back(std::min(a, b));
            return;
        }
        if (worst != Standing::Apart)
            return;
        if (std::any_of(tried.begin(), tried.end(), [&](const gp_Trsf& other) { return sameMove(other, relative); }))
            return;
        tried.push_back(relative);
        try {
            OCC_CATCH_SIGNALS
            BRepExtrema_DistShapeShape distance(source, source.Moved(TopLoc_Location(relative)));
            if (!distance.IsDone() || (distance.Value() > kJoined && distance.Value() < kApart) ||
                (distance.Value() <= kJoined && exactBoxesApart(relative) > kClosed))
                worst = Standing::AboutTolerance;
        } catch (const Standard_Failure&) {
            worst = Standing::AboutTolerance;
        }
    };
    for (size_t i = 0; i < order.size(); ++i) {
        const Placed& from = placed[order[i]];
        const double high = bounds(from.box).second;
        for (size_t j = i + 1; j < order.size(); ++j) {
            const Placed& to = placed[order[j]];
            if (to.low > high)
                break;
            if (from.box.IsOut(to.box))
                continue;
            // One copy as the other sees it, in the source's frame.
            look(order[i], order[j], from.placement.Inverted().Multiplied(to.placement));
        }
    }
    return worst;
}

// Whether `result` can stand for `input` with copies cut from it or fused
// into it: a valid shape with a solid, some volume, no face without area
// among those the pattern made, and a volume on the right side of the
// host's (a cut only takes away, a fuse only adds). Open CASCADE can report
// success for an empty or vanished shape where copies all but touch.
bool isSoundResult(const TopoDS_Shape& input, const TopoDS_Shape& result, bool cut)
{
    // The measures, then the validity of what the combination changed.
    return detail::hasSoundMeasures(input, result, cut) && detail::isValidResult(input, result);
}

// Whether the pattern's host is itself a tool of another solid. Its faces
// then go on in their order: its own record of the faces it brings to its
// host, and each copy's where it is a pattern's source, list them so. The
// one operation does not leave them in the order the copies one by one do.
bool hostIsATool(const PatternImpl& pattern)
{
    xjdb::Database* database = pattern.getDatabase();
    const Solid* host = database ? Solid::cast(database->getElement(pattern.getOwner())) : nullptr;
    return host && !host->getOwner().isNull();
}

}  // namespace

bool PatternImpl::combineInOneOperation(const TopoDS_Shape& input, TopoNaming& naming,
                                        const std::vector<Copy>& copies, bool cut, ShapeResult& result,
                                        bool refuseEdgesOfNoLength)
{
    if (copies.empty())
        return false;
    std::vector<detail::CopyToCombine> toCombine;
    toCombine.reserve(copies.size());
    for (const Copy& copy : copies)
        toCombine.push_back({&copy.shape, &copy.naming, &copy.frame});
    detail::CombinedCopies combined;
    if (!detail::combineInOneOperation(*this, input, naming, toCombine, cut, combined, refuseEdgesOfNoLength,
                                       sourceTurned()) ||
        !isSoundResult(input, combined.shape, cut))
        return false;
    naming = std::move(combined.naming);
    // The copies' faces in the order their own combinations add them.
    std::vector<uint32_t> faces = getNewFaces();
    for (const std::vector<uint32_t>& added : combined.copyFaces) {
        if (added.empty() || added[0] == 0)
            continue;
        if (faces.empty())
            faces.push_back(0);
        faces[0] += added[0];
        faces.insert(faces.end(), added.begin() + 1, added.end());
    }
    setNewFaces(faces);
    result = {true, combined.shape};
    return true;
}

ShapeResult PatternImpl::combineOneByOne(const TopoDS_Shape& input, TopoNaming& naming,
                                         const std::vector<Copy>& copies, bool cut, bool checked,
                                         const std::vector<std::vector<size_t>>* allButOn)
{
    // Once a copy went in, the running shape is the loop's own and each
    // boolean works on it in place: one that fails, or whose result the
    // check refuses, can leave it changed (a wall of an earlier copy bounded
    // the wrong way round, for one). What such a copy keeps is then the
    // shape before it built again: the loop starts over from `input`, the
    // copy found failing failing at once. From that copy on, the loop keeps
    // the running shape as it is through each copy's boolean
    // (RunningShape::OwnKept): a copy failing there leaves it as it was and
    // the loop goes on, so that it starts over at most once however many
    // copies fail.
    std::optional<TopoNaming> namesAtStart;
    std::vector<uint32_t> facesAtStart;
    if (checked) {
        namesAtStart = naming;
        facesAtStart = getNewFaces();
    }
    std::vector<bool> refused(copies.size(), false);
    size_t keepFrom = copies.size();
    for (;;) {
        ShapeResult accumulated{true, input};
        bool accumulatedIsOwn = false;
        bool again = false;
        const Copy* failed = nullptr;
        std::vector<bool> wentIn(copies.size(), false);
        // The copy each face and edge of the running shape comes from, by its
        // move: an earlier copy's pieces that a later one splits are ranked
        // about the copy they belong to, as its own are.
        ShapeMap<gp_Trsf> placements;
        for (size_t i = 0; i < copies.size() && !again; ++i) {
            const Copy& copy = copies[i];
            if (failed && failed->row == copy.row)
                continue;
            // A copy all but on the source, or on a copy that went in, is not
            // combined with it (Open CASCADE can run on without end there):
            // it fails as a failed boolean does.
            if (refused[i] ||
                (allButOn && std::any_of((*allButOn)[i].begin(), (*allButOn)[i].end(),
                                         [&](size_t under) { return under == 0 || wentIn[under - 1]; }))) {
                recordRebuildError(kErrorShapeFailed);
                accumulated.success = false;
                failed = &copy;
                continue;
            }
            std::optional<TopoNaming> before;
            std::optional<ShapeMap<gp_Trsf>> placementsBefore;
            std::vector<uint32_t> facesBefore;
            if (checked) {
                before = naming;
                placementsBefore = placements;
                facesBefore = getNewFaces();
            }
            const bool keep = accumulatedIsOwn && i >= keepFrom;
            ShapeResult result = combineInstances(accumulated.shape, naming, copy.shape, copy.naming, cut,
                                                  accumulatedIsOwn, copy.frame, &placements, keep);
            if (checked && result.success && !isSoundResult(accumulated.shape, result.shape, cut)) {
                recordRebuildError(kErrorShapeFailed);
                naming = std::move(*before);
                placements = std::move(*placementsBefore);
                setNewFaces(facesBefore);
                result = {false, accumulated.shape};
            }
            if (!result.success && checked && accumulatedIsOwn && !keep) {
                refused[i] = true;
                keepFrom = std::min(keepFrom, i);
                again = true;
                continue;
            }
            accumulated.shape = result.shape;
            accumulatedIsOwn = accumulatedIsOwn || result.success;
            wentIn[i] = result.success;
            if (!result.success) {
                accumulated.success = false;
                failed = &copy;
            }
        }
        if (!again)
            return accumulated;
        naming = *namesAtStart;
        setNewFaces(facesAtStart);
    }
}

ShapeResult PatternImpl::combineCopies(const TopoDS_Shape& input, TopoNaming& naming, const std::vector<Copy>& copies,
                                       bool cut)
{
    using detail::CombinationWay;
    detail::noteLoopInvalid(false);
    if (copies.empty()) {
        detail::noteCombinationWay(CombinationWay::CopyByCopy);
        return combineOneByOne(input, naming, copies, cut, true);
    }
    // Each copy as it stands beside the source, in the source's own frame:
    // the source's own placement (a moved tool, a placed primitive) taken
    // out of every copy's, so that copies are measured as they stand in the
    // world whatever frame the source's geometry is in.
    std::vector<gp_Trsf> placements;
    placements.reserve(copies.size());
    for (const Copy& copy : copies) {
        const gp_Trsf whole = copy.shape.Location().Transformation();
        placements.push_back(whole.Inverted().Multiplied(copy.move).Multiplied(whole));
    }
    std::vector<std::vector<size_t>> allButOn;
    const Standing standing =
        howCopiesStand(copies.front().shape.Located(TopLoc_Location()), placements, allButOn);
    // A single copy goes on its own, each turn checked, unless it stands all
    // but on its source (a ring of two over all but a turn).
    if (copies.size() == 1 && standing != Standing::AllButOn) {
        detail::noteCombinationWay(CombinationWay::CopyByCopy);
        return combineOneByOne(input, naming, copies, cut, true);
    }
    // Copy by copy also where the host's chain is built again so (an offset
    // after the pattern that failed on the one operation's faces:
    // detail::ChainWatch), and where the host hands its faces on in their
    // order. And where copies of a lofted or swept source meet one another:
    // the general operation joins such walls otherwise than the copies one
    // by one do, into other faces and, now and then, another volume. What
    // follows the pattern does not decide its way: the pieces it splits are
    // named by what bounds them, whichever way the copies went.
    const bool forced = detail::isCopyByCopyForced() || detail::isOneOperationRefused() || hostIsATool(*this) ||
                        (hasFreeformFaces(copies.front().shape) &&
                         copyBoxesMeet(copies.front().shape.Located(TopLoc_Location()), placements));
    // Fused copies all but on one another leave faces that the fuse's
    // simplification can take without end over, in either way.
    const bool hopeless = standing == Standing::AllButOn && !cut;
    // Fused copies whose walls (a tool's holes among them) lie on one
    // cylinder with walls of another copy or of the host, their seams
    // elsewhere (rings of turned holes in overlapping flanges): the
    // simplification after the one operation's fuse can run on without end
    // joining them, where each copy's own fuse ends. The copies go one by
    // one, each checked. A copy standing exactly on the source or on a copy
    // that went in makes its own fuse's simplification run on as well: it
    // fails as a failed boolean does, and the pattern's rule for a failed
    // copy decides what goes on.
    if (!cut && standing != Standing::AllButOn) {
        std::vector<gp_Trsf> moves;
        moves.reserve(copies.size());
        const gp_Trsf fromFirst = copies.front().move.Inverted();
        for (const Copy& copy : copies)
            moves.push_back(copy.move.Multiplied(fromFirst));
        if (detail::copyWallsSeamedApart(input, copies.front().shape, moves, Precision::Confusion())) {
            detail::noteCombinationWay(CombinationWay::CopyByCopy);
            const std::vector<std::vector<size_t>> standingOn = copiesStandingOn(placements);
            return combineOneByOne(input, naming, copies, cut, true, &standingOn);
        }
    }
    ShapeResult result;
    // Copies apart take the one operation only where it leaves no edge of
    // no length that each copy's own combination would not make.
    if ((!forced || standing == Standing::AllButOn) && standing != Standing::AboutTolerance && !hopeless &&
        combineInOneOperation(input, naming, copies, cut, result, standing == Standing::Apart)) {
        detail::noteCombinationWay(CombinationWay::OneOperation);
        detail::noteOneOperationTaken();
        return result;
    }
    detail::noteCombinationWay(CombinationWay::CopyByCopy);
    if (standing == Standing::AllButOn) {
        // Copies all but on one another are not combined with one another
        // one by one: that can run without end inside Open CASCADE. Where
        // the one operation cannot be named, or is not tried, the copies go
        // one by one, each checked, and the first that stands all but on
        // what went in before it fails as a failed boolean does.
        return combineOneByOne(input, naming, copies, cut, true, &allButOn);
    }
    // The loop can break the solid where the one operation does not (copies
    // tangent along a curved face): neither kept silently.
    const TopoNaming namesBefore = naming;
    const std::vector<uint32_t> facesBefore = getNewFaces();
    result = combineOneByOne(input, naming, copies, cut, false);
    if (isSoundResult(input, result.shape, cut)) {
        if (result.success)
            return result;
        // A copy failed: what it keeps is what the loop checked turn by turn
        // keeps, the turns before the failed one unchecked here.
        naming = namesBefore;
        setNewFaces(facesBefore);
        return combineOneByOne(input, naming, copies, cut, true);
    }
    detail::noteLoopInvalid(true);
    naming = namesBefore;
    setNewFaces(facesBefore);
    // The one operation, where it is sound, whatever way was asked for first.
    if (combineInOneOperation(input, naming, copies, cut, result)) {
        detail::noteCombinationWay(CombinationWay::OneOperation);
        detail::noteOneOperationTaken();
        return result;
    }
    return combineOneByOne(input, naming, copies, cut, true);
}

xj::ErrorStatus PatternImpl::setSource(const Solid* source)
{
    if (!source)
        return xjdb::kNullElement;
    return setSource(source->getId());
}

xj::ErrorStatus PatternImpl::setSource(const ElementId& id)
{
    return assignField("_source", _source, id, {ParamNames::PATTERN_SOURCE});
}

}  // namespace xj3d
