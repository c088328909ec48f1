// What the solids swept from a sketch's profile faces share: the profile
// analysis, one solid per face, and the compound of separate bodies.
#pragma once

#include <xj3d/SketchShapeBuilder.h>

#include <xjdb/ElementId.h>
#include <xjdb/ElementImpl.h>

#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <functional>
#include <vector>

namespace xj3d {

class Sketch;

namespace detail {

// The sketch `id` names in the element's database; null when there is none.
const Sketch* sketchOf(const xjdb::ElementImpl& element, const xjdb::ElementId& id);

// Records `code` as the element's rebuild error and gives the null shape of
// a build that failed.
TopoDS_Shape failedBuild(const xjdb::ElementImpl& element, unsigned int code);

// Sweeps one profile face into `solid` and names it; 0 or an error code.
// `severalFaces` is true when the profile has more than one face.
using FaceSweep = std::function<unsigned int(TopoDS_Face& face, std::vector<ProfileEdge>& records,
                                             bool severalFaces, TopoDS_Shape& solid)>;

// Analyses the sketch's profile (the analysis's own code, or 1201 without
// one) and sweeps its faces in order: one solid, or a compound of the
// separate solids, which are not fused. A null shape and the code in
// `error` when anything fails; what was already swept is dropped.
TopoDS_Shape sweepProfileFaces(const Sketch& sketch, const FaceSweep& sweep, unsigned int& error);

// Moves the face (without copying its geometry) and the records' edges with
// it; false when the transformation gives no face.
bool moveProfileFace(TopoDS_Face& face, const gp_Trsf& transformation, std::vector<ProfileEdge>& records);

}  // namespace detail
}  // namespace xj3d
