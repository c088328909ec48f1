#pragma once

#include <xj3d/SolidModificationImpl.h>

#include <xjge/Vector3.h>

namespace xj3d {

class XJ3D_API RotateImpl : public SolidModificationImpl {
public:
    RotateImpl();

    // "CenterX" .. "CenterZ", "AxisDirectionX" .. "AxisDirectionZ", "Angle"
    // (degrees).
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    // "_center", "_axisDir", "_angle", then the base's keys.
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;
    // Values no setter takes (only a document holds them) give 1001 and the
    // input; an Open CASCADE failure 1100 and the input.
    ShapeResult modify(const TopoDS_Shape& input, TopoNaming& naming) override;
    bool rigidMotion(gp_Trsf& motion) const override;

    const xjge::Vector3& getCenterPoint() const { return _center; }
    const xjge::Vector3& getAxisDirection() const { return _axisDir; }
    double getAngle() const { return _angle; }
    xj::ErrorStatus setCenterPoint(const xjge::Vector3& center);
    xj::ErrorStatus setAxisDirection(const xjge::Vector3& direction);
    xj::ErrorStatus setAngle(double angle);

protected:
    ~RotateImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    // Whether the values give a motion (only a document holds others).
    bool usable() const;
    gp_Trsf motion() const;

    xjge::Vector3 _center;
    xjge::Vector3 _axisDir{0.0, 0.0, 1.0};
    double _angle = 0.0;
};

}  // namespace xj3d
