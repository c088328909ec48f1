#include "PatternCheck.h"
#include "FaceChecker.h"

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Edge.hxx>
#include <BRepCheck_Face.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRepCheck_Solid.hxx>
#include <BRepCheck_Vertex.hxx>
#include <BRepCheck_Wire.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Bnd_Box.hxx>
#include <Bnd_Box2d.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Vec2d.hxx>
#include <gp_Pnt2d.hxx>
#include <Geom_Line.hxx>
#include <Geom2d_Line.hxx>
#include <NCollection_DataMap.hxx>
#include <Precision.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_IndexedMapOfOrientedShape.hxx>
#include <TopTools_OrientedShapeMapHasher.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_XYZ.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <memory>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace xj3d::detail {

namespace {

// Whether a placement moves without turning inside out or scaling: a face
// placed so is checked as it is anywhere else.
bool isRigid(const TopLoc_Location& location)
{
    const gp_Trsf trsf = location.Transformation();
    return !trsf.IsNegative() && std::fabs(trsf.ScaleFactor() - 1) < 1e-12;
}

// A shell's faces around its edges, as BRepCheck_Shell gathers them: each
// edge (turned forward or reversed) of each face turned forward or reversed
// in the shell, with the faces using it, once per use; the edges that some
// such face holds neither forward nor reversed are left out.
struct ShellEdges {
    explicit ShellEdges(const TopoDS_Shell& shell)
    {
        const auto oriented = [](const TopoDS_Shape& shape) {
            return shape.Orientation() == TopAbs_FORWARD || shape.Orientation() == TopAbs_REVERSED;
        };
        TopTools_MapOfShape left;
        for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next()) {
            if (!oriented(f.Current()))
                continue;
            for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next()) {
                if (!oriented(e.Current()))
                    left.Add(e.Current());
            }
        }
        for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next()) {
            const TopoDS_Shape& face = f.Current();
            ++faceUses;
            if (!oriented(face))
                continue;
            if (!faces.Add(face))
                redundant = true;
            const int faceIndex = faces.FindIndex(face);
            for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
                if (left.Contains(e.Current()))
                    continue;
                int index = edges.FindIndex(e.Current());
                if (index == 0) {
                    index = edges.Add(e.Current());
                    uses.emplace_back();
                }
                uses[index - 1].push_back({faceIndex, e.Current().Orientation()});
            }
        }
        for (const std::vector<Use>& used : uses)
            sharedByMany = sharedByMany || used.size() >= 3;
    }

    struct Use {
        int face;
        TopAbs_Orientation orientation;
    };
    TopTools_IndexedMapOfShape faces;
    TopTools_IndexedMapOfShape edges;
    // Each edge's uses, in the order the shell's faces hold them.
    std::vector<std::vector<Use>> uses;
    bool redundant = false;
    bool sharedByMany = false;
    // The shell's faces, each time it holds one, whatever their orientation.
    int faceUses = 0;
};

// BRepCheck_Shell's closure and orientation of a shell, worked out as it
// works them out, at the cost of one pass over the faces' edges:
// BRepCheck_Shell looks each edge up again among all the edges of both faces
// that use it, which on a face holding many holes (a plate patterned with a
// thousand) costs that face's edges once per hole. Its faces' connected sets
// are counted once, where an edge is shared by three faces or more (copies
// tangent along a line), instead of once for each such edge. No face twice;
// every face reached from the first through the edges; where an edge is
// shared by three faces or more, one connected set only; an edge used once
// is degenerate (an edge that has two curves on its face but is used once by
// it is refused, as a face's seam used forward and reversed counts as two
// uses); an edge of two uses on two faces, used the two ways round (two
// uses on one face, the edge closed on it, are not compared); an edge of
// more, used as often forward as reversed.
bool closedAndOriented(const TopoDS_Shell& shell, const ShellEdges& around)
{
    if (around.redundant)
        return false;
    const int faceCount = around.faces.Extent();
    if (faceCount >= 2) {
        // The faces reached from the first through the edges.
        std::vector<std::vector<int>> edgesOf(faceCount);
        for (size_t edge = 0; edge < around.uses.size(); ++edge) {
            for (const ShellEdges::Use& use : around.uses[edge])
                edgesOf[use.face - 1].push_back(static_cast<int>(edge));
        }
        std::vector<char> reached(faceCount, 0);
        std::vector<int> front{0};
        reached[0] = 1;
        int count = 1;
        while (!front.empty()) {
            const int face = front.back();
            front.pop_back();
            for (const int edge : edgesOf[face]) {
                for (const ShellEdges::Use& use : around.uses[edge]) {
                    if (!reached[use.face - 1]) {
                        reached[use.face - 1] = 1;
                        ++count;
                        front.push_back(use.face - 1);
                    }
                }
            }
        }
        if (count != faceCount)
            return false;
    }
    // Every face once more, whatever its orientation.
    TopTools_MapOfShape all;
    for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next()) {
        if (!all.Add(f.Current()))
            return false;
    }
    int connectedSets = -1;
    for (size_t edge = 0; edge < around.uses.size(); ++edge) {
        const std::vector<ShellEdges::Use>& uses = around.uses[edge];
        const TopoDS_Edge& shape = TopoDS::Edge(around.edges(static_cast<int>(edge) + 1));
        if (uses.size() >= 3 && connectedSets < 0) {
            TopTools_ListOfShape sets;
            Handle(BRepCheck_Shell) check = new BRepCheck_Shell(shell);
            connectedSets = check->NbConnectedSet(sets);
        }
        if (uses.size() >= 3 && connectedSets > 1)
            return false;
        if (BRep_Tool::Degenerated(shape))
            continue;
        if (uses.size() == 1)
            return false;
        if (uses.size() == 2) {
            // On two faces, each face's one use against the other's; on one
            // face (the edge closed on it), BRepCheck_Shell compares nothing.
            if (uses[1].face != uses[0].face && uses[1].orientation == uses[0].orientation)
                return false;
            continue;
        }
        // Each face's first use of the edge, then its second for each
        // later one.
        int forward = 0;
        int reversed = 0;
        for (size_t k = 0; k < uses.size(); ++k) {
            const ShellEdges::Use* taken = &uses[k];
            bool again = false;
            for (size_t l = 0; l < k && !again; ++l)
                again = uses[l].face == uses[k].face;
            for (size_t l = 0; l < uses.size(); ++l) {
                if (uses[l].face != uses[k].face)
                    continue;
                taken = &uses[l];
                if (!again)
                    break;
                again = false;
            }
            (taken->orientation == TopAbs_FORWARD ? forward : reversed) += 1;
        }
        if (forward != reversed)
            return false;
    }
    return true;
}

// The shells' and solids' own checks, as BRepCheck_Analyzer runs them: each
// shell closed and oriented, and in its solid; each solid alone.
bool soundShells(const TopoDS_Shape& result)
{
    // BRepCheck_Shell's own closure and orientation statuses are what
    // closedAndOriented works out; in its solid a shell is checked for those
    // again, and found in it, as it is here.
    // BRepCheck_Shell's own first check (some face, every face reached from
    // the first through any of their edges) is implied by closedAndOriented
    // where every face is held forward or reversed: it reaches them all
    // through fewer edges, and refuses a face held twice.
    const auto shellSound = [](const TopoDS_Shell& shell) {
        const ShellEdges around(shell);
        if (around.faceUses == 0 || around.faces.Extent() != around.faceUses) {
            Handle(BRepCheck_Shell) check = new BRepCheck_Shell(shell);
            if (!clean(check))
                return false;
        }
        return closedAndOriented(shell, around);
    };
    for (TopExp_Explorer s(result, TopAbs_SOLID); s.More(); s.Next()) {
        const TopoDS_Solid& solid = TopoDS::Solid(s.Current());
        Handle(BRepCheck_Solid) check = new BRepCheck_Solid(solid);
        if (!clean(check))
            return false;
        for (TopExp_Explorer shell(solid, TopAbs_SHELL); shell.More(); shell.Next()) {
            if (!shellSound(TopoDS::Shell(shell.Current())))
                return false;
        }
    }
    for (TopExp_Explorer shell(result, TopAbs_SHELL, TopAbs_SOLID); shell.More(); shell.Next()) {
        if (!shellSound(TopoDS::Shell(shell.Current())))
            return false;
    }
    return true;
}

double volumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps properties;
    BRepGProp::VolumeProperties(shape, properties);
    return properties.Mass();
}

// A face's share of a volume measured from `from`, taken as
// BRepGProp::VolumeProperties takes each face of a shape: a third of the
// integral of (x - from) . n over the face, n its normal turned out of the
// face's side. The shares of a closed shape's faces add up to its volume
// wherever `from` stands.
double volumeShare(const TopoDS_Face& face, const gp_Pnt& from)
{
    BRepGProp_Face surface(face);
    BRepGProp_Vinert inertia;
    inertia.SetLocation(from);
    if (TopoDS_Iterator(face).More()) {
        BRepGProp_Domain domain(face);
        inertia.Perform(surface, domain);
    } else {
        inertia.Perform(surface);
    }
    return inertia.Mass();
}

// A face `result` holds and `input` does not, with its share of the volume.
struct AddedFace {
    TopoDS_Face face;
    double share = 0;
};

// Whether a face stands on one side (forward or reversed) and holds a
// surface: a face BRepGProp can give a share of a volume.
bool measurable(const TopoDS_Shape& face)
{
    TopLoc_Location location;
    return (face.Orientation() == TopAbs_FORWARD || face.Orientation() == TopAbs_REVERSED) &&
           !BRep_Tool::Surface(TopoDS::Face(face), location).IsNull();
}

// The faces of `result` and `input` (null for none), each time a shape's
// faces are gone through: those `result` holds as `input` held them (same
// face, same place, same side) in `kept`, its others in `fresh`, and
// `input`'s faces `result` does not hold in `gone`, each with how often it
// is gone. False where a fresh or gone face is not measurable.
bool splitFaces(const TopoDS_Shape& input, const TopoDS_Shape& result, std::vector<TopoDS_Face>& fresh,
                std::vector<TopoDS_Face>& kept, std::vector<std::pair<TopoDS_Face, int>>& gone)
{
    NCollection_DataMap<TopoDS_Shape, int, TopTools_OrientedShapeMapHasher> held;
    if (!input.IsNull()) {
        for (TopExp_Explorer f(input, TopAbs_FACE); f.More(); f.Next()) {
            if (int* count = held.ChangeSeek(f.Current()))
                ++*count;
            else
                held.Bind(f.Current(), 1);
        }
    }
    for (TopExp_Explorer f(result, TopAbs_FACE); f.More(); f.Next()) {
        int* count = held.ChangeSeek(f.Current());
        if (count && *count > 0) {
            --*count;
            kept.push_back(TopoDS::Face(f.Current()));
        } else {
            fresh.push_back(TopoDS::Face(f.Current()));
        }
    }
    for (NCollection_DataMap<TopoDS_Shape, int, TopTools_OrientedShapeMapHasher>::Iterator it(held); it.More();
         it.Next()) {
        if (it.Value() > 0)
            gone.emplace_back(TopoDS::Face(it.Key()), it.Value());
    }
    for (const TopoDS_Face& face : fresh) {
        if (!measurable(face))
            return false;
    }
    for (const auto& [face, count] : gone) {
        if (!measurable(face))
            return false;
    }
    return true;
}

// The point BRepGProp measures `shape`'s volume from: the mean of its
// vertices, each counted as often as the shape's vertices are gone through.
gp_Pnt measuredFrom(const TopoDS_Shape& shape)
{
    gp_XYZ sum(0, 0, 0);
    int vertices = 0;
    for (TopExp_Explorer v(shape, TopAbs_VERTEX); v.More(); v.Next(), ++vertices)
        sum += BRep_Tool::Pnt(TopoDS::Vertex(v.Current())).XYZ();
    if (vertices > 0)
        sum /= vertices;
    return gp_Pnt(sum);
}

// The faces only one of `input` (null for none) and `result` holds, each
// time a shape's faces are gone through, measured from `from`, the point
// BRepGProp measures `result` from (measuredFrom): the faces `result`
// holds with their shares of its volume in `added`; the rest of its volume
// in `rest`. A face both hold as it is (same face, same place, same side)
// adds the same share to both, so the rest is the shares of all the faces
// `input` holds less those of the faces gone; or, with `input`'s volume
// known (`inputVolume`, not NaN), that volume less the faces gone, or the
// shares of the faces kept where they are fewer. `result`'s volume, as
// BRepGProp measures it, is the rest plus the added shares. False where a
// face stands on neither side (internal or external) or holds no surface to
// measure. The faces only `input` holds go to `goneFaces` where it is given,
// each as often as it is gone.
bool changedFaces(const TopoDS_Shape& input, const TopoDS_Shape& result, std::vector<AddedFace>& added,
                  double& rest, gp_Pnt& from, double inputVolume = std::numeric_limits<double>::quiet_NaN(),
                  std::vector<TopoDS_Face>* goneFaces = nullptr)
{
    std::vector<TopoDS_Face> fresh;
    std::vector<TopoDS_Face> kept;
    std::vector<std::pair<TopoDS_Face, int>> gone;
    if (!splitFaces(input, result, fresh, kept, gone))
        return false;
    from = measuredFrom(result);
    rest = 0;
    size_t goneCount = 0;
    for (const auto& entry : gone)
        goneCount += static_cast<size_t>(entry.second);
    if (!std::isnan(inputVolume) && kept.size() < goneCount) {
        // The input's volume known, but fewer faces kept than gone: the kept
        // ones measured.
        for (const TopoDS_Face& face : kept)
            rest += volumeShare(face, from);
    } else {
        if (!std::isnan(inputVolume)) {
            rest = inputVolume;
        } else if (!input.IsNull()) {
            for (TopExp_Explorer f(input, TopAbs_FACE); f.More(); f.Next()) {
                if (!measurable(f.Current()))
                    return false;
                rest += volumeShare(TopoDS::Face(f.Current()), from);
            }
        }
        for (const auto& [face, count] : gone)
            rest -= count * volumeShare(face, from);
    }
    added.clear();
    added.reserve(fresh.size());
    for (const TopoDS_Face& face : fresh)
        added.push_back({face, volumeShare(face, from)});
    if (goneFaces) {
        goneFaces->clear();
        for (const auto& [face, count] : gone)
            goneFaces->insert(goneFaces->end(), static_cast<size_t>(count), face);
    }
    return true;
}

// The most `face`'s share of a volume measured from `from` can differ from
// `before`'s, both plane faces on the same surface in the same place and on
// the same side: a third of the distance from `from` to the plane times the
// area of the box (in the plane's parameters, lengths on it) of the edges
// one of the two holds and the other does not. The two faces' boundaries
// differ by a closed chain of those edges, which winds round no point
// outside their box, so the two faces cover the same points outside it.
// NaN where that is not known: another surface, a placement that scales,
// an edge with no curve on the plane.
double planeShareShift(const TopoDS_Face& face, const TopoDS_Face& before, const gp_Pnt& from)
{
    constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
    TopLoc_Location location;
    TopLoc_Location beforeLocation;
    const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
    if (surface.IsNull() || surface != BRep_Tool::Surface(before, beforeLocation) || location != beforeLocation ||
        face.Orientation() != before.Orientation() || !isRigid(location) ||
        surface->DynamicType() != STANDARD_TYPE(Geom_Plane))
        return kUnknown;
    // Each edge counted once for each use by `face`, less once for each by
    // `before`, turned as the face uses it.
    NCollection_DataMap<TopoDS_Shape, int, TopTools_OrientedShapeMapHasher> uses;
    const auto count = [&uses](const TopoDS_Face& holder, int by) {
        for (TopExp_Explorer e(holder.Oriented(TopAbs_FORWARD), TopAbs_EDGE); e.More(); e.Next()) {
            if (int* held = uses.ChangeSeek(e.Current()))
                *held += by;
            else
                uses.Bind(e.Current(), by);
        }
    };
    count(face, 1);
    count(before, -1);
    Bnd_Box2d box;
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    const TopoDS_Face beforeForward = TopoDS::Face(before.Oriented(TopAbs_FORWARD));
    for (NCollection_DataMap<TopoDS_Shape, int, TopTools_OrientedShapeMapHasher>::Iterator it(uses); it.More();
         it.Next()) {
        if (it.Value() == 0)
            continue;
        const TopoDS_Edge& edge = TopoDS::Edge(it.Key());
        double first = 0;
        double last = 0;
        Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, it.Value() > 0 ? forward : beforeForward,
                                                               first, last);
        if (curve.IsNull() || Precision::IsInfinite(first) || Precision::IsInfinite(last))
            return kUnknown;
        BndLib_Add2dCurve::Add(Geom2dAdaptor_Curve(curve, first, last), 0.0, box);
    }
    if (box.IsVoid())
        return 0;
    double umin = 0;
    double vmin = 0;
    double umax = 0;
    double vmax = 0;
    box.Get(umin, vmin, umax, vmax);
    const gp_Pln plane = Handle(Geom_Plane)::DownCast(surface)->Pln().Transformed(location.Transformation());
    return std::fabs(plane.Distance(from)) * (umax - umin) * (vmax - vmin) / 3;
}

// Whether `face` holds a seam: an edge that bounds it on both sides, with
// two curves in its surface's parameters.
bool hasSeam(const TopoDS_Face& face)
{
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
        if (BRep_Tool::IsClosed(TopoDS::Edge(e.Current()), face))
            return true;
    }
    return false;
}

// How far BRepGProp's shares of a volume, measured from `from`, can be off
// on `faces` beyond rounding: 1e-8 of the sum, over the faces that hold a
// seam, of each face's area times its farthest reach from `from`, over 3
// (the most a face's share can be, the share being a third of the integral
// of (x - from) . n over the face). BRepGProp integrates a face over its
// domain in the surface's parameters, bounded by the edges' curves there;
// on a closed surface (torus, cylinder, sphere, surface of revolution) a
// hole across the seam is cut by it into pieces that meet the seam's edges
// only up to the edges' tolerances. There the measure misses by much more
// than the hole's own size: a pocket 0.1 square across both seams of a
// torus 100 / 30 measures the face's area 8.8e-5 too large, spread around
// the whole face (its share off by that area times the torus's outer
// radius, over 3), whether by the fixed Gauss rule or the adaptive one
// asked for 1e-12, and the same pocket turned 0.001 rad off the seam
// measures right. So the bound goes with the whole face's area and reach,
// not the hole's. Measured on square pockets into a torus across both its
// seams (radii 1 / 0.3 to 1000 / 300, pockets 0.002 to 1 wide), the error
// was at most 1.0e-9 of that sum; the bound takes ten times it. A face
// without a seam is left to the check's slack for rounding, as before;
// measuring its area could cost more than the boolean (a B-spline face).
// NaN where a face reaches without end.
double shareReach(const std::vector<TopoDS_Face>& faces, const gp_Pnt& from)
{
    constexpr double kSeamPrecision = 1e-8;
    double reach = 0;
    for (const TopoDS_Face& face : faces) {
        if (!hasSeam(face))
            continue;
        Bnd_Box box;
        BRepBndLib::Add(face, box, false);
        if (box.IsVoid() || box.IsOpen())
            return std::numeric_limits<double>::quiet_NaN();
        double x[2], y[2], z[2];
        box.Get(x[0], y[0], z[0], x[1], y[1], z[1]);
        double farthest = 0;
        for (const double cx : x) {
            for (const double cy : y) {
                for (const double cz : z)
                    farthest = std::max(farthest, from.Distance(gp_Pnt(cx, cy, cz)));
            }
        }
        GProp_GProps properties;
        BRepGProp::SurfaceProperties(face, properties);
        reach += std::fabs(properties.Mass()) * farthest / 3;
    }
    return kSeamPrecision * reach;
}

// Whether the plane face `face`, whose share of the volume measured from
// `from` is `share`, has an area well above 1e-12 by its share alone: the
// share is a third of the area times the distance from `from` along the
// face's outward normal, so its sign also tells an area turned inside out
// (a wire bounding the face the wrong way round). The bound is asked to
// clear 1e-12 a thousandfold, far beyond what the measures' rounding and
// integration can move. Other faces are measured: their share cannot tell
// the area's sign.
bool hasAreaByShare(const TopoDS_Face& face, double share, const gp_Pnt& from)
{
    constexpr double kClear = 1e-9;
    TopLoc_Location location;
    const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
    if (surface.IsNull() || surface->DynamicType() != STANDARD_TYPE(Geom_Plane))
        return false;
    const gp_Pln plane = Handle(Geom_Plane)::DownCast(surface)->Pln().Transformed(location.Transformation());
    // The surface's own normal, D1U x D1V, as the share's integral takes it:
    // on a left-handed plane (one mirrored) it points against the plane's
    // axis.
    gp_Dir normal = plane.Position().XDirection().Crossed(plane.Position().YDirection());
    if (face.Orientation() == TopAbs_REVERSED)
        normal.Reverse();
    const double along = gp_Vec(from, plane.Location()).Dot(gp_Vec(normal));
    return std::fabs(along) > 0 && 3 * share / along > kClear;
}

// The faces `input` holds and `result` does not, found by their surface:
// the face a changed face of `result` was made from is the one such face
// on the same surface, in the same place, on the same side.
class ChangedFaces {
public:
    ChangedFaces(const TopoDS_Shape& input, const TopTools_IndexedMapOfShape& inputFaces, const TopoDS_Shape& result)
        : _result(result), _inputFaces(inputFaces)
    {
        if (input.IsNull())
            return;
        TopTools_IndexedMapOfShape resultFaces;
        TopExp::MapShapes(result, TopAbs_FACE, resultFaces);
        TopTools_MapOfShape seen;
        for (TopExp_Explorer f(input, TopAbs_FACE); f.More(); f.Next()) {
            if (!seen.Add(f.Current()) || resultFaces.Contains(f.Current()))
                continue;
            const TopoDS_Face& face = TopoDS::Face(f.Current());
            TopLoc_Location location;
            const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
            if (!surface.IsNull())
                _gone.emplace(surface.get(), face);
        }
    }

    // The one face gone from `input` that `face` can have been made from;
    // null where there is none, or more than one.
    TopoDS_Face madeFrom(const TopoDS_Face& face) const
    {
        TopLoc_Location location;
        const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
        if (surface.IsNull())
            return TopoDS_Face();
        TopoDS_Face found;
        const auto [first, last] = _gone.equal_range(surface.get());
        for (auto it = first; it != last; ++it) {
            TopLoc_Location other;
            BRep_Tool::Surface(it->second, other);
            if (!other.IsEqual(location) || it->second.Orientation() != face.Orientation())
                continue;
            if (!found.IsNull())
                return TopoDS_Face();
            found = it->second;
        }
        return found;
    }

    // The vertices two changed faces of `result` (faces `input` does not
    // hold) or more hold, worked out when first asked for.
    const TopTools_MapOfShape& touched() const
    {
        if (_touchedKnown)
            return _touched;
        _touchedKnown = true;
        TopTools_MapOfShape faces;
        NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> holders;
        for (TopExp_Explorer f(_result, TopAbs_FACE); f.More(); f.Next()) {
            if (_inputFaces.Contains(f.Current()) || !faces.Add(f.Current()))
                continue;
            TopTools_MapOfShape vertices;
            for (TopExp_Explorer v(f.Current(), TopAbs_VERTEX); v.More(); v.Next()) {
                if (!vertices.Add(v.Current()))
                    continue;
                if (int* count = holders.ChangeSeek(v.Current())) {
                    if (++*count == 2)
                        _touched.Add(v.Current());
                } else {
                    holders.Bind(v.Current(), 1);
                }
            }
        }
        return _touched;
    }

private:
    TopoDS_Shape _result;
    const TopTools_IndexedMapOfShape& _inputFaces;
    std::unordered_multimap<const void*, TopoDS_Face> _gone;
    mutable TopTools_MapOfShape _touched;
    mutable bool _touchedKnown = false;
};

}  // namespace

bool isValidResult(const TopoDS_Shape& input, const TopoDS_Shape& result)
{
    if (result.IsNull())
        return false;
    try {
        OCC_CATCH_SIGNALS
        // Edges and vertices outside faces are left to the whole check.
        if (TopExp_Explorer(result, TopAbs_EDGE, TopAbs_FACE).More() ||
            TopExp_Explorer(result, TopAbs_VERTEX, TopAbs_EDGE).More())
            return BRepCheck_Analyzer(result).IsValid();
        TopTools_IndexedMapOfShape kept;
        if (!input.IsNull())
            TopExp::MapShapes(input, TopAbs_FACE, kept);
        FaceChecker faces;
        const ChangedFaces changed(input, kept, result);
        std::set<std::pair<const void*, TopAbs_Orientation>> placedFaces;
        TopTools_MapOfShape seen;
        for (TopExp_Explorer f(result, TopAbs_FACE); f.More(); f.Next()) {
            const TopoDS_Face& face = TopoDS::Face(f.Current());
            if (!seen.Add(face) || kept.Contains(face))
                continue;
            if (isRigid(face.Location()) &&
                !placedFaces.emplace(face.TShape().get(), face.Orientation()).second)
                continue;
            const TopoDS_Face before = changed.madeFrom(face);
            if (!(before.IsNull() ? faces.check(face)
                                  : faces.checkChanged(face, before,
                                                       [&]() -> const TopTools_MapOfShape& { return changed.touched(); })))
                return false;
        }
        return soundShells(result);
    } catch (const Standard_Failure&) {
        return false;
    }
}

double volumeAfter(const TopoDS_Shape& input, const TopoDS_Shape& result)
{
    std::vector<AddedFace> added;
    double after = 0;
    gp_Pnt from;
    if (!changedFaces(input, result, added, after, from))
        return volumeOf(result);
    for (const AddedFace& face : added)
        after += face.share;
    return after;
}

double volumeAfter(const TopoDS_Shape& input, double inputVolume, const TopoDS_Shape& result)
{
    std::vector<AddedFace> added;
    double after = 0;
    gp_Pnt from;
    if (!changedFaces(input, result, added, after, from, inputVolume))
        return volumeOf(result);
    for (const AddedFace& face : added)
        after += face.share;
    return after;
}

bool hasVolumeAfter(const TopoDS_Shape& input, double inputVolume, const TopoDS_Shape& result)
{
    const auto measured = [&]() { return volumeAfter(input, inputVolume, result) > 0; };
    if (std::isnan(inputVolume) || input.IsNull())
        return measured();
    std::vector<TopoDS_Face> fresh;
    std::vector<TopoDS_Face> kept;
    std::vector<std::pair<TopoDS_Face, int>> gone;
    if (!splitFaces(input, result, fresh, kept, gone))
        return measured();
    size_t goneCount = 0;
    for (const auto& entry : gone)
        goneCount += static_cast<size_t>(entry.second);
    if (kept.size() < goneCount)
        return measured();
    const gp_Pnt from = measuredFrom(result);
    // A fresh plane face in place of one gone on the same plane: how much
    // its share can differ from that face's, instead of both shares.
    double low = inputVolume;
    std::vector<char> paired(gone.size(), 0);
    for (const TopoDS_Face& face : fresh) {
        double shift = std::numeric_limits<double>::quiet_NaN();
        for (size_t g = 0; g < gone.size() && std::isnan(shift); ++g) {
            if (paired[g] || gone[g].second != 1)
                continue;
            shift = planeShareShift(face, gone[g].first, from);
            if (!std::isnan(shift))
                paired[g] = 1;
        }
        low += std::isnan(shift) ? volumeShare(face, from) : -shift;
    }
    for (size_t g = 0; g < gone.size(); ++g) {
        if (!paired[g])
            low -= gone[g].second * volumeShare(gone[g].first, from);
    }
    // Beyond what the measures' integration can be off by, the volume is
    // above zero whatever the pairs' shares are; otherwise it is measured.
    constexpr double kClear = 1e-6;
    if (low > kClear * std::fabs(inputVolume))
        return true;
    return measured();
}

bool hasSoundMeasures(const TopoDS_Shape& input, const TopoDS_Shape& result, bool cut)
{
    double after = 0;
    return hasSoundMeasures(input, std::numeric_limits<double>::quiet_NaN(), result, cut, after);
}

bool hasSoundMeasures(const TopoDS_Shape& input, double inputVolume, const TopoDS_Shape& result, bool cut,
                      double& after)
{
    if (result.IsNull())
        return false;
    try {
        OCC_CATCH_SIGNALS
        if (!TopExp_Explorer(result, TopAbs_SOLID).More())
            return false;
        // The input's volume given: the shares of its faces add up to it
        // wherever they are measured from, so only the faces the result
        // does not share with it are measured (changedFaces).
        const bool known = !std::isnan(inputVolume);
        const double before = known ? inputVolume : input.IsNull() ? 0.0 : volumeOf(input);
        std::vector<AddedFace> added;
        std::vector<TopoDS_Face> gone;
        gp_Pnt from;
        bool measuredByFaces = false;
        if (changedFaces(input, result, added, after, from, inputVolume, &gone)) {
            measuredByFaces = true;
            for (const AddedFace& face : added)
                after += face.share;
        } else {
            after = volumeOf(result);
        }
        const double slack = 1e-9 * std::max(std::fabs(before), std::fabs(after)) + 1e-12;
        if (!(after > slack))
            return false;
        if (cut ? after > before + slack : after < before - slack) {
            // A volume moved the wrong way by no more than BRepGProp can
            // tell on the faces that changed (shareReach) is no fault of
            // the result: a small pocket across a torus's seams measures as
            // raising its volume. Measured only here: a volume that moves
            // the right way needs no more.
            if (!measuredByFaces)
                return false;
            std::vector<TopoDS_Face> changed = std::move(gone);
            for (const AddedFace& face : added)
                changed.push_back(face.face);
            const double wrongWay = cut ? after - before : before - after;
            if (!(wrongWay <= slack + shareReach(changed, from)))
                return false;
        }
        // The faces the host had before are not measured again; a face whose
        // share of the volume already shows it has area is not measured.
        // A face found twice (both sides of it in the result) is measured.
        NCollection_DataMap<TopoDS_Shape, double, TopTools_ShapeMapHasher> shares;
        TopTools_MapOfShape twice;
        for (const AddedFace& face : added) {
            if (!shares.Bind(face.face, face.share))
                twice.Add(face.face);
        }
        TopTools_IndexedMapOfShape kept;
        if (!input.IsNull())
            TopExp::MapShapes(input, TopAbs_FACE, kept);
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(result, TopAbs_FACE, faces);
        for (int i = 1; i <= faces.Extent(); ++i) {
            if (kept.Contains(faces(i)))
                continue;
            const double* share = twice.Contains(faces(i)) ? nullptr : shares.Seek(faces(i));
            if (share && hasAreaByShare(TopoDS::Face(faces(i)), *share, from))
                continue;
            // A face bounded the wrong way round measures below zero: the
            // solid can pass every other check and still hold it.
            GProp_GProps properties;
            BRepGProp::SurfaceProperties(faces(i), properties);
            if (!(properties.Mass() > 1e-12))
                return false;
        }
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

}  // namespace xj3d::detail
