#pragma once

#include <string>

namespace xj3d {
class Sketch;
}

// Writes a sketch to one file format. Paths are wide strings.
class SketchExporter {
public:
    virtual ~SketchExporter() = default;
    // The writer; false when it fails or throws.
    bool exportSketch(const xj3d::Sketch* sketch, const std::wstring& path);

protected:
    virtual bool writeSketch(const xj3d::Sketch* sketch, const std::wstring& path) = 0;
};
