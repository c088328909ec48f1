#pragma once

#include "commands/GuiCmdMakeElement.h"

#include <xj/ErrorStatus.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <functional>

namespace xj3d {
class Box;
class Cone;
class Cylinder;
class Primitive;
class SketchPlane;
class Sphere;
class Torus;
class Tube;
}  // namespace xj3d

// What the primitive makers share: the primitive is created in one leaf of
// the group with its rotation and position, and each live size change runs
// in a leaf merged into the previous one, so the command is one undo step.
class MakePrimitive : public GuiCmdMakeElement {
public:
    explicit MakePrimitive(GuiCommand* command) : GuiCmdMakeElement(command) {}

    void collectElementIds(std::set<xjdb::ElementId>& ids) override;
    xj3d::Primitive* getPrimitive() const { return primitive; }

protected:
    // Creates through `make` (which binds the new primitive to the database),
    // then sets the rotation (when given) and the position and records it in
    // a leaf. Any failure aborts the leaf and takes the half-made element out
    // of the database again.
    bool createPrimitive(const std::function<xj::ErrorStatus(xjdb::Database*, xj3d::Primitive*&)>& make,
                         const xjge::Vector3* rotation, const xjge::Vector3& position);
    // The live-setter rules: |value| within kMinValue..kMaxValue, one leaf in
    // which the primitive is opened for write and `apply` runs with the
    // magnitude, merged into the group's previous leaf.
    bool changeLive(double value, const std::function<xj::ErrorStatus(double magnitude)>& apply);
    // A height along the plane normal: a negative one moves the primitive
    // down by its magnitude from `basePosition`, so its top lies on the plane.
    bool changeHeight(double height, const xjge::Vector3& basePosition, const xjge::Vector3& normal,
                      const std::function<xj::ErrorStatus(double magnitude)>& setHeight);
    // A cylinder, cone or torus (T) made by T::create(database, radius,
    // kMinValue) on the plane at the centre, the radius being the distance
    // from the centre to the rim point.
    template <class T>
    bool createRound(const xj3d::SketchPlane& plane, const xjge::Vector2& center, const xjge::Vector2& rimPoint);
    // createPrimitive with the plane's rotation, at the plane point (u, v).
    bool createOnPlane(const std::function<xj::ErrorStatus(xjdb::Database*, xj3d::Primitive*&)>& make,
                       const xj3d::SketchPlane& plane, const xjge::Vector2& at);

    xj3d::Primitive* primitive = nullptr;
};

// An extruded primitive whose negative height builds it below the plane,
// its top then lying on the plane.
class MakeBox : public MakePrimitive {
public:
    using MakePrimitive::MakePrimitive;
    // Corners a and b in plane coordinates, in any order.
    bool create(const xj3d::SketchPlane& plane, const xjge::Vector2& a, const xjge::Vector2& b);
    bool setHeight(double height);
    xj3d::Box* getBox() const;

    xjge::Vector3 basePosition;
    xjge::Vector3 normal;
};

class MakeCylinder : public MakePrimitive {
public:
    using MakePrimitive::MakePrimitive;
    bool create(const xj3d::SketchPlane& plane, const xjge::Vector2& center, const xjge::Vector2& rimPoint);
    bool setHeight(double height);

    xjge::Vector3 basePosition;
    xjge::Vector3 normal;
};

// A negative height turns the cone over: its base stays on the plane.
class MakeCone : public MakePrimitive {
public:
    using MakePrimitive::MakePrimitive;
    bool create(const xj3d::SketchPlane& plane, const xjge::Vector2& center, const xjge::Vector2& rimPoint);
    bool setHeight(double height);

    xjge::Vector3 rotationUp;
    xjge::Vector3 rotationDown;
};

class MakeSphere : public MakePrimitive {
public:
    using MakePrimitive::MakePrimitive;
    bool create(const xj3d::SketchPlane& plane, const xjge::Vector2& center);
    bool setRadius(double radius);

    xjge::Vector3 basePosition;
};

class MakeTorus : public MakePrimitive {
public:
    using MakePrimitive::MakePrimitive;
    bool create(const xj3d::SketchPlane& plane, const xjge::Vector2& center, const xjge::Vector2& majorPoint);
    // Applies min(|m|, major radius); false when it had to cut (or refused).
    bool setMinorRadius(double minorRadius);

    xjge::Vector3 basePosition;
    double majorRadius = 0.0;
};

// The larger distance is the outer radius, whichever point was picked first.
class MakeTube : public MakePrimitive {
public:
    using MakePrimitive::MakePrimitive;
    bool create(const xj3d::SketchPlane& plane, const xjge::Vector2& center, const xjge::Vector2& outerPoint,
                const xjge::Vector2& innerPoint);
    bool setHeight(double height);

    xjge::Vector3 basePosition;
    xjge::Vector3 normal;
};
