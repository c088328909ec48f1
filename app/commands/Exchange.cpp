/*
 * Moves solids and sketches between a database and files. The solid exporters take a shape, from
 * one element or gathered from a whole database, and pass it to the exportShape of a format, which
 * writes through writeReplacing so that a failed export leaves the target as it was. STL meshes
 * the shape first and writes the bytes itself in writeBinaryStl. importFile works inside a
 * transaction group that is kept only once the new solid has rebuilt with a shape. The entry
 * points for export and for sketch import turn exceptions into a false result.
 */
#include "commands/Exchange.h"

#include "commands/TransactionUtils.h"
#include "scene/Scene.h"
#include "shell/Application.h"

#include <xj3d/Encodings.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/Sketch.h>
#include <xj3d/Solid.h>
#include <xj3d/SolidImpl.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <APIHeaderSection_MakeHeader.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Copied without its terminating NUL into the 80-byte STL header, so it must not grow beyond 80
// characters.
const char kStlHeaderText[] = "STL Exported by ORVEX[https://orvex.invalid/].";

namespace {

// The writers print their statistics through the default messenger.
void silenceWriters()
{
    // The static initialiser runs once per process, and the messenger stays without printers from
    // then on.
    static const bool silenced = [] {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
        return true;
    }();
    (void)silenced;
}

// Writes a file through a temporary file in the same folder that takes the
// target's place only once `write` reports success; on failure it is
// deleted and the target keeps its old contents.
bool writeReplacing(const std::wstring& path, const std::function<bool(const std::string& utf8Path)>& write)
{
    std::string target;
    try {
        target = xj3d::wstringToUtf8(path);
    } catch (...) {
        return false;
    }
    if (target.empty())
        return false;
    // mkstemp replaces the six X characters in place. Staying in the target's folder keeps both
    // names on one file system, where rename swaps the file in as a single step.
    std::string temporary = target + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file private; give it what a new file would get, or
    // the mode of the file it replaces.
    struct stat existing {};
    mode_t mode;
    if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 turns
        // 0666 into 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    // `write` opens the file again by its path, so the descriptor is not needed any longer.
    close(fd);
    bool written = false;
    // An exception counts as a failed write, so that the temporary file is still removed below.
    try {
        written = write(temporary);
    } catch (...) {
        written = false;
    }
    // The rename is tried only after a successful write; if either fails, the temporary file goes.
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Null for a null element and for one whose implementation is not a solid, which exportElement
// reports as failure.
const xj3d::SolidImpl* solidImplOf(const xjdb::Element* element)
{
    return element ? dynamic_cast<const xj3d::SolidImpl*>(element->getImpl()) : nullptr;
}

}  // namespace

bool Exporter::exportElement(const xjdb::Element* element, const std::wstring& path)
{
    const xj3d::SolidImpl* solid = solidImplOf(element);
    if (!solid)
        return false;
    try {
        // Where the kernel is built with signal handling, this turns a signal raised inside it
        // into an exception for the handlers below; it has to stand inside the try block.
        OCC_CATCH_SIGNALS
        return exportShape(solid->currentShape(), path);
    } catch (const Standard_Failure&) {
        return false;
    } catch (...) {
        return false;
    }
}

bool Exporter::exportDatabase(xjdb::Database* database, const std::wstring& path)
{
    if (!database)
        return false;
    try {
        OCC_CATCH_SIGNALS
        TopoDS_Shape compound;
        // The result needs no check: it is false only for a null database, which was turned away
        // above.
        makeTopLevelSolidCompound(database, compound);
        return exportShape(compound, path);
    } catch (const Standard_Failure&) {
        return false;
    } catch (...) {
        return false;
    }
}

// Gathers the shapes of the solids that have no owner. Solids with a null shape are skipped, and a
// database without solids still gives true with an empty compound.
bool makeTopLevelSolidCompound(xjdb::Database* database, TopoDS_Shape& compound)
{
    if (!database)
        return false;
    TopoDS_Builder builder;
    TopoDS_Compound made;
    builder.MakeCompound(made);
    for (auto it = database->newIterator(); !it->done(); it->next()) {
        const xjdb::Element* element = database->getElement(it->item());
        if (!element || !element->getOwner().isNull())
            continue;
        const auto* solid = xj3d::Solid::cast(const_cast<xjdb::Element*>(element));
        if (!solid)
            continue;
        const TopoDS_Shape shape = solid->getShape();
        if (!shape.IsNull())
            builder.Add(made, shape);
    }
    compound = made;
    return true;
}

bool BrepExporter::exportShape(const TopoDS_Shape& shape, const std::wstring& path)
{
    return writeReplacing(path, [&](const std::string& file) {
        // The two flags keep the triangulation in the file and leave its normals out.
        return BRepTools::Write(shape, file.c_str(), Standard_True, Standard_False,
                                TopTools_FormatVersion_VERSION_3);
    });
}

bool IgesExporter::exportShape(const TopoDS_Shape& shape, const std::wstring& path)
{
    silenceWriters();
    // Registers the write.iges parameters that CVal reads below, so it has to come first.
    IGESControl_Controller::Init();
    IGESControl_Writer writer;
    // This is a copy of the model's section; the changes take effect only through
    // SetGlobalSection.
    IGESData_GlobalSection header = writer.Model()->GlobalSection();
    header.SetAuthorName(new TCollection_HAsciiString(Interface_Static::CVal("write.iges.header.author")));
    header.SetCompanyName(new TCollection_HAsciiString(Interface_Static::CVal("write.iges.header.company")));
    header.SetSendName(new TCollection_HAsciiString(Interface_Static::CVal("write.iges.header.product")));
    writer.Model()->SetGlobalSection(header);
    writer.AddShape(shape);
    writer.ComputeModel();
    return writeReplacing(path, [&](const std::string& file) { return writer.Write(file.c_str()); });
}

bool StepExporter::exportShape(const TopoDS_Shape& shape, const std::wstring& path)
{
    silenceWriters();
    Interface_Static::SetIVal("write.step.assembly", 0);
    STEPControl_Writer writer;
    // The translation happens in memory, so a shape that cannot be translated fails before a
    // temporary file exists.
    if (writer.Transfer(shape, STEPControl_AsIs, Standard_True) != IFSelect_RetDone)
        return false;
    APIHeaderSection_MakeHeader header(writer.Model());
    header.SetAuthorValue(1, new TCollection_HAsciiString("Orvex"));
    header.SetOrganizationValue(1, new TCollection_HAsciiString("Orvex"));
    header.SetOriginatingSystem(new TCollection_HAsciiString("Orvex"));
    header.SetDescriptionValue(1, new TCollection_HAsciiString("Orvex Model"));
    return writeReplacing(path,
                          [&](const std::string& file) { return writer.Write(file.c_str()) == IFSelect_RetDone; });
}

bool StlExporter::exportShape(const TopoDS_Shape& shape, const std::wstring& path)
{
    // Chordal deflection of 0.01 relative to the size of the edges, angular deflection of 0.1
    // radians, faces meshed in parallel. The triangulation is stored on the faces of the shape,
    // where the loops below find it.
    BRepMesh_IncrementalMesh mesher(shape, 0.01, Standard_True, 0.1, Standard_True);
    mesher.Perform();
    int nodeCount = 0;
    int triangleCount = 0;
    // A first pass only counts, because the merged mesh is allocated at its full size. Faces
    // without a mesh are skipped in both passes, which keeps the counts and the filling in step.
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location);
        if (mesh.IsNull())
            continue;
        nodeCount += mesh->NbNodes();
        triangleCount += mesh->NbTriangles();
    }
    // With nothing meshed the export fails and the target is not touched.
    if (nodeCount == 0 || triangleCount == 0)
        return false;
    Poly_Triangulation merged(nodeCount, triangleCount, Standard_False, Standard_False);
    int nodeOffset = 0;
    int triangleIndex = 1;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
        if (mesh.IsNull())
            continue;
        // A face's nodes are stored in its local coordinates; its location moves them into those
        // of the whole shape.
        const gp_Trsf transform = location.Transformation();
        for (int i = 1; i <= mesh->NbNodes(); ++i)
            merged.SetNode(nodeOffset + i, mesh->Node(i).Transformed(transform));
        // A reversed face uses its surface from the other side. Swapping two corners turns the
        // winding round, so that the normal computed from it in writeBinaryStl follows the face.
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (int i = 1; i <= mesh->NbTriangles(); ++i) {
            int n1, n2, n3;
            mesh->Triangle(i).Get(n1, n2, n3);
            if (reversed)
                std::swap(n2, n3);
            // Node indices start at 1 in each face's mesh. After a first face with 4 nodes the
            // offset is 4, and node 1 of the second becomes node 5. Nodes on a shared edge are
            // kept once per face.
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
        // The file is closed first, so that it is closed even after a failed write and an error
        // while flushing counts too.
        return std::fclose(out) == 0 && written;
    });
}

namespace {

// Narrows to a 32-bit float, writes it low byte first whatever the machine's byte order, and moves
// `at` on by 4. The value 1.0 has the bits 3F800000 and gives 00 00 80 3F.
void putFloat(unsigned char*& at, double value)
{
    const float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i)
        *at++ = static_cast<unsigned char>(bits >> (8 * i));
}

}  // namespace

// Writes the header, the triangle count and one record per triangle, stopping with false at the
// first short write. The caller keeps ownership of `file` and closes it.
bool writeBinaryStl(const Poly_Triangulation& mesh, std::FILE* file)
{
    unsigned char header[80] = {};
    std::memcpy(header, kStlHeaderText, sizeof(kStlHeaderText) - 1);
    if (std::fwrite(header, 1, sizeof(header), file) != sizeof(header))
        return false;
    const auto count = static_cast<uint32_t>(mesh.NbTriangles());
    const unsigned char countBytes[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                                         static_cast<unsigned char>(count >> 16),
                                         static_cast<unsigned char>(count >> 24)};
    if (std::fwrite(countBytes, 1, 4, file) != 4)
        return false;
    // Twelve floats of 4 bytes, for the normal and three corners, plus a 2-byte attribute count
    // left at zero.
    constexpr size_t kRecord = 50;
    // A whole number of records, so `used` meets the limit exactly and no record is split.
    constexpr size_t kBufferSize = 4096 * kRecord;
    std::vector<unsigned char> buffer(kBufferSize);
    size_t used = 0;
    for (int i = 1; i <= mesh.NbTriangles(); ++i) {
        int n1, n2, n3;
        mesh.Triangle(i).Get(n1, n2, n3);
        const gp_Pnt p1 = mesh.Node(n1);
        const gp_Pnt p2 = mesh.Node(n2);
        const gp_Pnt p3 = mesh.Node(n3);
        // The normal follows the right-hand rule from the order of the corners.
        gp_XYZ normal = (p2.XYZ() - p1.XYZ()).Crossed(p3.XYZ() - p1.XYZ());
        // Normalize raises an exception on a vector of practically no length, so a degenerate
        // triangle gets a zero normal instead.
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
    // Writes the records left from the last partly filled buffer: with 4097 triangles, 4096 went
    // out in the loop and 50 bytes remain. After an exact multiple nothing is left, which is a
    // success.
    return used == 0 || std::fwrite(buffer.data(), 1, used, file) == used;
}

bool Importer::importFile(xjdb::Database* database, const std::wstring& path)
{
    if (!database || !database->getTransactionManager())
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    // The file is read by the rebuild that ends the leaf, so its verdict is
    // known only afterwards: the leaf sits in a group that is rolled back
    // whole when the read failed.
    if (!manager->startTransactionGroup())
        return false;
    xjdb::Transaction* leaf = manager->startTransaction();
    if (!leaf) {
        // Only the group is open at this point, so one abort is enough.
        manager->abortTransaction();
        return false;
    }
    xj3d::ImportedSolid* solid = nullptr;
    const xj::ErrorStatus status = xj3d::ImportedSolid::create(database, path, solid);
    if (status != 0 || !solid || leaf->addElement(solid) != 0) {
        manager->abortTransaction();  // the leaf
        manager->abortTransaction();  // the group
        if (solid)
            xjdb::DatabaseImpl::of(database)->removeElement(solid);
        return false;
    }
    // Kept because the clean-up after a rollback looks the element up again by its id.
    const xjdb::ElementId id = solid->getId();
    bool ok = manager->endTransaction() == 0;
    if (ok) {
        // Ending the leaf can succeed although the file was not read, so both the rebuild error of
        // the solid and its shape are checked.
        if (rebuildErrorOf(database, id) != 0)
            ok = false;
        if (solid->getShape().IsNull())
            ok = false;
    } else if (manager->getCurrentTransaction() == leaf) {
        // The leaf is still open after its failed end; it has to be aborted first so that the next
        // abort reaches the group.
        manager->abortTransaction();
    }
    if (!ok) {
        manager->abortTransaction();
        // The aborted creation is only flagged erased; it must not linger.
        if (xjdb::Element* element = xjdb::DatabaseImpl::of(database)->getElement(id))
            xjdb::DatabaseImpl::of(database)->removeElement(element);
        return false;
    }
    if (manager->endTransaction() != 0)
        return false;
    // Done only after the group has ended, when the import is final, and only if a scene is
    // active.
    if (Scene* scene = Application::instance()->getActiveScene())
        scene->refitDatumPlanes(database);
    return true;
}

bool SketchExporter::exportSketch(const xj3d::Sketch* sketch, const std::wstring& path)
{
    // The format's writeSketch may throw; callers see only true or false.
    try {
        OCC_CATCH_SIGNALS
        return writeSketch(sketch, path);
    } catch (const Standard_Failure&) {
        return false;
    } catch (...) {
        return false;
    }
}

bool SketchImporter::importSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path)
{
    try {
        OCC_CATCH_SIGNALS
        return readSketch(transaction, sketch, path);
    } catch (const Standard_Failure&) {
        return false;
    } catch (...) {
        return false;
    }
}
