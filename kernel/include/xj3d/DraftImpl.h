#pragma once

#include <xj3d/DressUpImpl.h>
#include <xj3d/SketchPlane.h>

namespace xj3d {

class XJ3D_API DraftImpl : public DressUpImpl {
public:
    DraftImpl();

    uint16_t tableIndex() const override { return 31; }
    // "Angle", in degrees.
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // Reads without checks: the rebuild refuses what no setter would take.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;

    // The neutral face's plain name (no count, no length word).
    const std::vector<uint32_t>& getNeutralFaceName() const { return _neutralFaceName; }
    const std::vector<uint32_t>& getFaceNames() const { return _faceNames; }
    double getAngle() const { return _angle; }
    // 30 for an empty name or list.
    xj::ErrorStatus setNeutralFaceName(const std::vector<uint32_t>& name);
    xj::ErrorStatus setFaceNames(const std::vector<uint32_t>& names);
    // 30 when the magnitude exceeds kMaxDraftAngle (NaN too).
    xj::ErrorStatus setAngle(double angle);

protected:
    ~DraftImpl() override;

    unsigned int resolve(const TopoDS_Shape& input, const TopoNaming& naming,
                         std::vector<TopoDS_Shape>& picked) override;
    std::unique_ptr<BRepBuilderAPI_MakeShape> build(const TopoDS_Shape& input,
                                                    const std::vector<TopoDS_Shape>& picked) const override;
    std::unique_ptr<TopoShapeComparer> makeComparer(BRepBuilderAPI_MakeShape& operation,
                                                    const TopoDS_Shape& input, const TopoNaming& names) const override;

private:
    struct Fields;  // the field list (FieldTable.h)

    std::vector<uint32_t> _neutralFaceName;
    std::vector<uint32_t> _faceNames;
    double _angle = 0.0;
    // The neutral face's plane, found by resolve for the build that follows.
    SketchPlane _neutralPlane;
};

}  // namespace xj3d
