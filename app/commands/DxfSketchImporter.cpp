#include "commands/DxfSketchImporter.h"

#include "commands/DxfReaderAdapter.h"

#include <xj3d/Encodings.h>
#include <xj3d/Sketch.h>

#include <dxflib/dl_dxf.h>

bool DxfSketchImporter::readSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path)
{
    xjdb::Database* database = sketch ? sketch->getDatabase() : nullptr;
    if (!transaction || !database)
        return false;
    DxfReaderAdapter adapter(database, transaction, sketch);
    DL_Dxf dxf;
    return dxf.in(xj3d::wstringToUtf8(path), &adapter);
}
