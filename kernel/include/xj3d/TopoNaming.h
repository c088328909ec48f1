#pragma once

#include <xj3d/Export.h>
#include <xj3d/ShapeMap.h>

#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class BRepBuilderAPI_Transform;
class BRepOffsetAPI_MakePipeShell;
class BRepOffsetAPI_ThruSections;
class BRepPrimAPI_MakeSweep;
class TopoDS_Face;

namespace xj3d {

struct ProfileEdge;
struct ProfileWire;
struct ShapeMatches;
class TopoShapeComparer;

// A topological name: element ids (above 1000), counters and 0 as a joint.
using TopoName = std::vector<uint32_t>;

// The names of the faces and edges of one solid shape. A name is a short
// sequence of integers that each rebuild gives again to the face or edge
// playing the same role, made only from element ids, counters and the
// histories of the operations; so the same model yields the same names in
// every run.
//
// Names are kept in three tables by length (one value, two values, three or
// more), keyed by shape with IsSame semantics; lookups try them in that
// order. The tables visit their entries in insertion order.
class XJ3D_API TopoNaming {
public:
    TopoNaming();
    TopoNaming(const TopoNaming& other);
    TopoNaming& operator=(const TopoNaming& other);
    TopoNaming(TopoNaming&& other) noexcept;
    TopoNaming& operator=(TopoNaming&& other) noexcept;
    virtual ~TopoNaming();

    // ---- names of shapes
    TopoName getName(const TopoDS_Shape& shape) const;
    bool hasName(const TopoDS_Shape& shape) const;
    // Appends the shape's values; false and `out` unchanged when unnamed.
    bool appendName(const TopoDS_Shape& shape, TopoName& out) const;
    // As appendName, with a 0 in front when `out` is not empty.
    bool appendNameWithSeparator(TopoName& out, const TopoDS_Shape& shape) const;
    // Stores by length, replacing an entry of the shape in that table; an
    // empty name stores nothing.
    void setName(const TopoDS_Shape& shape, const TopoName& values);
    bool removeName(const TopoDS_Shape& shape);
    // The named sub-shape of that type (with its stored orientation), or null.
    // A name built from several sources that lists them in another order
    // (as earlier versions stored them, in the order the old shape gave
    // them) finds the one shape named from the same sources, and a name a
    // shape could have taken from another of the old shapes that led to it
    // finds that shape; null when none or several do.
    TopoDS_Shape getShape(TopAbs_ShapeEnum type, const TopoName& name) const;

    // ---- encoded name lists: [count, then each name's length and values]
    // Sub-shapes picked by 0-based index into TopExp::MapShapes of `type`;
    // false (and `out` empty) for no index, a bad index or an unnamed one.
    bool encodeSubShapeNames(const TopoDS_Shape& shape, TopAbs_ShapeEnum type, const std::vector<uint32_t>& indices,
                             std::vector<uint32_t>& out) const;
    bool getSubShapeName(const TopoDS_Shape& shape, TopAbs_ShapeEnum type, uint32_t index, TopoName& out) const;

    // Self-check against a shape: one line for edges, one for faces; true
    // when every edge and face is named once and no two share a name.
    bool check(const TopoDS_Shape& shape, std::vector<std::string>& lines) const;

    // ---- merging and renaming
    // Same target and source shape: merges the whole other table without
    // overwriting names held here. Otherwise copies face and edge names index
    // by index; false when the two shapes' face or edge counts differ.
    bool copyNamesFrom(const TopoNaming& other, const TopoDS_Shape& target, const TopoDS_Shape& source);
    // Renames after one operation; a null comparer does nothing.
    void updateNames(const TopoShapeComparer* comparer, uint32_t featureId);
    void carryModifiedNames(const ShapeMatches& matches);
    void nameNewShapes(const ShapeMatches& matches, uint32_t featureId, int depth);
    // Names of the faces the operation generated; empty when it generated none.
    std::vector<uint32_t> encodeNewFaceNames(const ShapeMatches& faceMatches) const;
    // Names of the result faces that stem from the tool shape's faces.
    std::vector<uint32_t> encodeToolFaceNames(const ShapeMatches& faceMatches, const TopoDS_Shape& toolShape) const;

    // ---- naming of generated solids
    // One profile face swept by a prism or a revolution. With several
    // profile faces in one solid, `severalFaces` gives each face's caps the
    // smallest entity id of its outer loop after the feature id, so the caps
    // of different bodies never share a name. Standard_TypeMismatch for a
    // cap that is not a face.
    bool nameSweptShape(const TopoDS_Face& profileFace, BRepPrimAPI_MakeSweep& builder,
                        const std::vector<ProfileEdge>& records, uint32_t featureId, bool severalFaces = false);
    bool nameLoftShape(const std::vector<ProfileWire>& sections, BRepOffsetAPI_ThruSections& builder,
                       uint32_t featureId);
    // One wire swept along a path. With several profile faces in one solid,
    // `severalFaces` adds the smallest entity id of the wire's records to the
    // caps' names, as nameSweptShape does.
    void namePipeShape(const ProfileWire& profile, BRepOffsetAPI_MakePipeShell& builder,
                       const std::vector<ProfileEdge>& pathRecords, const std::vector<ProfileEdge>& profileRecords,
                       uint32_t featureId, bool severalFaces = false);
    // Faces [F, 1] .. [F, n], then edges [F, n + 1] ...
    bool nameByEnumeration(const TopoDS_Shape& shape, uint32_t featureId);
    // Names a transformed copy after its source, followed by the instance key.
    bool nameTransformedCopy(const TopoDS_Shape& source, const TopoNaming& sourceNaming, const TopoName& instanceKey,
                             BRepBuilderAPI_Transform& transform);

    // Entries of the three tables together.
    size_t size() const { return _singleNames.size() + _pairNames.size() + _listNames.size(); }
    bool empty() const { return size() == 0; }

private:
    // The name of `shape` from the first table that holds it; false when unnamed.
    bool lookup(const TopoDS_Shape& shape, TopoName& out) const;
    // The one shape of `type` whose name lists the same sources as `name`
    // in another order, with the same ending; null when none or several.
    TopoDS_Shape findBySources(TopAbs_ShapeEnum type, const TopoName& name) const;
    // The one shape of `type` that one of its other names calls `name`; null
    // when none or several.
    TopoDS_Shape findByOtherName(TopAbs_ShapeEnum type, const TopoName& name) const;
    // Carries the sources and the other names of `source` in `from` over to
    // `target`, the other names followed by `suffix`.
    void copySources(const TopoNaming& from, const TopoDS_Shape& source, const TopoDS_Shape& target,
                     const TopoName& suffix = {});

    SharedShapeMap<uint32_t> _singleNames;
    SharedShapeMap<std::array<uint32_t, 2>> _pairNames;
    SharedShapeMap<TopoName> _listNames;
    // The source names, in the order the name lists them, of the names made
    // from several sources ordered by their names; such a name is the
    // sources joined by 0, then its own ending.
    SharedShapeMap<std::vector<TopoName>> _sourceNames;
    // The names a shape that several old shapes led to did not take (the
    // larger ones); earlier versions may have stored any of them.
    SharedShapeMap<std::vector<TopoName>> _otherNames;
};

// Text of a shape type: "FACE", "EDGE" ... "UNKNOWN".
XJ3D_API const char* shapeTypeName(TopAbs_ShapeEnum type);

}  // namespace xj3d
