// STEP files as Open CASCADE's writers make them, for the tests and the
// measurements of the STEP checks: a prism of many faces, assemblies of it,
// and documents with a colour on every face or every placed part.
#pragma once

#include "CraftedStep.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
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
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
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

// Open CASCADE's STEP text of the part with an assembly on top that uses it
// `uses[0]` times, that `uses[1]` times, and so on; empty when the writer
// fails. `scratch` is a path the part is written to.
inline std::string assemblyOfPart(const std::vector<int>& uses, const std::string& scratch)
{
    {
        STEPControl_Writer writer;
        if (writer.Transfer(prismPart(), STEPControl_AsIs) != IFSelect_RetDone ||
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
