// The checks Open CASCADE's analyzer runs for one face of a result, run
// where they cost least, and the reading of a check's statuses.
#pragma once

#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <TopTools_IndexedMapOfOrientedShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include <unordered_set>
#include <vector>

namespace xj3d::detail {

// Whether each of a check's statuses is no error.
bool clean(const BRepCheck_ListOfStatus& statuses);

// Every status a check recorded, for its shape alone and in each context it
// was checked in.
bool clean(const Handle(BRepCheck_Result)& result);

// The checks BRepCheck_Analyzer runs for a face: its vertices against its
// edges and against the face, its edges alone and on the face, its wires on
// the face, and the face's wires against each other.
class FaceChecker {
    // A box on a face's surface.
    struct Box {
        double u0, v0, u1, v1;
    };

public:
    bool check(const TopoDS_Face& face);

private:
    bool checkWhole(const TopoDS_Face& face);

    // The checks of each wire of `face` on its own: its edges alone and on
    // the face, its vertices against its edges and the face, and the wire's
    // own checks on the face. Any subset of a face's wires, on a face of
    // their own, is checked as the whole face checks them.
    bool wiresSound(const TopoDS_Face& face);

    // The face's own checks of its wires together: crossing one another,
    // lying in one another, turned as the face's outer wire and holes.
    static bool wiresTogetherSound(const TopoDS_Face& face);

    // A wire's checks on `face`, as BRepCheck_Wire::InContext runs them: its
    // edges crossing themselves or one another, its closure, its orientation
    // and its closure on the face's surface. The crossings are looked for
    // between pairs of edges whose boxes on the surface meet, each pair on
    // its own: on a wire of many edges they are looked for on wires of a few
    // edges each, every edge with those after it whose boxes meet its own,
    // instead of the whole check going over every pair of the wire's edges.
    bool wireSound(const TopoDS_Face& face, const TopoDS_Wire& wire);

    // Whether the edges of a wire (as BRepCheck_Wire::SelfIntersect goes over
    // them) cross neither themselves nor one another on `face`. False where
    // an edge has no curve on the face or no range on it (the whole check
    // tells those), or where a crossing is found.
    static bool crossingsSound(const TopoDS_Face& face, const TopTools_IndexedMapOfOrientedShape& edges);

    // Each vertex of `face` against the face's edges through it. A vertex is
    // measured against those edges alone (their curves on the face's
    // surface), but the check looks for them among all the face's edges: on
    // a face of many edges each vertex is measured on a face of its own
    // holding only its edges, on the same surface, in the same place.
    bool verticesSound(const TopoDS_Face& face, int edgeCount);

    // A plane face of many wires checked in parts. Each wire's own checks
    // are run once: the outer wire on a face of its own, the holes all
    // together on another. Then the wires' checks together (crossing, lying
    // in one another, turned as outer wire and holes) on faces of a few
    // holes each: a hole goes with the holes whose boxes meet its own, and
    // with the outer wire where its box meets the box of one of the outer
    // wire's edges. Holes whose boxes are apart can neither cross nor hold
    // one another: the face's whole check finds nothing between them. A hole
    // whose box meets no box of the outer wire's edges cannot cross it
    // either: of the outer wire it needs only that it stands inside, which
    // the outer wire's classifier, built once, tells for all the holes whose
    // boxes chain together at once (the outer wire passes through none of
    // their boxes). Where the outer wire is long, such holes go on faces
    // whose outer wire is a rectangle round their boxes, instead of the
    // outer wire's every edge being gone through again for each part.
    bool checkInParts(const TopoDS_Face& face, const std::vector<TopoDS_Wire>& wires);

    // A wire bounding the rectangle round `box` on the plane of `face`, a
    // little wider than it, turned as an outer wire of `face` turned
    // forward: edges on lines, their curves on the plane as `face` places
    // it. Null where it cannot be made.
    static TopoDS_Wire rectangleRound(const TopoDS_Face& face, const Box& box);

    std::unordered_set<const void*> _edgesMeasured;
};

}  // namespace xj3d::detail
