// The check a pattern runs on its result (where the combination changed the
// shape) against Open CASCADE's whole check (BRepCheck_Analyzer) on seeded
// families built with raw Open CASCADE the way a pattern builds them: one
// tool moved to every place (the copies share its geometry), combined with
// the host in one general operation or one by one, then some of the results
// broken on purpose. The two checks must agree on every case. The
// pattern's measures of a result (its volume worked out from the faces the
// combination changed, a face's area bounded by its share of the volume)
// are held against BRepGProp's on the same cases.

#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools_ReShape.hxx>
#include <Bnd_Box.hxx>
#include <Geom2d_Curve.hxx>
#include <gp_Vec2d.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <gp_Quaternion.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PatternCheck.h"

namespace xj3d {
namespace {

bool wholeCheck(const TopoDS_Shape& shape)
{
    try {
        OCC_CATCH_SIGNALS
        return !shape.IsNull() && BRepCheck_Analyzer(shape).IsValid();
    } catch (const Standard_Failure&) {
        return false;
    }
}

// A host, the copies of one tool and what they made of it.
struct Case {
    std::string what;
    TopoDS_Shape input;
    TopoDS_Shape result;
};

// The tool moved to each place, sharing its geometry (as a pattern's copies
// do); a tool with a placement of its own keeps it under the copy's.
std::vector<TopoDS_Shape> copiesOf(const TopoDS_Shape& tool, const std::vector<gp_Trsf>& places)
{
    std::vector<TopoDS_Shape> copies;
    for (const gp_Trsf& place : places)
        copies.push_back(tool.Moved(TopLoc_Location(place)));
    return copies;
}

TopoDS_Shape combineAtOnce(const TopoDS_Shape& host, const std::vector<TopoDS_Shape>& copies, bool cut)
{
    TopTools_ListOfShape arguments;
    arguments.Append(host);
    TopTools_ListOfShape tools;
    for (const TopoDS_Shape& copy : copies)
        tools.Append(copy);
    try {
        OCC_CATCH_SIGNALS
        if (cut) {
            BRepAlgoAPI_Cut operation;
            operation.SetArguments(arguments);
            operation.SetTools(tools);
            operation.SetNonDestructive(true);
            operation.Build();
            return operation.IsDone() ? operation.Shape() : TopoDS_Shape();
        }
        BRepAlgoAPI_Fuse operation;
        operation.SetArguments(arguments);
        operation.SetTools(tools);
        operation.SetNonDestructive(true);
        operation.Build();
        if (!operation.IsDone())
            return TopoDS_Shape();
        operation.SimplifyResult(true, true, 1e-12);
        return operation.Shape();
    } catch (const Standard_Failure&) {
        return TopoDS_Shape();
    }
}

TopoDS_Shape combineOneByOne(const TopoDS_Shape& host, const std::vector<TopoDS_Shape>& copies, bool cut)
{
    TopoDS_Shape running = host;
    for (const TopoDS_Shape& copy : copies) {
        running = combineAtOnce(running, {copy}, cut);
        if (running.IsNull())
            return running;
    }
    return running;
}

gp_Trsf moved(double dx, double dy, double dz)
{
    gp_Trsf trsf;
    trsf.SetTranslation(gp_Vec(dx, dy, dz));
    return trsf;
}

gp_Trsf turned(const gp_Ax1& axis, double angle)
{
    gp_Trsf trsf;
    trsf.SetRotation(axis, angle);
    return trsf;
}

// A tool made at `place` (a primitive placed there), or made at the origin
// and given `place` as its own placement (a source moved by a feature).
TopoDS_Shape placedTool(const TopoDS_Shape& atOrigin, const gp_Trsf& place, bool ownPlacement)
{
    if (ownPlacement)
        return atOrigin.Moved(TopLoc_Location(place));
    return BRepBuilderAPI_Transform(atOrigin, place, true).Shape();
}

// Spacing between neighbours of width `width`: apart, touching, overlapping
// or all but touching.
double spacingFor(std::mt19937& rng, double width)
{
    switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
    case 0:
        return width * std::uniform_real_distribution<double>(0.6, 0.95)(rng);
    case 1:
        return width;
    case 2:
        return width + 4e-7;
    default:
        return width + std::uniform_real_distribution<double>(0.3, 2)(rng);
    }
}

// Holes (or bosses) in a grid on a plate; some reach over the plate's edge.
void gridOnPlate(std::mt19937& rng, uint32_t seed, std::vector<Case>& cases)
{
    const bool cut = std::uniform_int_distribution<int>(0, 3)(rng) != 0;
    const double radius = std::uniform_real_distribution<double>(0.5, 1.5)(rng);
    const int nx = std::uniform_int_distribution<int>(2, 6)(rng);
    const int ny = std::uniform_int_distribution<int>(1, 5)(rng);
    const double sx = spacingFor(rng, 2 * radius);
    const double sy = spacingFor(rng, 2 * radius);
    const double depth = cut ? (rng() % 2 ? 5.0 : 3.0) : 2.0;
    const double x0 = radius + 1;
    const double y0 = radius + 1;
    const double width = x0 + (nx - 1) * sx + (rng() % 4 == 0 ? 0 : radius + 1);
    const double height = y0 + (ny - 1) * sy + radius + 1;
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(width, height, 5).Shape();
    const double z = cut ? 5 - depth : 5;
    const TopoDS_Shape atOrigin =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), radius, depth).Shape();
    const bool ownPlacement = rng() % 2 == 0;
    const TopoDS_Shape tool = placedTool(atOrigin, moved(x0, y0, z), ownPlacement);
    const TopoDS_Shape host = combineAtOnce(plate, {tool}, cut);
    std::vector<gp_Trsf> places;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            if (i || j)
                places.push_back(moved(i * sx, j * sy, 0));
    const std::vector<TopoDS_Shape> copies = copiesOf(tool, places);
    const std::string what = "seed " + std::to_string(seed) + (cut ? " holes " : " bosses ") +
                             std::to_string(nx) + "x" + std::to_string(ny) + " spacing " + std::to_string(sx) + ", " +
                             std::to_string(sy) + (ownPlacement ? " (moved source)" : "");
    cases.push_back({what + " at once", host, combineAtOnce(host, copies, cut)});
    if (copies.size() <= 12)
        cases.push_back({what + " one by one", host, combineOneByOne(host, copies, cut)});
}

// Notches along a plate's front edge (the front face's one wire grows by
// four edges a notch), and slots across the whole plate (its top face split
// in strips).
void notchedPlate(std::mt19937& rng, uint32_t seed, std::vector<Case>& cases)
{
    const bool slots = rng() % 2 == 0;
    const int count = std::uniform_int_distribution<int>(10, 16)(rng);
    const double width = std::uniform_real_distribution<double>(0.5, 1.5)(rng);
    const double spacing = spacingFor(rng, width);
    const double length = 2 + (count - 1) * spacing + width + 2;
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(length, 10, 5).Shape();
    const TopoDS_Shape atOrigin = BRepPrimAPI_MakeBox(width, slots ? 12 : 3, 2).Shape();
    const bool ownPlacement = rng() % 2 == 0;
    const TopoDS_Shape tool = placedTool(atOrigin, moved(2, -1, 3), ownPlacement);
    const TopoDS_Shape host = combineAtOnce(plate, {tool}, true);
    std::vector<gp_Trsf> places;
    for (int k = 1; k < count; ++k)
        places.push_back(moved(k * spacing, 0, 0));
    const std::vector<TopoDS_Shape> copies = copiesOf(tool, places);
    const std::string what = "seed " + std::to_string(seed) + (slots ? " slots " : " notches ") +
                             std::to_string(count) + " spacing " + std::to_string(spacing) +
                             (ownPlacement ? " (moved source)" : "");
    cases.push_back({what + " at once", host, combineAtOnce(host, copies, true)});
    cases.push_back({what + " one by one", host, combineOneByOne(host, copies, true)});
}

// Radial holes on a cylinder (a row along the axis or a ring about it), and
// notches round a disc's rim.
void onCurvedHost(std::mt19937& rng, uint32_t seed, std::vector<Case>& cases)
{
    const bool row = rng() % 2 == 0;
    const bool notches = !row && rng() % 2 == 0;
    const int count = std::uniform_int_distribution<int>(3, notches ? 16 : 8)(rng);
    std::vector<gp_Trsf> places;
    TopoDS_Shape host;
    TopoDS_Shape tool;
    std::string what = "seed " + std::to_string(seed);
    if (notches) {
        const double radius = 10;
        host = BRepPrimAPI_MakeCylinder(radius, 5).Shape();
        const double half = std::uniform_real_distribution<double>(0.3, 2.5)(rng);
        tool = BRepPrimAPI_MakeBox(gp_Pnt(radius - 2, -half, -1), 3, 2 * half, 7).Shape();
        const double step = 2 * M_PI / count;
        for (int k = 1; k < count; ++k)
            places.push_back(turned(gp::OZ(), k * step));
        what += " notches " + std::to_string(count) + " half width " + std::to_string(half);
    } else {
        host = BRepPrimAPI_MakeCylinder(20, 40).Shape();
        const double radius = 2;
        const TopoDS_Shape atOrigin = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp::DX()), radius, 10).Shape();
        tool = placedTool(atOrigin, moved(rng() % 2 ? 10 : 5, 0, 4), rng() % 2 == 0);
        if (row) {
            const double spacing = rng() % 2 ? 4 + 4e-7 : spacingFor(rng, 2 * radius);
            for (int k = 1; k < count; ++k)
                places.push_back(moved(0, 0, k * spacing));
            what += " radial row " + std::to_string(count) + " spacing " + std::to_string(spacing);
        } else {
            const double step = std::uniform_real_distribution<double>(0.1, 2 * M_PI / count)(rng);
            for (int k = 1; k < count; ++k)
                places.push_back(turned(gp::OZ(), k * step));
            what += " radial ring " + std::to_string(count) + " step " + std::to_string(step);
        }
    }
    const TopoDS_Shape holed = combineAtOnce(host, {tool}, true);
    const std::vector<TopoDS_Shape> copies = copiesOf(tool, places);
    cases.push_back({what + " at once", holed, combineAtOnce(holed, copies, true)});
    cases.push_back({what + " one by one", holed, combineOneByOne(holed, copies, true)});
}

// The face of `shape` with the most wires, or the most edges.
TopoDS_Face busiestFace(const TopoDS_Shape& shape, TopAbs_ShapeEnum counted = TopAbs_WIRE)
{
    TopoDS_Face busiest;
    int most = -1;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        int wires = 0;
        for (TopExp_Explorer it(f.Current(), counted); it.More(); it.Next())
            ++wires;
        if (wires > most) {
            most = wires;
            busiest = TopoDS::Face(f.Current());
        }
    }
    return busiest;
}

// `shape` with `face` bounded the wrong way round: each of its wires turned,
// its area below zero.
TopoDS_Shape turnedInsideOut(const TopoDS_Shape& shape, const TopoDS_Face& face)
{
    TopoDS_Face remade = TopoDS::Face(face.EmptyCopied());
    BRep_Builder builder;
    for (TopoDS_Iterator it(face); it.More(); it.Next())
        builder.Add(remade, it.Value().Reversed());
    Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
    reshape->Replace(face, remade);
    return reshape->Apply(shape);
}

// A plane mirror (negative), as the Mirror feature takes it: about the plane
// through `point` across `normal`.
gp_Trsf mirrored(const gp_Pnt& point, const gp_Dir& normal)
{
    gp_Trsf trsf;
    trsf.SetMirror(gp_Ax2(point, normal));
    return trsf;
}

// Breaks a copy of `result` where the combination changed it: a hole's wire
// turned the wrong way, a vertex moved off its edges, or a face left out.
Case broken(std::mt19937& rng, const Case& from)
{
    const TopoDS_Shape shape = BRepBuilderAPI_Copy(from.result).Shape();
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    switch (rng() % 4) {
    case 0: {
        const TopoDS_Face face = busiestFace(shape);
        std::vector<TopoDS_Shape> wires;
        for (TopoDS_Iterator it(face); it.More(); it.Next())
            wires.push_back(it.Value());
        const size_t turned = rng() % wires.size();
        TopoDS_Face remade = TopoDS::Face(face.EmptyCopied());
        BRep_Builder builder;
        for (size_t i = 0; i < wires.size(); ++i)
            builder.Add(remade, i == turned ? wires[i].Reversed() : wires[i]);
        Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
        reshape->Replace(face, remade);
        return {from.what + ", wire " + std::to_string(turned) + " turned", from.input, reshape->Apply(shape)};
    }
    case 1:
    case 2: {
        const TopoDS_Face face = busiestFace(shape, rng() % 2 ? TopAbs_WIRE : TopAbs_EDGE);
        TopTools_IndexedMapOfShape vertices;
        TopExp::MapShapes(face, TopAbs_VERTEX, vertices);
        const int index = 1 + static_cast<int>(rng() % vertices.Extent());
        const TopoDS_Vertex vertex = TopoDS::Vertex(vertices(index));
        const gp_Pnt point = BRep_Tool::Pnt(vertex);
        BRep_Builder().UpdateVertex(vertex, point.Translated(gp_Vec(0.05, 0.02, 0)), BRep_Tool::Tolerance(vertex));
        return {from.what + ", vertex " + std::to_string(index) + " moved", from.input, shape};
    }
    default: {
        const int index = 1 + static_cast<int>(rng() % faces.Extent());
        Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
        reshape->Remove(faces(index));
        return {from.what + ", face " + std::to_string(index) + " left out", from.input, reshape->Apply(shape)};
    }
    }
}

// A plane face with many round holes (one circle moved to each place):
// apart, overlapping, one inside another, one outside the face, one turned
// the wrong way, as the seed draws them.
Case holedFace(std::mt19937& rng, uint32_t seed)
{
    const int nx = std::uniform_int_distribution<int>(3, 8)(rng);
    const int ny = std::uniform_int_distribution<int>(3, 8)(rng);
    const double spacing = 3;
    const double width = nx * spacing + 2;
    const double height = ny * spacing + 2;
    const gp_Pln plane(gp::XOY());
    BRepBuilderAPI_MakeFace face(plane, 0, width, 0, height);
    const TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), 1));
    const TopoDS_Wire hole = TopoDS::Wire(BRepBuilderAPI_MakeWire(circle).Wire().Reversed());
    const int flaw = std::uniform_int_distribution<int>(0, 5)(rng);
    const int flawed = std::uniform_int_distribution<int>(0, nx * ny - 1)(rng);
    std::string what = "seed " + std::to_string(seed) + " face with " + std::to_string(nx * ny) + " holes";
    for (int k = 0; k < nx * ny; ++k) {
        double x = 2.5 + (k % nx) * spacing;
        double y = 2.5 + (k / nx) * spacing;
        TopoDS_Shape wire = hole;
        if (k == flawed) {
            switch (flaw) {
            case 0:
                x += 1.5;  // crosses its neighbour (or the face's edge)
                what += ", hole " + std::to_string(k) + " crossing";
                break;
            case 1:
                wire = hole.Reversed();
                what += ", hole " + std::to_string(k) + " turned";
                break;
            case 2:
                x += width;
                what += ", hole " + std::to_string(k) + " outside";
                break;
            case 3: {
                // A smaller hole inside this one.
                const TopoDS_Edge inner = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(x, y, 0), gp::DZ()), 0.4));
                face.Add(TopoDS::Wire(BRepBuilderAPI_MakeWire(inner).Wire().Reversed()));
                what += ", hole " + std::to_string(k) + " holding another";
                break;
            }
            default:
                break;
            }
        }
        face.Add(TopoDS::Wire(wire.Moved(TopLoc_Location(moved(x, y, 0)))));
    }
    // Some faces placed elsewhere (as a moved host's are), some turned over
    // (as a solid's bottom face is held).
    switch (rng() % 3) {
    case 0:
        return {what + ", placed", TopoDS_Shape(), face.Shape().Moved(TopLoc_Location(moved(-7, 3, 2)))};
    case 1:
        return {what + ", turned over", TopoDS_Shape(), face.Shape().Reversed()};
    default:
        return {what, TopoDS_Shape(), face.Shape()};
    }
}

// The cases of one seed: a family's results, some of them broken, and a
// holed face.
std::vector<Case> seededCases(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<Case> cases;
    if (seed % 3 == 0)
        onCurvedHost(rng, seed, cases);
    else if (seed % 6 == 1)
        notchedPlate(rng, seed, cases);
    else
        gridOnPlate(rng, seed, cases);
    const size_t made = cases.size();
    for (size_t i = 0; i < made; ++i) {
        if (!cases[i].result.IsNull() && rng() % 2 == 0)
            cases.push_back(broken(rng, cases[i]));
    }
    cases.push_back(holedFace(rng, seed));
    return cases;
}

TEST(PatternCheckTest, AgreesWithTheWholeCheckOnSeededFamilies)
{
    int sound = 0;
    int unsound = 0;
    for (uint32_t seed = 1; seed <= 48; ++seed) {
        const std::vector<Case> cases = seededCases(seed);
        for (const Case& c : cases) {
            if (c.result.IsNull())
                continue;
            const bool whole = wholeCheck(c.result);
            (whole ? sound : unsound) += 1;
            EXPECT_EQ(detail::isValidResult(c.input, c.result), whole) << c.what;
        }
    }
    // The families hold both kinds, or the agreement says little.
    EXPECT_GE(sound, 40);
    EXPECT_GE(unsound, 20);
}

// A rack: a plate (2n + 4) x 20 x 5 whose front top edge n notches bite
// (x 2..3, y -1..2, 2 deep, spaced 2; its top face's outer wire long), then
// a row of round holes through it along x, tangent, overlapping, apart or
// all but touching, down the middle, near the notches, over them or over
// the back edge, one of them put aside across its neighbour at times.
void rackedPlate(std::mt19937& rng, uint32_t seed, std::vector<Case>& cases)
{
    const int notches = std::uniform_int_distribution<int>(12, 40)(rng);
    const double length = 2.0 * notches + 4;
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(length, 20, 5).Shape();
    const TopoDS_Shape notch = BRepPrimAPI_MakeBox(gp_Pnt(2, -1, 3), 1, 3, 2).Shape();
    std::vector<gp_Trsf> notchPlaces;
    for (int k = 1; k < notches; ++k)
        notchPlaces.push_back(moved(2.0 * k, 0, 0));
    const TopoDS_Shape rack = combineAtOnce(combineAtOnce(plate, {notch}, true), copiesOf(notch, notchPlaces), true);
    const double radius = std::uniform_real_distribution<double>(0.5, 1.2)(rng);
    const double rows[] = {10, 2 + radius, 2 + radius + 0.05, 2.5, 20 - radius / 2, 2 + radius + 4e-7};
    const double y = rows[rng() % 6];
    const double spacing = spacingFor(rng, 2 * radius);
    const int count = std::min(std::uniform_int_distribution<int>(10, 40)(rng),
                               static_cast<int>((length - 4) / spacing));
    const TopoDS_Shape atOrigin = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp::DZ()), radius, 7).Shape();
    const bool ownPlacement = rng() % 2 == 0;
    const TopoDS_Shape tool = placedTool(atOrigin, moved(3, y, 0), ownPlacement);
    const TopoDS_Shape host = combineAtOnce(rack, {tool}, true);
    const int aside = rng() % 3 == 0 ? std::uniform_int_distribution<int>(1, count - 1)(rng) : 0;
    std::vector<gp_Trsf> places;
    for (int k = 1; k < count; ++k)
        places.push_back(moved(k * spacing - (k == aside ? 0.7 * spacing : 0), k == aside ? 0.3 : 0, 0));
    const std::vector<TopoDS_Shape> copies = copiesOf(tool, places);
    const std::string what = "seed " + std::to_string(seed) + " rack of " + std::to_string(notches) + ", " +
                             std::to_string(count) + " holes of radius " + std::to_string(radius) + " at y " +
                             std::to_string(y) + " spacing " + std::to_string(spacing) +
                             (aside ? ", hole " + std::to_string(aside) + " aside" : "") +
                             (ownPlacement ? " (moved source)" : "");
    cases.push_back({what + " at once", host, combineAtOnce(host, copies, true)});
    if (count <= 16)
        cases.push_back({what + " one by one", host, combineOneByOne(host, copies, true)});
}

// The check's verdict is the whole check's on racked plates (the top face's
// outer wire long beside its holes), as made and broken.
TEST(PatternCheckTest, AgreesWithTheWholeCheckOnRackedPlates)
{
    int sound = 0;
    int unsound = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(seed);
        std::vector<Case> cases;
        rackedPlate(rng, seed, cases);
        const size_t made = cases.size();
        for (size_t i = 0; i < made; ++i) {
            if (cases[i].result.IsNull())
                continue;
            for (int k = 0; k < 2; ++k)
                cases.push_back(broken(rng, cases[i]));
            // A face turned over in its shell, or held by it twice.
            TopTools_IndexedMapOfShape faces;
            TopExp::MapShapes(cases[i].result, TopAbs_FACE, faces);
            const int index = 1 + static_cast<int>(rng() % faces.Extent());
            Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
            reshape->Replace(faces(index), faces(index).Reversed());
            cases.push_back({cases[i].what + ", face " + std::to_string(index) + " turned over", cases[i].input,
                             reshape->Apply(cases[i].result)});
            TopoDS_Shape twice = BRepBuilderAPI_Copy(cases[i].result).Shape();
            for (TopExp_Explorer shell(twice, TopAbs_SHELL); shell.More(); shell.Next()) {
                TopoDS_Shape held = shell.Current();
                held.Free(true);
                BRep_Builder().Add(held, TopExp_Explorer(held, TopAbs_FACE).Current());
                break;
            }
            cases.push_back({cases[i].what + ", a face held twice", cases[i].input, twice});
        }
        for (const Case& c : cases) {
            if (c.result.IsNull())
                continue;
            const bool whole = wholeCheck(c.result);
            (whole ? sound : unsound) += 1;
            EXPECT_EQ(detail::isValidResult(c.input, c.result), whole) << c.what;
        }
    }
    EXPECT_GE(sound, 15);
    EXPECT_GE(unsound, 15);
}

double wholeVolume(const TopoDS_Shape& shape)
{
    GProp_GProps properties;
    BRepGProp::VolumeProperties(shape, properties);
    return properties.Mass();
}

// The measures' verdict taken the plain way: BRepGProp's volume of both
// shapes whole and the area of every face of `result` that `input` does not
// hold as it is.
bool measuresSoundWhole(const TopoDS_Shape& input, const TopoDS_Shape& result, bool cut)
{
    try {
        OCC_CATCH_SIGNALS
        if (result.IsNull() || !TopExp_Explorer(result, TopAbs_SOLID).More())
            return false;
        const double after = wholeVolume(result);
        const double before = input.IsNull() ? 0.0 : wholeVolume(input);
        const double slack = 1e-9 * std::max(std::fabs(before), std::fabs(after)) + 1e-12;
        if (!(after > slack) || (cut ? after > before + slack : after < before - slack))
            return false;
        TopTools_IndexedMapOfShape kept;
        if (!input.IsNull())
            TopExp::MapShapes(input, TopAbs_FACE, kept);
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(result, TopAbs_FACE, faces);
        for (int i = 1; i <= faces.Extent(); ++i) {
            if (kept.Contains(faces(i)))
                continue;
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

// The faces of `shape` holding an edge whose ends stand at `p` and `q`, each
// face counted once.
int facesOnEdgeBetween(const TopoDS_Shape& shape, const gp_Pnt& p, const gp_Pnt& q)
{
    const auto between = [&](const TopoDS_Shape& edge) {
        TopoDS_Vertex first;
        TopoDS_Vertex last;
        TopExp::Vertices(TopoDS::Edge(edge), first, last);
        if (first.IsNull() || last.IsNull())
            return false;
        const gp_Pnt a = BRep_Tool::Pnt(first);
        const gp_Pnt b = BRep_Tool::Pnt(last);
        return (a.Distance(p) < 1e-7 && b.Distance(q) < 1e-7) || (a.Distance(q) < 1e-7 && b.Distance(p) < 1e-7);
    };
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    int count = 0;
    for (int i = 1; i <= faces.Extent(); ++i) {
        bool holds = false;
        for (TopExp_Explorer e(faces(i), TopAbs_EDGE); e.More() && !holds; e.Next())
            holds = between(e.Current());
        count += holds ? 1 : 0;
    }
    return count;
}

// The one solid of `shape` with its faces in one new shell, `left` left out
// of it (none left out where `left` is null).
TopoDS_Solid solidWithout(const TopoDS_Shape& shape, const TopoDS_Shape& left)
{
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        if (left.IsNull() || !f.Current().IsSame(left))
            builder.Add(shell, f.Current());
    }
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, shell);
    return solid;
}

// A plate from (0, 0, 0) to (4, 3, 1), with box bosses from (0, 0, 1) to
// (1, 1, 2) and from (1, 1, 1) to (2, 2, 2) on it where `bosses` (the
// bosses share the edge x = y = 1 above the plate, which four faces use),
// and a cylinder post of radius 0.4, 1 high, standing on it apart at
// (3, 2, 1), fused in one general operation; a copy, free to be changed.
// `top` is the post's top face, `side` its side face, `rim` the edge they
// share.
struct PostOnPlate {
    TopoDS_Shape shape;
    TopoDS_Face top;
    TopoDS_Face side;
    TopoDS_Edge rim;
};

PostOnPlate postOnPlate(bool bosses)
{
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(4, 3, 1)).Shape();
    std::vector<TopoDS_Shape> tools;
    if (bosses) {
        tools.push_back(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 1), gp_Pnt(1, 1, 2)).Shape());
        tools.push_back(BRepPrimAPI_MakeBox(gp_Pnt(1, 1, 1), gp_Pnt(2, 2, 2)).Shape());
    }
    tools.push_back(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(3, 2, 1), gp::DZ()), 0.4, 1).Shape());
    PostOnPlate made;
    const TopoDS_Shape fused = combineAtOnce(plate, tools, false);
    if (fused.IsNull())
        return made;
    made.shape = BRepBuilderAPI_Copy(fused).Shape();
    for (TopExp_Explorer f(made.shape, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face& face = TopoDS::Face(f.Current());
        const BRepAdaptor_Surface surface(face);
        if (surface.GetType() == GeomAbs_Cylinder) {
            made.side = face;
            continue;
        }
        GProp_GProps properties;
        BRepGProp::SurfaceProperties(face, properties);
        if (properties.CentreOfMass().Distance(gp_Pnt(3, 2, 2)) < 1e-7)
            made.top = face;
    }
    if (made.top.IsNull() || made.side.IsNull())
        return made;
    TopTools_IndexedMapOfShape sideEdges;
    TopExp::MapShapes(made.side, TopAbs_EDGE, sideEdges);
    for (TopExp_Explorer e(made.top, TopAbs_EDGE); e.More(); e.Next()) {
        if (sideEdges.Contains(e.Current()))
            made.rim = TopoDS::Edge(e.Current());
    }
    return made;
}

// Every edge a shell's oriented faces use once (degenerate edges aside) is
// refused by the pattern's check, as the whole check refuses it, also an
// edge with two curves on its face (closed on it) that the face uses once;
// a face's seam, used by it forward and reversed, still counts twice. Rows:
// the post on the plate with and without the bosses (with them, the shell
// goes to the pattern's own closure check; without them, to
// BRepCheck_Shell's), as fused, its rim given a second, identical curve on
// the post's side, and with its top face left out. The check's verdict is
// the whole check's, whether it takes every face as the combination's or
// only the shells (the closed shape as its input); the pattern's verdict on
// a fuse (measures, then the check) is the whole check's too.
TEST(PatternCheckTest, AShellEdgeUsedOnceIsRefusedEvenClosedOnItsFace)
{
    struct Row {
        const char* what;
        bool bosses;
        bool doubledRim;
        bool topLeftOut;
        bool valid;
    };
    const Row rows[] = {
        {"bosses and post as fused", true, false, false, true},
        {"bosses and post, rim on the side twice", true, true, false, true},
        {"bosses and post, top left out", true, false, true, false},
        {"bosses and post, rim on the side twice, top left out", true, true, true, false},
        {"post alone, rim on the side twice", false, true, false, true},
        {"post alone, rim on the side twice, top left out", false, true, true, false},
    };
    for (const Row& row : rows) {
        PostOnPlate post = postOnPlate(row.bosses);
        ASSERT_FALSE(post.shape.IsNull()) << row.what;
        ASSERT_FALSE(post.rim.IsNull()) << row.what;
        // The four faces on the bosses' shared edge, or none.
        ASSERT_EQ(facesOnEdgeBetween(post.shape, gp_Pnt(1, 1, 1), gp_Pnt(1, 1, 2)), row.bosses ? 4 : 0) << row.what;
        // The uses of edges closed on the side: its seam's, forward and
        // reversed, and the rim's once it is closed there too.
        const auto closedUses = [&post]() {
            int uses = 0;
            for (TopExp_Explorer e(post.side, TopAbs_EDGE); e.More(); e.Next())
                uses += BRep_Tool::IsClosed(TopoDS::Edge(e.Current()), post.side) ? 1 : 0;
            return uses;
        };
        ASSERT_EQ(closedUses(), 2) << row.what;
        if (row.doubledRim) {
            double first = 0;
            double last = 0;
            const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(post.rim, post.side, first, last);
            ASSERT_FALSE(curve.IsNull()) << row.what;
            BRep_Builder().UpdateEdge(post.rim, curve, Handle(Geom2d_Curve)::DownCast(curve->Copy()), post.side,
                                      BRep_Tool::Tolerance(post.rim));
            ASSERT_EQ(closedUses(), 3) << row.what;
        }
        const TopoDS_Solid closed = solidWithout(post.shape, TopoDS_Shape());
        const TopoDS_Solid shape = solidWithout(post.shape, row.topLeftOut ? TopoDS_Shape(post.top) : TopoDS_Shape());
        const bool whole = wholeCheck(shape);
        ASSERT_EQ(whole, row.valid) << row.what;
        const TopoDS_Shell shell = TopoDS::Shell(TopoDS_Iterator(shape).Value());
        Handle(BRepCheck_Shell) own = new BRepCheck_Shell(shell);
        EXPECT_EQ(own->Closed() == BRepCheck_NoError, !row.topLeftOut) << row.what;
        EXPECT_EQ(detail::isValidResult(TopoDS_Shape(), shape), whole) << row.what;
        EXPECT_EQ(detail::isValidResult(closed, shape), whole) << row.what << ", faces kept";
        const bool measures = measuresSoundWhole(TopoDS_Shape(), shape, false);
        EXPECT_EQ(detail::hasSoundMeasures(TopoDS_Shape(), shape, false), measures) << row.what;
        EXPECT_EQ(detail::hasSoundMeasures(TopoDS_Shape(), shape, false) && detail::isValidResult(TopoDS_Shape(), shape),
                  whole)
            << row.what << ", as a fuse";
    }
}

// A frame turned about an axis drawn at random, by an angle drawn at random,
// and moved up to `far` from the origin.
gp_Trsf oddFrame(std::mt19937& rng, double far)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    gp_Vec axis(unit(rng), unit(rng), unit(rng));
    if (axis.Magnitude() < 1e-3)
        axis = gp_Vec(0.3, -0.5, 0.8);
    gp_Trsf frame;
    frame.SetRotation(gp_Ax1(gp::Origin(), gp_Dir(axis)), std::uniform_real_distribution<double>(0, 2 * M_PI)(rng));
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(unit(rng), unit(rng), unit(rng)) * far);
    return shift.Multiplied(frame);
}

// Holes or bosses in a row along a direction drawn at random in a plate
// turned about a random axis and standing far from the origin (its faces'
// shares of the volume large beside the volume), the plate's geometry
// placed there or the plate given the place as its own; some results given
// a place of their own.
void oddlyPlaced(std::mt19937& rng, uint32_t seed, std::vector<Case>& cases)
{
    const bool cut = rng() % 3 != 0;
    const gp_Trsf frame = oddFrame(rng, std::uniform_int_distribution<int>(0, 1)(rng) ? 1000.0 : 20.0);
    const double radius = std::uniform_real_distribution<double>(0.5, 1.5)(rng);
    const int count = std::uniform_int_distribution<int>(3, 9)(rng);
    const double angle = std::uniform_real_distribution<double>(0, M_PI / 2)(rng);
    const gp_Vec along(std::cos(angle), std::sin(angle), 0);
    const double spacing = spacingFor(rng, 2 * radius);
    const double side = 2 * radius + 2 + (count - 1) * spacing;
    // The plate, or the tool, mirrored onto itself as the Mirror feature
    // mirrors (its planes left-handed), or both.
    const int mirror = std::uniform_int_distribution<int>(0, 3)(rng);
    const bool mirroredPlate = mirror & 1;
    const bool mirroredTool = mirror & 2;
    TopoDS_Shape box = BRepPrimAPI_MakeBox(side + 2, side + 2, 5).Shape();
    if (mirroredPlate)
        box = BRepBuilderAPI_Transform(box, mirrored(gp_Pnt(side / 2 + 1, 0, 0), gp::DX()), false).Shape();
    const bool placedPlate = rng() % 2 == 0;
    const TopoDS_Shape plate = placedPlate ? box.Moved(TopLoc_Location(frame)) : placedTool(box, frame, false);
    const double depth = cut ? 3.0 : 2.0;
    TopoDS_Shape atOrigin = BRepPrimAPI_MakeCylinder(gp_Ax2(gp::Origin(), gp::DZ()), radius, depth).Shape();
    if (mirroredTool)
        atOrigin = BRepBuilderAPI_Transform(atOrigin, mirrored(gp::Origin(), gp::DY()), false).Shape();
    const gp_Trsf start = frame.Multiplied(moved(radius + 2, radius + 2, cut ? 5 - depth : 5));
    const bool ownPlacement = rng() % 2 == 0;
    const TopoDS_Shape tool = placedTool(atOrigin, start, ownPlacement);
    const TopoDS_Shape host = combineAtOnce(plate, {tool}, cut);
    std::vector<gp_Trsf> places;
    for (int k = 1; k < count; ++k) {
        const gp_Vec step = (along * (k * spacing)).Transformed(frame);
        places.push_back(moved(step.X(), step.Y(), step.Z()));
    }
    const std::vector<TopoDS_Shape> copies = copiesOf(tool, places);
    const std::string what = "seed " + std::to_string(seed) + (cut ? " holes " : " bosses ") + std::to_string(count) +
                             " spacing " + std::to_string(spacing) + (placedPlate ? " (placed plate)" : "") +
                             (ownPlacement ? " (moved source)" : "") + (mirroredPlate ? " (mirrored plate)" : "") +
                             (mirroredTool ? " (mirrored source)" : "");
    cases.push_back({what + " at once", host, combineAtOnce(host, copies, cut)});
    cases.push_back({what + " one by one", host, combineOneByOne(host, copies, cut)});
    if (rng() % 2 == 0 && !cases.back().result.IsNull())
        cases.push_back({what + " one by one, result placed", host,
                         cases.back().result.Moved(TopLoc_Location(oddFrame(rng, 50)))});
}

// The volume worked out from the faces a combination changed is BRepGProp's
// volume of the whole result, and the measures' verdict (volume and areas)
// is the one BRepGProp's whole measures give, either way of combining (cut
// or fuse), on the seeded families (their broken results too) and on oddly
// placed plates.
TEST(PatternCheckTest, MeasuresAgreeWithBRepGPropOnSeededFamilies)
{
    int sound = 0;
    int unsound = 0;
    for (uint32_t seed = 1; seed <= 72; ++seed) {
        std::vector<Case> cases;
        if (seed <= 48) {
            cases = seededCases(seed);
        } else {
            std::mt19937 rng(seed);
            oddlyPlaced(rng, seed, cases);
            const size_t made = cases.size();
            for (size_t i = 0; i < made; ++i) {
                if (cases[i].result.IsNull())
                    continue;
                if (rng() % 2 == 0)
                    cases.push_back(broken(rng, cases[i]));
                // A face the combination made, bounded the wrong way round.
                TopTools_IndexedMapOfShape kept;
                TopExp::MapShapes(cases[i].input, TopAbs_FACE, kept);
                std::vector<TopoDS_Face> changed;
                for (TopExp_Explorer f(cases[i].result, TopAbs_FACE); f.More(); f.Next()) {
                    if (!kept.Contains(f.Current()))
                        changed.push_back(TopoDS::Face(f.Current()));
                }
                if (!changed.empty()) {
                    const size_t index = rng() % changed.size();
                    cases.push_back({cases[i].what + ", made face " + std::to_string(index) + " inside out",
                                     cases[i].input, turnedInsideOut(cases[i].result, changed[index])});
                }
            }
        }
        for (const Case& c : cases) {
            if (c.result.IsNull())
                continue;
            const double before = c.input.IsNull() ? 0.0 : wholeVolume(c.input);
            const double after = wholeVolume(c.result);
            EXPECT_NEAR(detail::volumeAfter(c.input, c.result), after,
                        1e-9 * std::max(std::fabs(before), std::fabs(after)) + 1e-12)
                << c.what;
            for (const bool cut : {true, false}) {
                const bool whole = measuresSoundWhole(c.input, c.result, cut);
                (whole ? sound : unsound) += 1;
                EXPECT_EQ(detail::hasSoundMeasures(c.input, c.result, cut), whole)
                    << c.what << (cut ? ", as a cut" : ", as a fuse");
            }
        }
    }
    EXPECT_GE(sound, 40);
    EXPECT_GE(unsound, 40);
}

// A 10 x 10 x 10 box with one face bounded the wrong way round (area -100)
// fails the measures, as built and mirrored as the Mirror feature mirrors
// (its planes left-handed: their axes point against their surfaces' own
// normals); the box as it stands passes either way.
TEST(PatternCheckTest, AFaceInsideOutIsRefusedOnABoxAsBuiltAndMirrored)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    const gp_Trsf mirrors[] = {mirrored(gp_Pnt(5, 5, 5), gp::DX()), mirrored(gp_Pnt(0, 0, 0), gp::DZ()),
                               mirrored(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 1))};
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(box, TopAbs_FACE, faces);
    for (int mirror = -1; mirror < 3; ++mirror) {
        for (int index = 0; index <= faces.Extent(); ++index) {
            // Face 0: none turned.
            TopoDS_Shape shape = index == 0 ? box : turnedInsideOut(box, TopoDS::Face(faces(index)));
            if (mirror >= 0)
                shape = BRepBuilderAPI_Transform(shape, mirrors[mirror], false).Shape();
            const std::string what = "face " + std::to_string(index) + ", mirror " + std::to_string(mirror);
            if (index > 0) {
                // The turned face is the one face of area -100.
                double least = 0;
                for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
                    GProp_GProps properties;
                    BRepGProp::SurfaceProperties(f.Current(), properties);
                    least = std::min(least, properties.Mass());
                }
                ASSERT_NEAR(least, -100, 1e-9) << what;
            }
            const bool whole = measuresSoundWhole(TopoDS_Shape(), shape, false);
            EXPECT_EQ(whole, index == 0) << what;
            EXPECT_EQ(detail::hasSoundMeasures(TopoDS_Shape(), shape, false), whole) << what;
        }
    }
}

// Raw Open CASCADE's holes cut one by one into a cylinder's side, 4 + 4e-7
// apart along its axis, give a solid the whole check refuses; the one
// general cut gives a sound one. The pattern's check tells them apart too.
TEST(PatternCheckTest, TheLoopsBrokenRadialHolesAreRefused)
{
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(20, 40).Shape();
    const TopoDS_Shape tool = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, 0, 4), gp::DX()), 2, 10).Shape();
    const TopoDS_Shape host = combineAtOnce(cylinder, {tool}, true);
    std::vector<gp_Trsf> places;
    for (int k = 1; k < 8; ++k)
        places.push_back(moved(0, 0, k * (4 + 4e-7)));
    const std::vector<TopoDS_Shape> copies = copiesOf(tool, places);
    const TopoDS_Shape atOnce = combineAtOnce(host, copies, true);
    const TopoDS_Shape oneByOne = combineOneByOne(host, copies, true);
    ASSERT_TRUE(wholeCheck(atOnce));
    ASSERT_FALSE(wholeCheck(oneByOne));
    EXPECT_TRUE(detail::isValidResult(host, atOnce));
    EXPECT_FALSE(detail::isValidResult(host, oneByOne));
}

// The check of a face of many holes, which goes wire by wire with only
// near wires together, finds each flaw the whole check finds, wherever on
// the face it lies.
TEST(PatternCheckTest, EachFlawOnAFaceOfManyHolesIsFound)
{
    const int n = 12;
    const gp_Pln plane(gp::XOY());
    const TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), 1));
    const TopoDS_Wire hole = TopoDS::Wire(BRepBuilderAPI_MakeWire(circle).Wire().Reversed());
    // The flawed hole's shift and whether it is turned the wrong way; the
    // flaws but touching are faults by any reading.
    struct Flaw {
        const char* what;
        double dx;
        bool turned;
        bool known;
        bool sound;
    };
    const Flaw flaws[] = {{"none", 0, false, true, true},
                          {"crossing its neighbour", 1.5, false, true, false},
                          {"touching its neighbour", 1.0, false, false, false},
                          {"turned", 0, true, true, false},
                          {"outside the face", 100, false, true, false}};
    // Holes 3 apart (each checked with its own near holes), and 2 apart (each
    // touching its neighbours: all of them near one another).
    for (const double spacing : {3.0, 2.0}) {
        for (const Flaw& flaw : flaws) {
            for (const int flawed : {0, n * n / 2, n * n - 1}) {
                BRepBuilderAPI_MakeFace face(plane, 0, spacing * n + 2, 0, spacing * n + 2);
                for (int k = 0; k < n * n; ++k) {
                    const double x = 2.5 + (k % n) * spacing + (k == flawed ? flaw.dx : 0);
                    const double y = 2.5 + (k / n) * spacing;
                    const TopoDS_Shape wire = k == flawed && flaw.turned ? hole.Reversed() : TopoDS_Shape(hole);
                    face.Add(TopoDS::Wire(wire.Moved(TopLoc_Location(moved(x, y, 0)))));
                }
                const bool whole = wholeCheck(face.Shape());
                if (flaw.known && spacing == 3.0)
                    EXPECT_EQ(whole, flaw.sound) << flaw.what << ", hole " << flawed;
                EXPECT_EQ(detail::isValidResult(TopoDS_Shape(), face.Shape()), whole)
                    << flaw.what << ", hole " << flawed << ", spacing " << spacing;
            }
        }
    }
}

// A face whose outer wire is long (a comb of notches along its top) with a
// row of round holes below them, apart or tangent (all of them in one chain
// of neighbours): each flaw the whole check finds is found, wherever along
// the row the flawed hole lies: crossing its neighbour, turned, in a notch
// (outside the face, though its box meets none of the outer wire's edges),
// across the notches' walls, holding another hole; the face as made, turned
// over and placed elsewhere.
TEST(PatternCheckTest, EachFlawOnAFaceWithALongOuterWireIsFound)
{
    constexpr int kNotches = 30;
    const double length = 2.0 * kNotches + 2;
    BRepBuilderAPI_MakePolygon comb;
    comb.Add(gp_Pnt(0, 0, 0));
    comb.Add(gp_Pnt(length, 0, 0));
    comb.Add(gp_Pnt(length, 10, 0));
    for (int k = kNotches - 1; k >= 0; --k) {
        comb.Add(gp_Pnt(2.0 * k + 3, 10, 0));
        comb.Add(gp_Pnt(2.0 * k + 3, 8, 0));
        comb.Add(gp_Pnt(2.0 * k + 2, 8, 0));
        comb.Add(gp_Pnt(2.0 * k + 2, 10, 0));
    }
    comb.Add(gp_Pnt(0, 10, 0));
    comb.Close();
    ASSERT_TRUE(comb.IsDone());
    const TopoDS_Face outline = BRepBuilderAPI_MakeFace(comb.Wire(), true).Face();
    const auto holeOf = [](double radius) {
        const TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), radius));
        return TopoDS::Wire(BRepBuilderAPI_MakeWire(circle).Wire().Reversed());
    };
    const TopoDS_Wire hole = holeOf(1);
    const TopoDS_Wire small = holeOf(0.3);
    struct Flaw {
        const char* what;
        bool sound;
    };
    const Flaw flaws[] = {{"none", true},         {"crossing its neighbour", false}, {"turned", false},
                          {"in a notch", false},  {"across the notches", false},     {"holding another", false}};
    for (const double spacing : {3.0, 2.0}) {
        const int count = static_cast<int>((length - 6) / spacing);
        for (const Flaw& flaw : flaws) {
            for (const int flawed : {0, count / 2, count - 1}) {
                BRepBuilderAPI_MakeFace face(outline);
                for (int k = 0; k < count; ++k) {
                    const double x = 2.5 + k * spacing;
                    TopoDS_Shape wire = hole;
                    gp_Trsf place = moved(x, 4, 0);
                    if (k == flawed) {
                        const std::string what = flaw.what;
                        if (what == "crossing its neighbour") {
                            place = moved(x + (k == 0 ? 1.5 : -1.5), 4, 0);
                        } else if (what == "turned") {
                            wire = hole.Reversed();
                        } else if (what == "in a notch") {
                            wire = small;
                            place = moved(2.0 * (k % kNotches) + 2.5, 9, 0);
                        } else if (what == "across the notches") {
                            place = moved(x, 8.5, 0);
                        } else if (what == "holding another") {
                            face.Add(TopoDS::Wire(small.Moved(TopLoc_Location(place))));
                        }
                    }
                    face.Add(TopoDS::Wire(wire.Moved(TopLoc_Location(place))));
                }
                const std::string where =
                    std::string(flaw.what) + ", hole " + std::to_string(flawed) + ", spacing " + std::to_string(spacing);
                // As made, turned over (as a solid's bottom face is held) and
                // placed elsewhere, turned and moved (as a moved host's are).
                gp_Trsf elsewhere = turned(gp_Ax1(gp_Pnt(3, -2, 1), gp_Dir(1, 2, 3)), 0.7);
                elsewhere.SetTranslationPart(gp_Vec(-7, 3, 2));
                const TopoDS_Shape ways[] = {face.Shape(), face.Shape().Reversed(),
                                             face.Shape().Moved(TopLoc_Location(elsewhere))};
                for (const TopoDS_Shape& way : ways) {
                    const bool whole = wholeCheck(way);
                    if (spacing == 3.0)
                        EXPECT_EQ(whole, flaw.sound) << where;
                    EXPECT_EQ(detail::isValidResult(TopoDS_Shape(), way), whole) << where;
                }
            }
        }
    }
}

// An edge's curve bent off its face (its ends kept on its vertices) on a
// face of many edges, the front face of a notched plate (each edge checked
// on a face of its own), is found as the whole check finds it, wherever the
// edge lies along the face's wire.
TEST(PatternCheckTest, AnEdgeBentOffAFaceOfManyEdgesIsFound)
{
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(40, 10, 5).Shape();
    const TopoDS_Shape tool = BRepPrimAPI_MakeBox(gp_Pnt(2, -1, 3), 1, 3, 2).Shape();
    const TopoDS_Shape host = combineAtOnce(plate, {tool}, true);
    std::vector<gp_Trsf> places;
    for (int k = 1; k < 16; ++k)
        places.push_back(moved(2.25 * k, 0, 0));
    const TopoDS_Shape notched = combineAtOnce(host, copiesOf(tool, places), true);
    ASSERT_TRUE(wholeCheck(notched));
    ASSERT_TRUE(detail::isValidResult(host, notched));
    TopTools_IndexedMapOfShape frontEdges;
    TopExp::MapShapes(busiestFace(notched, TopAbs_EDGE), TopAbs_EDGE, frontEdges);
    ASSERT_GT(frontEdges.Extent(), 60);
    for (const int index : {1, frontEdges.Extent() / 2, frontEdges.Extent()}) {
        const TopoDS_Shape shape = BRepBuilderAPI_Copy(notched).Shape();
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(busiestFace(shape, TopAbs_EDGE), TopAbs_EDGE, edges);
        const TopoDS_Edge edge = TopoDS::Edge(edges(index));
        TopLoc_Location location;
        double first = 0;
        double last = 0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, location, first, last);
        ASSERT_FALSE(curve.IsNull());
        // The curve's ends where they were, its middle 0.05 aside.
        TColgp_Array1OfPnt poles(1, 3);
        poles(1) = curve->Value(first);
        poles(3) = curve->Value(last);
        poles(2) = curve->Value(0.5 * (first + last)).Translated(gp_Vec(0.03, 0.04, 0.05));
        TColStd_Array1OfReal knots(1, 2);
        knots(1) = first;
        knots(2) = last;
        TColStd_Array1OfInteger multiplicities(1, 2);
        multiplicities.Init(3);
        BRep_Builder().UpdateEdge(edge, new Geom_BSplineCurve(poles, knots, multiplicities, 2), location,
                                  BRep_Tool::Tolerance(edge));
        const bool whole = wholeCheck(shape);
        EXPECT_FALSE(whole) << "edge " << index;
        EXPECT_EQ(detail::isValidResult(host, shape), whole) << "edge " << index;
    }
}

// A plane face bounded by one wire of many edges, a comb of notches along
// its top (its crossings looked for edge by edge with the edges near it):
// a notch's corner pushed across its neighbour's wall, onto it, or past the
// face's side is found as the whole check finds it, wherever the notch
// lies along the wire.
TEST(PatternCheckTest, AWireOfManyEdgesCrossingItselfIsFound)
{
    constexpr int kNotches = 20;
    struct Flaw {
        const char* what;
        double dx;
    };
    const Flaw flaws[] = {{"none", 0}, {"across its neighbour's wall", -1.5}, {"onto its neighbour's wall", -1.0},
                          {"a little aside", -0.25}};
    int refused = 0;
    for (const Flaw& flaw : flaws) {
        for (const int flawed : {0, 1, kNotches / 2, kNotches - 1}) {
            // Notch k spans x 2k + 2 .. 2k + 3, y 3 .. 5; its lower left
            // corner is the flawed one.
            const double length = 2.0 * kNotches + 2;
            BRepBuilderAPI_MakePolygon polygon;
            polygon.Add(gp_Pnt(0, 0, 0));
            polygon.Add(gp_Pnt(length, 0, 0));
            polygon.Add(gp_Pnt(length, 5, 0));
            for (int k = kNotches - 1; k >= 0; --k) {
                polygon.Add(gp_Pnt(2.0 * k + 3, 5, 0));
                polygon.Add(gp_Pnt(2.0 * k + 3, 3, 0));
                polygon.Add(gp_Pnt(2.0 * k + 2 + (k == flawed ? flaw.dx : 0), 3, 0));
                polygon.Add(gp_Pnt(2.0 * k + 2, 5, 0));
            }
            polygon.Add(gp_Pnt(0, 5, 0));
            polygon.Close();
            ASSERT_TRUE(polygon.IsDone());
            const TopoDS_Face face = BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
            const bool whole = wholeCheck(face);
            if (flaw.dx == 0)
                EXPECT_TRUE(whole) << "notch " << flawed;
            refused += whole ? 0 : 1;
            EXPECT_EQ(detail::isValidResult(TopoDS_Shape(), face), whole) << flaw.what << ", notch " << flawed;
        }
    }
    EXPECT_GE(refused, 3);
}

}  // namespace
}  // namespace xj3d

namespace xj3d {
namespace {

// A plate w x h x 5 with round holes of radius 1 through it, on a grid 4
// apart from (3, 3), each drawn or left out and shaken up to 0.9 either
// way; the front row (y = 3) at times drawn toward the front edge, down to
// 0.2 from it.
TopoDS_Shape plateOfHoles(std::mt19937& rng, double& width, double& depth, std::string& what)
{
    const int columns = 5 + static_cast<int>(rng() % 6);
    const int rows = 3 + static_cast<int>(rng() % 4);
    width = 4.0 * columns + 2;
    depth = 4.0 * rows + 2;
    std::uniform_real_distribution<double> shake(-0.9, 0.9);
    const double frontRow = rng() % 2 ? 3.0 : 1.2 + 0.6 * (rng() % 100) / 100.0;
    TopoDS_Compound tools;
    BRep_Builder builder;
    builder.MakeCompound(tools);
    int holes = 0;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            if (rng() % 4 == 0)
                continue;
            const double x = 3 + 4.0 * i + shake(rng);
            const double y = j == 0 ? frontRow + std::fabs(shake(rng)) * (frontRow < 3 ? 0 : 1) : 3 + 4.0 * j + shake(rng);
            builder.Add(tools, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -1), gp::DZ()), 1, 7).Shape());
            ++holes;
        }
    }
    what = std::to_string(columns) + " x " + std::to_string(rows) + " grid, " + std::to_string(holes) +
           " holes, front row at " + std::to_string(frontRow);
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(width, depth, 5).Shape(), tools).Shape();
}

// The edges of `shape` lying in the plane z = 5: lines (the plate's top
// edges) and the rest (the holes' rims).
void topEdges(const TopoDS_Shape& shape, std::vector<TopoDS_Edge>& lines, std::vector<TopoDS_Edge>& rims)
{
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
        Bnd_Box box;
        BRepBndLib::Add(edge, box);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        if (z0 < 5 - 1e-3 || z1 > 5 + 1e-3)
            continue;
        BRepAdaptor_Curve curve(edge);
        (curve.GetType() == GeomAbs_Line ? lines : rims).push_back(edge);
    }
}

// The face of `result` that `input` does not hold with the most wires.
TopoDS_Face changedFace(const TopoDS_Shape& input, const TopoDS_Shape& result)
{
    TopTools_IndexedMapOfShape held;
    TopExp::MapShapes(input, TopAbs_FACE, held);
    TopoDS_Face busiest;
    int most = -1;
    for (TopExp_Explorer f(result, TopAbs_FACE); f.More(); f.Next()) {
        if (held.Contains(f.Current()))
            continue;
        int wires = 0;
        for (TopoDS_Iterator it(f.Current()); it.More(); it.Next())
            ++wires;
        if (wires > most) {
            most = wires;
            busiest = TopoDS::Face(f.Current());
        }
    }
    return busiest;
}

// The face of `input` on the same surface (same place) as `face`.
TopoDS_Face faceBefore(const TopoDS_Shape& input, const TopoDS_Face& face)
{
    TopLoc_Location location;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
    for (TopExp_Explorer f(input, TopAbs_FACE); f.More(); f.Next()) {
        TopLoc_Location other;
        if (BRep_Tool::Surface(TopoDS::Face(f.Current()), other) == surface && other.IsEqual(location))
            return TopoDS::Face(f.Current());
    }
    return TopoDS_Face();
}

TopoDS_Shape compoundOf(const TopoDS_Shape& shape)
{
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    builder.Add(compound, shape);
    return compound;
}

// `face` remade with its wires, the one at `turned` (if any) the other way
// round, and `added` (if not null).
TopoDS_Face remadeFace(const TopoDS_Face& face, size_t turned, const TopoDS_Shape& added)
{
    TopoDS_Face remade = TopoDS::Face(face.EmptyCopied());
    BRep_Builder builder;
    size_t index = 0;
    for (TopoDS_Iterator it(face); it.More(); it.Next(), ++index)
        builder.Add(remade, index == turned ? it.Value().Reversed() : it.Value());
    if (!added.IsNull())
        builder.Add(remade, added);
    return remade;
}

// Breaks `result` (made from `input` by a blend) where the blend changed it
// (its changed face `face`, on the plate's top): a wire turned (one the blend
// made, or one near it), a vertex the blend made moved, an edge the blend
// made bent off the face (its curve on the face moved), or a new hole's wire
// added crossing, touching or near an unchanged hole. The vertex and the
// edge are changed in place: the blend made them, `input` does not hold
// them. Each break is drawn a little or a lot, so that some leave the
// result sound. `face` becomes the changed face as broken.
std::string breakBlend(std::mt19937& rng, const TopoDS_Shape& input, TopoDS_Shape& result, TopoDS_Face& face)
{
    TopTools_IndexedMapOfShape inputWires, inputEdges, inputVertices;
    TopExp::MapShapes(input, TopAbs_WIRE, inputWires);
    TopExp::MapShapes(input, TopAbs_EDGE, inputEdges);
    TopExp::MapShapes(input, TopAbs_VERTEX, inputVertices);
    std::vector<size_t> fresh, kept;
    std::vector<TopoDS_Wire> wires;
    for (TopoDS_Iterator it(face); it.More(); it.Next()) {
        (inputWires.Contains(it.Value()) ? kept : fresh).push_back(wires.size());
        wires.push_back(TopoDS::Wire(it.Value()));
    }
    std::vector<TopoDS_Edge> newEdges;
    std::vector<TopoDS_Vertex> newVertices;
    for (const size_t i : fresh) {
        for (TopExp_Explorer e(wires[i], TopAbs_EDGE); e.More(); e.Next()) {
            if (!inputEdges.Contains(e.Current()))
                newEdges.push_back(TopoDS::Edge(e.Current()));
        }
        for (TopExp_Explorer v(wires[i], TopAbs_VERTEX); v.More(); v.Next()) {
            if (!inputVertices.Contains(v.Current()))
                newVertices.push_back(TopoDS::Vertex(v.Current()));
        }
    }
    const double sizes[] = {0, 1e-6, 1e-3, 0.05};
    const double size = sizes[rng() % 4];
    const double angle = 2 * M_PI * (rng() % 360) / 360.0;
    const gp_Vec2d shift(size * std::cos(angle), size * std::sin(angle));
    const auto replaced = [&](const TopoDS_Face& remade) {
        Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
        reshape->Replace(face, remade);
        result = reshape->Apply(result);
        face = remade;
    };
    switch (rng() % 4) {
    case 0: {
        const size_t turned = !fresh.empty() && rng() % 2 ? fresh[rng() % fresh.size()] : rng() % wires.size();
        replaced(remadeFace(face, turned, TopoDS_Shape()));
        return "wire " + std::to_string(turned) + " turned";
    }
    case 1: {
        if (newVertices.empty())
            return "";
        const TopoDS_Vertex& vertex = newVertices[rng() % newVertices.size()];
        const gp_Pnt point = BRep_Tool::Pnt(vertex);
        BRep_Builder().UpdateVertex(vertex, point.Translated(gp_Vec(shift.X(), shift.Y(), 0)),
                                    BRep_Tool::Tolerance(vertex));
        return "vertex moved " + std::to_string(size);
    }
    case 2: {
        if (newEdges.empty())
            return "";
        const TopoDS_Edge& edge = newEdges[rng() % newEdges.size()];
        double first = 0, last = 0;
        const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
        if (curve.IsNull())
            return "";
        const Handle(Geom2d_Curve) bent = Handle(Geom2d_Curve)::DownCast(curve->Translated(shift));
        BRep_Builder().UpdateEdge(edge, bent, face, BRep_Tool::Tolerance(edge));
        return "edge bent " + std::to_string(size);
    }
    default: {
        if (kept.empty())
            return "";
        Bnd_Box box;
        BRepBndLib::Add(wires[kept[rng() % kept.size()]], box);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        const double apart[] = {1.5, 2.0, 2.5};
        const double away = apart[rng() % 3];
        const gp_Pnt centre(0.5 * (x0 + x1) + away * std::cos(angle), 0.5 * (y0 + y1) + away * std::sin(angle), 5);
        const TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(centre, gp::DZ()), 1));
        replaced(remadeFace(face, wires.size(), BRepBuilderAPI_MakeWire(circle).Wire().Reversed()));
        return "hole added " + std::to_string(away) + " from another";
    }
    }
}

// The seeds the blend agreement runs: XJ3D_BLEND_AGREEMENT_SEEDS where set
// (a long run), else a few.
uint32_t blendSeeds()
{
    const char* set = std::getenv("XJ3D_BLEND_AGREEMENT_SEEDS");
    return set && std::atoi(set) > 0 ? static_cast<uint32_t>(std::atoi(set)) : 10;
}

// One chamfer or fillet (raw Open CASCADE), of a drawn size, on `plate`:
// on one of its top edges (`lines`: near holes or cutting into them), on a
// hole's rim (`rims`), on a top edge and a rim at once, or on a corner. The
// result is null where Open CASCADE fails.
struct PlateBlend {
    TopoDS_Shape result;
    std::string what;
};

PlateBlend blendOnPlate(std::mt19937& rng, const TopoDS_Shape& plate, const std::vector<TopoDS_Edge>& lines,
                        const std::vector<TopoDS_Edge>& rims)
{
    const bool fillet = rng() % 2 != 0;
    std::vector<std::pair<TopoDS_Edge, double>> picked;
    std::uniform_real_distribution<double> large(0.2, 2.5);
    std::uniform_real_distribution<double> small(0.1, 0.8);
    const int kind = static_cast<int>(rng() % 4);
    if (kind == 0 || kind == 2)
        picked.emplace_back(lines[rng() % lines.size()], large(rng));
    if (kind == 1 || kind == 2)
        picked.emplace_back(rims[rng() % rims.size()], small(rng));
    if (kind == 3) {
        // A corner of the plate: the vertical edge through (0, 0).
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(plate, TopAbs_EDGE, edges);
        for (int i = 1; i <= edges.Extent() && picked.empty(); ++i) {
            TopoDS_Vertex a, b;
            TopExp::Vertices(TopoDS::Edge(edges(i)), a, b);
            if (BRep_Tool::Pnt(a).Distance(gp_Pnt(0, 0, BRep_Tool::Pnt(a).Z())) < 1e-6 &&
                BRep_Tool::Pnt(b).Distance(gp_Pnt(0, 0, BRep_Tool::Pnt(b).Z())) < 1e-6)
                picked.emplace_back(TopoDS::Edge(edges(i)), large(rng));
        }
    }
    PlateBlend made;
    made.what = std::string(fillet ? "fillet" : "chamfer") + " kind " + std::to_string(kind) + " sizes";
    for (const auto& entry : picked)
        made.what += " " + std::to_string(entry.second);
    if (picked.empty())
        return made;
    try {
        OCC_CATCH_SIGNALS
        if (fillet) {
            BRepFilletAPI_MakeFillet maker(plate);
            for (const auto& [edge, size] : picked)
                maker.Add(size, edge);
            maker.Build();
            if (maker.IsDone())
                made.result = maker.Shape();
        } else {
            BRepFilletAPI_MakeChamfer maker(plate);
            for (const auto& [edge, size] : picked)
                maker.Add(size, edge);
            maker.Build();
            if (maker.IsDone())
                made.result = maker.Shape();
        }
    } catch (const Standard_Failure&) {
        made.result.Nullify();
    }
    return made;
}

// Chamfers and fillets (raw Open CASCADE) on plates of many holes: on the
// plate's top edges (near holes or cutting into them), on a hole's rim, on
// a top edge and a rim at once, on a corner, each of a drawn size; some
// results then broken where the blend changed them. The check of a result
// against the plate, and of its changed face alone against the plate's top
// face, agree with the whole check on every case.
TEST(PatternCheckTest, AgreesWithTheWholeCheckOnBlendsOfPlatesWithManyHoles)
{
    int sound = 0;
    int unsound = 0;
    int faceSound = 0;
    int faceUnsound = 0;
    const uint32_t seeds = blendSeeds();
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
        std::mt19937 rng(seed);
        double width = 0, depth = 0;
        std::string plateWhat;
        const TopoDS_Shape plate = plateOfHoles(rng, width, depth, plateWhat);
        std::vector<TopoDS_Edge> lines, rims;
        topEdges(plate, lines, rims);
        if (lines.empty() || rims.empty())
            continue;
        for (int blend = 0; blend < 4; ++blend) {
            const PlateBlend made = blendOnPlate(rng, plate, lines, rims);
            TopoDS_Shape result = made.result;
            if (result.IsNull())
                continue;
            const std::string what = "seed " + std::to_string(seed) + ", " + plateWhat + ", " + made.what;
            TopoDS_Face face = changedFace(plate, result);
            const TopoDS_Face before = face.IsNull() ? TopoDS_Face() : faceBefore(plate, face);
            // Each case is checked before the next break changes it.
            const auto agree = [&](const std::string& how) {
                const bool whole = wholeCheck(result);
                (whole ? sound : unsound) += 1;
                EXPECT_EQ(detail::isValidResult(plate, result), whole) << what << how;
                if (before.IsNull() || face.IsNull())
                    return;
                const TopoDS_Shape faceAlone = compoundOf(face);
                const bool faceWhole = wholeCheck(faceAlone);
                (faceWhole ? faceSound : faceUnsound) += 1;
                EXPECT_EQ(detail::isValidResult(compoundOf(before), faceAlone), faceWhole)
                    << what << how << ", the changed face alone";
            };
            agree("");
            if (face.IsNull() || rng() % 4 == 0)
                continue;
            const std::string how = breakBlend(rng, plate, result, face);
            if (!how.empty())
                agree(", " + how);
        }
    }
    std::cout << "blend agreement over " << seeds << " seeds: " << sound << " sound, " << unsound
              << " unsound results; changed faces alone " << faceSound << " sound, " << faceUnsound << " unsound\n";
    // Both kinds in numbers, or the agreement says little.
    EXPECT_GE(sound, static_cast<int>(seeds));
    EXPECT_GE(unsound, static_cast<int>(seeds) / 2);
    EXPECT_GE(faceSound, static_cast<int>(seeds));
    EXPECT_GE(faceUnsound, static_cast<int>(seeds) / 2);
}

// Whether a blend's result encloses a volume is volumeAfter's verdict,
// whatever the input's volume is taken to be: on blended plates (a plane
// face whose outer wire or a hole the blend changed stands in place of the
// face before it, on the same plane) and on the seeded families, with the
// input's volume set so that the result's comes out just below zero, at
// zero, just above and well above, either side of where the faces whose
// shares are bounded instead of measured could tip the verdict.
TEST(PatternCheckTest, VolumeAboveZeroIsVolumeAftersVerdict)
{
    int above = 0;
    int below = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        std::vector<Case> cases;
        double width = 0, depth = 0;
        std::string plateWhat;
        const TopoDS_Shape plate = plateOfHoles(rng, width, depth, plateWhat);
        std::vector<TopoDS_Edge> lines, rims;
        topEdges(plate, lines, rims);
        for (int k = 0; k < 3 && !lines.empty() && !rims.empty(); ++k) {
            const PlateBlend made = blendOnPlate(rng, plate, lines, rims);
            cases.push_back({"seed " + std::to_string(seed) + ", " + plateWhat + ", " + made.what, plate, made.result});
        }
        if (seed <= 12) {
            const std::vector<Case> family = seededCases(seed);
            cases.insert(cases.end(), family.begin(), family.end());
        }
        for (const Case& c : cases) {
            if (c.result.IsNull() || c.input.IsNull())
                continue;
            const double before = wholeVolume(c.input);
            const double after = detail::volumeAfter(c.input, before, c.result);
            const double scale = std::max(std::fabs(before), 1.0);
            for (const double target : {-1e-3, -1e-9, 0.0, 1e-9, 1e-3, 0.5}) {
                const double taken = before - after + target * scale;
                const bool measured = detail::volumeAfter(c.input, taken, c.result) > 0;
                (measured ? above : below) += 1;
                EXPECT_EQ(detail::hasVolumeAfter(c.input, taken, c.result), measured)
                    << c.what << ", the result's volume taken as " << target * scale;
            }
            EXPECT_EQ(detail::hasVolumeAfter(c.input, before, c.result), wholeVolume(c.result) > 0) << c.what;
        }
    }
    EXPECT_GE(above, 100);
    EXPECT_GE(below, 100);
}

}  // namespace
}  // namespace xj3d
