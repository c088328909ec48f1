#pragma once

#include <xj3d/DatumImpl.h>
#include <xj3d/SketchPlane.h>

#include <string>

namespace xj3d {

class XJ3D_API DatumPlaneImpl : public DatumImpl {
public:
    DatumPlaneImpl();

    uint16_t tableIndex() const override { return 9; }
    // "_plane", "_name", then the base's keys.
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // Reads whatever the document holds; a plane with non-finite numbers is
    // replaced by the invalid plane so that it never reaches the view.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    // A datum plane builds nothing; a plane no setter would have accepted
    // (only a document can hold one) is reported as invalid data.
    void onChainUpdater_Shape(xjdb::ElemDataPieceType type, const xjdb::ElemDataPieceXValue& value) override;

    const SketchPlane& getPlane() const { return _plane; }
    const std::string& getName() const { return _name; }
    xj::ErrorStatus setPlane(const SketchPlane& plane);
    xj::ErrorStatus setName(const std::string& name);

protected:
    ~DatumPlaneImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    SketchPlane _plane;
    std::string _name;
};

}  // namespace xj3d
