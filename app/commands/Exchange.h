#pragma once

// Handlers of exchange file formats: solid exporters and importers and the
// sketch exporter and importer interfaces. Paths are wide strings.

#include <cstdio>
#include <string>

class TopoDS_Shape;
class Poly_Triangulation;

namespace xjdb {
class Database;
class Element;
class Transaction;
}  // namespace xjdb

namespace xj3d {
class Sketch;
}

// Writes solids to one file format.
class Exporter {
public:
    virtual ~Exporter() = default;
    // The solid's current shape; false for null, a non-solid, or any
    // exception.
    virtual bool exportElement(const xjdb::Element* element, const std::wstring& path);
    // Every top-level solid in one compound; false for null or any exception.
    virtual bool exportDatabase(xjdb::Database* database, const std::wstring& path);
    // The format's writer. The file at `path` is replaced only once the new
    // one is complete: a failure leaves what was there untouched.
    virtual bool exportShape(const TopoDS_Shape& shape, const std::wstring& path) = 0;
};

class BrepExporter : public Exporter {
public:
    bool exportShape(const TopoDS_Shape& shape, const std::wstring& path) override;
};

class IgesExporter : public Exporter {
public:
    bool exportShape(const TopoDS_Shape& shape, const std::wstring& path) override;
};

class StepExporter : public Exporter {
public:
    bool exportShape(const TopoDS_Shape& shape, const std::wstring& path) override;
};

// Binary STL of the shape's mesh (0.01 relative linear, 0.1 rad angular).
class StlExporter : public Exporter {
public:
    bool exportShape(const TopoDS_Shape& shape, const std::wstring& path) override;
};

// Reads a file into a new imported solid, one undo step; false leaves the
// database as it was.
class Importer {
public:
    virtual ~Importer() = default;
    virtual bool importFile(xjdb::Database* database, const std::wstring& path);
};

// The kernel picks the reader from the extension.
class BrepImporter : public Importer {};
class StepImporter : public Importer {};

class SketchExporter {
public:
    virtual ~SketchExporter() = default;
    // The writer; false when it fails or throws.
    bool exportSketch(const xj3d::Sketch* sketch, const std::wstring& path);

protected:
    virtual bool writeSketch(const xj3d::Sketch* sketch, const std::wstring& path) = 0;
};

class SketchImporter {
public:
    virtual ~SketchImporter() = default;
    // The reader, filling `sketch` inside `transaction`; false when it fails
    // or throws.
    bool importSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path);

protected:
    virtual bool readSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path) = 0;
};

// The compound of the shapes of all solids without owner (empty when there
// are none); false without a database.
bool makeTopLevelSolidCompound(xjdb::Database* database, TopoDS_Shape& compound);

// The 80-byte header, the count and one 50-byte record per triangle.
bool writeBinaryStl(const Poly_Triangulation& mesh, std::FILE* file);

// The header text at the start of every STL file written.
extern const char kStlHeaderText[];
