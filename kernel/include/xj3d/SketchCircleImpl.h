#pragma once

#include <xj3d/SketchCurveImpl.h>

namespace xj3d {

class XJ3D_API SketchCircleImpl : public SketchCurveImpl {
public:
    SketchCircleImpl();

    uint16_t tableIndex() const override { return 13; }
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // 302 for a centre that is not finite or a radius out of range.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    xj::ErrorStatus translate(const xjge::Vector2& offset) override;
    xj::ErrorStatus rotateAround(const xjge::Vector2& center, double angle) override;
    // Only similarities (rotations, reflections, uniform scales, with any
    // translation): the centre is mapped and the radius scaled. Any other
    // matrix is refused with 30 and nothing changes.
    xj::ErrorStatus transform(const xjge::Matrix3& matrix) override;
    xjge::BoundingBox2 getBoundingBox() const override;
    xjge::Vector2 getStartPoint() const override;
    xjge::Vector2 getEndPoint() const override;
    xjge::Vector2 getPointAt(double t, bool clamp) const override;
    xjge::Vector2 getDirectionAt(double t, bool clamp) const override;
    bool isClosed() const override { return true; }
    bool isDegenerate(double tolerance) const override;
    double getLength() const override;
    unsigned int intersectWith(const SketchCurveImpl& other, std::vector<xjge::Vector2>& points) const override;

    const xjge::Vector2& getCenter() const { return _centerPnt; }
    double getRadius() const { return _radius; }
    xj::ErrorStatus setCenter(const xjge::Vector2& center);
    xj::ErrorStatus setRadius(double radius);

protected:
    ~SketchCircleImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xjge::Vector2 _centerPnt;
    double _radius = 0.0;
};

}  // namespace xj3d
