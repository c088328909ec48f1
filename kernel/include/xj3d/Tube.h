#pragma once

#include <xj3d/Primitive.h>

namespace xj3d {

// A hollow cylinder about +Z from z = 0 to the height. The wall is at least
// 0.001 thick: to shrink a tube, set the inner radius first.
// Sizes are kMinValue..kMaxValue; a refused size returns 30 and keeps the
// stored one.
class XJ3D_API Tube : public Primitive {
public:
    XJRX_DECLARE_CLASS(Tube);

    // 22 without database; 30 for a size the rules refuse, checked in
    // argument order (nothing of the element stays then). The creator adds
    // the element to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, double outerRadius, double innerRadius, double height,
                                  Tube*& result);

    double getOuterRadius() const;
    double getInnerRadius() const;
    double getHeight() const;
    xj::ErrorStatus setOuterRadius(double outerRadius);
    xj::ErrorStatus setInnerRadius(double innerRadius);
    xj::ErrorStatus setHeight(double height);

protected:
    Tube();
    ~Tube() override;
};

}  // namespace xj3d
