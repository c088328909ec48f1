#pragma once

#include <xj3d/PatternImpl.h>

#include <xjge/Vector3.h>

namespace xj3d {

class XJ3D_API CircularPatternImpl : public PatternImpl {
public:
    CircularPatternImpl();

    // "Source", the centre's and the axis's components, "TotalAngle"
    // (degrees), "InstanceCount", "IsClockWise".
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    // A negative count is refused (not taken as its magnitude).
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;

    const xjge::Vector3& getCenterPoint() const { return _centerPoint; }
    const xjge::Vector3& getAxisDirection() const { return _axisDirection; }
    double getTotalAngle() const { return _totalAngle; }
    uint32_t getInstanceCount() const { return _instanceCount; }
    bool isClockWise() const { return _isClockWise; }
    xj::ErrorStatus setCenterPoint(const xjge::Vector3& point);
    xj::ErrorStatus setAxisDirection(const xjge::Vector3& direction);
    xj::ErrorStatus setTotalAngle(double angle);
    xj::ErrorStatus setInstanceCount(uint32_t count);
    xj::ErrorStatus setClockWise(bool clockWise);

    // The angle between neighbouring instances for `count` instances over
    // `totalAngle`, negated when clockwise.
    static double stepAngle(double totalAngle, uint32_t count, bool clockWise);

protected:
    ~CircularPatternImpl() override;

    // Instances 2 .. n in order; the first failed copy ends the loop. Values
    // no setter takes (only a document holds them) give 1001 before
    // anything is built; a count of 1 or an angle up to 1e-7 gives 101.
    ShapeResult makeInstances(const TopoDS_Shape& input, TopoNaming& naming, const TopoDS_Shape& source,
                              const TopoNaming& sourceNaming, bool cut) override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xjge::Vector3 _centerPoint;
    xjge::Vector3 _axisDirection{0.0, 0.0, 1.0};
    double _totalAngle = 6.283185307179586;
    uint32_t _instanceCount = 1;
    bool _isClockWise = false;
};

}  // namespace xj3d
