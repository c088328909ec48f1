/*
 * Meshes a copy of the shape, merges the triangles of its faces into one triangulation and writes
 * that as binary STL. The faces are walked twice: once to count nodes and triangles, because the
 * merged mesh is created at its final size, and once to fill it. writeBinaryStl then sends the
 * result out in blocks, and any short write makes the export fail.
 */
#include "commands/StlExporter.h"

#include "commands/WriteReplacing.h"
#include "scene/ShapeMesh.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

const char kStlHeaderText[] = "STL Exported by ORVEX[https://orvex.invalid/].";

bool StlExporter::exportShape(const TopoDS_Shape& shape, const std::wstring& path)
{
    if (shape.IsNull())
        return false;
    // The mesher keeps a triangulation that a face already carries whenever
    // its linear deflection is fine enough, however coarse its angles: the
    // view's mesh of a thin solid would be written instead of one to this
    // export's deflection. So a copy without triangulations is meshed, and
    // the document's shape keeps the mesh the view made of it.
    // Faces with long boundaries, and every face of a large shape, are
    // triangulated by Delabella (meshFaces).
    const TopoDS_Shape meshed = BRepBuilderAPI_Copy(shape, Standard_False, Standard_False).Shape();
    meshFaces(meshed, 0.01, true, 0.1, summedBoxExtents(meshed) > kLargeShapeSize);
    int nodeCount = 0;
    int triangleCount = 0;
    for (TopExp_Explorer it(meshed, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location);
        if (mesh.IsNull())
            continue;
        nodeCount += mesh->NbNodes();
        triangleCount += mesh->NbTriangles();
    }
    // Returns before the path is touched when no face could be meshed.
    if (nodeCount == 0 || triangleCount == 0)
        return false;
    Poly_Triangulation merged(nodeCount, triangleCount, Standard_False, Standard_False);
    int nodeOffset = 0;
    int triangleIndex = 1;
    for (TopExp_Explorer it(meshed, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
        // Skips the same faces as the counting pass, so the fill matches the allocated sizes.
        if (mesh.IsNull())
            continue;
        // A face's nodes are stored relative to its location, so they are moved into the shape's
        // coordinates before merging.
        const gp_Trsf transform = location.Transformation();
        for (int i = 1; i <= mesh->NbNodes(); ++i)
            merged.SetNode(nodeOffset + i, mesh->Node(i).Transformed(transform));
        // Swapping two corners turns the winding, so the normal computed from it follows the
        // face's orientation: (1, 2, 3) becomes (1, 3, 2).
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (int i = 1; i <= mesh->NbTriangles(); ++i) {
            int n1, n2, n3;
            mesh->Triangle(i).Get(n1, n2, n3);
            if (reversed)
                std::swap(n2, n3);
            // Node numbers start at 1 in each face. After a first face of 4 nodes, triangle (1, 2,
            // 3) of the second becomes (5, 6, 7).
            merged.SetTriangle(triangleIndex++, Poly_Triangle(n1 + nodeOffset, n2 + nodeOffset, n3 + nodeOffset));
        }
        nodeOffset += mesh->NbNodes();
    }
    // The wide-character open of the platform is a UTF-8 open here.
    return writeReplacing(path, [&](const std::string& file) {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out)
            return false;
        const bool written = writeBinaryStl(merged, out);
        // fclose runs first so the file is closed even after a failed write; it can also be the
        // first to report that buffered data did not reach the disk.
        return std::fclose(out) == 0 && written;
    });
}

namespace {

void putFloat(unsigned char*& at, double value)
{
    const float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    // Shifting writes the lowest byte first whatever the host's byte order: 1.0 is 0x3F800000 and
    // goes out as 00 00 80 3F.
    for (int i = 0; i < 4; ++i)
        *at++ = static_cast<unsigned char>(bits >> (8 * i));
}

}  // namespace

bool writeBinaryStl(const Poly_Triangulation& mesh, std::FILE* file)
{
    unsigned char header[80] = {};
    // Copied without its terminating zero; the rest of the header stays zero. The text must not
    // grow beyond 80 characters.
    std::memcpy(header, kStlHeaderText, sizeof(kStlHeaderText) - 1);
    if (std::fwrite(header, 1, sizeof(header), file) != sizeof(header))
        return false;
    const auto count = static_cast<uint32_t>(mesh.NbTriangles());
    const unsigned char countBytes[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                                         static_cast<unsigned char>(count >> 16),
                                         static_cast<unsigned char>(count >> 24)};
    if (std::fwrite(countBytes, 1, 4, file) != 4)
        return false;
    // Twelve 4-byte floats make 48 bytes, and two zero bytes complete the record.
    constexpr size_t kRecord = 50;
    // A whole number of records, so the buffer fills exactly and the equality test below is
    // enough.
    constexpr size_t kBufferSize = 4096 * kRecord;
    std::vector<unsigned char> buffer(kBufferSize);
    size_t used = 0;
    for (int i = 1; i <= mesh.NbTriangles(); ++i) {
        int n1, n2, n3;
        mesh.Triangle(i).Get(n1, n2, n3);
        const gp_Pnt p1 = mesh.Node(n1);
        const gp_Pnt p2 = mesh.Node(n2);
        const gp_Pnt p3 = mesh.Node(n3);
        gp_XYZ normal = (p2.XYZ() - p1.XYZ()).Crossed(p3.XYZ() - p1.XYZ());
        // A triangle with coinciding or collinear corners has no direction; it gets a zero normal
        // instead of a division by zero.
        if (normal.SquareModulus() > 2.2250738585072014e-308)
            normal.Normalize();
        else
            normal = gp_XYZ(0, 0, 0);
        unsigned char* at = buffer.data() + used;
        for (const gp_XYZ& v : {normal, p1.XYZ(), p2.XYZ(), p3.XYZ()}) {
            putFloat(at, v.X());
            putFloat(at, v.Y());
            putFloat(at, v.Z());
        }
        *at++ = 0;
        *at++ = 0;
        used += kRecord;
        if (used == kBufferSize) {
            if (std::fwrite(buffer.data(), 1, used, file) != used)
                return false;
            used = 0;
        }
    }
    // Writes the last, partly filled block; nothing is left when the triangle count is a multiple
    // of 4096.
    return used == 0 || std::fwrite(buffer.data(), 1, used, file) == used;
}

