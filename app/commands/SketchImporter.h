#pragma once

#include <string>

namespace xjdb {
class Transaction;
}

namespace xj3d {
class Sketch;
}

// Reads a sketch from one file format. Paths are wide strings.
class SketchImporter {
public:
    virtual ~SketchImporter() = default;
    // The reader, filling `sketch` inside `transaction`; false when it fails
    // or throws.
    bool importSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path);

protected:
    virtual bool readSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path) = 0;
};
