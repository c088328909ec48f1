// Whether the simplification after a fuse joins two faces of an arrangement
// (one plane, one cylinder) or two edges (one line, circle or ellipse).
#include "FuseJoins.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Elips.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>

namespace xj3d::detail::arrangement {

// An answer is worked out once per pair of origins and kept in _sameSurface, which is why the
// method is not const. Changing the shapes behind the table while this object lives would leave
// old answers standing.
bool FuseJoins::sameSurface(int a, int b)
{
    if (a == b)
        return true;
    // The smaller index goes first, so (5, 2) and (2, 5) share the entry (2, 5).
    const auto key = std::make_pair(std::min(a, b), std::max(a, b));
    if (auto found = _sameSurface.find(key); found != _sameSurface.end())
        return found->second;
    const BRepAdaptor_Surface sa(TopoDS::Face(_table.faceOriginShapes[a]));
    const BRepAdaptor_Surface sb(TopoDS::Face(_table.faceOriginShapes[b]));
    bool same = false;
    if (sa.GetType() == GeomAbs_Plane && sb.GetType() == GeomAbs_Plane) {
        const gp_Pln pa = sa.Plane();
        const gp_Pln pb = sb.Plane();
        // IsParallel also accepts opposite directions, so planes whose normals point against each
        // other count as one. Once they are parallel, the distance of one point tells the gap
        // between them.
        same = pa.Axis().IsParallel(pb.Axis(), kAngle) && pa.Distance(pb.Location()) <= kLength;
    } else if (sa.GetType() == GeomAbs_Cylinder && sb.GetType() == GeomAbs_Cylinder) {
        const gp_Cylinder ca = sa.Cylinder();
        const gp_Cylinder cb = sb.Cylinder();
        // Where the two cylinders begin along the axis does not matter: cb's location is measured
        // from the axis line of ca, not from its origin.
        same = ca.Axis().IsParallel(cb.Axis(), kAngle) && std::fabs(ca.Radius() - cb.Radius()) <= kLength &&
               gp_Lin(ca.Axis()).Distance(cb.Location()) <= kLength;
    }
    // Other surface kinds and mixed pairs reach this line as false, and that answer is kept too.
    _sameSurface.emplace(key, same);
    return same;
}

// The curves under the edges are compared, not their extents: two separate pieces of one line
// pass.
bool FuseJoins::sameCurve(int a, int b) const
{
    const BRepAdaptor_Curve ca(TopoDS::Edge(_table.edgeCells[a].shape));
    const BRepAdaptor_Curve cb(TopoDS::Edge(_table.edgeCells[b].shape));
    if (ca.GetType() == GeomAbs_Line && cb.GetType() == GeomAbs_Line) {
        const gp_Lin la = ca.Line();
        const gp_Lin lb = cb.Line();
        return la.Direction().IsParallel(lb.Direction(), kAngle) && la.Distance(lb.Location()) <= kLength;
    }
    if (ca.GetType() == GeomAbs_Circle && cb.GetType() == GeomAbs_Circle) {
        const gp_Circ a2 = ca.Circle();
        const gp_Circ b2 = cb.Circle();
        return a2.Axis().IsParallel(b2.Axis(), kAngle) && a2.Location().Distance(b2.Location()) <= kLength &&
               std::fabs(a2.Radius() - b2.Radius()) <= kLength;
    }
    if (ca.GetType() == GeomAbs_Ellipse && cb.GetType() == GeomAbs_Ellipse) {
        // A tilted round face across a plane.
        const gp_Elips a2 = ca.Ellipse();
        const gp_Elips b2 = cb.Ellipse();
        // The major axes must be parallel as well, since equal ellipses turned in their plane
        // differ; circles need no such test.
        return a2.Axis().IsParallel(b2.Axis(), kAngle) && a2.XAxis().IsParallel(b2.XAxis(), kAngle) &&
               a2.Location().Distance(b2.Location()) <= kLength &&
               std::fabs(a2.MajorRadius() - b2.MajorRadius()) <= kLength &&
               std::fabs(a2.MinorRadius() - b2.MinorRadius()) <= kLength;
    }
    return false;
}

}  // namespace xj3d::detail::arrangement
