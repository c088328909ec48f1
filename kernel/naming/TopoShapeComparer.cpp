// The matching steps every shape comparer starts from, and the steps that
// several of them share.

#include <xj3d/TopoShapeComparer.h>

#include <BRepBuilderAPI_MakeShape.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>

#include <unordered_map>

#include "ComparerSteps.h"
#include "SplitOrder.h"

namespace xj3d {

namespace {

// The last face of the edge's face list that is not `face` itself; null when
// there is none.
TopoDS_Shape otherFace(const TopTools_IndexedDataMapOfShapeListOfShape& edgeFaces, const TopoDS_Shape& edge,
                       const TopoDS_Shape& face)
{
    // A default TopoDS_Shape is null, which is the answer for a free edge. FindFromKey throws for
    // an unknown key, so the edge has to belong to the shape the map was built from.
    TopoDS_Shape other;
    for (const TopoDS_Shape& candidate : edgeFaces.FindFromKey(edge)) {
        // IsSame ignores orientation. A seam edge lists its one face twice, so both entries are
        // skipped and the result stays null.
        if (!candidate.IsSame(face))
            other = candidate;
    }
    return other;
}

}  // namespace

namespace detail {

// Zero or one image gives 0, meaning no numbering is needed; three images give 1, the first number
// of a series.
uint32_t firstNumber(const TopTools_ListOfShape& images)
{
    return images.Extent() > 1 ? 1u : 0u;
}

// Enters each image under its old shape, in the order Modified() lists them; an old shape with an
// empty list enters nothing. Indexed maps count from 1, hence the loop bounds.
void matchEveryImage(BRepBuilderAPI_MakeShape& operation, const TopTools_IndexedMapOfShape& oldIndex,
                     ShapeMatches& matches)
{
    for (int i = 1; i <= oldIndex.Extent(); ++i) {
        for (const TopoDS_Shape& image : operation.Modified(oldIndex(i)))
            matches.modified.set(oldIndex(i), image);
    }
}

// The result keeps the order of the input list; only the number carries the place. A lone shape
// keeps 0, while several take the ranks worked out from their masses.
std::vector<std::pair<TopoDS_Shape, uint32_t>> numberedByPlace(const TopTools_ListOfShape& shapes)
{
    std::vector<std::pair<TopoDS_Shape, uint32_t>> numbered;
    for (const TopoDS_Shape& shape : shapes)
        numbered.emplace_back(shape, 0);
    if (numbered.size() < 2)
        return numbered;
    std::vector<SplitMass> masses;
    for (const auto& entry : numbered)
        masses.push_back(splitMassOf(entry.first));
    std::vector<uint32_t> ranks;
    // Masses and ranks run parallel to the list, so ranks[i] belongs to numbered[i]. The vector
    // goes in empty and has to come back with one rank per mass.
    rankPiecesTieBroken(masses, ranks);
    for (size_t i = 0; i < numbered.size(); ++i)
        numbered[i].second = ranks[i];
    return numbered;
}

// One image is a plain modification. A face split into three gets three fromOne entries, each with
// the old face and its number, and no modified entry, which collectUnmatched() later relies on.
// With no image the inner loop has nothing to enter.
void matchImagesNumbered(BRepBuilderAPI_MakeShape& operation, const TopTools_IndexedMapOfShape& oldIndex,
                         ShapeMatches& matches)
{
    for (int i = 1; i <= oldIndex.Extent(); ++i) {
        const TopoDS_Shape& old = oldIndex(i);
        // Copied because Modified() returns a reference to a list that the operation may refill on
        // its next call.
        const TopTools_ListOfShape images = operation.Modified(old);
        if (images.Extent() == 1) {
            matches.modified.set(old, images.First());
            continue;
        }
        for (const auto& [piece, k] : numberedByPlace(images))
            matches.fromOne.set(piece, {old, k});
    }
}

TopTools_IndexedDataMapOfShapeListOfShape edgeFacesOf(const TopoDS_Shape& shape)
{
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    return edgeFaces;
}

// Names the edges of one generated face by the faces they separate. The edgeFaces map has to come
// from a shape that contains the generated face, or the lookup in otherFace() throws.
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
        // With no second face, as on a free or seam edge, the source alone names the edge.
        // Otherwise source and neighbour name it together, and each case takes its own number.
        const TopoDS_Shape other = otherFace(edgeFaces, edge, generated);
        if (other.IsNull())
            enterFromOne(edgeMatches, edge, {source, oneNumber});
        else
            enterFromTwo(edgeMatches, edge, {source, other, twoNumber});
    }
}

// The newest entry sits in fromOne and earlier ones collect in fromOneOthers, oldest first: after
// A, B and C the others are A, B. The earlier entry must be saved before set() is called.
void enterFromOne(ShapeMatches& matches, const TopoDS_Shape& shape, const ShapeMatches::FromOne& entry)
{
    if (const ShapeMatches::FromOne* earlier = matches.fromOne.find(shape)) {
        const ShapeMatches::FromOne kept = *earlier;
        matches.fromOneOthers[shape].push_back(kept);
    }
    matches.fromOne.set(shape, entry);
}

// Keeps two-source entries by the same rule as enterFromOne(), with the displaced ones in
// fromTwoOthers.
void enterFromTwo(ShapeMatches& matches, const TopoDS_Shape& shape, const ShapeMatches::FromTwo& entry)
{
    if (const ShapeMatches::FromTwo* earlier = matches.fromTwo.find(shape)) {
        const ShapeMatches::FromTwo kept = *earlier;
        matches.fromTwoOthers[shape].push_back(kept);
    }
    matches.fromTwo.set(shape, entry);
}

}  // namespace detail

using detail::ShapePair;
using detail::edgeFacesOf;

// The operation is held by address and must outlive its use here. Shape() builds the result if
// that has not happened yet, and throws when the build fails.
TopoShapeComparer::TopoShapeComparer(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& oldShape)
    : _operation(&operation), _oldShape(oldShape), _newShape(operation.Shape())
{
}

// Leaves the old shape null. Unless it is set before the indexes are made, both old indexes are
// empty and the loops over them do nothing.
TopoShapeComparer::TopoShapeComparer(BRepBuilderAPI_MakeShape& operation)
    : _operation(&operation), _newShape(operation.Shape())
{
}

TopoShapeComparer::~TopoShapeComparer() = default;

void TopoShapeComparer::compare()
{
    // The flag is set before the steps run, so a second call returns at once, even if the first
    // was cut short by an exception.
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

// The indexes hold each edge or face once, whatever its orientation: a box gives 12 edges and 6
// faces, although every edge is used by two faces.
void TopoShapeComparer::mapSubShapes()
{
    TopExp::MapShapes(_oldShape, TopAbs_EDGE, _oldEdgeIndex);
    TopExp::MapShapes(_newShape, TopAbs_EDGE, _newEdgeIndex);
    TopExp::MapShapes(_oldShape, TopAbs_FACE, _oldFaceIndex);
    TopExp::MapShapes(_newShape, TopAbs_FACE, _newFaceIndex);
}

// A sub-shape counts as unchanged when the result contains the very same geometry object at the
// same location; equal but rebuilt geometry does not match.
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

// Needs the modified entries complete, or changed shapes would be listed as deleted. An old face
// known only as the source of fromOne entries does count as deleted.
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
    // Adding sizes needs no lookups. With 12 new edges, 9 same and 3 modified entries end the step
    // before the edge-to-face map is built.
    const size_t accountedCount = _edgeMatches.same.size() + _edgeMatches.modified.size() +
                                  _edgeMatches.fromOne.size() + _edgeMatches.fromTwo.size() +
                                  _edgeMatches.fromMany.size();
    if (accountedCount >= static_cast<size_t>(_newEdgeIndex.Extent()))
        return;

    // Collects shapes of the new side: modified is keyed by the old shape, so its value is taken,
    // while the other tables give their key.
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
        // FindIndex returns 0 for an unknown face. Leaving it out lets the null result of find()
        // mean "no old place" below.
        if (index > 0)
            oldIndexOfNewFace.set(entry.value, index);
    }

    // Every edge between two faces is counted under the same pair, and the
    // name lists the two faces by their names, not by where the old shape
    // enumerated them nor in the order the new shape lists the faces of the
    // edge (a face the operation made has no old place; the order of its
    // edge's faces follows the order of the operation's input). The edges of
    // one pair are numbered 1, 2 ... by where they lie, not in the order
    // they were met, which follows the new shape's enumeration. The hash only
    // finds a pair's group; the groups keep the order they were met in.
    std::unordered_map<ShapePair, size_t, ShapePairHash, ShapePairIsSame> pairIndex;
    std::vector<std::pair<ShapePair, std::vector<TopoDS_Shape>>> pairs;
    // Only edges on modified faces are visited. An edge between two of them is met twice, and
    // adding it to accounted the first time keeps it from being grouped again.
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
                // Old indexes 5 and 2 are swapped so that 2 comes first. If either face has no
                // index, addresses decide, an order that holds for this run only but gives the
                // same pair however the edge lists its faces.
                if (i1 && i2 ? *i1 > *i2 : f2.TShape().get() < f1.TShape().get())
                    std::swap(f1, f2);
                const ShapePair pair(f1, f2);
                auto found = pairIndex.find(pair);
                if (found == pairIndex.end()) {
                    // The map stores a position, not an address, because the vector moves its
                    // elements as it grows.
                    found = pairIndex.emplace(pair, pairs.size()).first;
                    pairs.emplace_back(pair, std::vector<TopoDS_Shape>());
                }
                pairs[found->second].second.push_back(edge);
                accounted.add(edge);
            }
        }
    }
    for (const auto& [pair, edges] : pairs) {
        // A lone edge keeps the initial 1, unlike the 0 that numberedByPlace() gives a lone shape.
        std::vector<uint32_t> ranks(edges.size(), 1);
        if (edges.size() > 1) {
            std::vector<detail::SplitMass> masses;
            for (const TopoDS_Shape& edge : edges)
                masses.push_back(detail::splitMassOf(edge));
            detail::rankPiecesTieBroken(masses, ranks);
        }
        for (size_t i = 0; i < edges.size(); ++i)
            _edgeMatches.fromTwo.set(edges[i], {pair.first, pair.second, ranks[i], true});
    }
}

}  // namespace xj3d
