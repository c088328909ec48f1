#pragma once

#include <xj3d/Boolean.h>
#include <xj3d/SolidImpl.h>

#include <vector>

namespace xj3d {

class XJ3D_API BooleanImpl : public SolidImpl {
public:
    explicit BooleanImpl(BooleanType type = BooleanType::None);

    uint16_t tableIndex() const override { return 8; }
    // The target, the tools in order, then the chain.
    std::vector<xjdb::ElementId> getChildren() const override;
    // "_boolType", "_target", "_tools", then the solid's keys.
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    // The solid's record, the type, the target, the tool count and the tools;
    // 302 for a tool count no document can hold.
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportDependencies(std::set<xjdb::ElementId>& ids) const override;
    // The target erased dissolves the boolean; erased tools leave the list,
    // and with the last one gone the boolean dissolves too.
    bool onResponseOfDependencyErased(const std::set<xjdb::ElementId>& erased) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;
    // The target's shape and names, combined with each tool in order: 1401
    // (null shape) without a target solid, 1402 for a missing tool (skipped),
    // 1100 (null shape) when an operation fails, 101 for a result without
    // edges (kept).
    TopoDS_Shape makeShape(TopoNaming& naming) override;
    bool makesNewShape() const override { return true; }

    BooleanType getBooleanType() const { return _boolType; }
    const xjdb::ElementId& getTarget() const { return _target; }
    const std::vector<xjdb::ElementId>& getTools() const { return _tools; }

    // 20 null; 30 for a solid with an owner; then this becomes its owner.
    xj::ErrorStatus setTarget(Solid* target);
    xj::ErrorStatus setTools(const std::vector<xjdb::ElementId>& tools);
    xj::ErrorStatus addTool(Solid* tool);
    xj::ErrorStatus cancelBoolean();

protected:
    ~BooleanImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    // Erases the boolean and, in an open transaction, frees the target and
    // the tools still listed.
    void dissolve();
    // Opens each of `ids` for write and clears its owner when it is a solid;
    // false when one could not be opened.
    bool freeSolids(const std::vector<xjdb::ElementId>& ids);

    BooleanType _boolType;
    xjdb::ElementId _target;
    std::vector<xjdb::ElementId> _tools;
};

}  // namespace xj3d
