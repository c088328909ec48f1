#pragma once

#include <functional>
#include <string>

namespace xjdb {
class Element;
class Transaction;
class TransactionManager;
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

    // After a failed import: aborts the open transaction and removes the
    // sketch and every entity the import made (aborted creations are only
    // flagged erased and must not linger).
    static void discardImport(xjdb::TransactionManager* transactions, xj3d::Sketch* sketch);

    // Records the just-created `element` with `transaction`. Creating it put
    // it in the database already; when recording it throws (memory ran
    // out), no abort would find it, so it is removed before the failure
    // goes on.
    static void addCreated(xjdb::Transaction* transaction, xjdb::Element* element);

protected:
    // The reader's result; false when it throws or Open CASCADE faults.
    static bool runGuarded(const std::function<bool()>& read);

    virtual bool readSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path) = 0;
};
