#pragma once

#include <xj3d/Primitive.h>

namespace xj3d {

// A cone with its base circle in the plane z = 0 and its apex on +Z at the
// height.
// Sizes are kMinValue..kMaxValue; a refused size returns 30 and keeps the
// stored one.
class XJ3D_API Cone : public Primitive {
public:
    XJRX_DECLARE_CLASS(Cone);

    // 22 without database; 30 for a size the rules refuse, checked in
    // argument order (nothing of the element stays then). The creator adds
    // the element to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, double radius, double height, Cone*& result);

    double getRadius() const;
    double getHeight() const;
    xj::ErrorStatus setRadius(double radius);
    xj::ErrorStatus setHeight(double height);

protected:
    Cone();
    ~Cone() override;
};

}  // namespace xj3d
