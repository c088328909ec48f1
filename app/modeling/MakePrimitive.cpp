/*
 * Builds the solid primitives and resizes them live while the user drags or types. A subclass's
 * create checks its sizes, then goes through createPrimitive, which makes, places and records the
 * element in one transaction leaf and stores it in primitive. Sizes that a later step sets start
 * at kMinValue. The live setters go through changeLive, which needs that stored primitive, so
 * create must succeed first. Successful creation also saves the start position, normal, rotations
 * or major radius that the subclass's setter works from.
 */
#include "modeling/MakePrimitive.h"

#include "commands/CommandGeometryUtils.h"
#include "modeling/CreateElement.h"

#include <xj3d/Box.h>
#include <xj3d/Cone.h>
#include <xj3d/Cylinder.h>
#include <xj3d/Limits.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/Sphere.h>
#include <xj3d/Torus.h>
#include <xj3d/Tube.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <algorithm>
#include <cmath>

namespace {

// Both bounds are inclusive, and NaN fails the comparisons, so it is refused too.
bool isSize(double value) { return value >= xj3d::kMinValue && value <= xj3d::kMaxValue; }

// Repacks the plane's three rotation angles into the vector form that setRotation takes.
xjge::Vector3 rotationOf(const xj3d::SketchPlane& plane)
{
    const RotationAngles angles = planeToRotationAngles(plane);
    return xjge::Vector3(angles.x, angles.y, angles.z);
}

double distance(const xjge::Vector2& a, const xjge::Vector2& b) { return (b - a).length(); }

}  // namespace

// ---------------------------------------------------------------- shared

void MakePrimitive::collectElementIds(std::set<xjdb::ElementId>& ids)
{
    // Before a successful create there is no element, so nothing is added.
    if (primitive)
        ids.insert(primitive->getId());
}

// Each step runs only if the one before it succeeded, with ok carrying the result down to a single
// cleanup branch. A maker creates one primitive: a second call, or a call after commit, is refused
// before a leaf is opened.
bool MakePrimitive::createPrimitive(const std::function<xj::ErrorStatus(xjdb::Database*, xj3d::Primitive*&)>& make,
                                    const xjge::Vector3* rotation, const xjge::Vector3& position)
{
    if (!database || !group || primitive || committed)
        return false;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xj3d::Primitive* made = nullptr;
    bool recorded = false;
    // A zero status alone is not enough; the callback must also have delivered an element, since
    // the lines below dereference it.
    bool ok = make(database, made) == 0 && made;
    // A null rotation skips this step, which the sphere uses.
    if (ok && rotation)
        ok = made->setRotation(*rotation) == 0;
    if (ok)
        ok = made->setPosition(position) == 0;
    if (ok)
        ok = recorded = leaf->addElement(made) == 0;
    if (!ok) {
        manager->abortTransaction();
        // The element is in the database's tables since its creation; the
        // database alone takes it out again.
        if (made)
            xjdb::DatabaseImpl::of(database)->removeElement(made);
        return false;
    }
    if (manager->endTransaction() != 0)
        return false;
    // Set only once the leaf has ended, so a non-null primitive means that creation went through.
    // The guards here and in changeLive rely on that.
    primitive = made;
    return recorded;
}

// Only the magnitude is checked and passed on. A caller for which the sign matters keeps the
// signed value in its own callback, as changeHeight does.
bool MakePrimitive::changeLive(double value, const std::function<xj::ErrorStatus(double magnitude)>& apply)
{
    if (!database || !group || !primitive || committed)
        return false;
    const double magnitude = std::fabs(value);
    if (!isSize(magnitude))
        return false;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    // The callback runs only if the primitive could be opened for write. A failure in either one
    // aborts the leaf, so a move or turn made by the callback does not stay without its matching
    // size.
    if (primitive->upgradeForWrite() != 0 || apply(magnitude) != 0) {
        manager->abortTransaction();
        return false;
    }
    // Merging comes after the leaf has ended, and a leaf that failed to end is not merged.
    if (manager->endTransaction() == 0)
        merge();
    return true;
}

// With the base at z = 0 and normal (0, 0, 1), a height of -5 puts the position at z = -5 and sets
// height 5, so the solid spans -5 to 0.
bool MakePrimitive::changeHeight(double height, const xjge::Vector3& basePosition, const xjge::Vector3& normal,
                                 const std::function<xj::ErrorStatus(double magnitude)>& setHeight)
{
    return changeLive(height, [&](double magnitude) {
        // A positive height sets the base position again, because an earlier negative one may have
        // moved the primitive away from it.
        const xj::ErrorStatus moved =
            primitive->setPosition(height < 0.0 ? basePosition + normal * height : basePosition);
        return moved != 0 ? moved : setHeight(magnitude);
    });
}

bool MakePrimitive::createOnPlane(const std::function<xj::ErrorStatus(xjdb::Database*, xj3d::Primitive*&)>& make,
                                  const xj3d::SketchPlane& plane, const xjge::Vector2& at)
{
    const xjge::Vector3 rotation = rotationOf(plane);
    return createPrimitive(make, &rotation, plane.value(at));
}

// The radius is measured in plane coordinates: centre (0, 0) and rim point (3, 4) give 5. The size
// and the plane are checked here, while the state of the maker is checked in createPrimitive.
template <class T>
bool MakePrimitive::createRound(const xj3d::SketchPlane& plane, const xjge::Vector2& center,
                                const xjge::Vector2& rimPoint)
{
    const double radius = distance(center, rimPoint);
    if (!isSize(radius) || !plane.isValid())
        return false;
    return createOnPlane(
        [&](xjdb::Database* db, xj3d::Primitive*& out) {
            // T::create fills a T pointer, but the shared callback hands out a Primitive pointer;
            // createElement joins the two.
            return createElement<T>(out, [&](T*& made) { return T::create(db, radius, xj3d::kMinValue, made); });
        },
        plane, center);
}

// ---------------------------------------------------------------- box

xj3d::Box* MakeBox::getBox() const { return static_cast<xj3d::Box*>(primitive); }

// The corners may come in any order. For a = (5, 1) and b = (2, 7) the length is 3, the width is 6
// and the box is placed at the lower corner (2, 1).
bool MakeBox::create(const xj3d::SketchPlane& plane, const xjge::Vector2& a, const xjge::Vector2& b)
{
    if (!database || !group || primitive || committed)
        return false;
    const double length = std::fabs(b.x() - a.x());
    const double width = std::fabs(b.y() - a.y());
    if (!isSize(length) || !isSize(width) || !plane.isValid())
        return false;
    const bool made = createOnPlane(
        [&](xjdb::Database* db, xj3d::Primitive*& out) {
            return createElement<xj3d::Box>(out, [&](xj3d::Box*& box) {
                return xj3d::Box::create(db, length, width, xj3d::kMinValue, box);
            });
        },
        plane, xjge::Vector2(std::min(a.x(), b.x()), std::min(a.y(), b.y())));
    if (!made)
        return false;
    // Saved once at creation, so that later heights start from this fixed point and not from
    // wherever the previous height left the box.
    basePosition = primitive->getPosition();
    normal = plane.getNormal();
    return true;
}

bool MakeBox::setHeight(double height)
{
    return changeHeight(height, basePosition, normal,
                        [this](double magnitude) { return getBox()->setHeight(magnitude); });
}

// ---------------------------------------------------------------- cylinder

bool MakeCylinder::create(const xj3d::SketchPlane& plane, const xjge::Vector2& center, const xjge::Vector2& rimPoint)
{
    if (!createRound<xj3d::Cylinder>(plane, center, rimPoint))
        return false;
    basePosition = primitive->getPosition();
    normal = plane.getNormal();
    return true;
}

bool MakeCylinder::setHeight(double height)
{
    return changeHeight(height, basePosition, normal, [this](double magnitude) {
        return static_cast<xj3d::Cylinder*>(primitive)->setHeight(magnitude);
    });
}

// ---------------------------------------------------------------- cone

bool MakeCone::create(const xj3d::SketchPlane& plane, const xjge::Vector2& center, const xjge::Vector2& rimPoint)
{
    if (!createRound<xj3d::Cone>(plane, center, rimPoint))
        return false;
    // Both orientations are worked out now, as the plane is not kept. The downward one has the
    // same origin and X direction but the opposite normal.
    rotationUp = rotationOf(plane);
    rotationDown = rotationOf(xj3d::SketchPlane(plane.getOrigin(), -plane.getNormal(), plane.getXDir()));
    return true;
}

// A height of -4 applies rotationDown and then height 4. The position is left alone, so the cone
// turns about its base instead of sliding below the plane.
bool MakeCone::setHeight(double height)
{
    return changeLive(height, [&](double magnitude) {
        const xj::ErrorStatus turned = primitive->setRotation(height > 0.0 ? rotationUp : rotationDown);
        return turned != 0 ? turned : static_cast<xj3d::Cone*>(primitive)->setHeight(magnitude);
    });
}

// ---------------------------------------------------------------- sphere

bool MakeSphere::create(const xj3d::SketchPlane& plane, const xjge::Vector2& center)
{
    if (!plane.isValid())
        return false;
    // The plane gives only the centre point here; no rotation is passed.
    const bool made = createPrimitive(
        [&](xjdb::Database* db, xj3d::Primitive*& out) {
            return createElement<xj3d::Sphere>(out, [&](xj3d::Sphere*& sphere) {
                return xj3d::Sphere::create(db, xj3d::kMinValue, sphere);
            });
        },
        nullptr, plane.value(center));
    if (!made)
        return false;
    basePosition = primitive->getPosition();
    return true;
}

// The sign has no effect: -3 and 3 both give radius 3, and the centre stays put.
bool MakeSphere::setRadius(double radius)
{
    return changeLive(radius,
                      [&](double magnitude) { return static_cast<xj3d::Sphere*>(primitive)->setRadius(magnitude); });
}

// ---------------------------------------------------------------- torus

bool MakeTorus::create(const xj3d::SketchPlane& plane, const xjge::Vector2& center, const xjge::Vector2& majorPoint)
{
    if (!createRound<xj3d::Torus>(plane, center, majorPoint))
        return false;
    basePosition = primitive->getPosition();
    // Read back from the element to serve as the upper limit in setMinorRadius.
    majorRadius = static_cast<xj3d::Torus*>(primitive)->getMajorRadius();
    return true;
}

// With a major radius of 10, a value of 12 sets the minor radius to 10 and returns false, so false
// does not mean that the torus is unchanged.
bool MakeTorus::setMinorRadius(double minorRadius)
{
    bool cut = false;
    const bool changed = changeLive(minorRadius, [&](double magnitude) {
        cut = magnitude > majorRadius;
        return static_cast<xj3d::Torus*>(primitive)->setMinorRadius(std::min(magnitude, majorRadius));
    });
    return changed && !cut;
}

// ---------------------------------------------------------------- tube

bool MakeTube::create(const xj3d::SketchPlane& plane, const xjge::Vector2& center, const xjge::Vector2& outerPoint,
                      const xjge::Vector2& innerPoint)
{
    double outer = distance(center, outerPoint);
    double inner = distance(center, innerPoint);
    if (!isSize(outer) || !isSize(inner) || !plane.isValid())
        return false;
    // Distances 3 and 5 become outer 5 and inner 3. The swap must come before the wall check,
    // whose difference would otherwise be negative.
    if (outer < inner)
        std::swap(outer, inner);
    // The wall needs a thickness of at least kMinValue, so equal radii are refused as well.
    if (outer - inner < xj3d::kMinValue)
        return false;
    const bool made = createOnPlane(
        [&](xjdb::Database* db, xj3d::Primitive*& out) {
            return createElement<xj3d::Tube>(out, [&](xj3d::Tube*& tube) {
                return xj3d::Tube::create(db, outer, inner, xj3d::kMinValue, tube);
            });
        },
        plane, center);
    if (!made)
        return false;
    basePosition = primitive->getPosition();
    normal = plane.getNormal();
    return true;
}

bool MakeTube::setHeight(double height)
{
    return changeHeight(height, basePosition, normal, [this](double magnitude) {
        return static_cast<xj3d::Tube*>(primitive)->setHeight(magnitude);
    });
}
