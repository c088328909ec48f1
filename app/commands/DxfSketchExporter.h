#pragma once

#include "commands/SketchExporter.h"

// A sketch as an R2000 (AC1015) DXF drawing: its entities in their plane
// coordinates as x and y with z = 0; the plane's place in space is not
// written. Construction curves are cyan and dashed, centre lines magenta
// with the centre line type.
class DxfSketchExporter : public SketchExporter {
protected:
    // True only when the whole drawing reached the file; a previous file
    // stays untouched otherwise.
    bool writeSketch(const xj3d::Sketch* sketch, const std::wstring& path) override;
};
