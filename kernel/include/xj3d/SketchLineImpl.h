#pragma once

#include <xj3d/SketchCurveImpl.h>

namespace xj3d {

class XJ3D_API SketchLineImpl : public SketchCurveImpl {
public:
    SketchLineImpl();

    uint16_t tableIndex() const override { return 12; }
    // "StartPoint X", "StartPoint Y", "EndPoint X", "EndPoint Y", "Length"
    // and "Angle" (degrees) after the curve's names.
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // 302 for a point that is not finite.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    xj::ErrorStatus translate(const xjge::Vector2& offset) override;
    xj::ErrorStatus rotateAround(const xjge::Vector2& center, double angle) override;
    xj::ErrorStatus transform(const xjge::Matrix3& matrix) override;
    xjge::BoundingBox2 getBoundingBox() const override;
    xjge::Vector2 getStartPoint() const override { return _startPnt; }
    xjge::Vector2 getEndPoint() const override { return _endPnt; }
    xjge::Vector2 getPointAt(double t, bool clamp) const override;
    // The unit vector of end - start; zero for a segment of length zero.
    xjge::Vector2 getDirectionAt(double t, bool clamp) const override;
    bool isDegenerate(double tolerance) const override;
    double getLength() const override;
    unsigned int intersectWith(const SketchCurveImpl& other, std::vector<xjge::Vector2>& points) const override;

    xj::ErrorStatus setStartPoint(const xjge::Vector2& point);
    xj::ErrorStatus setEndPoint(const xjge::Vector2& point);

protected:
    ~SketchLineImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xjge::Vector2 _startPnt;
    xjge::Vector2 _endPnt;
};

}  // namespace xj3d
