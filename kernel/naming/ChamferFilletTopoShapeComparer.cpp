// Naming through a chamfer or a fillet.

#include <xj3d/ChamferFilletTopoShapeComparer.h>

#include <BRepBuilderAPI_MakeShape.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>

#include <xj3d/TopoNaming.h>

#include "ComparerSteps.h"
#include "PieceNumbers.h"

namespace xj3d {

using detail::edgeFacesOf;
using detail::enterEdgesOfGeneratedFace;
using detail::enterFromOne;
using detail::numberedByPlace;

// Matches the faces and edges of a chamfered or filleted shape to the old shapes they came from,
// so that names can be carried over. mapSubShapes gathers the old vertices that matchGenerated
// walks, so it has to run before it. matchModified enters the images of old edges and faces, and
// matchGenerated enters the faces the blend made from edges and vertices. Results collect in
// _edgeMatches and _faceMatches. The lookup tables of edge sources and vertex faces are built on
// first need and kept by the comparer.
ChamferFilletTopoShapeComparer::ChamferFilletTopoShapeComparer(BRepBuilderAPI_MakeShape& operation,
                                                               const TopoDS_Shape& oldShape, const TopoNaming* names)
    : TopoShapeComparer(operation, oldShape), _names(names)
{
}

ChamferFilletTopoShapeComparer::~ChamferFilletTopoShapeComparer() = default;

void ChamferFilletTopoShapeComparer::mapSubShapes()
{
    TopoShapeComparer::mapSubShapes();
    // A blend can also make faces at corners, so the old vertices are gathered too. The map holds
    // a vertex shared by several edges once.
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
        std::vector<TopoDS_Shape> pieces;
        for (const TopoDS_Shape& image : images) {
            if (image.ShapeType() == TopAbs_FACE)
                pieces.push_back(image);
        }
        // Telling pieces apart needs the old names of their edges. Without _names, or with a
        // single piece, the first image stands for the face.
        if (pieces.size() > 1 && _names)
            matchFacePieces(_oldFaceIndex(i), pieces);
        else if (!images.IsEmpty())
            _faceMatches.modified.set(_oldFaceIndex(i), images.First());
    }
}

// The pieces of a face the blend parted are told apart by the face's edges
// each keeps, whole or in part, never by the order the blend lists them in;
// only pieces keeping the same edges are told by place.
void ChamferFilletTopoShapeComparer::matchFacePieces(const TopoDS_Shape& face, const std::vector<TopoDS_Shape>& pieces)
{
    // Each old edge leads to itself and each modified image to its old edge, so a piece's edge is
    // found whether the blend left it whole or trimmed it.
    if (!_edgeSources) {
        _edgeSources = std::make_unique<ShapeMap<TopoDS_Shape>>();
        for (int i = 1; i <= _oldEdgeIndex.Extent(); ++i) {
            const TopoDS_Shape& edge = _oldEdgeIndex(i);
            _edgeSources->set(edge, edge);
            for (const TopoDS_Shape& image : _operation->Modified(edge)) {
                if (image.ShapeType() == TopAbs_EDGE)
                    _edgeSources->set(image, edge);
            }
        }
    }
    TopTools_IndexedMapOfShape faceEdges;
    TopExp::MapShapes(face, TopAbs_EDGE, faceEdges);
    std::vector<detail::BoundKey> keys;
    std::vector<detail::SplitMass> masses;
    for (const TopoDS_Shape& piece : pieces) {
        detail::FaceBounds bounds;
        for (TopExp_Explorer e(piece, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Shape* source = _edgeSources->find(e.Current());
            // Edges the blend made, or that belong to other faces, say nothing about which part of
            // this face the piece is.
            if (!source || !faceEdges.Contains(*source))
                continue;
            const TopoName name = _names->getName(*source);
            if (!name.empty())
                bounds.ownEdges.push_back(name);
        }
        keys.push_back(bounds.key());
        masses.push_back(detail::splitMassOf(piece));
    }
    std::vector<uint32_t> numbers;
    // A number is kBoundNumberBase plus a hash of the piece's key, moved on by one while taken, so
    // it follows from the edges kept. The masses serve only pieces with equal keys.
    detail::numberByBounds(keys, masses, numbers);
    for (size_t k = 0; k < pieces.size(); ++k)
        enterFromOne(_faceMatches, pieces[k], {face, numbers[k]});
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
        for (const auto& [shape, k] : numberedByPlace(_operation->Generated(edge))) {
            // A single face keeps 0, the plain name. Two faces have k 1 and 2 and take
            // kGeneratedIndexBase + 1 and + 2.
            const uint32_t number = k == 0 ? 0 : kGeneratedIndexBase + k;
            enterFromOne(_faceMatches, shape, {edge, number});
            enterEdgesOfGeneratedFace(_edgeMatches, edgeFaces, shape, edge, number, k);
        }
    }
}

void ChamferFilletTopoShapeComparer::matchGeneratedFromVertices()
{
    for (const auto& entry : _oldVertices) {
        const TopoDS_Shape& vertex = entry.key;
        TopTools_ListOfShape faces;
        // Other shapes are dropped before numbering, or an edge in the list would make a lone face
        // count as one of several.
        for (const TopoDS_Shape& shape : _operation->Generated(vertex)) {
            if (shape.ShapeType() == TopAbs_FACE)
                faces.Append(shape);
        }
        for (const auto& [shape, k] : numberedByPlace(faces)) {
            if (!_vertexFaces) {
                _vertexFaces = std::make_unique<ShapeMap<ShapeSet>>();
                for (TopExp_Explorer faces(_oldShape, TopAbs_FACE); faces.More(); faces.Next()) {
                    for (TopExp_Explorer vertices(faces.Current(), TopAbs_VERTEX); vertices.More(); vertices.Next())
                        (*_vertexFaces)[vertices.Current()].add(faces.Current());
                }
            }
            // A corner face is named after all old faces around its vertex, so a box corner gives
            // three sources.
            ShapeMatches::FromMany& corner = _faceMatches.fromMany[shape];
            if (const ShapeSet* faces = _vertexFaces->find(vertex)) {
                for (const auto& face : *faces)
                    corner.sources.add(face.key);
            }
            if (k != 0)
                corner.number = k;
        }
    }
}

}  // namespace xj3d
