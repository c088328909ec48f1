#pragma once

#include <xj3d/SketchCurveImpl.h>

namespace xj3d {

class XJ3D_API SketchEllipseImpl : public SketchCurveImpl {
public:
    SketchEllipseImpl();

    uint16_t tableIndex() const override { return 15; }
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    // "Perimeter" and "Area".
    bool isParameterReadonly(const std::string& name) const override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // 302 for values no setter accepts (the ratio may be up to 1e5, as
    // interactive editing stores it).
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    xj::ErrorStatus translate(const xjge::Vector2& offset) override;
    xj::ErrorStatus rotateAround(const xjge::Vector2& center, double angle) override;
    // Centre and axis are mapped, the ratio is kept (so a non-uniform scale
    // only approximates the image). 30, nothing changed, when the image axis
    // leaves kMinValue..kMaxValue.
    xj::ErrorStatus transform(const xjge::Matrix3& matrix) override;
    xjge::BoundingBox2 getBoundingBox() const override;
    xjge::Vector2 getStartPoint() const override;
    xjge::Vector2 getEndPoint() const override;
    // The point at the polar angle 2 pi t from the major axis.
    xjge::Vector2 getPointAt(double t, bool clamp) const override;
    xjge::Vector2 getDirectionAt(double t, bool clamp) const override;
    bool isClosed() const override { return true; }
    bool isDegenerate(double tolerance) const override;
    double getLength() const override;
    unsigned int intersectWith(const SketchCurveImpl& other, std::vector<xjge::Vector2>& points) const override;

    const xjge::Vector2& getCenter() const { return _center; }
    const xjge::Vector2& getMajorAxis() const { return _majorAxis; }
    double getMajorRadius() const;
    xjge::Vector2 getMinorAxis() const;
    double getMinorRadius() const;
    double getRadiusRatio() const { return _radiusRatio; }
    xj::ErrorStatus setCenter(const xjge::Vector2& center);
    xj::ErrorStatus setMajorAxis(const xjge::Vector2& majorAxis);
    xj::ErrorStatus setMajorRadius(double radius);
    // 30 below 1e-5 or above 1e5, or above 1 unless `allowAboveOne` (the
    // program's grips, where the major axis may become the shorter one).
    xj::ErrorStatus setRadiusRatio(double ratio, bool allowAboveOne);

protected:
    ~SketchEllipseImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xjge::Vector2 _center;
    xjge::Vector2 _majorAxis{1.0, 0.0};
    double _radiusRatio = 1.0;
};

}  // namespace xj3d
