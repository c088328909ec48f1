#pragma once

#include <string>

class TopoDS_Shape;

namespace xjdb {
class Database;
class Element;
}  // namespace xjdb

// Writes solids to one file format. Paths are wide strings.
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

// The compound of the shapes of all solids without owner (empty when there
// are none); false without a database.
bool makeTopLevelSolidCompound(xjdb::Database* database, TopoDS_Shape& compound);

