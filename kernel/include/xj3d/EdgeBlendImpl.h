#pragma once

#include <xj3d/DressUpImpl.h>

namespace xj3d {

// The chamfer's and the fillet's common implementation: edges named one by
// one and every edge of each named face, treated with one size (the
// chamfer's distance, the fillet's radius).
class XJ3D_API EdgeBlendImpl : public DressUpImpl {
public:
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    // "_edgeNames", "_faceNames" and the size's key, then the base's keys.
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // Reads without checks: the rebuild refuses what no setter would take.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;

    const std::vector<uint32_t>& getEdgeNames() const { return _edgeNames; }
    const std::vector<uint32_t>& getFaceNames() const { return _faceNames; }
    double getSize() const { return _size; }
    xj::ErrorStatus setEdgeNames(const std::vector<uint32_t>& names);
    xj::ErrorStatus setFaceNames(const std::vector<uint32_t>& names);
    // 30 outside kMinValue..kMaxValue (NaN too).
    xj::ErrorStatus setSize(double size);

    // The checks of create before anything is made: 30 for no picks, a size
    // out of range, or picks that do not encode into names.
    static xj::ErrorStatus encodeCreatePicks(const Solid* solid, const std::vector<uint32_t>& faceIndices,
                                             const std::vector<uint32_t>& edgeIndices, double size,
                                             std::vector<uint32_t>& faceNames, std::vector<uint32_t>& edgeNames);
    // The fields of a new chamfer or fillet, in create's order.
    xj::ErrorStatus storeCreated(const std::vector<uint32_t>& edgeNames, const std::vector<uint32_t>& faceNames,
                                 double size);

    bool wantsInputChecked() const override { return true; }

protected:
    EdgeBlendImpl(const DressUpCodes& codes, const char* sizeKey, const char* parameter);
    ~EdgeBlendImpl() override;

    unsigned int resolve(const TopoDS_Shape& input, const TopoNaming& naming,
                         std::vector<TopoDS_Shape>& picked) override;
    std::unique_ptr<TopoShapeComparer> makeComparer(BRepBuilderAPI_MakeShape& operation,
                                                    const TopoDS_Shape& input, const TopoNaming& names) const override;
    // A chamfer or fillet keeps most faces of its input as they are: where
    // the input is known valid (each step before it checked what it
    // changed), only the faces it made and changed are checked; otherwise
    // (a solid that came in unchecked) the result is checked whole, so that
    // no face kept broken passes into a result reported done.
    bool checksWhole() const override { return !isInputChecked(); }

private:
    struct Fields;  // the field list (FieldTable.h)

    const char* _sizeKey;
    const char* _parameter;
    std::vector<uint32_t> _edgeNames;
    std::vector<uint32_t> _faceNames;
    double _size = 0.0;
};

}  // namespace xj3d
