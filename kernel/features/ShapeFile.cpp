/*
 * Loads a STEP, IGES or BREP file and sorts its content into two compounds, one of solids and one
 * of loose faces. loadShapeFile tests the path, picks a reader by extension and turns exceptions
 * into a default result. Each reader passes its shapes through splitShape, which has collect find
 * the solids and faces, and sets ok last, once the sorting is done.
 */
#include <xj3d/Encodings.h>
#include <xj3d/ShapeFile.h>

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace xj3d {

namespace {

namespace fs = std::filesystem;

// The readers print their statistics to standard output through the default
// messenger; the program has no console to show them on.
void silenceReaders()
{
    static const bool silenced = [] {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
        return true;
    }();
    (void)silenced;
}

// MakeCompound is needed because a newly declared TopoDS_Compound is null and can't take children.
TopoDS_Shape emptyCompound(TopoDS_Builder& builder)
{
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    return compound;
}

// Descends through nested compounds but stops at a solid, so a solid's own faces are not listed as
// loose ones. A compound of one solid and a shell of four faces gives one solid and four faces.
// Kinds without a case, such as wires and edges, add nothing.
void collect(const TopoDS_Shape& shape, std::vector<TopoDS_Shape>& solids, std::vector<TopoDS_Shape>& faces)
{
    if (shape.IsNull())
        return;
    switch (shape.ShapeType()) {
    case TopAbs_SOLID:
        solids.push_back(shape);
        break;
    case TopAbs_FACE:
        faces.push_back(shape);
        break;
    case TopAbs_SHELL:
        // The shell itself is dropped. The iterator applies its placement and orientation to each
        // child, so the faces stay where they were.
        for (TopoDS_Iterator it(shape); it.More(); it.Next())
            if (it.Value().ShapeType() == TopAbs_FACE)
                faces.push_back(it.Value());
        break;
    case TopAbs_COMPOUND:
        for (TopoDS_Iterator it(shape); it.More(); it.Next())
            collect(it.Value(), solids, faces);
        break;
    default:
        break;
    }
}

template <class Reader>
ShapeFileResult readWithXdeReader(const char* path)
{
    silenceReaders();
    Reader reader;
    if (reader.ReadFile(path) != IFSelect_RetDone)
        return {};
    TopoDS_Builder builder;
    ShapeFileResult result;
    result.solids = emptyCompound(builder);
    result.others = emptyCompound(builder);
    reader.TransferRoots();
    for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i)
        splitShape(builder, result.solids, result.others, reader.Shape(i));
    result.ok = true;
    return result;
}

}  // namespace

// Adds to both compounds without clearing them, so it can be called once per shape of a file. Both
// must have been through MakeCompound before.
void splitShape(TopoDS_Builder& builder, TopoDS_Shape& solids, TopoDS_Shape& others, const TopoDS_Shape& shape)
{
    std::vector<TopoDS_Shape> foundSolids;
    std::vector<TopoDS_Shape> foundFaces;
    collect(shape, foundSolids, foundFaces);
    for (const TopoDS_Shape& solid : foundSolids)
        builder.Add(solids, solid);
    for (const TopoDS_Shape& face : foundFaces)
        builder.Add(others, face);
}

ShapeFileResult readStepFile(const char* path)
{
    return readWithXdeReader<STEPControl_Reader>(path);
}

ShapeFileResult readIgesFile(const char* path)
{
    return readWithXdeReader<IGESControl_Reader>(path);
}

ShapeFileResult readBrepFile(const char* path)
{
    TopoDS_Shape shape;
    BRep_Builder reader;
    if (!BRepTools::Read(shape, path, reader))
        return {};
    TopoDS_Builder builder;
    ShapeFileResult result;
    result.solids = emptyCompound(builder);
    result.others = emptyCompound(builder);
    splitShape(builder, result.solids, result.others, shape);
    result.ok = true;
    return result;
}

ShapeFileResult loadShapeFile(const std::wstring& path)
{
    try {
        OCC_CATCH_SIGNALS
        const std::string utf8 = wstringToUtf8(path);
        const fs::path file(utf8);
        // With an error code, a failing status query is reported here instead of thrown.
        std::error_code error;
        const fs::file_status status = fs::status(file, error);
        if (error || !fs::exists(status) || !fs::is_regular_file(status))
            return {};
        std::string extension = file.filename().extension().string();
        // Lowers ASCII letters only, independent of the locale: ".STP" becomes ".stp". Just the
        // last extension counts, so "part.step.bak" gives ".bak" and is refused.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (extension == ".step" || extension == ".stp")
            return readStepFile(utf8.c_str());
        if (extension == ".iges" || extension == ".igs")
            return readIgesFile(utf8.c_str());
        if (extension == ".brep")
            return readBrepFile(utf8.c_str());
        return {};
    } catch (const Standard_Failure&) {
        return {};
    } catch (...) {
        return {};
    }
}

}  // namespace xj3d
