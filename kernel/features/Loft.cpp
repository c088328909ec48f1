/*
 * Builds a solid through two or more sketches in the order of the list. Creation checks the list,
 * stores the sketch ids and then makes the loft the owner of the sketches. A rebuild turns a
 * sketch into either its outer wire or a single point and feeds these sections in the same order
 * to Open CASCADE's ThruSections. When sketches are erased the list shrinks, and the loft erases
 * itself once fewer than two are left.
 */
#include <xj3d/Loft.h>
#include <xj3d/LoftImpl.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchError.h>
#include <xj3d/SketchImpl.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchProfile.h>
#include <xj3d/SketchShapeBuilder.h>
#include <xj3d/TopoNaming.h>

#include <xjdb/Database.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>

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

constexpr double kProfileTolerance = 1e-5;
constexpr double kLoftPrecision = 1e-6;

// The checks of a section list before anything is stored: 30 for fewer than
// two, 20 for a null sketch, 30 for a sketch another element owns.
xj::ErrorStatus checkSections(const std::vector<Sketch*>& sketches, const ElementId& self)
{
    if (sketches.size() < 2)
        return xjdb::kInvalidArgument;
    for (const Sketch* sketch : sketches) {
        if (!sketch)
            return xjdb::kNullElement;
        // A loft passes its own id, so it may be given sketches it already owns. create passes a
        // null id, and a sketch with any owner is refused.
        const ElementId owner = sketch->getOwner();
        if (!owner.isNull() && owner != self)
            return xjdb::kInvalidArgument;
    }
    return xjdb::kOk;
}

// The point of a sketch that holds one point and nothing else.
const SketchPoint* onlyPoint(const xjdb::Database& database, const Sketch& sketch)
{
    const SketchPoint* point = nullptr;
    size_t count = 0;
    for (auto it = sketch.newIterator(); !it->done(); it->next()) {
        // Construction geometry is not skipped: a point next to a construction line gives null,
        // and the sketch is then treated as a profile. An empty sketch, or one whose single
        // element is no point, gives null as well.
        if (++count > 1)
            return nullptr;
        point = SketchPoint::cast(database.getElement(it->item()));
    }
    return point;
}

}  // namespace

// ---- Loft -----------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Loft, Solid, "xj3d::Loft")

Loft::Loft() : Solid(new LoftImpl())
{
}

Loft::Loft(xjdb::ElementImpl* impl) : Solid(impl)
{
}

Loft::~Loft() = default;

LoftImpl* Loft::impl() const
{
    return static_cast<LoftImpl*>(getImpl());
}

xj::ErrorStatus Loft::create(xjdb::Database* database, const std::vector<Sketch*>& sketches, Loft*& result)
{
    result = nullptr;
    if (!database)
        return xjdb::kNullDatabase;
    // An empty list is reported as kNullElement, whereas a list of one sketch gets
    // kInvalidArgument from checkSections.
    if (sketches.empty())
        return xjdb::kNullElement;
    const xj::ErrorStatus status = checkSections(sketches, ElementId());
    if (status != xjdb::kOk)
        return status;
    auto* loft = new Loft();
    return detail::bindSketchFeature(
        database, loft, loft->initForCreate(database), sketches,
        [&](Loft& made) { return made.impl()->setProfiles(sketches); }, result);
}

xj::ErrorStatus Loft::createCut(xjdb::Database* database, const std::vector<Sketch*>& sketches, Solid* target,
                                Loft*& result)
{
    // The loft is first created as a solid of its own and then made a cutting tool for the target,
    // so result is already set when the second step starts.
    const xj::ErrorStatus status = create(database, sketches, result);
    return status == xjdb::kOk ? detail::makeCutTool(database, target, sketches, result) : status;
}

const std::vector<ElementId>& Loft::getProfiles() const
{
    return impl()->getProfileIds();
}

// ---- LoftImpl -------------------------------------------------------------------------

LoftImpl::LoftImpl() = default;

LoftImpl::~LoftImpl() = default;

std::vector<ElementId> LoftImpl::getChildren() const
{
    // Put together without the base class's list: the section sketches first, then the solid's
    // modifications in their chain order.
    std::vector<ElementId> children = _profileIds;
    const std::vector<ElementId>& chain = getModifications();
    children.insert(children.end(), chain.begin(), chain.end());
    return children;
}

struct LoftImpl::Fields {
    // Marked unfiled because xjOut and xjIn handle the list themselves, as a count followed by the
    // ids.
    static constexpr auto table = std::make_tuple(detail::unfiled("_profileIds", &LoftImpl::_profileIds));
};

void LoftImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

void LoftImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus LoftImpl::xjOut(xjdb::OutFiler& filer) const
{
    const xj::ErrorStatus status = SolidImpl::xjOut(filer);
    if (status != xjdb::kOk)
        return status;
    filer << static_cast<int>(_profileIds.size());
    for (const ElementId& id : _profileIds)
        filer << id;
    return xjdb::kOk;
}

xj::ErrorStatus LoftImpl::xjIn(xjdb::InFiler& filer)
{
    const xj::ErrorStatus status = SolidImpl::xjIn(filer);
    if (status != xjdb::kOk)
        return status;
    int count = 0;
    filer >> count;
    // A count outside 0 to 4194304 or a null id gives kBadDocument. A count of 0 or 1 is accepted
    // here and fails later, at the rebuild, in buildLoftSections.
    return detail::readIds(filer, count, _profileIds);
}

void LoftImpl::reportDependencies(std::set<ElementId>& ids) const
{
    SolidImpl::reportDependencies(ids);
    for (const ElementId& id : _profileIds)
        if (!id.isNull())
            ids.insert(id);
}

bool LoftImpl::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    const bool responded = SolidImpl::onResponseOfDependencyErased(erased);
    // The remaining ids keep their order, since the order of sections decides the shape.
    std::vector<ElementId> kept;
    for (const ElementId& id : _profileIds)
        if (erased.count(id) == 0)
            kept.push_back(id);
    if (kept.size() == _profileIds.size())
        return responded;
    // Losing one of three sections leaves two, and the loft is rebuilt through those. Losing one
    // of two leaves a single section, so the loft erases itself and its list is emptied.
    if (kept.size() < 2) {
        erase(true);
        kept.clear();
    }
    // setProfiles would not do here, as it refuses a list of fewer than two sketches.
    setProfileIds(kept);
    return true;
}

void LoftImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    SolidImpl::reportChainUpdaterDataPieces(pieces);
    for (const ElementId& id : _profileIds)
        pieces.addDataPiece(ElemDataPieceType::Shape, ElemDataPiece(id, ElemDataPieceType::Shape));
}

// Gives one entry in sections per id, in list order, and the positions of point sketches in
// points. Returns 0 or an error code. The results are swapped in at the very end, so a failure
// leaves the caller's vectors untouched.
xj::ErrorStatus LoftImpl::buildLoftSections(const xjdb::Database& database, const std::vector<ElementId>& ids,
                                            std::vector<ProfileWire>& sections, std::vector<gp_Pnt>& points)
{
    if (ids.size() < 2)
        return kErrorInvalidProfile;
    std::vector<ProfileWire> built;
    std::vector<gp_Pnt> places;
    for (const ElementId& id : ids) {
        const Sketch* sketch = Sketch::cast(database.getElement(id));
        if (!sketch)
            return kErrorInvalidProfile;
        if (const SketchPoint* point = onlyPoint(database, *sketch)) {
            const SketchPlane& plane = sketch->getPlane();
            if (!detail::isUsablePlane(plane))
                return kErrorInvalidProfile;
            const xjge::Vector3 p = plane.value(point->getPosition());
            places.emplace_back(p.x(), p.y(), p.z());
            // An empty entry keeps the point's place in the order. A circle sketch followed by a
            // point sketch gives the sections wire, empty, and one point.
            built.emplace_back();
            continue;
        }
        SketchProfile profile(sketch, kProfileTolerance);
        if (!profile.check()) {
            const std::shared_ptr<SketchError> error = profile.getError();
            // The profile's own error code is passed on when it has one; a missing error or code 0
            // becomes kErrorInvalidProfile, because 0 would read as success.
            return error && error->code != 0 ? error->code : static_cast<xj::ErrorStatus>(kErrorInvalidProfile);
        }
        if (profile.getFaces().empty())
            return kErrorInvalidProfile;
        std::vector<ProfileWire> wires;
        const xj::ErrorStatus status = makeProfileWires(sketch, *profile.getFaces().front(), wires);
        if (status != 0)
            return status;
        if (wires.empty())
            return kErrorInvalidProfile;
        // The outer boundary only: holes and further faces are left out.
        built.push_back(std::move(wires.front()));
    }
    sections.swap(built);
    points.swap(places);
    return 0;
}

TopoDS_Shape LoftImpl::makeShape(TopoNaming& naming)
{
    const xjdb::Database* database = getDatabase();
    if (!database)
        return detail::failedBuild(*this, kErrorInvalidProfile);
    std::vector<ProfileWire> sections;
    std::vector<gp_Pnt> points;
    const xj::ErrorStatus status = buildLoftSections(*database, _profileIds, sections, points);
    if (status != 0)
        return detail::failedBuild(*this, static_cast<unsigned int>(status));
    if (sections.size() < 2)
        return detail::failedBuild(*this, kErrorInvalidProfile);

    // The first argument asks for a closed solid rather than a shell, the second for smooth
    // surfaces rather than ruled ones between the sections.
    BRepOffsetAPI_ThruSections builder(true, false, kLoftPrecision);
    size_t nextPoint = 0;
    for (const ProfileWire& section : sections) {
        if (!section.wire.IsNull()) {
            builder.AddWire(section.wire);
            continue;
        }
        // nextPoint moves on at point sections alone, so the n-th empty entry takes the n-th
        // point. This test keeps the index inside the list.
        if (nextPoint >= points.size())
            return detail::failedBuild(*this, kErrorInvalidProfile);
        // ThruSections takes a vertex only as its first or last section, where the solid runs to a
        // tip.
        builder.AddVertex(BRepBuilderAPI_MakeVertex(points[nextPoint++]).Vertex());
    }
    builder.Build();
    if (!builder.IsDone())
        return detail::failedBuild(*this, kErrorShapeFailed);
    const TopoDS_Shape shape = builder.Shape();
    // Naming takes the sections together with the builder, so it has to happen here, after a
    // successful build and before the builder goes out of scope.
    naming.nameLoftShape(sections, builder, getId().value());
    return shape;
}

xj::ErrorStatus LoftImpl::setProfileIds(const std::vector<ElementId>& ids)
{
    // The same ids in the same order cause no undo record and no rebuild; the same ids in another
    // order count as a change.
    if (ids == _profileIds)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_profileIds");
    if (status != xjdb::kOk)
        return status;
    _profileIds = ids;
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus LoftImpl::setProfiles(const std::vector<Sketch*>& sketches)
{
    xj::ErrorStatus status = checkSections(sketches, getId());
    if (status != xjdb::kOk)
        return status;
    std::vector<ElementId> ids;
    ids.reserve(sketches.size());
    for (const Sketch* sketch : sketches)
        ids.push_back(sketch->getId());
    status = setProfileIds(ids);
    if (status != xjdb::kOk)
        return status;
    for (Sketch* sketch : sketches) {
        // Ownership is taken after the id list is stored. The first refusal ends the loop, and its
        // status goes to the caller.
        status = static_cast<SketchImpl*>(sketch->getImpl())->setOwnerId(getId());
        if (status != xjdb::kOk)
            return status;
    }
    return xjdb::kOk;
}

}  // namespace xj3d
