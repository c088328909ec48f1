#pragma once

#include <xj3d/SolidModificationImpl.h>

#include <xjge/Vector3.h>

namespace xj3d {

class XJ3D_API MoveImpl : public SolidModificationImpl {
public:
    MoveImpl();

    // "VectorX", "VectorY", "VectorZ".
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    // "_vector", then the base's keys.
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;
    // A vector no setter takes (only a document holds one) gives 1001 and
    // the input; an Open CASCADE failure 1100 and the input.
    ShapeResult modify(const TopoDS_Shape& input, TopoNaming& naming) override;
    bool rigidMotion(gp_Trsf& motion) const override;

    const xjge::Vector3& getVector() const { return _vector; }
    xj::ErrorStatus setVector(const xjge::Vector3& vector);

protected:
    ~MoveImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    // Whether the values give a motion (only a document holds others).
    bool usable() const;
    gp_Trsf motion() const;

    xjge::Vector3 _vector;
};

}  // namespace xj3d
