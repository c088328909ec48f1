#pragma once

#include <xj3d/Export.h>

#include <cstdint>
#include <vector>

class TopoDS_Shape;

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

class TopoNaming;

// The rebuild codes of one dress-up feature, each a code the program can
// show: stored data that is unusable, a stored edge or face name that names
// nothing, and the modelling operation failing. A feature without edge picks
// has no missing-edge code (0).
struct DressUpCodes {
    unsigned int invalidData;
    unsigned int missingEdge;
    unsigned int missingFace;
    unsigned int operationFailed;
};

XJ3D_API extern const DressUpCodes kChamferCodes;
XJ3D_API extern const DressUpCodes kFilletCodes;
XJ3D_API extern const DressUpCodes kShellCodes;
XJ3D_API extern const DressUpCodes kDraftCodes;

// The edges a chamfer or fillet acts on: each named edge, then every edge of
// each named face (TopExp::MapShapes order of that face), duplicates kept.
// 0, or the first failure: invalidData when both lists are empty or one does
// not decode, missingEdge or missingFace for a name the table no longer
// holds. `edges` is appended to.
XJ3D_API unsigned int findEdgesByNames(const TopoNaming& naming, const std::vector<uint32_t>& edgeNames,
                                       const std::vector<uint32_t>& faceNames, const DressUpCodes& codes,
                                       std::vector<TopoDS_Shape>& edges);

// The named faces of `shape` in list order, each with the orientation it has
// in `shape` (the table may hold a face turned the other way, as it was when
// first named): 0, invalidData for an empty list or one that does not
// decode, missingFace for a name the table no longer holds or a face that is
// not part of `shape`.
XJ3D_API unsigned int findFacesByNames(const TopoNaming& naming, const TopoDS_Shape& shape,
                                       const std::vector<uint32_t>& faceNames, const DressUpCodes& codes,
                                       std::vector<TopoDS_Shape>& faces);

}  // namespace xj3d
