#pragma once

#include <xj3d/SolidModification.h>

#include <xjge/Vector3.h>

namespace xj3d {

class RotateImpl;
class Solid;

// Turns its owner's shape about an axis, every face and edge keeping its
// name. The angle is in radians here and in degrees as the "Angle" parameter.
class XJ3D_API Rotate : public SolidModification {
public:
    XJRX_DECLARE_CLASS(Rotate);

    // 22 without database, 20 without owner; 30 for a non-finite centre or
    // angle or an axis without a direction, with nothing created. The axis is
    // stored normalised; the new rotation ends its owner's chain.
    static xj::ErrorStatus create(xjdb::Database* database, Solid* owner, const xjge::Vector3& center,
                                  const xjge::Vector3& axisDirection, double angle, Rotate*& result);

    const xjge::Vector3& getCenterPoint() const;
    const xjge::Vector3& getAxisDirection() const;
    double getAngle() const;
    // 30 for a non-finite point.
    xj::ErrorStatus setCenterPoint(const xjge::Vector3& center);
    // Normalised first; 30 for a zero, NaN or infinite direction.
    xj::ErrorStatus setAxisDirection(const xjge::Vector3& direction);
    // Any finite angle, beyond a full turn and negative too; 30 otherwise.
    xj::ErrorStatus setAngle(double angle);

protected:
    Rotate();
    explicit Rotate(xjdb::ElementImpl* impl);  // takes ownership
    ~Rotate() override;

private:
    RotateImpl* impl() const;
};

}  // namespace xj3d
