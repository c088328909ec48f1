/*
 * Keeps, for each field key, the oldest non-empty value given to recordField().
 */
#include <xjdb/ObjectUndoRedoFields.h>

namespace xjdb {

void ObjectUndoRedoFields::recordField(const std::string& key, const std::any& before)
{
    auto it = _fields.find(key);
    if (it == _fields.end())
        _fields.emplace(key, std::make_pair(before, std::any()));
    else if (!it->second.first.has_value())
        it->second.first = before;
}

void ObjectUndoRedoFields::mergeFrom(const ObjectUndoRedoFields& later)
{
    // emplace skips a key already present, so this record's entry wins over the later one.
    for (const auto& [key, values] : later._fields) _fields.emplace(key, values);
    _dirtyPieces.insert(later._dirtyPieces.begin(), later._dirtyPieces.end());
}

}  // namespace xjdb
