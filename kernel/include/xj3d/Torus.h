#pragma once

#include <xj3d/Primitive.h>

namespace xj3d {

// A torus centred at the origin about Z. The minor radius never exceeds the
// major one (they may be equal).
// Sizes are kMinValue..kMaxValue; a refused size returns 30 and keeps the
// stored one.
class XJ3D_API Torus : public Primitive {
public:
    XJRX_DECLARE_CLASS(Torus);

    // 22 without database; 30 for a size the rules refuse, checked in
    // argument order (nothing of the element stays then). The creator adds
    // the element to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, double majorRadius, double minorRadius, Torus*& result);

    double getMajorRadius() const;
    double getMinorRadius() const;
    xj::ErrorStatus setMajorRadius(double majorRadius);
    xj::ErrorStatus setMinorRadius(double minorRadius);

protected:
    Torus();
    ~Torus() override;
};

}  // namespace xj3d
