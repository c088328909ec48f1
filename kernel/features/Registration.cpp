// Load-time steps of the kernel library: the invalid plane constant, then the
// registration of every kernel class with the database's class registry, so
// that documents and the clipboard can re-create kernel elements by name.

#include <xj3d/Boolean.h>
#include <xj3d/Box.h>
#include <xj3d/Chamfer.h>
#include <xj3d/CircularPattern.h>
#include <xj3d/Cone.h>
#include <xj3d/Curve.h>
#include <xj3d/Cylinder.h>
#include <xj3d/Datum.h>
#include <xj3d/DatumPlane.h>
#include <xj3d/Difference.h>
#include <xj3d/Draft.h>
#include <xj3d/Extrusion.h>
#include <xj3d/Feature.h>
#include <xj3d/Fillet.h>
#include <xj3d/Helix.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/Intersection.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/Loft.h>
#include <xj3d/Mirror.h>
#include <xj3d/Move.h>
#include <xj3d/Pattern.h>
#include <xj3d/Primitive.h>
#include <xj3d/Revolution.h>
#include <xj3d/Rotate.h>
#include <xj3d/Shell.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/Solid.h>
#include <xj3d/SolidModification.h>
#include <xj3d/Sphere.h>
#include <xj3d/Sweep.h>
#include <xj3d/Torus.h>
#include <xj3d/TransformComp.h>
#include <xj3d/Tube.h>
#include <xj3d/Union.h>

namespace xj3d {

// Defined here, ahead of the registrations below, so that it is built first.
const SketchPlane SketchPlane::kInvalid(xjge::Vector3::kZero, xjge::Vector3::kZero, xjge::Vector3::kZero);

namespace {

// The registry keeps names in the order of their first registration; that
// order is the kernel's class table. Each desc() registers its parent first.
// The solid, modification, datum and curve classes take their places in this
// sequence as they are added to the library.
struct KernelClassRegistration {
    KernelClassRegistration()
    {
        Feature::desc();
        Solid::desc();
        Primitive::desc();
        Box::desc();
        Cylinder::desc();
        Sphere::desc();
        Cone::desc();
        Torus::desc();
        Tube::desc();
        Boolean::desc();
        Union::desc();
        Difference::desc();
        Intersection::desc();
        Extrusion::desc();
        Revolution::desc();
        Sweep::desc();
        Loft::desc();
        ImportedSolid::desc();
        SolidModification::desc();
        Chamfer::desc();
        Fillet::desc();
        Shell::desc();
        Draft::desc();
        Move::desc();
        Rotate::desc();
        Mirror::desc();
        Pattern::desc();
        LinearPattern::desc();
        CircularPattern::desc();
        Datum::desc();
        DatumPlane::desc();
        Sketch::desc();
        SketchEntity::desc();
        SketchPoint::desc();
        SketchCurve::desc();
        SketchLine::desc();
        SketchCircle::desc();
        SketchArc::desc();
        SketchEllipse::desc();
        SketchEllipseArc::desc();
        SketchSpline::desc();
        SketchCenterLine::desc();
        TransformComp::desc();
        Curve::desc();
        Helix::desc();
    }
};

const KernelClassRegistration kRegistration;

}  // namespace

}  // namespace xj3d
