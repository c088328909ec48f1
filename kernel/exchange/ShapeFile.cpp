#include <xj3d/Encodings.h>
#include <xj3d/ShapeFile.h>

#include "BrepTextCheck.h"
#include "ShapeSize.h"
#include "ShapeExchangeModule.h"
#include "ShapeReader.h"
#include "TextBuffer.h"

#include <BRepTools.hxx>
#include <BRep_CurveOn2Surfaces.hxx>
#include <BRep_CurveOnSurface.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_GCurve.hxx>
#include <BRep_ListIteratorOfListOfCurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TFace.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <BRep_Builder.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

namespace xj3d {

namespace {

namespace fs = std::filesystem;

TopoDS_Shape emptyCompound(TopoDS_Builder& builder)
{
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    return compound;
}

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

ShapeFileResult splitResult(const TopoDS_Shape& shape)
{
    TopoDS_Builder builder;
    ShapeFileResult result;
    result.solids = emptyCompound(builder);
    result.others = emptyCompound(builder);
    splitShape(builder, result.solids, result.others, shape);
    result.ok = true;
    return result;
}

// Runs one of Open CASCADE's exchange readers: its exceptions, and faults
// turned into exceptions, fail the read instead of leaving the program.
template <class Read>
ShapeFileResult guarded(Read read)
{
    try {
        OCC_CATCH_SIGNALS
        return read();
    } catch (const Standard_Failure&) {
        return {};
    } catch (const std::exception&) {
        return {};
    } catch (...) {
        return {};
    }
}

// The same for work that answers true or false.
template <class Run>
bool guardedCall(Run run)
{
    try {
        OCC_CATCH_SIGNALS
        return run();
    } catch (...) {
        return false;
    }
}

// Runs a reader of the translator module, which gives the shapes it read as
// one compound; not ok when the module cannot be loaded, the reader fails or
// the shapes would expand beyond what the program can explore.
// A result that is not ok, for the shape-size bound, with the count.
ShapeFileResult beyondShapeSize(const detail::GraphExpansion& expansion)
{
    ShapeFileResult refused;
    if (expansion.verdict == detail::GraphExpansion::Verdict::TooLarge) {
        refused.failure = ShapeFileFailure::ShapeSizeBound;
        refused.count = expansion.cost;
        refused.bound = detail::kMaxShapeOccurrences;
    }
    return refused;
}

template <class Read>
ShapeFileResult readThroughModule(Read read)
{
    const exchange::Entries* entries = exchange::entries();
    TopoDS_Shape shapes;
    if (!entries)
        return {};
    const int answer = read(*entries, shapes);
    if (answer != exchange::kModuleRead) {
        ShapeFileResult refused;
        if (answer == exchange::kModuleTooCostly)
            refused.failure = ShapeFileFailure::ReadCostBound;
        return refused;
    }
    return guarded([&shapes]() -> ShapeFileResult {
        detail::GraphExpansion expansion;
        if (!detail::admitShape(shapes, &expansion))
            return beyondShapeSize(expansion);
        return splitResult(shapes);
    });
}


// ---- surfaces made again for each face --------------------------------------

// Whether two B-spline surfaces are the same to the last bit.
bool sameSurface(const Geom_BSplineSurface& a, const Geom_BSplineSurface& b)
{
    if (a.UDegree() != b.UDegree() || a.VDegree() != b.VDegree() || a.NbUPoles() != b.NbUPoles() ||
        a.NbVPoles() != b.NbVPoles() || a.NbUKnots() != b.NbUKnots() || a.NbVKnots() != b.NbVKnots() ||
        a.IsUPeriodic() != b.IsUPeriodic() || a.IsVPeriodic() != b.IsVPeriodic() ||
        a.IsURational() != b.IsURational() || a.IsVRational() != b.IsVRational())
        return false;
    for (Standard_Integer i = 1; i <= a.NbUKnots(); ++i)
        if (a.UKnot(i) != b.UKnot(i) || a.UMultiplicity(i) != b.UMultiplicity(i))
            return false;
    for (Standard_Integer j = 1; j <= a.NbVKnots(); ++j)
        if (a.VKnot(j) != b.VKnot(j) || a.VMultiplicity(j) != b.VMultiplicity(j))
            return false;
    const bool rational = a.IsURational() || a.IsVRational();
    for (Standard_Integer i = 1; i <= a.NbUPoles(); ++i)
        for (Standard_Integer j = 1; j <= a.NbVPoles(); ++j) {
            const gp_Pnt& p = a.Pole(i, j);
            const gp_Pnt& q = b.Pole(i, j);
            if (p.X() != q.X() || p.Y() != q.Y() || p.Z() != q.Z() || (rational && a.Weight(i, j) != b.Weight(i, j)))
                return false;
        }
    return true;
}

// A hash of everything sameSurface compares, so that distinct surfaces
// rarely share a key and the faces on them are not compared pole by pole,
// pair by pair (thousands of surfaces that agree on a few poles would
// otherwise be). It reads each pole once, as the comparison of two equal
// surfaces does.
std::size_t surfaceKey(const Geom_BSplineSurface& surface)
{
    std::size_t key = 0;
    const auto mix = [&key](auto value) {
        key ^= std::hash<decltype(value)>()(value) + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2);
    };
    for (const Standard_Integer count : {surface.UDegree(), surface.VDegree(), surface.NbUPoles(),
                                         surface.NbVPoles(), surface.NbUKnots(), surface.NbVKnots()})
        mix(count);
    mix(surface.IsUPeriodic());
    mix(surface.IsVPeriodic());
    const bool rational = surface.IsURational() || surface.IsVRational();
    mix(rational);
    for (Standard_Integer i = 1; i <= surface.NbUKnots(); ++i) {
        mix(surface.UKnot(i));
        mix(surface.UMultiplicity(i));
    }
    for (Standard_Integer j = 1; j <= surface.NbVKnots(); ++j) {
        mix(surface.VKnot(j));
        mix(surface.VMultiplicity(j));
    }
    for (Standard_Integer i = 1; i <= surface.NbUPoles(); ++i)
        for (Standard_Integer j = 1; j <= surface.NbVPoles(); ++j) {
            const gp_Pnt& p = surface.Pole(i, j);
            mix(p.X());
            mix(p.Y());
            mix(p.Z());
            if (rational)
                mix(surface.Weight(i, j));
        }
    return key;
}

// Whether two curves on a surface are the same to the last bit, as far as
// this tells: lines, B-splines and trimmed ones; any other kind only as one
// object.
bool sameCurve(const Handle(Geom2d_Curve)& a, const Handle(Geom2d_Curve)& b)
{
    if (a == b)
        return true;
    if (a.IsNull() || b.IsNull() || a->DynamicType() != b->DynamicType())
        return false;
    if (const auto la = Handle(Geom2d_Line)::DownCast(a)) {
        const gp_Ax2d pa = la->Position();
        const gp_Ax2d pb = Handle(Geom2d_Line)::DownCast(b)->Position();
        return pa.Location().X() == pb.Location().X() && pa.Location().Y() == pb.Location().Y() &&
               pa.Direction().X() == pb.Direction().X() && pa.Direction().Y() == pb.Direction().Y();
    }
    if (const auto ta = Handle(Geom2d_TrimmedCurve)::DownCast(a)) {
        const auto tb = Handle(Geom2d_TrimmedCurve)::DownCast(b);
        return ta->FirstParameter() == tb->FirstParameter() && ta->LastParameter() == tb->LastParameter() &&
               sameCurve(ta->BasisCurve(), tb->BasisCurve());
    }
    if (const auto ba = Handle(Geom2d_BSplineCurve)::DownCast(a)) {
        const auto bb = Handle(Geom2d_BSplineCurve)::DownCast(b);
        if (ba->Degree() != bb->Degree() || ba->NbPoles() != bb->NbPoles() || ba->NbKnots() != bb->NbKnots() ||
            ba->IsPeriodic() != bb->IsPeriodic() || ba->IsRational() != bb->IsRational())
            return false;
        for (Standard_Integer k = 1; k <= ba->NbKnots(); ++k)
            if (ba->Knot(k) != bb->Knot(k) || ba->Multiplicity(k) != bb->Multiplicity(k))
                return false;
        for (Standard_Integer i = 1; i <= ba->NbPoles(); ++i)
            if (ba->Pole(i).X() != bb->Pole(i).X() || ba->Pole(i).Y() != bb->Pole(i).Y() ||
                (ba->IsRational() && ba->Weight(i) != bb->Weight(i)))
                return false;
        return true;
    }
    return false;
}

// The transfer of a STEP file makes a surface again for every face on it:
// a surface of 200 x 200 poles that 100 faces share comes out as 100
// surfaces, and BREP text writes each surface object it meets once, so the
// reader would send 100 copies of it (200 MB) for the program to read
// again. Faces whose B-spline surfaces are the same to the last bit are
// given one of them, and their edges' curves on those surfaces and what the
// edges tell of how smoothly the faces meet follow, so that the text holds
// the surface once. Nothing is changed where an edge
// would then hold two different curves on the one surface, nor where an
// edge lies on the seam of a surface to be replaced (a surface closed on
// itself), nor where the surfaces are not B-splines. The shapes are the same, face for face, as before.
void shareIdenticalSurfaces(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    std::unordered_map<std::size_t, std::vector<Handle(Geom_BSplineSurface)>> kept;
    std::unordered_map<const Geom_Surface*, Handle(Geom_Surface)> replaced;
    for (Standard_Integer f = 1; f <= faces.Extent(); ++f) {
        const auto face = Handle(BRep_TFace)::DownCast(faces(f).TShape());
        const auto surface = face.IsNull() ? Handle(Geom_BSplineSurface)()
                                           : Handle(Geom_BSplineSurface)::DownCast(face->Surface());
        if (surface.IsNull() || replaced.count(surface.get()))
            continue;
        std::vector<Handle(Geom_BSplineSurface)>& same = kept[surfaceKey(*surface)];
        bool found = false;
        for (const Handle(Geom_BSplineSurface)& one : same)
            if (one == surface) {
                found = true;
                break;
            } else if (sameSurface(*one, *surface)) {
                replaced.emplace(surface.get(), one);
                found = true;
                break;
            }
        if (!found)
            same.push_back(surface);
    }
    if (replaced.empty())
        return;
    const auto target = [&replaced](const Handle(Geom_Surface)& surface) -> Handle(Geom_Surface) {
        const auto at = replaced.find(surface.get());
        return at == replaced.end() ? surface : at->second;
    };
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    // First whether every edge agrees; nothing is changed otherwise.
    for (Standard_Integer e = 1; e <= edges.Extent(); ++e) {
        const auto edge = Handle(BRep_TEdge)::DownCast(edges(e).TShape());
        if (edge.IsNull())
            return;
        std::vector<Handle(BRep_CurveRepresentation)> onSurfaces;
        for (BRep_ListIteratorOfListOfCurveRepresentation it(edge->Curves()); it.More(); it.Next()) {
            const Handle(BRep_CurveRepresentation)& curve = it.Value();
            if (curve->IsCurveOnClosedSurface() && replaced.count(curve->Surface().get()))
                return;
            if (curve->IsCurveOnSurface())
                onSurfaces.push_back(curve);
        }
        for (std::size_t i = 0; i < onSurfaces.size(); ++i)
            for (std::size_t j = i + 1; j < onSurfaces.size(); ++j) {
                const Handle(BRep_CurveRepresentation)& a = onSurfaces[i];
                const Handle(BRep_CurveRepresentation)& b = onSurfaces[j];
                if (target(a->Surface()) != target(b->Surface()) || !(a->Location() == b->Location()))
                    continue;
                Standard_Real af = 0, al = 0, bf = 0, bl = 0;
                Handle(BRep_GCurve)::DownCast(a)->Range(af, al);
                Handle(BRep_GCurve)::DownCast(b)->Range(bf, bl);
                if (a->IsCurveOnClosedSurface() || b->IsCurveOnClosedSurface() || af != bf || al != bl ||
                    !sameCurve(a->PCurve(), b->PCurve()))
                    return;
            }
    }
    for (Standard_Integer f = 1; f <= faces.Extent(); ++f) {
        const auto face = Handle(BRep_TFace)::DownCast(faces(f).TShape());
        if (!face.IsNull())
            face->Surface(target(face->Surface()));
    }
    for (Standard_Integer e = 1; e <= edges.Extent(); ++e) {
        BRep_ListOfCurveRepresentation& curves = Handle(BRep_TEdge)::DownCast(edges(e).TShape())->ChangeCurves();
        std::vector<std::pair<Handle(Geom_Surface), TopLoc_Location>> made;
        BRep_ListIteratorOfListOfCurveRepresentation it(curves);
        while (it.More()) {
            const Handle(BRep_CurveRepresentation) old = it.Value();
            if (old->IsRegularity() && !old->IsCurveOnSurface()) {
                // How smoothly the faces meet at the edge, told of their
                // surfaces: told of the surfaces they now have.
                const Handle(Geom_Surface) one = target(old->Surface());
                const Handle(Geom_Surface) two = target(old->Surface2());
                if (one != old->Surface() || two != old->Surface2()) {
                    curves.InsertBefore(
                        new BRep_CurveOn2Surfaces(one, two, old->Location(), old->Location2(), old->Continuity()), it);
                    curves.Remove(it);
                    continue;
                }
            }
            if (!old->IsCurveOnSurface()) {
                it.Next();
                continue;
            }
            const Handle(Geom_Surface) surface = target(old->Surface());
            const bool again = std::any_of(made.begin(), made.end(), [&](const auto& m) {
                return m.first == surface && m.second == old->Location();
            });
            if (again) {
                // The same curve on the one surface, held once.
                curves.Remove(it);
                continue;
            }
            made.emplace_back(surface, old->Location());
            if (surface == old->Surface()) {
                it.Next();
                continue;
            }
            Standard_Real first = 0, last = 0;
            Handle(BRep_GCurve)::DownCast(old)->Range(first, last);
            const auto onSurface = Handle(BRep_CurveOnSurface)::DownCast(old);
            gp_Pnt2d p1, p2;
            onSurface->UVPoints(p1, p2);
            Handle(BRep_CurveOnSurface) made1 = new BRep_CurveOnSurface(old->PCurve(), surface, old->Location());
            made1->SetRange(first, last);
            made1->SetUVPoints(p1, p2);
            curves.InsertBefore(made1, it);
            curves.Remove(it);
        }
    }
}
}  // namespace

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
    return readThroughModule(
        [path](const exchange::Entries& entries, TopoDS_Shape& shapes) { return entries.readStepFile(path, &shapes); });
}

ShapeFileResult readIgesFile(const char* path)
{
    return readThroughModule(
        [path](const exchange::Entries& entries, TopoDS_Shape& shapes) { return entries.readIgesFile(path, &shapes); });
}

ShapeFileResult readStepStream(std::istream& in)
{
    return readThroughModule(
        [&in](const exchange::Entries& entries, TopoDS_Shape& shapes) { return entries.readStepStream(&in, &shapes); });
}

bool writeStepFile(const TopoDS_Shape& shape, const char* path)
{
    const exchange::Entries* entries = exchange::entries();
    return entries && entries->writeStepFile(&shape, path);
}

bool writeIgesFile(const TopoDS_Shape& shape, const char* path)
{
    const exchange::Entries* entries = exchange::entries();
    return entries && entries->writeIgesFile(&shape, path);
}

namespace {

// The shape of whole BREP text, its counts checked before the reader, which
// sizes its arrays by them, sees any of it; a shape refused for its size
// leaves its expansion in `expansion`, when given.
TopoDS_Shape readBrepText(const std::string& text, detail::GraphExpansion* expansion = nullptr)
{
    try {
        OCC_CATCH_SIGNALS
        if (!detail::brepTextFits(text))
            return TopoDS_Shape();
        detail::TextBuffer buffer(text);
        std::istream stream(&buffer);
        stream.exceptions(std::ios::failbit | std::ios::badbit);
        TopoDS_Shape shape;
        BRep_Builder builder;
        BRepTools::Read(shape, stream, builder);
        // Nothing explores the shape before its size is known.
        detail::admitShape(shape, expansion);
        return shape;
    } catch (const Standard_Failure&) {
        return TopoDS_Shape();
    } catch (const std::exception&) {
        // std::ios_base::failure among them: text that is not whole BREP text.
        return TopoDS_Shape();
    } catch (...) {
        return TopoDS_Shape();
    }
}

}  // namespace

TopoDS_Shape readBrepShape(std::istream& in)
{
    try {
        // The whole text first.
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad())
            return TopoDS_Shape();
        return readBrepText(text);
    } catch (...) {
        return TopoDS_Shape();
    }
}

ShapeFileResult readBrepStream(std::istream& in)
{
    const TopoDS_Shape shape = readBrepShape(in);
    if (shape.IsNull())
        return {};
    return guarded([&shape] { return splitResult(shape); });
}

ShapeFileResult readBrepFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return readBrepStream(in);
}

namespace {

// The reader an extension chooses, compared after lower-casing (ASCII
// letters only).
enum class FileKind { None, Step, Iges, Brep };

FileKind kindOf(const fs::path& file)
{
    std::string extension = file.filename().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (extension == ".step" || extension == ".stp")
        return FileKind::Step;
    if (extension == ".iges" || extension == ".igs")
        return FileKind::Iges;
    if (extension == ".brep")
        return FileKind::Brep;
    return FileKind::None;
}

// Reads the file open on a descriptor from where it stands, no more than a
// given number of bytes, in large pieces; a failed read throws.
class DescriptorBuffer : public std::streambuf {
public:
    DescriptorBuffer(int descriptor, std::uint64_t size) : descriptor_(descriptor), left_(size) {}

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (left_ == 0)
            return traits_type::eof();
        ssize_t got = 0;
        do {
            got = ::read(descriptor_, piece_, std::size_t(std::min<std::uint64_t>(sizeof piece_, left_)));
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            throw std::ios_base::failure("the file cannot be read");
        if (got == 0)
            return traits_type::eof();
        left_ -= std::uint64_t(got);
        setg(piece_, piece_, piece_ + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    int descriptor_;
    std::uint64_t left_;
    char piece_[1 << 16];
};

}  // namespace

namespace detail {

ShapeFileResult readShapeFileHere(const char* path)
{
    try {
        switch (kindOf(fs::path(path))) {
        case FileKind::Step:
            return readStepFile(path);
        case FileKind::Iges:
            return readIgesFile(path);
        case FileKind::Brep:
            return readBrepFile(path);
        case FileKind::None:
            break;
        }
    } catch (...) {
    }
    return {};
}

ShapeFileResult readShapeFileHere(const char* path, int descriptor, std::uint64_t size, std::string& brepText)
{
    brepText.clear();
    try {
        const FileKind kind = kindOf(fs::path(path));
        if (kind == FileKind::Iges)
            return readIgesFile(("/proc/self/fd/" + std::to_string(descriptor)).c_str());
        if (kind == FileKind::None)
            return {};
        DescriptorBuffer buffer(descriptor, size);
        std::istream in(&buffer);
        if (kind == FileKind::Step)
            return readStepStream(in);
        // Whole, in one piece: the reader sends it on as it is.
        brepText.resize(std::size_t(size));
        in.read(brepText.data(), std::streamsize(size));
        brepText.resize(std::size_t(in.gcount()));
        return brepFileResultOf(brepText);
    } catch (...) {
        brepText.clear();
        return {};
    }
}

bool writeShapeFileResult(const ShapeFileResult& result, std::ostream& out)
{
    return guardedCall([&] {
        TopoDS_Builder builder;
        TopoDS_Compound both;
        builder.MakeCompound(both);
        builder.Add(both, result.solids);
        builder.Add(both, result.others);
        shareIdenticalSurfaces(both);
        return writeShapeText(both, out) && static_cast<bool>(out.flush());
    });
}

int readerStatusOf(ShapeFileFailure failure)
{
    switch (failure) {
    case ShapeFileFailure::NoSuchFile:
        return kReaderNoSuchFile;
    case ShapeFileFailure::NoPermission:
        return kReaderNoPermission;
    case ShapeFileFailure::NotRegularFile:
        return kReaderNotAFile;
    case ShapeFileFailure::TooLargeForReader:
        return kReaderTooLarge;
    case ShapeFileFailure::ReadCostBound:
        return kReaderTooCostly;
    case ShapeFileFailure::ShapeSizeBound:
        return kReaderTooManyShapes;
    default:
        return kReaderRefused;
    }
}

std::string shapeSizeLine(unsigned long long count, unsigned long long bound)
{
    return std::to_string(count) + " " + std::to_string(bound) + "\n";
}

bool readShapeSizeLine(const std::string& text, unsigned long long& count, unsigned long long& bound)
{
    if (text.size() > 64 || text.empty() || text.back() != '\n')
        return false;
    std::istringstream in(text);
    return static_cast<bool>(in >> count >> bound) && text == shapeSizeLine(count, bound);
}

ShapeFileResult shapeFileResultOf(const std::string& text)
{
    detail::GraphExpansion expansion;
    const TopoDS_Shape both = readBrepText(text, &expansion);
    if (both.IsNull())
        return beyondShapeSize(expansion);
    return guarded([&both]() -> ShapeFileResult {
        if (both.ShapeType() != TopAbs_COMPOUND || both.NbChildren() != 2)
            return {};
        TopoDS_Iterator it(both);
        const TopoDS_Shape solids = it.Value();
        it.Next();
        const TopoDS_Shape others = it.Value();
        if (solids.ShapeType() != TopAbs_COMPOUND || others.ShapeType() != TopAbs_COMPOUND)
            return {};
        ShapeFileResult result;
        result.ok = true;
        result.solids = solids;
        result.others = others;
        return result;
    });
}

ShapeFileResult brepFileResultOf(const std::string& text)
{
    detail::GraphExpansion expansion;
    const TopoDS_Shape shape = readBrepText(text, &expansion);
    if (shape.IsNull())
        return beyondShapeSize(expansion);
    return guarded([&shape] { return splitResult(shape); });
}

}  // namespace detail

ShapeFileResult loadShapeFile(const std::wstring& path)
{
    try {
        OCC_CATCH_SIGNALS
        const std::string utf8 = wstringToUtf8(path);
        const fs::path file(utf8);
        std::error_code error;
        const fs::file_status status = fs::status(file, error);
        ShapeFileResult failed;
        if (status.type() == fs::file_type::not_found) {
            failed.failure = ShapeFileFailure::NoSuchFile;
            return failed;
        }
        if (error) {
            if (error == std::errc::permission_denied)
                failed.failure = ShapeFileFailure::NoPermission;
            return failed;
        }
        if (!fs::is_regular_file(status)) {
            failed.failure = ShapeFileFailure::NotRegularFile;
            return failed;
        }
        const FileKind kind = kindOf(file);
        if (kind == FileKind::None)
            return {};
        std::string text;
        using detail::ReaderOutcome;
        switch (detail::runShapeReader(utf8, text)) {
        case ReaderOutcome::Read:
            return kind == FileKind::Brep ? detail::brepFileResultOf(text) : detail::shapeFileResultOf(text);
        case ReaderOutcome::NotStarted:
            failed.readerMissing = true;
            failed.failure = ShapeFileFailure::ReaderMissing;
            return failed;
        case ReaderOutcome::NotAFile:
            failed.failure = ShapeFileFailure::NotRegularFile;
            return failed;
        case ReaderOutcome::NoSuchFile:
            failed.failure = ShapeFileFailure::NoSuchFile;
            return failed;
        case ReaderOutcome::NoPermission:
            failed.failure = ShapeFileFailure::NoPermission;
            return failed;
        case ReaderOutcome::TooLarge:
            failed.failure = ShapeFileFailure::TooLargeForReader;
            failed.bound = detail::shapeReaderAddressSpace() / 2;
            return failed;
        case ReaderOutcome::TooCostly:
            failed.failure = ShapeFileFailure::ReadCostBound;
            return failed;
        case ReaderOutcome::TooManyShapes:
            // The count as the reader found it; the bound is the program's.
            if (detail::readShapeSizeLine(text, failed.count, failed.bound)) {
                failed.failure = ShapeFileFailure::ShapeSizeBound;
                failed.bound = detail::kMaxShapeOccurrences;
            }
            return failed;
        case ReaderOutcome::OutOfTime:
            failed.failure = ShapeFileFailure::TimeBound;
            failed.bound = detail::shapeReaderProcessorSeconds();
            return failed;
        case ReaderOutcome::Failed:
        case ReaderOutcome::Stopped:
            break;
        }
        return {};
    } catch (const Standard_Failure&) {
        return {};
    } catch (...) {
        return {};
    }
}

}  // namespace xj3d
