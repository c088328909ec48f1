#include "commands/DxfSketchImporter.h"

#include "commands/DxfReaderAdapter.h"

#include <xj3d/Encodings.h>
#include <xj3d/Sketch.h>

#include <dxflib/dl_dxf.h>

#include <fstream>

bool DxfSketchImporter::importSketchStream(xjdb::Transaction* transaction, xj3d::Sketch* sketch, std::istream& in)
{
    return runGuarded([&] { return readStream(transaction, sketch, in); });
}

bool DxfSketchImporter::readSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path)
{
    std::ifstream in(xj3d::wstringToUtf8(path), std::ios::binary);
    if (!in)
        return false;
    return readStream(transaction, sketch, in);
}

bool DxfSketchImporter::readStream(xjdb::Transaction* transaction, xj3d::Sketch* sketch, std::istream& in)
{
    xjdb::Database* database = sketch ? sketch->getDatabase() : nullptr;
    if (!transaction || !database)
        return false;
    DxfReaderAdapter adapter(database, transaction, sketch);
    DL_Dxf dxf;
    return dxf.in(in, &adapter);
}
