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
// curve elements, in one place. Classes are told apart through their kernel
// casts; the names below serve the lookups by name.
namespace elementClasses {

// The names kernel classes register under, for every class the program tells
// apart or looks up by name: a class the kernel renames is renamed here only.
inline constexpr char kSolid[] = "xj3d::Solid";
inline constexpr char kBox[] = "xj3d::Box";
inline constexpr char kCylinder[] = "xj3d::Cylinder";
inline constexpr char kSphere[] = "xj3d::Sphere";
inline constexpr char kCone[] = "xj3d::Cone";
inline constexpr char kTorus[] = "xj3d::Torus";
inline constexpr char kTube[] = "xj3d::Tube";
inline constexpr char kBoolean[] = "xj3d::Boolean";
inline constexpr char kUnion[] = "xj3d::Union";
inline constexpr char kDifference[] = "xj3d::Difference";
inline constexpr char kIntersection[] = "xj3d::Intersection";
inline constexpr char kExtrusion[] = "xj3d::Extrusion";
inline constexpr char kRevolution[] = "xj3d::Revolution";
inline constexpr char kSweep[] = "xj3d::Sweep";
inline constexpr char kLoft[] = "xj3d::Loft";
inline constexpr char kImportedSolid[] = "xj3d::ImportedSolid";
inline constexpr char kChamfer[] = "xj3d::Chamfer";
inline constexpr char kFillet[] = "xj3d::Fillet";
inline constexpr char kShell[] = "xj3d::Shell";
inline constexpr char kDraft[] = "xj3d::Draft";
inline constexpr char kMove[] = "xj3d::Move";
inline constexpr char kRotate[] = "xj3d::Rotate";
inline constexpr char kMirror[] = "xj3d::Mirror";
inline constexpr char kLinearPattern[] = "xj3d::LinearPattern";
inline constexpr char kCircularPattern[] = "xj3d::CircularPattern";
inline constexpr char kDatumPlane[] = "xj3d::DatumPlane";
inline constexpr char kSketch[] = "xj3d::Sketch";
inline constexpr char kSketchCurve[] = "xj3d::SketchCurve";
inline constexpr char kCurve[] = "xj3d::Curve";
inline constexpr char kHelix[] = "xj3d::Helix";
// The boolean base class and its three operations.
inline constexpr const char* kBooleanClasses[] = {kBoolean, kUnion, kDifference, kIntersection};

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
