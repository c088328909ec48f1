#pragma once

#include <xj3d/SketchCurve.h>

namespace xj3d {

class SketchCircleImpl;

class XJ3D_API SketchCircle : public SketchCurve {
public:
    XJRX_DECLARE_CLASS(SketchCircle);

    // 22 without database; 30 for a centre that is not finite or a radius
    // outside kMinValue..kMaxValue (nothing is created).
    static xj::ErrorStatus create(xjdb::Database* database, const xjge::Vector2& center, double radius,
                                  SketchCircle*& result);

    const xjge::Vector2& getCenter() const;
    double getRadius() const;
    xj::ErrorStatus setCenter(const xjge::Vector2& center);
    // 30 outside kMinValue..kMaxValue (NaN included).
    xj::ErrorStatus setRadius(double radius);

protected:
    SketchCircle();
    explicit SketchCircle(xjdb::ElementImpl* impl);
    ~SketchCircle() override;

private:
    SketchCircleImpl* impl() const;
};

}  // namespace xj3d
