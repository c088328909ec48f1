#pragma once

#include <xj3d/SolidImpl.h>

namespace xj3d {

class Sketch;

class XJ3D_API ExtrusionImpl : public SolidImpl {
public:
    ExtrusionImpl();

    uint16_t tableIndex() const override { return 20; }
    // The sketch first (also when null), then the chain.
    std::vector<xjdb::ElementId> getChildren() const override;
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // Reads without checks; values no setter would take are refused by the
    // rebuild, which then builds nothing and reports invalid data.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportDependencies(std::set<xjdb::ElementId>& ids) const override;
    bool onResponseOfDependencyErased(const std::set<xjdb::ElementId>& erased) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;
    // One prism per profile face, named after the sketch entities; several
    // faces give a compound of separate prisms.
    TopoDS_Shape makeShape(TopoNaming& naming) override;
    bool makesNewShape() const override { return true; }

    const xjdb::ElementId& getSketchId() const { return _sketchId; }
    double getDepth() const { return _depth; }
    double getStartOffset() const { return _startOffset; }
    // 20 null; 30 for a sketch owned by another element; then this becomes
    // the sketch's owner (its status returned).
    xj::ErrorStatus setSketch(Sketch* sketch);
    xj::ErrorStatus setDepth(double depth);
    xj::ErrorStatus setStartOffset(double offset);

protected:
    ~ExtrusionImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xjdb::ElementId _sketchId;
    double _depth = 0.0;
    double _startOffset = 0.0;
};

}  // namespace xj3d
