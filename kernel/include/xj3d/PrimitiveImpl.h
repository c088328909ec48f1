#pragma once

#include <xj3d/SolidImpl.h>
#include <xjge/Vector3.h>

#include <array>
#include <cstddef>

namespace xj3d {

// One size of a primitive: its field key and its parameter name.
struct PrimitiveSize {
    const char* key;
    const char* parameter;
};

// The sizes of a primitive and the rules they keep: each one within
// kMinValue..kMaxValue, and, for an ordered pair, the first size at least the
// second plus the gap (a torus's radii, gap 0; a tube's radii, gap 0.001).
struct PrimitiveSizeRules {
    std::array<PrimitiveSize, 3> sizes;
    size_t count;
    bool ordered;
    double gap;
};

// Implementation base of the primitives: the placement fields, the sizes of
// the concrete class, and the base shape made by placing and naming the
// concrete class's unplaced solid.
class XJ3D_API PrimitiveImpl : public SolidImpl {
public:
    // A plain primitive: no sizes, a null shape.
    PrimitiveImpl();

    // "_position", "_rotation", then the sizes, then the solid's keys.
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    // The solid's record, the position, the rotation, then the sizes. Read
    // back without checks: a placement or size no setter would take makes
    // the rebuild report invalid data and build nothing.
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;
    TopoDS_Shape makeShape(TopoNaming& naming) override;
    bool makesNewShape() const override { return true; }

    virtual xjge::Vector3 getPosition() const { return _position; }
    virtual xj::ErrorStatus setPosition(const xjge::Vector3& position);
    virtual xjge::Vector3 getRotation() const { return _rotation; }
    virtual xj::ErrorStatus setRotation(const xjge::Vector3& rotation);
    // The solid in its own frame; the base builds none.
    virtual TopoDS_Shape makePrimitiveShape();

    size_t sizeCount() const { return _rules.count; }
    double getSize(size_t index) const { return _sizes[index]; }
    // 30 for a value the rules refuse (NaN too) or an index past the sizes;
    // otherwise recorded for undo and stored, also when equal to the stored
    // value, and the size's parameter marked changed.
    xj::ErrorStatus setSize(size_t index, double value);

protected:
    explicit PrimitiveImpl(const PrimitiveSizeRules& rules);
    ~PrimitiveImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    bool admitsSize(size_t index, double value) const;
    // Every size and the placement as a setter would take them.
    bool hasUsableValues() const;
    int sizeIndexOfKey(const std::string& key) const;
    int sizeIndexOfParameter(const std::string& name) const;
    // The one setter of the position and the rotation, filed under `key`.
    xj::ErrorStatus setPlacementField(const char* key, xjge::Vector3& field, const xjge::Vector3& value);

    PrimitiveSizeRules _rules;
    xjge::Vector3 _position;
    xjge::Vector3 _rotation;
    std::array<double, 3> _sizes{};
};

}  // namespace xj3d
