// Naming through a shell.

#include <xj3d/ShellTopoShapeComparer.h>

#include <BRepBuilderAPI_MakeShape.hxx>
#include <TopTools_ListOfShape.hxx>

#include "ComparerSteps.h"

namespace xj3d {

using detail::firstNumber;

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
