#pragma once

#include <xj3d/DressUpImpl.h>
#include <xj3d/Shell.h>

namespace xj3d {

class XJ3D_API ShellImpl : public DressUpImpl {
public:
    ShellImpl();

    uint16_t tableIndex() const override { return 30; }
    // "Thickness" (double) and "Direction" (true for inward).
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // Reads without checks (the rebuild refuses what no setter would take);
    // a direction other than 0 reads as outward.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;

    const std::vector<uint32_t>& getFaceNames() const { return _faceNames; }
    double getThickness() const { return _thickness; }
    ShellDirection getDirection() const { return _direction; }
    // 30 for an empty list.
    xj::ErrorStatus setFaceNames(const std::vector<uint32_t>& names);
    // 30 outside kMinValue..kMaxValue (NaN too).
    xj::ErrorStatus setThickness(double thickness);
    xj::ErrorStatus setDirection(ShellDirection direction);

protected:
    ~ShellImpl() override;

    unsigned int resolve(const TopoDS_Shape& input, const TopoNaming& naming,
                         std::vector<TopoDS_Shape>& picked) override;
    std::unique_ptr<BRepBuilderAPI_MakeShape> build(const TopoDS_Shape& input,
                                                    const std::vector<TopoDS_Shape>& picked) const override;
    // Open CASCADE's thick solid widens and recomputes the input's edges in
    // place, and can leave it broken where its own result is refused.
    bool worksInPlace() const override { return true; }
    std::unique_ptr<TopoShapeComparer> makeComparer(BRepBuilderAPI_MakeShape& operation,
                                                    const TopoDS_Shape& input, const TopoNaming& names) const override;

private:
    struct Fields;  // the field list (FieldTable.h)

    std::vector<uint32_t> _faceNames;
    double _thickness = 0.0;
    ShellDirection _direction = ShellDirection::Inward;
};

}  // namespace xj3d
