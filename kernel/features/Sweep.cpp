/*
 * Builds a solid by sweeping the regions of a profile sketch along a path, which is either a
 * sketch or a single curve element. Creation claims the path and profile for the new sweep,
 * optionally hooks it to a target solid as a cut, and undoes the claims if a step fails. On
 * rebuild, the path becomes one wire and each profile region a list of wires; every wire is piped
 * along the path, and hole pipes are cut from their region's solid. Names for the resulting
 * topology are gathered along the way, and a failure is recorded as an error code with a null
 * shape returned.
 */
#include <xj3d/Curve.h>
#include <xj3d/CurveImpl.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchImpl.h>
#include <xj3d/SketchPath.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchProfile.h>
#include <xj3d/Sweep.h>
#include <xj3d/SweepImpl.h>
#include <xj3d/TopoNaming.h>

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopLoc_Location.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <cmath>

#include "CreateSketchFeature.h"
#include "FeatureValues.h"
#include "RebuildError.h"
#include "ToolBoolean.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

namespace {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;
using xjdb::ElementId;

// Shared by the path chain and the profile check, so both judge by the same distance whether curve
// ends meet.
constexpr double kEndPointTolerance = 1e-5;
// Largest |cos| between the path plane's and the profile plane's normals.
constexpr double kOrthogonalityTolerance = 0.001;
constexpr unsigned int kErrorPathWithoutCurves = 1162;
constexpr unsigned int kErrorPlanesNotOrthogonal = 1310;

// Callers treat 0 as success, so a failed check whose error is absent or carries code 0 must still
// yield the nonzero fallback.
unsigned int codeOf(const std::shared_ptr<SketchError>& error, unsigned int fallback)
{
    return error && error->code != 0 ? static_cast<unsigned int>(error->code) : fallback;
}

}  // namespace

// ---- Sweep --------------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Sweep, Solid, "xj3d::Sweep")

Sweep::Sweep() : Solid(new SweepImpl()) {}

Sweep::~Sweep() = default;

// The cast holds because the constructor installs a SweepImpl.
SweepImpl* Sweep::impl() const
{
    return static_cast<SweepImpl*>(getImpl());
}

// The public creators differ only in which path argument they leave null and whether they cut. A
// null path is passed on and refused by `make` with kNullElement.
xj::ErrorStatus Sweep::create(xjdb::Database* database, Sketch* path, Sketch* profile, Sweep*& result)
{
    return make(database, path, nullptr, profile, nullptr, false, result);
}

xj::ErrorStatus Sweep::create(xjdb::Database* database, Curve* path, Sketch* profile, Sweep*& result)
{
    return make(database, nullptr, path, profile, nullptr, false, result);
}

xj::ErrorStatus Sweep::createCut(xjdb::Database* database, Sketch* path, Sketch* profile, Solid* target, Sweep*& result)
{
    return make(database, path, nullptr, profile, target, true, result);
}

xj::ErrorStatus Sweep::createCut(xjdb::Database* database, Curve* path, Sketch* profile, Solid* target, Sweep*& result)
{
    return make(database, nullptr, path, profile, target, true, result);
}

// Takes the path in one of two arguments and leaves the other null. The element is put in the
// database first and given its inputs afterwards, because the claims record its id as owner.
// `result` is set only on full success and is null in every failure.
xj::ErrorStatus Sweep::make(xjdb::Database* database, Sketch* pathSketch, Curve* pathCurve, Sketch* profile,
                            Solid* target, bool cut, Sweep*& result)
{
    result = nullptr;
    const Feature* path = pathSketch ? static_cast<Feature*>(pathSketch) : pathCurve;
    if (!database)
        return xjdb::kNullDatabase;
    if (!path || !profile)
        return xjdb::kNullElement;
    // One element cannot serve as both path and profile.
    if (path->getId() == profile->getId())
        return xjdb::kInvalidArgument;
    auto* sweep = new Sweep();
    xj::ErrorStatus status = sweep->initForCreate(database);
    if (status != xjdb::kOk) {
        // No input has been claimed yet, so deleting the object is the whole cleanup.
        xjrx::deleteObject(sweep);
        return status;
    }
    status = pathSketch ? sweep->impl()->setPath(pathSketch) : sweep->impl()->setPath(pathCurve);
    if (status == xjdb::kOk)
        status = sweep->impl()->setProfile(profile);
    if (status == xjdb::kOk && cut)
        status = sweep->impl()->setCut(true);
    // The target is touched last, once path, profile and cut flag have been accepted, so an
    // earlier failure leaves its modifications alone.
    if (status == xjdb::kOk && target)
        status = target->addModification(sweep);
    if (status != xjdb::kOk) {
        // Nothing may stay owned by an element that leaves its table.
        if (pathCurve && pathCurve->getOwner() == sweep->getId())
            static_cast<CurveImpl*>(pathCurve->getImpl())->setOwnerId(ElementId());
        // The curve's owner was cleared above by hand because this call takes sketches only; with
        // a curve path, the first entry of the list is null.
        detail::withdrawSketchFeature(database, sweep, {pathSketch, profile});
        return status;
    }
    result = sweep;
    return xjdb::kOk;
}

const ElementId& Sweep::getPath() const
{
    return impl()->getPathId();
}

const ElementId& Sweep::getProfile() const
{
    return impl()->getProfileId();
}

// ---- SweepImpl ----------------------------------------------------------------------------

SweepImpl::SweepImpl() = default;

SweepImpl::~SweepImpl() = default;

// Pairs each stored key with its member. The four field and filer methods below all work from this
// table and hand SolidImpl in as the base, so a new persistent id needs one entry here.
struct SweepImpl::Fields {
    static constexpr auto table = std::make_tuple(detail::filed("_pathId", &SweepImpl::_pathId),
                                                  detail::filed("_profileId", &SweepImpl::_profileId));
};

// Path and profile come first, followed by the modifications in their chain order. An unset path
// or profile stays in the list as a null id.
std::vector<ElementId> SweepImpl::getChildren() const
{
    std::vector<ElementId> children{_pathId, _profileId};
    const std::vector<ElementId>& chain = getModifications();
    children.insert(children.end(), chain.begin(), chain.end());
    return children;
}

void SweepImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

void SweepImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus SweepImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<SolidImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SweepImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<SolidImpl>(*this, Fields::table, filer);
}

// Null ids are left out, so a sweep that has lost an input does not report a dependency on
// nothing.
void SweepImpl::reportDependencies(std::set<ElementId>& ids) const
{
    SolidImpl::reportDependencies(ids);
    if (!_pathId.isNull())
        ids.insert(_pathId);
    if (!_profileId.isNull())
        ids.insert(_profileId);
}

// Losing either input erases the sweep and clears the id that pointed to it. The path branch does
// not return at once, so when both inputs go together both ids are cleared. The base class is
// asked only if neither was erased.
bool SweepImpl::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    bool responded = false;
    if (!_pathId.isNull() && erased.count(_pathId) != 0) {
        erase(true);
        setPathId(ElementId());
        responded = true;
    }
    if (!_profileId.isNull() && erased.count(_profileId) != 0) {
        erase(true);
        setProfileId(ElementId());
        return true;
    }
    return responded || SolidImpl::onResponseOfDependencyErased(erased);
}

// The sweep is computed from the shapes of its path and profile, so both are reported as inputs;
// null ids are skipped.
void SweepImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    SolidImpl::reportChainUpdaterDataPieces(pieces);
    for (const ElementId& id : {_pathId, _profileId})
        if (!id.isNull())
            pieces.addDataPiece(ElemDataPieceType::Shape, ElemDataPiece(id, ElemDataPieceType::Shape));
}

// Validates the inputs, builds the path once, then makes one solid per profile region along that
// same path. Every failure goes through `failWith`, which records the code and returns a null
// shape, so solids already made for earlier regions are dropped.
TopoDS_Shape SweepImpl::makeShape(TopoNaming& naming)
{
    auto failWith = [this](unsigned int code) {
        recordRebuildError(code);
        return TopoDS_Shape();
    };
    xjdb::Database* database = getDatabase();
    if (!database)
        return failWith(kErrorInvalidPath);
    const xjdb::Element* pathElement = database->getElement(_pathId);
    const Sketch* pathSketch = Sketch::cast(pathElement);
    // A path sketch without a usable plane is treated as no sketch; the curve cast then decides
    // whether there is a path at all.
    if (pathSketch && !detail::isUsablePlane(pathSketch->getPlane()))
        pathSketch = nullptr;
    const Curve* pathCurve = pathSketch ? nullptr : Curve::cast(pathElement);
    if (!pathSketch && !pathCurve)
        return failWith(kErrorInvalidPath);
    const Sketch* profile = Sketch::cast(database->getElement(_profileId));
    if (!profile || !detail::isUsablePlane(profile->getPlane()))
        return failWith(kErrorInvalidProfile);
    // Either sense of a parallel plane is refused: a profile in the path's
    // own plane cannot be swept along it.
    if (pathSketch) {
        // The cosine of the angle between the normals is 0 for perpendicular planes; 0.001 allows
        // about 0.06 degrees of deviation. The test is written as a negation so that a NaN cosine
        // is refused too. A curve path has no plane and skips this.
        const double cosine =
            pathSketch->getPlane().getNormal().normalized().dot(profile->getPlane().getNormal().normalized());
        if (!(std::fabs(cosine) <= kOrthogonalityTolerance))
            return failWith(kErrorPlanesNotOrthogonal);
    }

    ProfileWire path;
    xj::ErrorStatus status = pathSketch ? makeSketchPath(pathSketch, path) : makeCurvePath(pathCurve, path);
    if (status != 0)
        return failWith(static_cast<unsigned int>(status));
    std::vector<std::vector<ProfileWire>> regions;
    status = makeProfileRegions(profile, regions);
    if (status != 0)
        return failWith(static_cast<unsigned int>(status));

    // Settled before the first pipe, so that all regions are named with the same flag.
    const bool severalFaces = regions.size() > 1;
    std::vector<TopoDS_Shape> solids;
    for (const std::vector<ProfileWire>& wires : regions) {
        TopoDS_Shape solid;
        status = makePipe(path, wires, naming, severalFaces, solid);
        if (status != 0)
            return failWith(static_cast<unsigned int>(status));
        solids.push_back(solid);
    }
    if (solids.empty())
        return failWith(kErrorNullShape);
    // One region gives its solid directly; a compound is made only to hold several.
    if (solids.size() == 1)
        return solids.front();
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& solid : solids)
        builder.Add(compound, solid);
    return compound;
}

// Turns the checked chain of sketch curves into one wire and records which edge came from which
// curve.
xj::ErrorStatus SweepImpl::makeSketchPath(const Sketch* sketch, ProfileWire& path)
{
    SketchShapeBuilder builder(sketch, true);
    SketchPath chain(sketch, kEndPointTolerance);
    if (!chain.check())
        return codeOf(chain.getError(), kErrorInvalidPath);
    if (chain.getPath().empty())
        return kErrorPathWithoutCurves;
    // Edges are added in chain order because each must connect to the wire built so far. Curves
    // that give no edge are skipped, and if none gives one the wire is not done and the build
    // fails below.
    BRepBuilderAPI_MakeWire wire;
    for (const BiCurve& use : chain.getPath()) {
        const TopoDS_Edge edge = builder.makeEdge(use.curve);
        if (!edge.IsNull())
            wire.Add(edge);
    }
    if (!wire.IsDone() || wire.Wire().IsNull())
        return kErrorShapeFailed;
    path.wire = wire.Wire();
    path.edges.clear();
    // Edges are collected from the finished wire, not from the ones passed in, since the wire
    // builder may replace an edge with a copy that shares the neighbour's vertex.
    collectProfileEdges(path.wire, builder.getCurveMap(), path.edges);
    return 0;
}

namespace {

// An edge of the same geometry as `stored` that may be given a 3-D curve
// without changing `stored`, which the curve element keeps: a new edge on
// the same curve on surface (a copy of the edge fails to get one), or
// `stored` itself when it has its 3-D curve already. Null when it has
// neither.
TopoDS_Edge spaceCurveEdge(const TopoDS_Edge& stored)
{
    double first = 0.0;
    double last = 0.0;
    // The 3-D curve is looked up first; the curve on surface is used only when this gives null.
    if (!BRep_Tool::Curve(stored, first, last).IsNull())
        return stored;
    opencascade::handle<Geom2d_Curve> pcurve;
    opencascade::handle<Geom_Surface> surface;
    TopLoc_Location location;
    BRep_Tool::CurveOnSurface(stored, pcurve, surface, location, first, last);
    if (pcurve.IsNull() || surface.IsNull())
        return TopoDS_Edge();
    // The surface comes back without its location, and the edge maker takes none, so the placement
    // is applied to a transformed copy of the surface. Skipping this would put the edge at the
    // surface's untransformed position.
    if (!location.IsIdentity())
        surface = opencascade::handle<Geom_Surface>::DownCast(surface->Transformed(location.Transformation()));
    BRepBuilderAPI_MakeEdge made(pcurve, surface, first, last);
    if (!made.IsDone())
        return TopoDS_Edge();
    TopoDS_Edge edge = made.Edge();
    // A newly made edge is forward, so the stored direction has to be put back.
    edge.Orientation(stored.Orientation());
    return edge;
}

}  // namespace

// Wraps the curve's single edge in a wire and makes sure it has a 3-D curve with a usable starting
// direction.
xj::ErrorStatus SweepImpl::makeCurvePath(const Curve* curve, ProfileWire& path)
{
    const TopoDS_Edge& stored = static_cast<const CurveImpl*>(curve->getImpl())->getEdge();
    if (stored.IsNull())
        return kErrorShapeFailed;
    const TopoDS_Edge source = spaceCurveEdge(stored);
    if (source.IsNull())
        return kErrorInvalidPath;
    BRepBuilderAPI_MakeWire wire(source);
    if (!wire.IsDone() || wire.Wire().IsNull())
        return kErrorShapeFailed;
    path.wire = wire.Wire();
    // The edge is taken back out of the wire so that the 3-D curve is built on the very edge the
    // pipe will follow, and so that naming sees that edge under the curve element's id.
    const TopoDS_Edge edge = TopoDS::Edge(TopExp_Explorer(path.wire, TopAbs_EDGE).Current());
    path.edges = {ProfileEdge{edge, curve->getId().value(), -1}};
    // A helix edge has only its curve on the cylinder; the pipe needs the
    // curve in space.
    BRepLib::BuildCurve3d(edge, 1e-7, GeomAbs_C1, 14, 0);
    double first = 0.0;
    double last = 0.0;
    // Read back to learn whether building the curve worked; an edge that still has none cannot be
    // a path.
    const opencascade::handle<Geom_Curve> curve3d = BRep_Tool::Curve(edge, first, last);
    if (curve3d.IsNull())
        return kErrorInvalidPath;
    gp_Pnt start;
    gp_Vec tangent;
    // A derivative of nearly zero length at the start of the range gives no direction to sweep in,
    // so the path is refused.
    curve3d->D1(first, start, tangent);
    return tangent.Magnitude() <= 1e-7 ? kErrorInvalidPath : 0;
}

// Produces one list of wires per face of the profile. The identity transformation leaves the wires
// where the sketch has them. On failure `regions` may be partly filled, and the caller gives up.
xj::ErrorStatus SweepImpl::makeProfileRegions(const Sketch* sketch, std::vector<std::vector<ProfileWire>>& regions)
{
    regions.clear();
    SketchProfile profile(sketch, kEndPointTolerance);
    if (!profile.check())
        return codeOf(profile.getError(), kErrorInvalidProfile);
    for (const auto& face : profile.getFaces()) {
        std::vector<ProfileWire> wires;
        const xj::ErrorStatus status = makeProfileWires(sketch, *face, gp_Trsf(), wires);
        if (status != 0)
            return status;
        regions.push_back(std::move(wires));
    }
    return 0;
}

// Makes a pipe for each wire of one region. The first wire becomes the body and each later one a
// hole, so the outer wire must come first: an outer wire with two holes means three pipes and two
// cuts. On failure `solid` may hold an unfinished body, which the caller discards.
xj::ErrorStatus SweepImpl::makePipe(const ProfileWire& path, const std::vector<ProfileWire>& wires, TopoNaming& naming,
                                    bool severalFaces, TopoDS_Shape& solid) const
{
    const uint32_t featureId = getId().value();
    solid.Nullify();
    for (const ProfileWire& wire : wires) {
        BRepOffsetAPI_MakePipeShell pipe(path.wire);
        // False selects the corrected Frenet frame, which avoids the sudden twists a plain Frenet
        // frame can make where curvature vanishes.
        pipe.SetMode(false);
        // At a sharp corner of the path the neighbouring pipe pieces are extended until they meet,
        // instead of being joined by a rounded piece.
        pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
        // The two false flags keep the profile where it was drawn: it is neither moved to touch
        // the path nor turned to stand square to it.
        pipe.Add(wire.wire, false, false);
        pipe.Build();
        // Building gives only a shell; MakeSolid closes its ends. It has to come before naming and
        // before the shape is read, or both would see the open shell.
        if (!pipe.IsDone() || !pipe.MakeSolid())
            return kErrorShapeFailed;
        if (solid.IsNull()) {
            // The body is named straight into the caller's naming, which all regions share.
            naming.namePipeShape(wire, pipe, path.edges, wire.edges, featureId, severalFaces);
            solid = pipe.Shape();
            continue;
        }
        // A hole's pipe is named on its own and cut from the region's solid,
        // whose names the cut carries on.
        TopoNaming holeNaming;
        holeNaming.namePipeShape(wire, pipe, path.edges, wire.edges, featureId, severalFaces);
        const ShapeResult cut =
            combineToolShape(*this, solid, naming, pipe.Shape(), holeNaming, ToolOperation::Cut, RunningShape::Shared,
                             [](const TopoShapeComparer&, const TopoDS_Shape&, const TopoNaming&) {});
        if (!cut.success)
            return kErrorShapeFailed;
        // The cut result replaces the body, so the next hole is cut from a solid that already
        // lacks the earlier ones.
        solid = cut.shape;
    }
    return solid.IsNull() ? kErrorNullShape : 0;
}

// The key given here is the one the member has in the field table; the profile's setter and the
// claims below follow the same pairing.
xj::ErrorStatus SweepImpl::setPathId(const ElementId& id)
{
    return setShapingId("_pathId", _pathId, id);
}

xj::ErrorStatus SweepImpl::setProfileId(const ElementId& id)
{
    return setShapingId("_profileId", _profileId, id);
}

// A sketch is claimed through the shared helper, whereas a curve path has its ownership checked
// and set by hand in the overload below.
xj::ErrorStatus SweepImpl::setPath(Sketch* path)
{
    return claimSketch("_pathId", _pathId, path);
}

// Accepts a curve that is unowned or already owned by this sweep, so setting the same path again
// is allowed; a curve owned by another element is refused.
xj::ErrorStatus SweepImpl::setPath(Curve* path)
{
    if (!path)
        return xjdb::kNullElement;
    const ElementId owner = path->getOwner();
    if (!owner.isNull() && owner != getId())
        return xjdb::kInvalidArgument;
    // The id is stored before ownership is taken, so if storing fails the curve's owner is
    // unchanged.
    const xj::ErrorStatus status = setPathId(path->getId());
    if (status != xjdb::kOk)
        return status;
    return static_cast<CurveImpl*>(path->getImpl())->setOwnerId(getId());
}

xj::ErrorStatus SweepImpl::setProfile(Sketch* profile)
{
    return claimSketch("_profileId", _profileId, profile);
}

}  // namespace xj3d
