// The validity check of a pattern's (or a blend's) result at the cost of
// what the operation changed, instead of Open CASCADE's whole-solid check.
#pragma once

#include <xj3d/Export.h>

class TopoDS_Shape;

namespace xj3d::detail {

// Whether `result`, made from `input` by combining copies with it (or by
// any operation that keeps the faces it leaves alone), passes
// the checks BRepCheck_Analyzer runs on it, run only where the combination
// may have broken something:
// - faces of `result` that `input` holds as they are (same face, same place)
//   are taken as they were; their shells are still checked whole (closed,
//   oriented);
// - a face shared by several copies (the same face moved) is checked once:
//   the checks measure the face against its own edges, not against the world;
// - the checks of an edge's vertices against its curves are run once per
//   edge shared by several copies (they would otherwise run once per copy
//   over the curves every copy added to it);
// - on a plane face with many wires, each wire's own checks run once, and
//   each hole is checked against the wires whose boxes meet its own, never
//   against wires it cannot touch; a hole whose box meets no box of a long
//   outer wire's edges is not checked against its edges, only found inside
//   it, by a classifier of the outer wire built once;
// - on a face of many edges, each edge (and each vertex) is checked on a
//   face of its own holding only it, on the same surface in the same place,
//   instead of being looked for among all the face's edges;
// - in a wire of many edges, each edge is looked at for crossings together
//   with the edges whose boxes on the face meet its own, instead of with
//   every other edge of the wire;
// - a shell some of whose edges three faces or more share (copies tangent
//   along a line) has its connected sets counted once, not once for each
//   such edge.
// A null result, an exception, or any status other than no error gives false.
XJ3D_API bool isValidResult(const TopoDS_Shape& input, const TopoDS_Shape& result);

// The volume BRepGProp::VolumeProperties gives `result`, up to rounding,
// measured over the faces only one of `input` and `result` holds and over
// `input`'s faces (cheap beside `result`'s, where the combination added
// many copies): by the divergence theorem a volume is a sum over the
// shape's faces, and the faces both hold as they are (same face, same
// place, same side) add the same to both. Each face is measured as
// BRepGProp measures it within `result`, from the point it measures
// `result` from. Where a face stands on neither side or holds no surface,
// `result` is measured whole.
XJ3D_API double volumeAfter(const TopoDS_Shape& input, const TopoDS_Shape& result);
// The same with `input`'s volume given as `inputVolume`: only the faces
// one of the two holds and the other does not are measured.
XJ3D_API double volumeAfter(const TopoDS_Shape& input, double inputVolume, const TopoDS_Shape& result);

// Whether volumeAfter(input, inputVolume, result) is above zero, as a
// blend's result must be: a fresh plane face in place of one gone on the
// same plane (same surface, same place, same side) changes the volume by no
// more than a third of the plane's distance from the point measured from
// times the area of the box of the edges the two do not share, so where the
// volume clears zero (by 1e-6 of `inputVolume`) whatever the pair's shares
// are, neither face is measured; otherwise the volume is measured as
// volumeAfter measures it. `inputVolume` NaN: measured.
XJ3D_API bool hasVolumeAfter(const TopoDS_Shape& input, double inputVolume, const TopoDS_Shape& result);

// Whether `result`'s measures fit `input` with copies cut from it (`cut`) or
// fused into it: a solid, some volume, a volume on the right side of
// `input`'s (a cut only takes away, a fuse only adds; 1e-9 of the larger of
// the two allowed either way, and beyond that, only where the volume moves
// the wrong way, what BRepGProp's measure of the faces only one of the two
// holds can be off by: 1e-8 of the sum of those faces' area times their
// reach from the point measured from, over 3, on the faces that hold a
// seam), and no face of area 1e-12 or less among the faces `input` does
// not hold as they are. The verdict is the one BRepGProp's volumes of both
// shapes and areas of those faces give, each measure taken only where it
// can change the verdict: `result`'s volume as volumeAfter works it out,
// a face's area bounded from below by its share of that volume before it
// is measured. A null result or an exception gives false.
XJ3D_API bool hasSoundMeasures(const TopoDS_Shape& input, const TopoDS_Shape& result, bool cut);

// The same with `input`'s volume given as `inputVolume` (NaN: measured), as
// a chain of combinations carries it from one result to the next; the
// faces `input` and `result` share are then not measured at all. `after`
// receives `result`'s volume as the check works it out.
XJ3D_API bool hasSoundMeasures(const TopoDS_Shape& input, double inputVolume, const TopoDS_Shape& result, bool cut,
                               double& after);

}  // namespace xj3d::detail
