#pragma once

#include "commands/SketchImporter.h"

#include <string_view>

struct ScreenedDxf;

// Reads the 2-D geometry of a DXF file's model space into an empty sketch
// inside an open transaction (see DxfReaderAdapter for what is taken). The
// file is read once, screened (DxfScreening.h), and dxflib reads what the
// screen kept.
class DxfSketchImporter : public SketchImporter {
public:
    // As importSketch, from the whole text of a DXF file.
    bool importSketchText(xjdb::Transaction* transaction, xj3d::Sketch* sketch, std::string_view file);

protected:
    // True whenever the file could be opened and read, even when nothing
    // in it was taken; false for a line longer than dxflib reads, a group
    // code that is no integer, or when entities were refused for bad data
    // (numbers that are no numbers, counts that do not match their items,
    // splines that give no curve) and none came in.
    bool readSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path) override;

private:
    bool readScreened(xjdb::Transaction* transaction, xj3d::Sketch* sketch, ScreenedDxf& screened);
};
