// Steps that several shape comparers share: carrying names over to the
// images of old shapes, numbering several images of one shape, and naming the
// edges of a generated face after the faces around them.
#pragma once

#include <xj3d/TopoShapeComparer.h>

#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <utility>
#include <vector>

namespace xj3d::detail {

using ShapePair = std::pair<TopoDS_Shape, TopoDS_Shape>;

// Numbering of several images of one shape: 1, 2 ... when there are several,
// 0 (the plain name) for a single one.
uint32_t firstNumber(const TopTools_ListOfShape& images);

// Several shapes an operation made of one old shape, numbered 1, 2 ... by
// where they lie, not in the order of its history, which follows the order
// of its input: one solid made two ways need not share it. A single one
// takes 0.
std::vector<std::pair<TopoDS_Shape, uint32_t>> numberedByPlace(const TopTools_ListOfShape& shapes);

// Each image of an old shape is entered as that shape modified.
void matchEveryImage(BRepBuilderAPI_MakeShape& operation, const TopTools_IndexedMapOfShape& oldIndex,
                     ShapeMatches& matches);

// A single image of an old shape is entered as that shape modified; several
// are named after it with the numbers 1, 2 ...
void matchImagesNumbered(BRepBuilderAPI_MakeShape& operation, const TopTools_IndexedMapOfShape& oldIndex,
                         ShapeMatches& matches);

// Edge -> the faces of `shape` around it.
TopTools_IndexedDataMapOfShapeListOfShape edgeFacesOf(const TopoDS_Shape& shape);

// Enters the edges of a generated face that no modification accounts for:
// after the face and the face on their other side, or after the face alone.
void enterEdgesOfGeneratedFace(ShapeMatches& edgeMatches, const TopTools_IndexedDataMapOfShapeListOfShape& edgeFaces,
                               const TopoDS_Shape& generated, const TopoDS_Shape& source, uint32_t oneNumber,
                               uint32_t twoNumber);

// Enters a new shape named after one or two old ones; when an earlier old
// shape led to it already, that entry is kept among the shape's others.
void enterFromOne(ShapeMatches& matches, const TopoDS_Shape& shape, const ShapeMatches::FromOne& entry);
void enterFromTwo(ShapeMatches& matches, const TopoDS_Shape& shape, const ShapeMatches::FromTwo& entry);

}  // namespace xj3d::detail
