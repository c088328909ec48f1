#pragma once

#include <xj3d/Export.h>

#include <cstdint>
#include <vector>

namespace xjdb {
class Database;
class ElementId;
}

namespace xj3d {

// Splits an encoded name list [count, then each name's length and values]
// into its names, appended to `names` (which is not emptied first). False
// for an empty list, a count or a length of 0, a name running past the end
// or words left over after the last name.
XJ3D_API bool decodeNames(const std::vector<uint32_t>& list, std::vector<std::vector<uint32_t>>& names);

// Indices (0-based, TopExp::MapShapes order) of the faces of the solid's
// current shape that the list names, each once, in the order of the names.
// Empty whenever anything is missing: database, list, solid, table, faces.
XJ3D_API std::vector<uint32_t> findFaceIndices(const xjdb::Database* database, const std::vector<uint32_t>& list,
                                               const xjdb::ElementId& solidId);

}  // namespace xj3d
