#pragma once

#include <xj3d/Primitive.h>

namespace xj3d {

// A block with one corner at the origin and its edges along +X (length), +Y
// (width) and +Z (height).
// Sizes are kMinValue..kMaxValue; a refused size returns 30 and keeps the
// stored one.
class XJ3D_API Box : public Primitive {
public:
    XJRX_DECLARE_CLASS(Box);

    // 22 without database; 30 for a size the rules refuse, checked in
    // argument order (nothing of the element stays then). The creator adds
    // the element to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, double length, double width, double height, Box*& result);

    double getLength() const;
    double getWidth() const;
    double getHeight() const;
    xj::ErrorStatus setLength(double length);
    xj::ErrorStatus setWidth(double width);
    xj::ErrorStatus setHeight(double height);

protected:
    Box();
    ~Box() override;
};

}  // namespace xj3d
