#pragma once

#include <xjdb/ElemDataPiece.h>
#include <xjdb/Export.h>

#include <any>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace xjdb {

// The write record of one element in one leaf: per field key its value
// before the leaf and (captured at the first undo) after it, and the data
// pieces the leaf made dirty.
class XJDB_API ObjectUndoRedoFields {
public:
    using FieldMap = std::map<std::string, std::pair<std::any, std::any>>;  // key -> {before, after}

    // Keeps the first value recorded for a key (an entry whose before value
    // is empty takes the value).
    void recordField(const std::string& key, const std::any& before);
    void addDirtyPiece(const ElemDataPiece& piece) { _dirtyPieces.insert(piece); }

    // Merging a later leaf's record: entries this record lacks are copied with
    // their before and after values, existing ones stay; dirty pieces united.
    void mergeFrom(const ObjectUndoRedoFields& later);

    FieldMap& getFields() { return _fields; }
    const FieldMap& getFields() const { return _fields; }
    std::set<ElemDataPiece>& getDirtyPieces() { return _dirtyPieces; }
    const std::set<ElemDataPiece>& getDirtyPieces() const { return _dirtyPieces; }
    bool isEmpty() const { return _fields.empty() && _dirtyPieces.empty(); }

private:
    FieldMap _fields;
    std::set<ElemDataPiece> _dirtyPieces;
};

}  // namespace xjdb
