// STEP files as Open CASCADE's writers make them, for the tests and the
// measurements of the STEP checks: a prism of many faces, assemblies of it,
// and documents with a colour on every face or every placed part.
#pragma once

#include "CraftedStep.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Writer.hxx>
#include <TDF_Label.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace xj3d::test {

// A prism on a regular polygon of `faces` - 2 sides: `faces` faces, of
// volume (faces - 2) / 2 r^2 sin(2 pi / (faces - 2)) h with r = 10, h = 5.
inline TopoDS_Shape prismPart(int faces = 100)
{
    const int sides = faces - 2;
    BRepBuilderAPI_MakePolygon polygon;
    for (int i = 0; i < sides; ++i)
        polygon.Add(gp_Pnt(10 * std::cos(2 * M_PI * i / sides), 10 * std::sin(2 * M_PI * i / sides), 0));
    polygon.Close();
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire()).Face(), gp_Vec(0, 0, 5)).Shape();
}

inline double prismVolume(int faces = 100)
{
    const int sides = faces - 2;
    return sides / 2.0 * 100 * std::sin(2 * M_PI / sides) * 5;
}

inline std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Open CASCADE's STEP text of the part (of `faces` faces) with an assembly
// on top that uses it `uses[0]` times, that `uses[1]` times, and so on;
// empty when the writer fails. `scratch` is a path the part is written to.
inline std::string assemblyOfPart(const std::vector<int>& uses, const std::string& scratch, int faces = 100)
{
    {
        STEPControl_Writer writer;
        if (writer.Transfer(prismPart(faces), STEPControl_AsIs) != IFSelect_RetDone ||
            writer.Write(scratch.c_str()) != IFSelect_RetDone)
            return {};
    }
    const std::string part = fileText(scratch);
    std::remove(scratch.c_str());
    const auto number = [&part](const std::string& pattern) {
        std::smatch match;
        return std::regex_search(part, match, std::regex(pattern)) ? std::stol(match[1]) : 0L;
    };
    const long shape = number(R"(SHAPE_DEFINITION_REPRESENTATION\(#\d+,#(\d+)\))");
    const long product = number(R"(#(\d+) = PRODUCT_DEFINITION\()");
    const long productContext = number(R"(#(\d+) = PRODUCT_CONTEXT\()");
    const long definitionContext = number(R"(#(\d+) = PRODUCT_DEFINITION_CONTEXT\()");
    const long context = number("#" + std::to_string(shape) + R"( = \w+\('[^']*',\([^)]*\),#(\d+)\))");
    if (shape == 0 || product == 0 || context == 0)
        return {};
    long last = 0;
    const std::regex entity(R"(\n#(\d+) =)");
    for (std::sregex_iterator it(part.begin(), part.end(), entity), end; it != end; ++it)
        last = std::max(last, std::stol((*it)[1]));
    const std::string directions = "#" + std::to_string(last + 1) + " = DIRECTION('',(0.,0.,1.));\n#" +
                                   std::to_string(last + 2) + " = DIRECTION('',(1.,0.,0.));\n";
    const AssemblyText assembly = assemblyOf(product, shape, uses, last + 3, productContext, definitionContext,
                                             context, last + 1, last + 2, 30.0);
    const std::string::size_type end = part.rfind("ENDSEC;");
    return part.substr(0, end) + directions + assembly.data + part.substr(end);
}

// A real in STEP's form, to full precision: a decimal point always.
inline std::string stepReal(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    std::string real = text;
    const std::string::size_type exponent = real.find_first_of("eE");
    const std::string mantissa = real.substr(0, exponent);
    if (mantissa.find('.') == std::string::npos)
        real.insert(exponent == std::string::npos ? real.size() : exponent, ".");
    for (char& c : real)
        if (c == 'e')
            c = 'E';
    return real;
}

// A cubic B-spline surface of `side` x `side` poles over the square from
// (x, y) to (x + 10, y + 10), its poles rippled along z, the pole next to
// the last raised by `raise`: surfaces of different raises agree on every
// other pole.
inline Handle(Geom_BSplineSurface) rippledSurface(int side, double raise = 0, double x = 0, double y = 0)
{
    TColgp_Array2OfPnt poles(1, side, 1, side);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            poles(i + 1, j + 1) =
                gp_Pnt(x + 10.0 * i / (side - 1), y + 10.0 * j / (side - 1),
                       0.5 * std::sin(0.7 * i) * std::cos(0.4 * j) + (i == side - 1 && j == side - 2 ? raise : 0));
    const int spans = side - 3;
    TColStd_Array1OfReal knots(1, spans + 1);
    TColStd_Array1OfInteger multiplicities(1, spans + 1);
    for (int k = 0; k <= spans; ++k) {
        knots(k + 1) = double(k) / spans;
        multiplicities(k + 1) = k == 0 || k == spans ? 4 : 1;
    }
    return new Geom_BSplineSurface(poles, knots, knots, multiplicities, multiplicities, 3, 3);
}

// A grid of `faces` faces, parameter rectangles of the one cubic B-spline
// surface of `side` x `side` poles that bsplineSurface(side) writes (#2000),
// in one open shell #51 of a surface model #50 that #10 lists: every face
// and every curve on the surface refers to that one surface entity, as
// other systems write it (Open CASCADE's writer writes the surface again for
// each face). Each edge lies on an isoline of the surface, a B-spline
// segment of it, with its curve on the surface (a line in the parameter
// plane); the vertices, edges, loops and faces from #200000 up. The grid
// has as many rows as the largest divisor of `faces` not above its square
// root.
inline std::string facesOnOneSharedSurface(int faces, int side)
{
    int rows = 1;
    for (int r = 1; r * r <= faces; ++r)
        if (faces % r == 0)
            rows = r;
    const int cols = faces / rows;
    // The surface as the text gives it: its numbers read back as written.
    TColgp_Array2OfPnt poles(1, side, 1, side);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            poles(i + 1, j + 1) = gp_Pnt(std::stod(std::to_string(10.0 * i / (side - 1))),
                                         std::stod(std::to_string(10.0 * j / (side - 1))),
                                         std::stod(std::to_string(((i * 7 + j * 3) % 5) * 0.1)));
    const int spans = side - 3;
    TColStd_Array1OfReal knots(1, spans + 1);
    TColStd_Array1OfInteger multiplicities(1, spans + 1);
    for (int k = 0; k <= spans; ++k) {
        knots(k + 1) = k == 0 ? 0.0 : k == spans ? 1.0 : std::stod(std::to_string(double(k) / spans));
        multiplicities(k + 1) = k == 0 || k == spans ? 4 : 1;
    }
    const Handle(Geom_BSplineSurface) surface =
        new Geom_BSplineSurface(poles, knots, knots, multiplicities, multiplicities, 3, 3);

    std::string text;
    long n = 200000;
    const long context2d = n++;
    const long alongU = n++;
    const long alongV = n++;
    text += ref(context2d) +
            " = ( GEOMETRIC_REPRESENTATION_CONTEXT(2) PARAMETRIC_REPRESENTATION_CONTEXT() "
            "REPRESENTATION_CONTEXT('2D SPACE','') );\n";
    text += ref(alongU) + " = DIRECTION('',(1.,0.));\n" + ref(alongV) + " = DIRECTION('',(0.,1.));\n";
    const auto u = [cols](int a) { return double(a) / cols; };
    const auto v = [rows](int b) { return double(b) / rows; };
    // The vertices, (cols + 1) x (rows + 1).
    std::vector<long> vertex((cols + 1) * (rows + 1));
    for (int b = 0; b <= rows; ++b)
        for (int a = 0; a <= cols; ++a) {
            const gp_Pnt p = surface->Value(u(a), v(b));
            text += ref(n) + " = CARTESIAN_POINT('',(" + stepReal(p.X()) + "," + stepReal(p.Y()) + "," +
                    stepReal(p.Z()) + "));\n";
            text += ref(n + 1) + " = VERTEX_POINT(''," + ref(n) + ");\n";
            vertex[b * (cols + 1) + a] = n + 1;
            n += 2;
        }
    // An edge from vertex `from` to `to` along the isoline, over
    // [first, last] of its parameter; its curve on the surface is the line
    // through `origin` along `direction` (the isoline's parameter is the
    // line's).
    const auto edge = [&](const Handle(Geom_Curve)& isoline, double first, double last, long from, long to,
                          double originU, double originV, long direction) {
        Handle(Geom_BSplineCurve) curve = Handle(Geom_BSplineCurve)::DownCast(isoline->Copy());
        curve->Segment(first, last);
        std::string list;
        for (int i = 1; i <= curve->NbPoles(); ++i) {
            const gp_Pnt p = curve->Pole(i);
            text += ref(n) + " = CARTESIAN_POINT('',(" + stepReal(p.X()) + "," + stepReal(p.Y()) + "," +
                    stepReal(p.Z()) + "));\n";
            list += (i > 1 ? "," : "") + ref(n++);
        }
        std::string multiplicityList;
        std::string knotList;
        for (int k = 1; k <= curve->NbKnots(); ++k) {
            multiplicityList += (k > 1 ? "," : "") + std::to_string(curve->Multiplicity(k));
            knotList += (k > 1 ? "," : "") + stepReal(curve->Knot(k));
        }
        const long c = n;
        text += ref(c) + " = B_SPLINE_CURVE_WITH_KNOTS(''," + std::to_string(curve->Degree()) + ",(" + list +
                "),.UNSPECIFIED.,.F.,.F.,(" + multiplicityList + "),(" + knotList + "),.UNSPECIFIED.);\n";
        text += ref(c + 1) + " = CARTESIAN_POINT('',(" + stepReal(originU) + "," + stepReal(originV) + "));\n";
        text += ref(c + 2) + " = VECTOR(''," + ref(direction) + ",1.);\n";
        text += ref(c + 3) + " = LINE(''," + ref(c + 1) + "," + ref(c + 2) + ");\n";
        text += ref(c + 4) + " = DEFINITIONAL_REPRESENTATION('',(" + ref(c + 3) + ")," + ref(context2d) + ");\n";
        text += ref(c + 5) + " = PCURVE('',#2000," + ref(c + 4) + ");\n";
        text += ref(c + 6) + " = SURFACE_CURVE(''," + ref(c) + ",(" + ref(c + 5) + "),.PCURVE_S1.);\n";
        text += ref(c + 7) + " = EDGE_CURVE(''," + ref(from) + "," + ref(to) + "," + ref(c + 6) + ",.T.);\n";
        n = c + 8;
        return c + 7;
    };
    // Along u at each v_b, then along v at each u_a.
    std::vector<long> alongUEdges(cols * (rows + 1));
    for (int b = 0; b <= rows; ++b) {
        const Handle(Geom_Curve) isoline = surface->VIso(v(b));
        for (int a = 0; a < cols; ++a)
            alongUEdges[b * cols + a] = edge(isoline, u(a), u(a + 1), vertex[b * (cols + 1) + a],
                                             vertex[b * (cols + 1) + a + 1], 0.0, v(b), alongU);
    }
    std::vector<long> alongVEdges((cols + 1) * rows);
    for (int a = 0; a <= cols; ++a) {
        const Handle(Geom_Curve) isoline = surface->UIso(u(a));
        for (int b = 0; b < rows; ++b)
            alongVEdges[a * rows + b] = edge(isoline, v(b), v(b + 1), vertex[b * (cols + 1) + a],
                                             vertex[(b + 1) * (cols + 1) + a], u(a), 0.0, alongV);
    }
    // Each face bounded counter-clockwise in the parameter plane.
    std::string shell;
    for (int b = 0; b < rows; ++b)
        for (int a = 0; a < cols; ++a) {
            const long loop = n + 4;
            text += ref(n) + " = ORIENTED_EDGE('',*,*," + ref(alongUEdges[b * cols + a]) + ",.T.);\n";
            text += ref(n + 1) + " = ORIENTED_EDGE('',*,*," + ref(alongVEdges[(a + 1) * rows + b]) + ",.T.);\n";
            text += ref(n + 2) + " = ORIENTED_EDGE('',*,*," + ref(alongUEdges[(b + 1) * cols + a]) + ",.F.);\n";
            text += ref(n + 3) + " = ORIENTED_EDGE('',*,*," + ref(alongVEdges[a * rows + b]) + ",.F.);\n";
            text += ref(loop) + " = EDGE_LOOP('',(" + ref(n) + "," + ref(n + 1) + "," + ref(n + 2) + "," +
                    ref(n + 3) + "));\n";
            text += ref(n + 5) + " = FACE_OUTER_BOUND(''," + ref(loop) + ",.T.);\n";
            text += ref(n + 6) + " = ADVANCED_FACE('',(" + ref(n + 5) + "),#2000,.T.);\n";
            shell += (shell.empty() ? "" : ",") + ref(n + 6);
            n += 7;
        }
    return "#10 = SHAPE_REPRESENTATION('',(#11,#50),#9);\n#50 = SHELL_BASED_SURFACE_MODEL('',(#51));\n"
           "#51 = OPEN_SHELL('',(" +
           shell + "));\n" + text + bsplineSurface(side);
}

// How a loop lists an oriented edge again: the same ORIENTED_EDGE entity
// once more, a new ORIENTED_EDGE naming the same EDGE_CURVE the same way (as
// writers often write a loop), either, drawn at random for each repeat, a
// new ORIENTED_EDGE naming a new EDGE_CURVE, a copy of the edge (the same
// vertices and curve), or a new ORIENTED_EDGE naming a new EDGE_CURVE on the
// same curve between two new VERTEX_POINTs, each at a new CARTESIAN_POINT
// with the coordinates of the vertex it repeats. MixedWays draws each repeat
// from all four ways.
enum class LoopRepeat { SameEntity, FreshEntity, Mixed, CopiedEdge, NewVertices, MixedWays };

// Open CASCADE's STEP text of a box 10 x 10 x 5 whose first edge loop lists
// its oriented edges again and again, to `entries` entries in all, each
// repeat written as `repeat` says (drawn from `seed` when mixed).
inline std::string prismWithRepeatedLoop(int entries, const std::string& scratch,
                                         LoopRepeat repeat = LoopRepeat::SameEntity, unsigned seed = 0)
{
    {
        STEPControl_Writer writer;
        if (writer.Transfer(BRepPrimAPI_MakeBox(10, 10, 5).Shape(), STEPControl_AsIs) != IFSelect_RetDone ||
            writer.Write(scratch.c_str()) != IFSelect_RetDone)
            return {};
    }
    std::string text = fileText(scratch);
    std::remove(scratch.c_str());
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(R"(EDGE_LOOP\('',\(([^)]*)\)\))")))
        return {};
    std::vector<std::string> edges;
    const std::string list = match[1];
    const std::regex reference(R"(#\d+)");
    for (std::sregex_iterator it(list.begin(), list.end(), reference), end; it != end; ++it)
        edges.push_back(it->str());
    if (edges.empty())
        return {};
    // A new entity copies the definition of the one it repeats under a
    // number past the file's last: an oriented edge is written as its head,
    // the edge it names and its tail, an edge curve as its head, its two
    // vertices and its tail, a vertex as its definition and its point's.
    struct Written {
        std::string head;
        std::string edge;
        std::string tail;
        std::string edgeDefinition;
        std::string edgeHead;
        std::string vertices[2];
        std::string edgeTail;
    };
    std::vector<Written> written;
    std::map<std::string, std::pair<std::string, std::string>> vertexDefinitions;
    long next = 0;
    if (repeat != LoopRepeat::SameEntity) {
        for (const std::string& edge : edges) {
            std::smatch line;
            if (!std::regex_search(text, line, std::regex("\n" + edge + R"( = (ORIENTED_EDGE\('',\*,\*,)(#\d+)(,[^;]*;))")))
                return {};
            std::smatch named;
            if (!std::regex_search(text, named,
                                   std::regex("\n" + line.str(2) + R"( = ((EDGE_CURVE\('',)(#\d+),(#\d+)(,[^;]*;)))")))
                return {};
            written.push_back({line.str(1), line.str(2), line.str(3), named.str(1), named.str(2),
                               {named.str(3), named.str(4)}, named.str(5)});
            for (const std::string& vertex : written.back().vertices) {
                std::smatch point;
                if (!std::regex_search(text, point, std::regex("\n" + vertex + R"( = (VERTEX_POINT\('',)(#\d+)\);)")))
                    return {};
                std::smatch at;
                if (!std::regex_search(text, at, std::regex("\n" + point.str(2) + R"( = (CARTESIAN_POINT\([^;]*;))")))
                    return {};
                vertexDefinitions[vertex] = {point.str(1), at.str(1)};
            }
        }
        const std::regex numbered(R"(\n#(\d+) =)");
        for (std::sregex_iterator it(text.begin(), text.end(), numbered), end; it != end; ++it)
            next = std::max(next, std::stol((*it)[1]));
        ++next;
    }
    std::string repeated;
    std::string added;
    std::mt19937 random(seed);
    for (int i = 0; i < entries; ++i) {
        const std::size_t k = std::size_t(i) % edges.size();
        LoopRepeat way = repeat;
        if (repeat == LoopRepeat::Mixed)
            way = std::bernoulli_distribution(0.5)(random) ? LoopRepeat::FreshEntity : LoopRepeat::SameEntity;
        else if (repeat == LoopRepeat::MixedWays)
            way = std::array{LoopRepeat::SameEntity, LoopRepeat::FreshEntity, LoopRepeat::CopiedEdge,
                             LoopRepeat::NewVertices}[std::uniform_int_distribution<int>(0, 3)(random)];
        if (way == LoopRepeat::SameEntity || i < int(edges.size())) {
            repeated += (i ? "," : "") + edges[k];
            continue;
        }
        const std::string name = "#" + std::to_string(next++);
        repeated += "," + name;
        std::string edge = written[k].edge;
        if (way == LoopRepeat::CopiedEdge) {
            edge = "#" + std::to_string(next++);
            added += edge + " = " + written[k].edgeDefinition + "\n";
        } else if (way == LoopRepeat::NewVertices) {
            std::string vertices[2];
            for (int end = 0; end < 2; ++end) {
                const auto& [vertex, point] = vertexDefinitions[written[k].vertices[end]];
                const std::string at = "#" + std::to_string(next++);
                vertices[end] = "#" + std::to_string(next++);
                added += at + " = " + point + "\n" + vertices[end] + " = " + vertex + at + ");\n";
            }
            edge = "#" + std::to_string(next++);
            added += edge + " = " + written[k].edgeHead + vertices[0] + "," + vertices[1] + written[k].edgeTail + "\n";
        }
        added += name + " = " + written[k].head + edge + written[k].tail + "\n";
    }
    text = text.substr(0, std::size_t(match.position(1))) + repeated +
           text.substr(std::size_t(match.position(1) + match.length(1)));
    const std::string::size_type end = text.find("ENDSEC;", text.find("DATA;"));
    return end == std::string::npos ? std::string() : text.insert(end, added);
}

// An Open CASCADE document with colours, layers and names, written as STEP
// in `schema` ("AP214IS", "AP242DIS") with its colours, layers and names.
class ColouredDocument {
public:
    ColouredDocument()
    {
        XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", _doc);
        _shapes = XCAFDoc_DocumentTool::ShapeTool(_doc->Main());
        _colours = XCAFDoc_DocumentTool::ColorTool(_doc->Main());
        _layers = XCAFDoc_DocumentTool::LayerTool(_doc->Main());
    }
    ~ColouredDocument() { XCAFApp_Application::GetApplication()->Close(_doc); }
    ColouredDocument(const ColouredDocument&) = delete;
    ColouredDocument& operator=(const ColouredDocument&) = delete;

    // A part of `faces` faces, each of its own colour.
    void colourEveryFace(int faces)
    {
        const TopoDS_Shape part = prismPart(faces);
        const TDF_Label label = _shapes->AddShape(part, false);
        TDataStd_Name::Set(label, "part");
        int i = 0;
        for (TopExp_Explorer face(part, TopAbs_FACE); face.More(); face.Next(), ++i)
            _colours->SetColor(_shapes->AddSubShape(label, face.Current()), colour(i), XCAFDoc_ColorSurf);
    }

    // An assembly of `uses` placed uses of a part of a hundred faces, each
    // of its own colour, on one of seven layers, with a name.
    void colourEveryUse(int uses)
    {
        const TDF_Label part = _shapes->AddShape(prismPart(), false);
        TDataStd_Name::Set(part, "part");
        const TDF_Label assembly = _shapes->NewShape();
        TDataStd_Name::Set(assembly, "assembly");
        for (int i = 0; i < uses; ++i) {
            gp_Trsf placement;
            placement.SetTranslation(gp_Vec(30.0 * (i % 100), 30.0 * (i / 100), 0));
            const TDF_Label use = _shapes->AddComponent(assembly, part, TopLoc_Location(placement));
            TDataStd_Name::Set(use, ("use " + std::to_string(i)).c_str());
            _colours->SetColor(use, colour(i), XCAFDoc_ColorGen);
            _layers->SetLayer(use, TCollection_ExtendedString(("layer " + std::to_string(i % 7)).c_str()));
        }
        _shapes->UpdateAssemblies();
    }

    bool write(const std::string& path, const char* schema) const
    {
        Interface_Static::SetCVal("write.step.schema", schema);
        STEPCAFControl_Writer writer;
        writer.SetColorMode(true);
        writer.SetLayerMode(true);
        writer.SetNameMode(true);
        const bool written = writer.Perform(_doc, path.c_str());
        Interface_Static::SetCVal("write.step.schema", "AP214IS");
        return written;
    }

private:
    static Quantity_Color colour(int i)
    {
        return Quantity_Color((i % 10) / 10.0, (i / 10 % 10) / 10.0, 0.5, Quantity_TOC_RGB);
    }

    Handle(TDocStd_Document) _doc;
    Handle(XCAFDoc_ShapeTool) _shapes;
    Handle(XCAFDoc_ColorTool) _colours;
    Handle(XCAFDoc_LayerTool) _layers;
};

}  // namespace xj3d::test
