#include <xj3d/BooleanTopoShapeComparer.h>
#include <xj3d/ChamferFilletTopoShapeComparer.h>
#include <xj3d/DraftTopoShapeComparer.h>
#include <xj3d/MoveRotateTopoShapeComparer.h>
#include <xj3d/ShellTopoShapeComparer.h>
#include <xj3d/TopoShapeComparer.h>

#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepBuilderAPI_MakeShape.hxx>
#include <BRep_Builder.hxx>
#include <Standard_NoSuchObject.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Compound.hxx>

#include <unordered_map>
#include <vector>

namespace xj3d {

namespace {

using ShapePair = std::pair<TopoDS_Shape, TopoDS_Shape>;

// Numbering of several images of one shape: 1, 2 ... when there are several,
// 0 (the plain name) for a single one.
uint32_t firstNumber(const TopTools_ListOfShape& images)
{
    return images.Extent() > 1 ? 1u : 0u;
}

TopTools_IndexedDataMapOfShapeListOfShape edgeFacesOf(const TopoDS_Shape& shape)
{
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    return edgeFaces;
}

// The last face of the edge's face list that is not `face` itself; null when
// there is none.
TopoDS_Shape otherFace(const TopTools_IndexedDataMapOfShapeListOfShape& edgeFaces, const TopoDS_Shape& edge,
                       const TopoDS_Shape& face)
{
    TopoDS_Shape other;
    for (const TopoDS_Shape& candidate : edgeFaces.FindFromKey(edge)) {
        if (!candidate.IsSame(face))
            other = candidate;
    }
    return other;
}

// Enters the edges of a generated face that no modification accounts for:
// after the face and the face on their other side, or after the face alone.
void enterEdgesOfGeneratedFace(ShapeMatches& edgeMatches, const TopTools_IndexedDataMapOfShapeListOfShape& edgeFaces,
                               const TopoDS_Shape& generated, const TopoDS_Shape& source, uint32_t oneNumber,
                               uint32_t twoNumber)
{
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(generated, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        const TopoDS_Shape& edge = edges(i);
        if (edgeMatches.modified.contains(edge))
            continue;
        const TopoDS_Shape other = otherFace(edgeFaces, edge, generated);
        if (other.IsNull())
            edgeMatches.fromOne.set(edge, {source, oneNumber});
        else
            edgeMatches.fromTwo.set(edge, {source, other, twoNumber});
    }
}

}  // namespace

// ---- base ---------------------------------------------------------------------------

TopoShapeComparer::TopoShapeComparer(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& oldShape)
    : _operation(&operation), _oldShape(oldShape), _newShape(operation.Shape())
{
}

TopoShapeComparer::TopoShapeComparer(BRepBuilderAPI_MakeShape& operation)
    : _operation(&operation), _newShape(operation.Shape())
{
}

TopoShapeComparer::~TopoShapeComparer() = default;

void TopoShapeComparer::compare()
{
    if (_compared)
        return;
    _compared = true;
    mapSubShapes();
    matchUnchanged();
    matchModified();
    matchGenerated();
    collectUnmatched();
    finish();
}

void TopoShapeComparer::mapSubShapes()
{
    TopExp::MapShapes(_oldShape, TopAbs_EDGE, _oldEdgeIndex);
    TopExp::MapShapes(_newShape, TopAbs_EDGE, _newEdgeIndex);
    TopExp::MapShapes(_oldShape, TopAbs_FACE, _oldFaceIndex);
    TopExp::MapShapes(_newShape, TopAbs_FACE, _newFaceIndex);
}

void TopoShapeComparer::matchUnchanged()
{
    for (int i = 1; i <= _oldEdgeIndex.Extent(); ++i) {
        if (_newEdgeIndex.Contains(_oldEdgeIndex(i)))
            _edgeMatches.same.add(_oldEdgeIndex(i));
    }
    for (int i = 1; i <= _oldFaceIndex.Extent(); ++i) {
        if (_newFaceIndex.Contains(_oldFaceIndex(i)))
            _faceMatches.same.add(_oldFaceIndex(i));
    }
}

void TopoShapeComparer::collectUnmatched()
{
    for (int i = 1; i <= _oldEdgeIndex.Extent(); ++i) {
        const TopoDS_Shape& edge = _oldEdgeIndex(i);
        if (!_newEdgeIndex.Contains(edge) && !_edgeMatches.modified.contains(edge))
            _edgeMatches.deleted.add(edge);
    }
    for (int i = 1; i <= _oldFaceIndex.Extent(); ++i) {
        const TopoDS_Shape& face = _oldFaceIndex(i);
        if (!_newFaceIndex.Contains(face) && !_faceMatches.modified.contains(face))
            _faceMatches.deleted.add(face);
    }
}

void TopoShapeComparer::finish()
{
    const size_t accountedCount = _edgeMatches.same.size() + _edgeMatches.modified.size() +
                                  _edgeMatches.fromOne.size() + _edgeMatches.fromTwo.size() +
                                  _edgeMatches.fromMany.size();
    if (accountedCount >= static_cast<size_t>(_newEdgeIndex.Extent()))
        return;

    ShapeSet accounted;
    for (const auto& entry : _edgeMatches.same)
        accounted.add(entry.key);
    for (const auto& entry : _edgeMatches.modified)
        accounted.add(entry.value);
    for (const auto& entry : _edgeMatches.fromOne)
        accounted.add(entry.key);
    for (const auto& entry : _edgeMatches.fromTwo)
        accounted.add(entry.key);
    for (const auto& entry : _edgeMatches.fromMany)
        accounted.add(entry.key);

    const TopTools_IndexedDataMapOfShapeListOfShape edgeFaces = edgeFacesOf(_newShape);

    // Carried faces keep the index of their old face, which orders the two
    // faces of an edge independently of the new shape's enumeration.
    ShapeMap<int> oldIndexOfNewFace;
    for (const auto& entry : _faceMatches.modified) {
        const int index = _oldFaceIndex.FindIndex(entry.key);
        if (index > 0)
            oldIndexOfNewFace.set(entry.value, index);
    }

    // Hashed for lookup only; the numbering follows the visiting order.
    std::unordered_map<ShapePair, uint32_t, ShapePairHash, ShapePairIsSame> pairCounts;
    for (const auto& entry : _faceMatches.modified) {
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(entry.value, TopAbs_EDGE, edges);
        for (int i = 1; i <= edges.Extent(); ++i) {
            const TopoDS_Shape& edge = edges(i);
            if (accounted.contains(edge))
                continue;
            const TopTools_ListOfShape& faces = edgeFaces.FindFromKey(edge);
            if (faces.Extent() == 1) {
                _edgeMatches.fromOne.set(edge, {faces.First(), 0});
                accounted.add(edge);
            } else if (faces.Extent() == 2) {
                TopoDS_Shape f1 = faces.First();
                TopoDS_Shape f2 = faces.Last();
                const int* i1 = oldIndexOfNewFace.find(f1);
                const int* i2 = oldIndexOfNewFace.find(f2);
                if (i1 && i2 && *i1 > *i2)
                    std::swap(f1, f2);
                const uint32_t k = ++pairCounts[ShapePair(f1, f2)];
                _edgeMatches.fromTwo.set(edge, {f1, f2, k});
                accounted.add(edge);
            }
        }
    }
}

// ---- boolean --------------------------------------------------------------------------

BooleanTopoShapeComparer::BooleanTopoShapeComparer(BRepAlgoAPI_BooleanOperation& operation)
    : TopoShapeComparer(operation), _booleanOperation(&operation)
{
    if (operation.Arguments().IsEmpty() || operation.Tools().IsEmpty())
        throw Standard_NoSuchObject("NCollection_List::First");
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    builder.Add(compound, operation.Arguments().First());
    builder.Add(compound, operation.Tools().First());
    _oldShape = compound;
}

void BooleanTopoShapeComparer::mapSubShapes()
{
    TopoShapeComparer::mapSubShapes();
    const TopoDS_Shape& argument = _booleanOperation->Arguments().First();
    TopTools_IndexedMapOfShape faces;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(argument, TopAbs_FACE, faces);
    TopExp::MapShapes(argument, TopAbs_EDGE, edges);
    for (int i = 1; i <= faces.Extent(); ++i)
        _argumentFaces.add(faces(i));
    for (int i = 1; i <= edges.Extent(); ++i)
        _argumentEdges.add(edges(i));
}

namespace {

struct SourceSlot {
    TopoDS_Shape shape;
    uint32_t number = 0;
};

struct ImageCandidate {
    SourceSlot argument;
    SourceSlot tool;
};

// An image shared by argument and tool shapes takes the name of the first
// argument shape that reports it; only an image of tool shapes alone takes the
// last tool shape's name.
void matchBooleanImages(BRepBuilderAPI_MakeShape& operation, const TopTools_IndexedMapOfShape& oldIndex,
                        const ShapeSet& argumentShapes, TopAbs_ShapeEnum type, ShapeMatches& matches)
{
    ShapeMap<ImageCandidate> candidates;
    for (int i = 1; i <= oldIndex.Extent(); ++i) {
        const TopoDS_Shape& old = oldIndex(i);
        const TopTools_ListOfShape images = operation.Modified(old);
        uint32_t k = firstNumber(images);
        for (const TopoDS_Shape& image : images) {
            if (image.ShapeType() != type || image.IsEqual(old))
                continue;
            ImageCandidate& candidate = candidates[image];
            if (!argumentShapes.contains(old))
                candidate.tool = {old, k};
            else if (candidate.argument.shape.IsNull())
                candidate.argument = {old, k};
            ++k;
        }
    }
    for (const auto& entry : candidates) {
        const SourceSlot& source =
            entry.value.argument.shape.IsNull() ? entry.value.tool : entry.value.argument;
        if (source.number == 0)
            matches.modified.set(source.shape, entry.key);
        else
            matches.fromOne.set(entry.key, {source.shape, source.number});
    }
}

}  // namespace

void BooleanTopoShapeComparer::matchModified()
{
    matchBooleanImages(*_operation, _oldEdgeIndex, _argumentEdges, TopAbs_EDGE, _edgeMatches);
    matchBooleanImages(*_operation, _oldFaceIndex, _argumentFaces, TopAbs_FACE, _faceMatches);
}

void BooleanTopoShapeComparer::matchGenerated()
{
    if (!_booleanOperation->HasGenerated())
        return;

    struct FaceSlots {
        TopoDS_Shape argument;
        TopoDS_Shape tool;
    };
    ShapeMap<FaceSlots> candidates;
    // Groups of section edges per face pair, kept in the order the pairs
    // appeared; the hash only finds a pair's group.
    std::vector<std::pair<ShapePair, std::vector<TopoDS_Shape>>> groups;
    std::unordered_map<ShapePair, size_t, ShapePairHash, ShapePairIsSame> groupIndex;

    for (int i = 1; i <= _oldFaceIndex.Extent(); ++i) {
        const TopoDS_Shape& face = _oldFaceIndex(i);
        std::vector<TopoDS_Shape> sectionEdges;
        for (const TopoDS_Shape& generated : _operation->Generated(face)) {
            if (generated.ShapeType() == TopAbs_EDGE)
                sectionEdges.push_back(generated);
        }
        const bool several = sectionEdges.size() > 1;
        const bool isArgument = _argumentFaces.contains(face);
        for (const TopoDS_Shape& edge : sectionEdges) {
            FaceSlots& slots = candidates[edge];
            if (isArgument)
                slots.argument = face;
            else
                slots.tool = face;
            if (several && !slots.argument.IsNull() && !slots.tool.IsNull()) {
                const ShapePair pair(slots.argument, slots.tool);
                auto found = groupIndex.find(pair);
                if (found == groupIndex.end()) {
                    found = groupIndex.emplace(pair, groups.size()).first;
                    groups.emplace_back(pair, std::vector<TopoDS_Shape>());
                }
                groups[found->second].second.push_back(edge);
            }
        }
    }
    for (const auto& [pair, edges] : groups) {
        if (edges.size() < 2)
            continue;
        uint32_t number = 0;
        for (const TopoDS_Shape& edge : edges) {
            candidates.remove(edge);
            _edgeMatches.fromTwo.set(edge, {pair.first, pair.second, ++number});
        }
    }
    for (const auto& entry : candidates) {
        if (!entry.value.argument.IsNull() && !entry.value.tool.IsNull())
            _edgeMatches.fromTwo.set(entry.key, {entry.value.argument, entry.value.tool, 0});
    }
}

// ---- chamfer and fillet --------------------------------------------------------------------

ChamferFilletTopoShapeComparer::ChamferFilletTopoShapeComparer(BRepBuilderAPI_MakeShape& operation,
                                                               const TopoDS_Shape& oldShape)
    : TopoShapeComparer(operation, oldShape)
{
}

ChamferFilletTopoShapeComparer::~ChamferFilletTopoShapeComparer() = default;

void ChamferFilletTopoShapeComparer::mapSubShapes()
{
    TopoShapeComparer::mapSubShapes();
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(_oldShape, TopAbs_VERTEX, vertices);
    for (int i = 1; i <= vertices.Extent(); ++i)
        _oldVertices.add(vertices(i));
}

void ChamferFilletTopoShapeComparer::matchModified()
{
    for (int i = 1; i <= _oldEdgeIndex.Extent(); ++i) {
        const TopTools_ListOfShape& images = _operation->Modified(_oldEdgeIndex(i));
        if (!images.IsEmpty())
            _edgeMatches.modified.set(_oldEdgeIndex(i), images.First());
    }
    for (int i = 1; i <= _oldFaceIndex.Extent(); ++i) {
        const TopTools_ListOfShape& images = _operation->Modified(_oldFaceIndex(i));
        if (!images.IsEmpty())
            _faceMatches.modified.set(_oldFaceIndex(i), images.First());
    }
}

void ChamferFilletTopoShapeComparer::matchGenerated()
{
    matchGeneratedFromEdges();
    matchGeneratedFromVertices();
}

void ChamferFilletTopoShapeComparer::matchGeneratedFromEdges()
{
    const TopTools_IndexedDataMapOfShapeListOfShape edgeFaces = edgeFacesOf(_newShape);
    for (int i = 1; i <= _oldEdgeIndex.Extent(); ++i) {
        const TopoDS_Shape& edge = _oldEdgeIndex(i);
        const TopTools_ListOfShape generated = _operation->Generated(edge);
        uint32_t k = firstNumber(generated);
        for (const TopoDS_Shape& shape : generated) {
            const uint32_t number = k == 0 ? 0 : kGeneratedIndexBase + k;
            _faceMatches.fromOne.set(shape, {edge, number});
            enterEdgesOfGeneratedFace(_edgeMatches, edgeFaces, shape, edge, number, k);
            ++k;
        }
    }
}

void ChamferFilletTopoShapeComparer::matchGeneratedFromVertices()
{
    for (const auto& entry : _oldVertices) {
        const TopoDS_Shape& vertex = entry.key;
        const TopTools_ListOfShape generated = _operation->Generated(vertex);
        uint32_t k = firstNumber(generated);
        for (const TopoDS_Shape& shape : generated) {
            if (shape.ShapeType() != TopAbs_FACE)
                continue;
            if (!_vertexFaces) {
                _vertexFaces = std::make_unique<ShapeMap<ShapeSet>>();
                for (TopExp_Explorer faces(_oldShape, TopAbs_FACE); faces.More(); faces.Next()) {
                    for (TopExp_Explorer vertices(faces.Current(), TopAbs_VERTEX); vertices.More(); vertices.Next())
                        (*_vertexFaces)[vertices.Current()].add(faces.Current());
                }
            }
            ShapeMatches::FromMany& corner = _faceMatches.fromMany[shape];
            if (const ShapeSet* faces = _vertexFaces->find(vertex)) {
                for (const auto& face : *faces)
                    corner.sources.add(face.key);
            }
            if (k != 0)
                corner.number = k;
            ++k;
        }
    }
}

// ---- draft -----------------------------------------------------------------------------------

DraftTopoShapeComparer::DraftTopoShapeComparer(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& oldShape)
    : TopoShapeComparer(operation, oldShape)
{
}

void DraftTopoShapeComparer::matchModified()
{
    for (int i = 1; i <= _oldEdgeIndex.Extent(); ++i) {
        for (const TopoDS_Shape& image : _operation->Modified(_oldEdgeIndex(i)))
            _edgeMatches.modified.set(_oldEdgeIndex(i), image);
    }
    for (int i = 1; i <= _oldFaceIndex.Extent(); ++i) {
        const TopoDS_Shape& face = _oldFaceIndex(i);
        const TopTools_ListOfShape images = _operation->Modified(face);
        if (images.Extent() == 1) {
            _faceMatches.modified.set(face, images.First());
        } else if (images.Extent() > 1) {
            uint32_t b = 0;
            for (const TopoDS_Shape& image : images)
                _faceMatches.fromOne.set(image, {face, ++b});
        }
    }
}

void DraftTopoShapeComparer::matchGenerated()
{
    const TopTools_IndexedDataMapOfShapeListOfShape edgeFaces = edgeFacesOf(_newShape);
    for (int i = 1; i <= _oldFaceIndex.Extent(); ++i) {
        const TopoDS_Shape& face = _oldFaceIndex(i);
        const TopTools_ListOfShape generated = _operation->Generated(face);
        for (const TopoDS_Shape& shape : generated) {
            _faceMatches.fromOne.set(shape, {face, 0});
            enterEdgesOfGeneratedFace(_edgeMatches, edgeFaces, shape, face, 0, 0);
        }
    }
}

// ---- move, rotate, mirror ---------------------------------------------------------------------

MoveRotateTopoShapeComparer::MoveRotateTopoShapeComparer(BRepBuilderAPI_MakeShape& operation,
                                                         const TopoDS_Shape& oldShape)
    : TopoShapeComparer(operation, oldShape)
{
}

void MoveRotateTopoShapeComparer::matchModified()
{
    for (int i = 1; i <= _oldEdgeIndex.Extent(); ++i) {
        for (const TopoDS_Shape& image : _operation->Modified(_oldEdgeIndex(i)))
            _edgeMatches.modified.set(_oldEdgeIndex(i), image);
    }
    for (int i = 1; i <= _oldFaceIndex.Extent(); ++i) {
        for (const TopoDS_Shape& image : _operation->Modified(_oldFaceIndex(i)))
            _faceMatches.modified.set(_oldFaceIndex(i), image);
    }
}

// ---- shell ---------------------------------------------------------------------------------------

ShellTopoShapeComparer::ShellTopoShapeComparer(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& oldShape)
    : TopoShapeComparer(operation, oldShape)
{
}

namespace {

void matchShellImages(BRepBuilderAPI_MakeShape& operation, const TopTools_IndexedMapOfShape& oldIndex,
                      ShapeMatches& matches)
{
    for (int i = 1; i <= oldIndex.Extent(); ++i) {
        const TopoDS_Shape& old = oldIndex(i);
        const TopTools_ListOfShape images = operation.Modified(old);
        if (images.Extent() == 1) {
            matches.modified.set(old, images.First());
        } else if (images.Extent() > 1) {
            uint32_t b = 0;
            for (const TopoDS_Shape& image : images)
                matches.fromOne.set(image, {old, ++b});
        }
    }
}

void matchShellGenerated(BRepBuilderAPI_MakeShape& operation, const TopTools_IndexedMapOfShape& oldIndex,
                         ShapeMatches& matches)
{
    for (int i = 1; i <= oldIndex.Extent(); ++i) {
        const TopoDS_Shape& old = oldIndex(i);
        const TopTools_ListOfShape generated = operation.Generated(old);
        uint32_t k = firstNumber(generated);
        for (const TopoDS_Shape& shape : generated) {
            matches.fromOne.set(shape, {old, k == 0 ? 0 : kGeneratedIndexBase + k});
            ++k;
        }
    }
}

}  // namespace

void ShellTopoShapeComparer::matchModified()
{
    matchShellImages(*_operation, _oldEdgeIndex, _edgeMatches);
    matchShellImages(*_operation, _oldFaceIndex, _faceMatches);
}

void ShellTopoShapeComparer::matchGenerated()
{
    matchShellGenerated(*_operation, _oldEdgeIndex, _edgeMatches);
    matchShellGenerated(*_operation, _oldFaceIndex, _faceMatches);
}

}  // namespace xj3d
