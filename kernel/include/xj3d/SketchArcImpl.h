#pragma once

#include <xj3d/SketchCurveImpl.h>

namespace xj3d {

class XJ3D_API SketchArcImpl : public SketchCurveImpl {
public:
    SketchArcImpl();

    uint16_t tableIndex() const override { return 14; }
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // 302 for a centre or angle that is not finite or a radius out of range.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    xj::ErrorStatus translate(const xjge::Vector2& offset) override;
    xj::ErrorStatus rotateAround(const xjge::Vector2& center, double angle) override;
    // Only similarities, as the circle. The sweep is kept; a reflection makes
    // the image of the old end point the new start, so the arc still runs
    // counter-clockwise over the mirrored points.
    xj::ErrorStatus transform(const xjge::Matrix3& matrix) override;
    xjge::BoundingBox2 getBoundingBox() const override;
    xjge::Vector2 getStartPoint() const override;
    xjge::Vector2 getEndPoint() const override;
    xjge::Vector2 getPointAt(double t, bool clamp) const override;
    xjge::Vector2 getDirectionAt(double t, bool clamp) const override;
    bool isClosed() const override { return false; }
    bool isDegenerate(double tolerance) const override;
    double getLength() const override;
    unsigned int intersectWith(const SketchCurveImpl& other, std::vector<xjge::Vector2>& points) const override;

    const xjge::Vector2& getCenter() const { return _centerPnt; }
    double getRadius() const { return _radius; }
    double getStartAngle() const { return _startAngle; }
    double getEndAngle() const { return _endAngle; }
    // The sweep in [0, 2 pi).
    double getTotalAngle() const;
    xjge::Vector2 getMiddlePoint() const;
    xj::ErrorStatus setCenter(const xjge::Vector2& center);
    xj::ErrorStatus setRadius(double radius);
    xj::ErrorStatus setStartAngle(double angle);
    xj::ErrorStatus setEndAngle(double angle);

protected:
    ~SketchArcImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    // Whether the angle lies on the sweep (the start angle included).
    bool isAngleInArc(double angle) const;

    xjge::Vector2 _centerPnt;
    double _radius = 0.0;
    double _startAngle = 0.0;
    double _endAngle = 0.0;
};

}  // namespace xj3d
