/*
 * Writes a shape as STEP through writeReplacing, which hands the lambda the file name.
 */
#include "commands/StepExporter.h"

#include "commands/WriteReplacing.h"

#include <xj3d/ShapeFile.h>

bool StepExporter::exportShape(const TopoDS_Shape& shape, const std::wstring& path)
{
    return writeReplacing(path, [&](const std::string& file) { return xj3d::writeStepFile(shape, file.c_str()); });
}
