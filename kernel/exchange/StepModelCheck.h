#pragma once

// The check of a STEP model before Open CASCADE transfers it. The transfer
// follows the references among the model's entities recursively and converts
// a curve or a surface again for every path that leads to it: a reference
// cycle (a curve trimming itself, an edge that is its own element, two
// assemblies using each other) recurses until the stack overflows, so does a
// chain of references many thousands deep, and a few kilobytes of curves
// each made of two copies of the one below ask for 2^60 conversions. The
// check walks the graph that the transfer will follow once, without
// recursion, and refuses the model when it has a cycle, a chain deeper than
// the transfer can follow on the program's stack, or an expansion that costs
// far more than the file holds.

#include "GraphExpansion.h"

#include <Standard_Handle.hxx>

#include <algorithm>
#include <cstdint>

class StepData_StepModel;

namespace xj3d::detail {

// Entities on the longest chain of references the transfer may follow. Real
// models nest a few tens (an assembly level takes about seven entities, a
// face with its geometry about ten); Open CASCADE's transfer takes up to
// about 1.5 KB of stack per entity on such a chain (nested offset surfaces,
// mapped items), so a chain at this bound needs about 1.5 MB of the main
// thread's 8 MB.
constexpr std::size_t kMaxStepChain = 1000;

// The expanded cost may be this many times the number of entities in the
// file: sharing in real models repeats a conversion a few times (a surface
// for each face on it, a curve for each edge); repeated placements of a part
// cost one each.
constexpr uint64_t kStepCostPerEntity = 16;
// ...and at least this much, so that small files may share freely: about
// where Open CASCADE's transfer passes half a minute or a gigabyte on the
// families of valid files that multiply (faces on one shared B-spline
// surface: 4,096 faces on one of 30 x 30 poles, 28 s; curves on one shared
// B-spline: 16,000 trimmed pieces of one of 1,000 poles, 742 MB; composite
// curves; see scripts/step-growth.sh).
constexpr uint64_t kMinStepCostBound = uint64_t(1) << 24;
// A face's surface costs this many times its expansion: making a face on it
// takes several passes over it.
constexpr uint64_t kStepFaceSurfaceWeight = 4;
// A surface that several faces share costs a this-th of its expansion for
// each face on it, not kStepFaceSurfaceWeight times: the transfer makes the
// surface again for each face, and mends the face only where it lies.
// Measured on grids of faces on one surface of 200 x 200 poles, every face
// referring to the one surface entity, in one open shell: 8 faces 0.8 s,
// 100 faces 6.7 s, 144 faces 6.8 s, 400 faces 20.4 s and 574 MB, about
// 1.3 microseconds a face for each pole, where the face healing above
// takes about 2.7 a unit of cost; so half a unit a pole for each face:
// 400 faces cost 8 million, and a grid that raw Open CASCADE reads in 30 s
// (about 600 faces) about 12 million. A face without bounds is mended over
// the whole of its surface (4,096 such faces on one surface of 30 x 30
// poles: 28 s, 7 microseconds a face for each pole): its surface still
// costs kStepFaceSurfaceWeight times, shared or not.
constexpr uint64_t kStepSharedSurfaceDivisor = 2;
// A loop whose entries pile up on a few edges costs this x the pairs of
// its entries that meet at a vertex, beyond the two entries a vertex of a
// plain loop joins: the transfer's mending of the wire compares every pair
// of entries whose boxes meet, in a time that grows with the square of the
// entries, and leaves the loop as it would be without the repeats (a box
// whose first loop lists its four edges to m entries reads as the box, at a
// cost of about m^2). An entry ends at the points where the edge it names
// does, whether the loop lists the same ORIENTED_EDGE again, a new one
// naming the same EDGE_CURVE, a new EDGE_CURVE between the same vertices,
// or one between new VERTEX_POINTs at the same points. Measured in raw Open
// CASCADE (the same entity listed again; new oriented edges; new edge
// curves; new vertices): m = 1,000 1.2 to 1.8 s, 1.6 to 2.1 s, 10 s, 11 s
// (a cost of 1.0 million, 1.3 million with the new vertices' topology);
// 2,000 5.4 to 7.3 s, 5.4 to 8.9 s, 38 s, 40 s (4.0 million, 5.1
// million); 4,000 32 s, 45 s, 184 s, 201 s (16.0 million: within the bound
// of 16.8 million; 17.1 and 20.1 million: refused); 8,000 not done in
// 200 s, 185 s, the new vertices not in 600 s (64 to 80 million: refused).
constexpr uint64_t kStepRepeatedLoopWeight = 1;
// A face costs its expansion (its surface, loops, edges, vertices and their
// geometry, each once) and n^2 / this, n being the topology below it: its
// bounds, loops, edges and vertices, each once. The transfer heals the face
// by comparing its edges pairwise, in a time that grows with the square of
// their number; it converts the surface and the curves once, in a time that
// grows with their control points, which the expansion counts once
// (squared with the rest, the poles of a face on 200 x 200 poles would cost
// 4 x 10^8 and refuse it, where raw Open CASCADE reads its prism in 1.2 s
// at a cost of 325,000 here). Measured in processor time on faces of one loop of
// straight edges (n grows by 3 an edge: the oriented edge, the edge and a
// vertex; a face of 1,000 edges costs 149,000 listed, 141,000 in a shell):
// 0.40 s a face of 1,000 edges when the representation lists each face (a
// topology scope each; 60 faces: 24 s, 8.9 million), 0.87 s when the faces
// make one open shell (one scope; 20 faces: 17 s, 2.8 million), so that a
// file of such faces that raw Open CASCADE reads within 30 s costs at most
// about 11 million. 1,000 faces of 1,000 edges listed side by side took
// 386 s and cost 149 million, 6,000 of 300 edges 213 s and 91 million, and
// 1,000 of 1,000 edges in one shell 141 million: refused. A plate with 4,000
// round holes through it (two faces of 20,000 edges, vertices and loops
// each, a cost of 13 million) stays within the bound, although its transfer
// takes 103 s: a valid file, read as raw Open CASCADE reads it.
constexpr uint64_t kStepFaceHealing = 64;
// A composite curve of expansion e costs e + e^2 / this: the transfer joins
// the segments into one wire and mends it, in a time that grows with the
// square of the segments (32,000 segments, an expansion of 190,000: 10 s).
constexpr uint64_t kCompositePairwise = uint64_t(1) << 13;

// The bound on the expanded cost of a model of `entities` entities.
constexpr uint64_t stepCostBound(std::size_t entities)
{
    return std::max<uint64_t>(kMinStepCostBound, kStepCostPerEntity * uint64_t(entities));
}

// Placed instances of reused products and representations, counted once for
// each path of uses that leads to them. Each puts at least a sub-shape into
// the result that the program explores (see ShapeSize.h); a use of a part
// takes five placements (its product, its representation and the
// representations on either side of the relationship that places it). The
// bound keeps a multiplying assembly (each level using the one below twice)
// from asking for more than the file holds; it does not bound the time of a
// flat one, which the transfer takes in a time quadratic in the uses (an
// assembly of one part of 100 faces: 2,500 uses 4 s, 5,000 uses 12 s,
// 10,000 uses 29 to 31 s, 20,000 uses 147 s), as raw Open CASCADE does: such
// a file is valid and is not refused.
constexpr uint64_t kMaxStepPlacements = uint64_t(1) << 22;

// Checks a model as the STEP parser gives it. Open CASCADE's reader checks
// the entities of a model as soon as it takes one, and some of those checks
// follow references recursively as well: the model is to be checked before
// the reader's work session is given it.
// With `stopAtBound` false the walk goes on past the bounds on the cost and
// the placements and gives the whole cost (cycles and depth still stop it).
GraphExpansion checkStepModel(const Handle(StepData_StepModel)& model, bool stopAtBound = true);

}  // namespace xj3d::detail
