/*
 * Turns a sketch into solids by checking its profile, making a face for each region and handing
 * that face to a caller-supplied sweep. The callback decides how a face becomes a solid, while the
 * loop here keeps the order, stops at the first error and gathers the results. Errors travel back
 * as codes, which a feature can record through failedBuild.
 */
#include "ProfileSweep.h"
#include "RebuildError.h"

#include <xj3d/ErrorCodes.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchError.h>
#include <xj3d/SketchProfile.h>

#include <xjdb/Database.h>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

namespace xj3d::detail {

namespace {

constexpr double kProfileTolerance = 1e-5;

}  // namespace

const Sketch* sketchOf(const xjdb::ElementImpl& element, const xjdb::ElementId& id)
{
    const xjdb::Database* database = element.getDatabase();
    return database ? Sketch::cast(database->getElement(id)) : nullptr;
}

TopoDS_Shape failedBuild(const xjdb::ElementImpl& element, unsigned int code)
{
    recordRebuildError(element, code);
    return TopoDS_Shape();
}

TopoDS_Shape sweepProfileFaces(const Sketch& sketch, const FaceSweep& sweep, unsigned int& error)
{
    error = 0;
    SketchProfile profile(&sketch, kProfileTolerance);
    if (!profile.check()) {
        const std::shared_ptr<SketchError> failure = profile.getError();
        // The code must not stay 0 after a failed check, since callers take 0 as success. A
        // missing error object or one with code 0 therefore becomes kErrorInvalidProfile.
        error = failure && failure->code != 0 ? static_cast<unsigned int>(failure->code) : kErrorInvalidProfile;
        return TopoDS_Shape();
    }
    const auto& faces = profile.getFaces();
    const bool severalFaces = faces.size() > 1;
    std::vector<TopoDS_Shape> solids;
    solids.reserve(faces.size());
    for (const auto& face : faces) {
        std::vector<ProfileEdge> records;
        const ProfileFaceResult made = makeProfileFace(&sketch, *face, records);
        if (made.status != 0) {
            error = static_cast<unsigned int>(made.status);
            return TopoDS_Shape();
        }
        if (made.face.IsNull()) {
            error = kErrorNullShape;
            return TopoDS_Shape();
        }
        TopoDS_Face profileFace = TopoDS::Face(made.face);
        TopoDS_Shape solid;
        // The callback may replace the face and edit the records; both belong to this pass of the
        // loop, so other faces are unaffected.
        error = sweep(profileFace, records, severalFaces, solid);
        if (error != 0)
            return TopoDS_Shape();
        solids.push_back(solid);
    }
    if (solids.empty()) {
        error = kErrorNullShape;
        return TopoDS_Shape();
    }
    // A lone solid is returned bare, so callers see a compound only when there are two or more.
    if (solids.size() == 1)
        return solids.front();
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& solid : solids)
        builder.Add(compound, solid);
    return compound;
}

bool moveProfileFace(TopoDS_Face& face, const gp_Trsf& transformation, std::vector<ProfileEdge>& records)
{
    BRepBuilderAPI_Transform transform(face, transformation, false);
    const TopoDS_Shape moved = transform.IsDone() ? transform.Shape() : TopoDS_Shape();
    // Leaves before face or records are touched, so a false result means both are as they were.
    if (moved.IsNull() || moved.ShapeType() != TopAbs_FACE)
        return false;
    face = TopoDS::Face(moved);
    // The sweep will run on the moved face, and records still holding the old edges would no
    // longer match it when the result is named.
    for (ProfileEdge& record : records)
        record.edge = TopoDS::Edge(transform.ModifiedShape(record.edge));
    return true;
}

}  // namespace xj3d::detail
