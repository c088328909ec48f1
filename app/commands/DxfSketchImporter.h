#pragma once

#include "commands/SketchImporter.h"

#include <iosfwd>

// Reads the 2-D geometry of a DXF file's model space into an empty sketch
// inside an open transaction (see DxfReaderAdapter for what is taken).
class DxfSketchImporter : public SketchImporter {
public:
    // As importSketch, from a stream holding a whole DXF file.
    bool importSketchStream(xjdb::Transaction* transaction, xj3d::Sketch* sketch, std::istream& in);

protected:
    // True whenever the file could be opened and read, even when nothing
    // in it was taken.
    bool readSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path) override;

private:
    bool readStream(xjdb::Transaction* transaction, xj3d::Sketch* sketch, std::istream& in);
};

