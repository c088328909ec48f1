/*
 * Collects the points of the sphere's shape, then appends the centre computed from its position
 * and rotation; an element that is no sphere gives an empty list.
 */
#include "snap/SphereSnapObjectCreator.h"

#include "commands/CommandGeometryUtils.h"
#include "snap/ShapeSnapPoints.h"
#include "snap/SnapPoint.h"

#include <xj3d/Sphere.h>

SnapObjectList SphereSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    const xj3d::Sphere* sphere = xj3d::Sphere::cast(element);
    if (!sphere)
        return {};
    SnapObjectList points = shapeSnapPoints(sphere->getId(), sphere->getShape());
    const xjge::Vector3 rotation = sphere->getRotation();
    const osg::Matrixd placement =
        makePositionRotationMatrix(sphere->getPosition(), RotationAngles{rotation.x(), rotation.y(), rotation.z()});
    // OSG multiplies a row vector by the matrix, so the local origin lands on the placement's
    // translation.
    points.push_back(makeSnapCenterPoint(sphere->getId(), osg::Vec3d(0, 0, 0) * placement));
    return points;
}
