// The checks Open CASCADE's analyzer runs for one face of a result, run
// where they cost least, and the reading of a check's statuses.
#pragma once

#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <TopTools_IndexedMapOfOrientedShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include <cstddef>
#include <functional>
#include <unordered_set>
#include <vector>

class Bnd_Box2d;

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

    // The checks of `face`, made in place of `before` (a face on the same
    // surface, in the same place, on the same side, whose checks all
    // passed), run where `face` differs from it. The wires `face` holds as
    // `before` held them keep their own checks (their edges' curves on the
    // surface, their vertices, the wires themselves), unless one of their
    // vertices is shared with another wire of either face, or is among
    // `touched()` (the vertices a changed face other than `face` also
    // holds: there the operation built, and may have widened tolerances in
    // place; asked for only where needed), or the wire has one of the two
    // checks a widened tolerance can turn (a vertex three edge uses of the
    // wire meet at: the wire's orientation picks among them within the
    // vertex's tolerance; two parallel line edges whose boxes meet: their
    // overlap is refused within the edges' tolerances). Every other check
    // of a wire, its edges and its vertices grows more lenient as a
    // tolerance widens. The checks of the wires together run between the
    // changed wires, the outer wire and the unchanged wires the changes
    // reach (reachedByChange: the boxes of the edges `face` gained or
    // `before` lost). Any other unchanged wire stands to each changed wire
    // as it stood to the wires of `before` the changed wire was made from:
    // it is apart from the edges gained, and the two differ by a closed
    // path of edges gained and lost, which winds around none of its points.
    // Where a wire of `before` went into several changed wires or an edge
    // into several of its wires, or where the face changed in many places
    // (more changed wires, or edges gained and lost, than a few dozen: a
    // pattern's copies cut into it), the face is checked whole.
    bool checkChanged(const TopoDS_Face& face, const TopoDS_Face& before,
                      const std::function<const TopTools_MapOfShape&()>& touched);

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
    // Without `ownChecks`, each wire's own checks are left out (they are
    // known to pass): only the wires' checks together are run.
    bool checkInParts(const TopoDS_Face& face, const std::vector<TopoDS_Wire>& wires, bool ownChecks = true);

    // Each wire of `wires` (held by `face`) checked on its own, on faces of
    // a few wires each.
    bool ownChecksInParts(const TopoDS_Face& face, const std::vector<TopoDS_Wire>& wires);

    // Whether the changes of a face (the boxes of the edges it gained or
    // lost) can tell on a wire whose box is `box`: one of them meets it, or
    // each way along the parameters (rays from the box's points along u or
    // v, up or down) one of them stands in the way. Otherwise the rays one
    // way meet none of them: the closed path they make winds around no
    // point of the box, nor comes near it.
    static bool reachedByChange(const Box& box, const std::vector<Box>& changes);

    // Whether one of a wire's checks on `face` can turn where a tolerance of
    // its edges or vertices widens: see checkChanged.
    static bool turnsWithTolerance(const TopoDS_Face& face, const TopoDS_Wire& wire);

    // A wire bounding the rectangle round `box` on the plane of `face`, a
    // little wider than it, turned as an outer wire of `face` turned
    // forward: edges on lines, their curves on the plane as `face` places
    // it. Null where it cannot be made.
    static TopoDS_Wire rectangleRound(const TopoDS_Face& face, const Box& box);

    // The largest tolerance of `face` and of its edges and vertices.
    static double largestTolerance(const TopoDS_Face& face);

    // `box` widened by `margin` into `into`; false where it is void or open.
    static bool widened(const Bnd_Box2d& box, double margin, Box& into);

    // The boxes of `wires` on `face`, widened by `margin`, and the outer
    // wire among them: the one whose box holds every other wire's box.
    // False where a box is void or open, or no box holds every other.
    static bool wireBoxes(const TopoDS_Face& face, const std::vector<TopoDS_Wire>& wires, double margin,
                          std::vector<Box>& boxes, size_t& outer);

    std::unordered_set<const void*> _edgesMeasured;
};

}  // namespace xj3d::detail
