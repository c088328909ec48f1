#pragma once

#include <xjdb/ElementId.h>

#include <cstdint>
#include <vector>

class TopoDS_Shape;

namespace xj3d {
class SketchPlane;
}
namespace xjdb {
class Element;
}

// What the scene reads of the kernel's solid, modification, datum-plane and
// curve elements, in one place. Classes are told apart through the class
// registry by name, so the scene needs no header of classes it only tells
// apart (booleans, curves).
namespace elementClasses {

bool isKindOf(const xjdb::Element* element, const char* className);
bool isSolid(const xjdb::Element* element);
bool isSolidModification(const xjdb::Element* element);
bool isBoolean(const xjdb::Element* element);
bool isDatumPlane(const xjdb::Element* element);
bool isCurve(const xjdb::Element* element);
// A solid made to be subtracted from the solid that owns it.
bool isCutSolid(const xjdb::Element* element);
// The current shape of a solid (base shape after its modifications) with its
// location; false for another element.
bool getSolidShape(const xjdb::Element* element, TopoDS_Shape& shape);
// The faces (indices in the owner solid's face map) created by a
// modification or by a solid owned by another solid; false for another element.
bool getNewFaceIndices(const xjdb::Element* element, std::vector<uint32_t>& indices);
bool getDatumPlane(const xjdb::Element* element, xj3d::SketchPlane& plane);
// The curve's current edge; false when the element is no curve.
bool getCurveEdge(const xjdb::Element* element, TopoDS_Shape& edge);

}  // namespace elementClasses
