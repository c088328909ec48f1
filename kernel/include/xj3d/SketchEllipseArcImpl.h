#pragma once

#include <xj3d/SketchCurveImpl.h>

namespace xj3d {

class XJ3D_API SketchEllipseArcImpl : public SketchCurveImpl {
public:
    SketchEllipseArcImpl();

    uint16_t tableIndex() const override { return 16; }
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    // "Perimeter".
    bool isParameterReadonly(const std::string& name) const override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    xj::ErrorStatus translate(const xjge::Vector2& offset) override;
    xj::ErrorStatus rotateAround(const xjge::Vector2& center, double angle) override;
    // Centre and axis as the ellipse; the angles are recomputed from the
    // images of the start, middle and end points, so that the arc passes
    // through the image of its middle point (a reflection swaps the ends).
    xj::ErrorStatus transform(const xjge::Matrix3& matrix) override;
    xjge::BoundingBox2 getBoundingBox() const override;
    xjge::Vector2 getStartPoint() const override;
    xjge::Vector2 getEndPoint() const override;
    // The point at the polar angle start + sweep x t.
    xjge::Vector2 getPointAt(double t, bool clamp) const override;
    xjge::Vector2 getDirectionAt(double t, bool clamp) const override;
    bool isClosed() const override { return false; }
    bool isDegenerate(double tolerance) const override;
    // The length of the arc as drawn (the polar angles mapped to the
    // ellipse's parameter first).
    double getLength() const override;
    unsigned int intersectWith(const SketchCurveImpl& other, std::vector<xjge::Vector2>& points) const override;

    const xjge::Vector2& getCenter() const { return _center; }
    const xjge::Vector2& getMajorAxis() const { return _majorAxis; }
    double getMajorRadius() const;
    xjge::Vector2 getMinorAxis() const;
    double getMinorRadius() const;
    double getRadiusRatio() const { return _radiusRatio; }
    double getStartAngle() const { return _startAngle; }
    double getEndAngle() const { return _endAngle; }
    double getTotalAngle() const;
    xj::ErrorStatus setCenter(const xjge::Vector2& center);
    xj::ErrorStatus setMajorAxis(const xjge::Vector2& majorAxis);
    xj::ErrorStatus setMajorRadius(double radius);
    xj::ErrorStatus setRadiusRatio(double ratio, bool allowAboveOne);
    xj::ErrorStatus setStartAngle(double angle);
    xj::ErrorStatus setEndAngle(double angle);

protected:
    ~SketchEllipseArcImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xjge::Vector2 _center;
    xjge::Vector2 _majorAxis{1.0, 0.0};
    double _radiusRatio = 1.0;
    double _startAngle = 0.0;
    double _endAngle = 0.0;
};

}  // namespace xj3d
