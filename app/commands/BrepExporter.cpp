/*
 * Writes a shape in Open CASCADE's BRep text format, with triangulations but without their
 * normals, to the file name writeReplacing passes in.
 */
#include "commands/BrepExporter.h"

#include "commands/WriteReplacing.h"

#include <BRepTools.hxx>
#include <TopoDS_Shape.hxx>

bool BrepExporter::exportShape(const TopoDS_Shape& shape, const std::wstring& path)
{
    return writeReplacing(path, [&](const std::string& file) {
        return BRepTools::Write(shape, file.c_str(), Standard_True, Standard_False,
                                TopTools_FormatVersion_VERSION_3);
    });
}
