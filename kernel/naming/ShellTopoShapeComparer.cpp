// Naming through a shell.

#include <xj3d/ShellTopoShapeComparer.h>

#include <BRepBuilderAPI_MakeShape.hxx>
#include <TopTools_ListOfShape.hxx>

#include "ComparerSteps.h"

namespace xj3d {

ShellTopoShapeComparer::ShellTopoShapeComparer(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& oldShape)
    : TopoShapeComparer(operation, oldShape)
{
}

namespace {

// Enters each shape the operation generated in `matches.fromOne`, paired with its old shape and an
// index taken from numberedByPlace.
void matchShellGenerated(BRepBuilderAPI_MakeShape& operation, const TopTools_IndexedMapOfShape& oldIndex,
                         ShapeMatches& matches)
{
    // Indexed maps count from 1, so Extent() itself is a valid index.
    for (int i = 1; i <= oldIndex.Extent(); ++i) {
        const TopoDS_Shape& old = oldIndex(i);
        // A k of 0 is stored as plain 0, without the base; k = 2 becomes kGeneratedIndexBase + 2.
        for (const auto& [shape, k] : detail::numberedByPlace(operation.Generated(old)))
            matches.fromOne.set(shape, {old, k == 0 ? 0 : kGeneratedIndexBase + k});
    }
}

}  // namespace

void ShellTopoShapeComparer::matchModified()
{
    detail::matchImagesNumbered(*_operation, _oldEdgeIndex, _edgeMatches);
    detail::matchImagesNumbered(*_operation, _oldFaceIndex, _faceMatches);
}

void ShellTopoShapeComparer::matchGenerated()
{
    // The old shape's type picks the table: whatever an old edge generates goes to _edgeMatches,
    // even a face.
    matchShellGenerated(*_operation, _oldEdgeIndex, _edgeMatches);
    matchShellGenerated(*_operation, _oldFaceIndex, _faceMatches);
}

}  // namespace xj3d
