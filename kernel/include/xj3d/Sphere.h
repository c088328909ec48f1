#pragma once

#include <xj3d/Primitive.h>

namespace xj3d {

// A sphere centred at the origin.
// Sizes are kMinValue..kMaxValue; a refused size returns 30 and keeps the
// stored one.
class XJ3D_API Sphere : public Primitive {
public:
    XJRX_DECLARE_CLASS(Sphere);

    // 22 without database; 30 for a size the rules refuse, checked in
    // argument order (nothing of the element stays then). The creator adds
    // the element to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, double radius, Sphere*& result);

    double getRadius() const;
    xj::ErrorStatus setRadius(double radius);

protected:
    Sphere();
    ~Sphere() override;
};

}  // namespace xj3d
