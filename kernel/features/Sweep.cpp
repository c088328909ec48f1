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

#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

#include "FeatureValues.h"
#include "RebuildError.h"
#include "ToolBoolean.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

namespace {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;
using xjdb::ElementId;

constexpr double kEndPointTolerance = 1e-5;
// Largest |cos| between the path plane's and the profile plane's normals.
constexpr double kOrthogonalityTolerance = 0.001;
constexpr unsigned int kErrorPathWithoutCurves = 1162;
constexpr unsigned int kErrorPlanesNotOrthogonal = 1310;

SketchImpl* sketchImplOf(Sketch* sketch)
{
    return static_cast<SketchImpl*>(sketch->getImpl());
}

unsigned int codeOf(const std::shared_ptr<SketchError>& error, unsigned int fallback)
{
    return error && error->code != 0 ? static_cast<unsigned int>(error->code) : fallback;
}

}  // namespace

// ---- Sweep --------------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Sweep, Solid, "xj3d::Sweep")

Sweep::Sweep() : Solid(new SweepImpl()) {}

Sweep::~Sweep() = default;

SweepImpl* Sweep::impl() const
{
    return static_cast<SweepImpl*>(getImpl());
}

xj::ErrorStatus Sweep::create(xjdb::Database* database, Sketch* path, Sketch* profile, Sweep*& result)
{
    return createCut(database, path, profile, nullptr, result, false);
}

xj::ErrorStatus Sweep::createCut(xjdb::Database* database, Sketch* path, Sketch* profile, Solid* target, Sweep*& result)
{
    return createCut(database, path, profile, target, result, true);
}

xj::ErrorStatus Sweep::createCut(xjdb::Database* database, Sketch* path, Sketch* profile, Solid* target, Sweep*& result,
                                 bool cut)
{
    result = nullptr;
    if (!database)
        return xjdb::kNullDatabase;
    if (!path || !profile)
        return xjdb::kNullElement;
    if (path->getId() == profile->getId())
        return xjdb::kInvalidArgument;
    auto* sweep = new Sweep();
    xj::ErrorStatus status = sweep->initForCreate(database);
    if (status != xjdb::kOk) {
        delete sweep;
        return status;
    }
    status = sweep->impl()->setPath(path);
    if (status == xjdb::kOk)
        status = sweep->impl()->setProfile(profile);
    if (status == xjdb::kOk && cut)
        status = sweep->impl()->setCut(true);
    if (status == xjdb::kOk && target)
        status = target->addModification(sweep);
    if (status != xjdb::kOk) {
        // Nothing may stay owned by an element that leaves its table.
        for (Sketch* sketch : {path, profile})
            if (sketch->getOwner() == sweep->getId())
                sketchImplOf(sketch)->setOwnerId(ElementId());
        xjdb::DatabaseImpl::of(database)->removeElement(sweep);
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

struct SweepImpl::Fields {
    static constexpr auto table = std::make_tuple(detail::filed("_pathId", &SweepImpl::_pathId),
                                                  detail::filed("_profileId", &SweepImpl::_profileId));
};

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

void SweepImpl::reportDependencies(std::set<ElementId>& ids) const
{
    SolidImpl::reportDependencies(ids);
    if (!_pathId.isNull())
        ids.insert(_pathId);
    if (!_profileId.isNull())
        ids.insert(_profileId);
}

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

void SweepImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    SolidImpl::reportChainUpdaterDataPieces(pieces);
    for (const ElementId& id : {_pathId, _profileId})
        if (!id.isNull())
            pieces.addDataPiece(ElemDataPieceType::Shape, ElemDataPiece(id, ElemDataPieceType::Shape));
}

TopoDS_Shape SweepImpl::makeShape(TopoNaming& naming)
{
    auto failWith = [this](unsigned int code) {
        recordRebuildError(code);
        return TopoDS_Shape();
    };
    xjdb::Database* database = getDatabase();
    if (!database)
        return failWith(kErrorInvalidPath);
    const Sketch* pathSketch = Sketch::cast(database->getElement(_pathId));
    if (!pathSketch || !detail::isUsablePlane(pathSketch->getPlane()))
        return failWith(kErrorInvalidPath);
    const Sketch* profile = Sketch::cast(database->getElement(_profileId));
    if (!profile || !detail::isUsablePlane(profile->getPlane()))
        return failWith(kErrorInvalidProfile);
    // Either sense of a parallel plane is refused: a profile in the path's
    // own plane cannot be swept along it.
    const double cosine =
        pathSketch->getPlane().getNormal().normalized().dot(profile->getPlane().getNormal().normalized());
    if (!(std::fabs(cosine) <= kOrthogonalityTolerance))
        return failWith(kErrorPlanesNotOrthogonal);

    ProfileWire path;
    xj::ErrorStatus status = makeSketchPath(pathSketch, path);
    if (status != 0)
        return failWith(static_cast<unsigned int>(status));
    std::vector<std::vector<ProfileWire>> regions;
    status = makeProfileRegions(profile, regions);
    if (status != 0)
        return failWith(static_cast<unsigned int>(status));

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
    if (solids.size() == 1)
        return solids.front();
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& solid : solids)
        builder.Add(compound, solid);
    return compound;
}

xj::ErrorStatus SweepImpl::makeSketchPath(const Sketch* sketch, ProfileWire& path)
{
    SketchShapeBuilder builder(sketch, true);
    SketchPath chain(sketch, kEndPointTolerance);
    if (!chain.check())
        return codeOf(chain.getError(), kErrorInvalidPath);
    if (chain.getPath().empty())
        return kErrorPathWithoutCurves;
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
    collectProfileEdges(path.wire, builder.getCurveMap(), path.edges);
    return 0;
}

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

xj::ErrorStatus SweepImpl::makePipe(const ProfileWire& path, const std::vector<ProfileWire>& wires, TopoNaming& naming,
                                    bool severalFaces, TopoDS_Shape& solid) const
{
    const uint32_t featureId = getId().value();
    solid.Nullify();
    for (const ProfileWire& wire : wires) {
        BRepOffsetAPI_MakePipeShell pipe(path.wire);
        pipe.SetMode(false);
        pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
        pipe.Add(wire.wire, false, false);
        pipe.Build();
        if (!pipe.IsDone() || !pipe.MakeSolid())
            return kErrorShapeFailed;
        if (solid.IsNull()) {
            naming.namePipeShape(wire, pipe, path.edges, wire.edges, featureId, severalFaces);
            solid = pipe.Shape();
            continue;
        }
        // A hole's pipe is named on its own and cut from the region's solid,
        // whose names the cut carries on.
        TopoNaming holeNaming;
        holeNaming.namePipeShape(wire, pipe, path.edges, wire.edges, featureId, severalFaces);
        const ShapeResult cut = combineToolShape(*this, solid, naming, pipe.Shape(), holeNaming, ToolOperation::Cut,
                                                 [](const TopoShapeComparer&) {});
        if (!cut.success)
            return kErrorShapeFailed;
        solid = cut.shape;
    }
    return solid.IsNull() ? kErrorNullShape : 0;
}

xj::ErrorStatus SweepImpl::setPathId(const ElementId& id)
{
    if (id == _pathId)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_pathId");
    if (status != xjdb::kOk)
        return status;
    _pathId = id;
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus SweepImpl::setProfileId(const ElementId& id)
{
    if (id == _profileId)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_profileId");
    if (status != xjdb::kOk)
        return status;
    _profileId = id;
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus SweepImpl::setPath(Sketch* path)
{
    if (!path)
        return xjdb::kNullElement;
    if (!path->getOwner().isNull())
        return xjdb::kInvalidArgument;
    const xj::ErrorStatus status = setPathId(path->getId());
    if (status != xjdb::kOk)
        return status;
    return sketchImplOf(path)->setOwnerId(getId());
}

xj::ErrorStatus SweepImpl::setProfile(Sketch* profile)
{
    if (!profile)
        return xjdb::kNullElement;
    if (!profile->getOwner().isNull())
        return xjdb::kInvalidArgument;
    const xj::ErrorStatus status = setProfileId(profile->getId());
    if (status != xjdb::kOk)
        return status;
    return sketchImplOf(profile)->setOwnerId(getId());
}

}  // namespace xj3d
