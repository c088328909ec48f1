#pragma once

// The size check of every shape that enters the program from outside: read
// from a STEP, IGES or BREP file, or from the text a document keeps of an
// imported solid. A shape is a graph: a compound may hold the same sub-shape
// many times, placed anew each time, and so may the compound above it. The
// program explores shapes occurrence by occurrence (it sorts the solids out,
// names the faces and edges, draws them), so forty levels of compounds each
// holding the one below twice make 2^40 occurrences from a text of a few
// kilobytes, and a nesting many thousands deep overflows the stack of the
// code that follows it. The check counts the occurrences once per
// sub-shape, from its children's counts, before anything explores the shape.

#include "GraphExpansion.h"

#include <xj3d/Export.h>

class TopoDS_Shape;

namespace xj3d::detail {

// Sub-shape occurrences a shape may expand to. A part of a hundred faces
// expands to about two thousand (its faces, wires, edges and vertices, each
// shared edge and vertex once for each face and edge that uses it), so an
// assembly of eight thousand such parts fits; beyond that, each of the
// explorations the program makes on opening the shape takes seconds.
constexpr uint64_t kMaxShapeOccurrences = uint64_t(1) << 24;
// Sub-shapes on the longest chain from the shape down to a vertex. Real
// assemblies nest a few tens of compounds above the six levels of a solid.
constexpr std::size_t kMaxShapeDepth = 1000;

// The shape's expansion; a null shape fits. The cost is the whole count of
// occurrences, also past the bound (the walk visits each sub-shape once
// whatever the count), so that a refusal can say how far the shape passed
// it; a count beyond 2^64 - 1 stays there.
XJ3D_API GraphExpansion expandShape(const TopoDS_Shape& shape);

// Keeps `shape` when it fits. Otherwise takes it apart and leaves it null:
// releasing a shape releases its sub-shapes recursively, so a shape nested
// thousands deep must not simply be let go. The expansion goes to
// `expansion` when given.
XJ3D_API bool admitShape(TopoDS_Shape& shape, GraphExpansion* expansion = nullptr);

}  // namespace xj3d::detail
