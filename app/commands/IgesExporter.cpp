/*
 * Writes a shape as IGES through writeReplacing, which supplies the file name to write to.
 */
#include "commands/IgesExporter.h"

#include "commands/WriteReplacing.h"

#include <xj3d/ShapeFile.h>

bool IgesExporter::exportShape(const TopoDS_Shape& shape, const std::wstring& path)
{
    return writeReplacing(path, [&](const std::string& file) { return xj3d::writeIgesFile(shape, file.c_str()); });
}
