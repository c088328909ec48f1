// STEP text written in the tests: a product whose shape representation is
// #10 around the entities a test adds, and assemblies of products placed
// again and again.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace xj3d::test {

// The header, a product whose shape definition representation names #10,
// its context #9 with units, a placement #11 (#12 to #14) and a sphere solid
// #40 (#41 to #43) that a representation may hold, around `data`.
inline std::string stepFile(const std::string& data)
{
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
           "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n"
           "#1 = APPLICATION_CONTEXT('');\n"
           "#2 = PRODUCT_CONTEXT('',#1,'mechanical');\n"
           "#3 = PRODUCT('p','p','',(#2));\n"
           "#4 = PRODUCT_DEFINITION_FORMATION('','',#3);\n"
           "#5 = PRODUCT_DEFINITION_CONTEXT('part definition',#1,'design');\n"
           "#6 = PRODUCT_DEFINITION('design','',#4,#5);\n"
           "#7 = PRODUCT_DEFINITION_SHAPE('','',#6);\n"
           "#8 = SHAPE_DEFINITION_REPRESENTATION(#7,#10);\n"
           "#9 = ( GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#32)) "
           "GLOBAL_UNIT_ASSIGNED_CONTEXT((#30,#31)) REPRESENTATION_CONTEXT('','') );\n"
           "#30 = ( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );\n"
           "#31 = ( NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.) );\n"
           "#32 = UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#30,'distance_accuracy_value','');\n"
           "#11 = AXIS2_PLACEMENT_3D('',#12,#13,#14);\n"
           "#12 = CARTESIAN_POINT('',(0.,0.,0.));\n"
           "#13 = DIRECTION('',(0.,0.,1.));\n"
           "#14 = DIRECTION('',(1.,0.,0.));\n"
           "#40 = MANIFOLD_SOLID_BREP('',#41);\n"
           "#41 = CLOSED_SHELL('',(#42));\n"
           "#42 = ADVANCED_FACE('',(),#43,.T.);\n"
           "#43 = SPHERICAL_SURFACE('',#11,5.);\n" +
           data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

inline std::string ref(long number)
{
    return "#" + std::to_string(number);
}

// #10 holding a curve set of the curve #`top`.
inline std::string inCurveSet(long top)
{
    return "#10 = SHAPE_REPRESENTATION('',(#11,#50),#9);\n#50 = GEOMETRIC_CURVE_SET('',(" + ref(top) + "));\n";
}

// #10 holding a solid of one face on the surface #`surface`.
inline std::string inSolidFace(long surface)
{
    return "#10 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#70),#9);\n#70 = MANIFOLD_SOLID_BREP('',#71);\n"
           "#71 = CLOSED_SHELL('',(#72));\n#72 = ADVANCED_FACE('',(),"
           + ref(surface) + ",.T.);\n";
}

// A line #63 (from #60 to #62), and `depth` trimmed curves from #1000 up,
// each trimming the one before; the last is #(999 + depth).
inline std::string trimmedChain(long depth)
{
    std::string text = "#60 = CARTESIAN_POINT('',(0.,0.,0.));\n#61 = DIRECTION('',(1.,0.,0.));\n"
                       "#62 = VECTOR('',#61,1.);\n#63 = LINE('',#60,#62);\n";
    text.reserve(text.size() + static_cast<std::size_t>(depth) * 80);
    for (long i = 0; i < depth; ++i)
        text += ref(1000 + i) + " = TRIMMED_CURVE(''," + ref(i == 0 ? 63 : 999 + i) +
                ",(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);\n";
    return text;
}

// `depth` offset surfaces from #1000 up, each offsetting the one before, the
// first a plane #60; the last is #(999 + depth).
inline std::string offsetChain(long depth)
{
    std::string text = "#60 = PLANE('',#11);\n";
    text.reserve(text.size() + static_cast<std::size_t>(depth) * 40);
    for (long i = 0; i < depth; ++i)
        text += ref(1000 + i) + " = OFFSET_SURFACE(''," + ref(i == 0 ? 60 : 999 + i) + ",1.,.F.);\n";
    return text;
}

// `levels` composite curves from #1002 up (three numbers a level), each of
// two segments on the one below, the first on a trimmed line #64; the top
// is #(999 + 3 * levels).
inline std::string compositeDag(int levels)
{
    std::string text = "#60 = CARTESIAN_POINT('',(0.,0.,0.));\n#61 = DIRECTION('',(1.,0.,0.));\n"
                       "#62 = VECTOR('',#61,1.);\n#63 = LINE('',#60,#62);\n"
                       "#64 = TRIMMED_CURVE('',#63,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);\n";
    long below = 64;
    for (int i = 0; i < levels; ++i) {
        const long at = 1000 + 3L * i;
        text += ref(at) + " = COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.," + ref(below) + ");\n";
        text += ref(at + 1) + " = COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.," + ref(below) + ");\n";
        text += ref(at + 2) + " = COMPOSITE_CURVE('',(" + ref(at) + "," + ref(at + 1) + "),.F.);\n";
        below = at + 2;
    }
    return text;
}

// Clamped uniform knots of a cubic B-spline of `poles` poles: the
// multiplicities and the knots, as STEP lists.
inline std::pair<std::string, std::string> cubicKnots(int poles)
{
    std::string multiplicities = "(4";
    std::string knots = "(0.";
    for (int k = 1; k < poles - 3; ++k) {
        multiplicities += ",1";
        knots += "," + std::to_string(double(k) / (poles - 3));
    }
    return {multiplicities + ",4)", knots + ",1.)"};
}

// A cubic B-spline surface of `side` x `side` poles over a square of ten,
// from #2000 up; the surface is #2000.
inline std::string bsplineSurface(int side)
{
    std::string text;
    std::string rows;
    long n = 2001;
    for (int i = 0; i < side; ++i) {
        rows += i ? ",(" : "(";
        for (int j = 0; j < side; ++j) {
            text += ref(n) + " = CARTESIAN_POINT('',(" + std::to_string(10.0 * i / (side - 1)) + "," +
                    std::to_string(10.0 * j / (side - 1)) + "," + std::to_string(((i * 7 + j * 3) % 5) * 0.1) +
                    "));\n";
            rows += (j ? "," : "") + ref(n);
            ++n;
        }
        rows += ")";
    }
    const auto [multiplicities, knots] = cubicKnots(side);
    return text + "#2000 = B_SPLINE_SURFACE_WITH_KNOTS('',3,3,(" + rows + "),.UNSPECIFIED.,.F.,.F.,.F.," +
           multiplicities + "," + multiplicities + "," + knots + "," + knots + ",.UNSPECIFIED.);\n";
}

// A B-spline curve of `degree` on `poles` poles from #2000 up; the curve is
// #2000.
inline std::string bsplineCurve(int poles, int degree = 3)
{
    std::string text;
    std::string list;
    for (int i = 0; i < poles; ++i) {
        text += ref(2001 + i) + " = CARTESIAN_POINT('',(" + std::to_string(i) + "," + std::to_string((i * 7) % 5) +
                ",0.));\n";
        list += (i ? "," : "") + ref(2001 + i);
    }
    std::string multiplicities = "(" + std::to_string(degree + 1);
    std::string knots = "(0.";
    for (int k = 1; k < poles - degree; ++k) {
        multiplicities += ",1";
        knots += "," + std::to_string(double(k) / (poles - degree));
    }
    multiplicities += "," + std::to_string(degree + 1) + ")";
    knots += ",1.)";
    return text + "#2000 = B_SPLINE_CURVE_WITH_KNOTS(''," + std::to_string(degree) + ",(" + list +
           "),.UNSPECIFIED.,.F.,.F.," + multiplicities + "," + knots + ",.UNSPECIFIED.);\n";
}

// #10 holding a solid whose shell has `faces` faces on one B-spline surface
// of `side` x `side` poles (#2000), the faces from #100000 up.
inline std::string facesOnOneSurface(int faces, int side)
{
    std::string text;
    std::string list;
    for (int i = 0; i < faces; ++i) {
        text += ref(100000 + i) + " = ADVANCED_FACE('',(),#2000,.T.);\n";
        list += (i ? "," : "") + ref(100000 + i);
    }
    return "#10 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#70),#9);\n#70 = MANIFOLD_SOLID_BREP('',#71);\n"
           "#71 = CLOSED_SHELL('',(" +
           list + "));\n" + text + bsplineSurface(side);
}

// #10 holding a curve set of `curves` trimmed pieces of one B-spline curve
// of `poles` poles (#2000), the pieces from #100000 up.
inline std::string curvesOnOneBSpline(int curves, int poles)
{
    std::string text;
    std::string list;
    for (int i = 0; i < curves; ++i) {
        text += ref(100000 + i) + " = TRIMMED_CURVE('',#2000,(PARAMETER_VALUE(" + std::to_string(0.5 * i / curves) +
                ")),(PARAMETER_VALUE(" + std::to_string(0.5 + 0.5 * i / curves) + ")),.T.,.PARAMETER.);\n";
        list += (i ? "," : "") + ref(100000 + i);
    }
    return "#10 = SHAPE_REPRESENTATION('',(#11,#50),#9);\n#50 = GEOMETRIC_CURVE_SET('',(" + list + "));\n" + text +
           bsplineCurve(poles);
}

// The composite curve #`top` of `segments` trimmed unit lines along x, its
// pieces from #100000 up.
inline std::string compositeOfLines(long top, int segments)
{
    std::string text = "#60 = CARTESIAN_POINT('',(0.,0.,0.));\n#61 = DIRECTION('',(1.,0.,0.));\n";
    std::string list;
    for (int i = 0; i < segments; ++i) {
        const long at = 100000 + 5L * i;
        text += ref(at) + " = CARTESIAN_POINT('',(" + std::to_string(i) + ".,0.,0.));\n";
        text += ref(at + 1) + " = VECTOR('',#61,1.);\n";
        text += ref(at + 2) + " = LINE(''," + ref(at) + "," + ref(at + 1) + ");\n";
        text += ref(at + 3) + " = TRIMMED_CURVE(''," + ref(at + 2) +
                ",(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);\n";
        text += ref(at + 4) + " = COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.," + ref(at + 3) + ");\n";
        list += (i ? "," : "") + ref(at + 4);
    }
    return text + ref(top) + " = COMPOSITE_CURVE('',(" + list + "),.F.);\n";
}

// #10 listing `faces` faces on the plane #60, each bounded by the one loop
// of `edges` straight edges round a circle of radius 10 (the edges from
// #1000 up, seven numbers an edge; the loop, its bound and the faces
// after them); or, `inShell`, listing a surface model #50 of one open shell
// #51 of those faces.
inline std::string facesSharingOneLoop(int faces, int edges, bool inShell = false)
{
    std::string text = "#60 = PLANE('',#11);\n";
    text.reserve(static_cast<std::size_t>(edges) * 300 + static_cast<std::size_t>(faces) * 50);
    const double pi = 3.14159265358979323846;
    const auto corner = [&](int i) {
        const double angle = 2 * pi * (i % edges) / edges;
        return std::pair{10 * std::cos(angle), 10 * std::sin(angle)};
    };
    std::string loop;
    for (int i = 0; i < edges; ++i) {
        const long at = 1000 + 7L * i;
        const long next = 1000 + 7L * ((i + 1) % edges);
        const auto [x, y] = corner(i);
        const auto [nx, ny] = corner(i + 1);
        const double length = std::hypot(nx - x, ny - y);
        text += ref(at) + " = CARTESIAN_POINT('',(" + std::to_string(x) + "," + std::to_string(y) + ",0.));\n";
        text += ref(at + 1) + " = VERTEX_POINT(''," + ref(at) + ");\n";
        text += ref(at + 2) + " = DIRECTION('',(" + std::to_string((nx - x) / length) + "," +
                std::to_string((ny - y) / length) + ",0.));\n";
        text += ref(at + 3) + " = VECTOR(''," + ref(at + 2) + "," + std::to_string(length) + ");\n";
        text += ref(at + 4) + " = LINE(''," + ref(at) + "," + ref(at + 3) + ");\n";
        text += ref(at + 5) + " = EDGE_CURVE(''," + ref(at + 1) + "," + ref(next + 1) + "," + ref(at + 4) + ",.T.);\n";
        text += ref(at + 6) + " = ORIENTED_EDGE('',*,*," + ref(at + 5) + ",.T.);\n";
        loop += (i ? "," : "") + ref(at + 6);
    }
    const long bound = 1000 + 7L * edges;
    text += ref(bound) + " = EDGE_LOOP('',(" + loop + "));\n";
    text += ref(bound + 1) + " = FACE_OUTER_BOUND(''," + ref(bound) + ",.T.);\n";
    std::string listed;
    for (int f = 0; f < faces; ++f) {
        text += ref(bound + 2 + f) + " = ADVANCED_FACE('',(" + ref(bound + 1) + "),#60,.T.);\n";
        listed += "," + ref(bound + 2 + f);
    }
    if (inShell)
        return "#10 = SHAPE_REPRESENTATION('',(#11,#50),#9);\n#50 = SHELL_BASED_SURFACE_MODEL('',(#51));\n"
               "#51 = OPEN_SHELL('',(" +
               listed.substr(1) + "));\n" + text;
    return "#10 = SHAPE_REPRESENTATION('',(#11" + listed + "),#9);\n" + text;
}

// One complex entity instance #60 of `parts` parts, each `part` (with its
// parameters), or when `part` is empty a type of its own no schema knows.
inline std::string complexInstance(long parts, const std::string& part)
{
    std::string text = "#60 = (";
    text.reserve(static_cast<std::size_t>(parts) * (part.empty() ? 10 : part.size() + 1) + 20);
    for (long i = 0; i < parts; ++i)
        text += " " + (part.empty() ? "T" + std::to_string(i) + "()" : part);
    return text + " );\n";
}

// An assembly structure as Open CASCADE writes one, on top of a part whose
// product definition is #`partProduct` and whose shape representation is
// #`partShape`, in the context #`context` with the directions #`z` and #`x`:
// `uses[0]` uses of the part make the first assembly, `uses[1]` uses of
// that the next, and so on. Entities are numbered from `first`; each use
// places its component `spacing` further along x.
struct AssemblyText {
    std::string data;
    long next = 0;  // the first number not taken
};

inline AssemblyText assemblyOf(long partProduct, long partShape, const std::vector<int>& uses, long first,
                               long productContext = 2, long definitionContext = 5, long context = 9,
                               long z = 13, long x = 14, double spacing = 100.0)
{
    AssemblyText text;
    long n = first;
    const std::string origin = ref(n) + " = CARTESIAN_POINT('',(0.,0.,0.));\n" + ref(n + 1) +
                               " = AXIS2_PLACEMENT_3D(''," + ref(n) + "," + ref(z) + "," + ref(x) + ");\n";
    const long axis = n + 1;
    text.data += origin;
    n += 2;
    long childProduct = partProduct;
    long childShape = partShape;
    for (std::size_t level = 0; level < uses.size(); ++level) {
        const long product = n + 2;
        const long shape = n + 4;
        text.data += ref(n) + " = PRODUCT('a" + std::to_string(level) + "','a','',(" + ref(productContext) + "));\n";
        text.data += ref(n + 1) + " = PRODUCT_DEFINITION_FORMATION('',''," + ref(n) + ");\n";
        text.data += ref(product) + " = PRODUCT_DEFINITION('design',''," + ref(n + 1) + "," + ref(definitionContext) +
                     ");\n";
        text.data += ref(n + 3) + " = PRODUCT_DEFINITION_SHAPE('',''," + ref(product) + ");\n";
        text.data += ref(shape) + " = SHAPE_REPRESENTATION('',(" + ref(axis) + ")," + ref(context) + ");\n";
        text.data += ref(n + 5) + " = SHAPE_DEFINITION_REPRESENTATION(" + ref(n + 3) + "," + ref(shape) + ");\n";
        n += 6;
        for (int u = 0; u < uses[level]; ++u) {
            text.data += ref(n) + " = NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','u',''," + ref(product) + "," +
                         ref(childProduct) + ",$);\n";
            text.data += ref(n + 1) + " = PRODUCT_DEFINITION_SHAPE('',''," + ref(n) + ");\n";
            text.data += ref(n + 2) + " = CARTESIAN_POINT('',(" + std::to_string(spacing * (u + 1)) + ",0.,0.));\n";
            text.data += ref(n + 3) + " = AXIS2_PLACEMENT_3D(''," + ref(n + 2) + "," + ref(z) + "," + ref(x) + ");\n";
            text.data += ref(n + 4) + " = ITEM_DEFINED_TRANSFORMATION(''," + "''," + ref(axis) + "," + ref(n + 3) +
                         ");\n";
            text.data += ref(n + 5) + " = ( REPRESENTATION_RELATIONSHIP(''," + "''," + ref(childShape) + "," +
                         ref(shape) + ") REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(" + ref(n + 4) +
                         ") SHAPE_REPRESENTATION_RELATIONSHIP() );\n";
            text.data += ref(n + 6) + " = CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(" + ref(n + 5) + "," + ref(n + 1) +
                         ");\n";
            n += 7;
        }
        childProduct = product;
        childShape = shape;
    }
    text.next = n;
    return text;
}

}  // namespace xj3d::test
