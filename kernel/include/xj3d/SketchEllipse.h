#pragma once

#include <xj3d/SketchCurve.h>

namespace xj3d {

class SketchEllipseImpl;

// An ellipse given by its centre, its major-axis vector (direction and major
// radius in one) and the ratio of minor to major radius.
class XJ3D_API SketchEllipse : public SketchCurve {
public:
    XJRX_DECLARE_CLASS(SketchEllipse);

    // 22 without database; 30 for a centre that is not finite, an axis length
    // outside kMinValue..kMaxValue or a ratio outside 1e-5..1.
    static xj::ErrorStatus create(xjdb::Database* database, const xjge::Vector2& center,
                                  const xjge::Vector2& majorAxis, double radiusRatio, SketchEllipse*& result);

    const xjge::Vector2& getCenter() const;
    const xjge::Vector2& getMajorAxis() const;
    double getMajorRadius() const;
    // The major axis turned by +90 degrees and scaled by the ratio.
    xjge::Vector2 getMinorAxis() const;
    double getMinorRadius() const;
    double getRadiusRatio() const;
    xj::ErrorStatus setCenter(const xjge::Vector2& center);
    xj::ErrorStatus setMajorAxis(const xjge::Vector2& majorAxis);
    // Keeps the axis direction; 30 outside kMinValue..kMaxValue.
    xj::ErrorStatus setMajorRadius(double radius);
    // 30 outside 1e-5..1 (ratios above 1 only through the implementation).
    xj::ErrorStatus setRadiusRatio(double ratio);

protected:
    SketchEllipse();
    explicit SketchEllipse(xjdb::ElementImpl* impl);
    ~SketchEllipse() override;

private:
    SketchEllipseImpl* impl() const;
};

}  // namespace xj3d
