#pragma once

#include <xj3d/PatternImpl.h>

#include <xjge/Vector3.h>

namespace xj3d {

class XJ3D_API LinearPatternImpl : public PatternImpl {
public:
    LinearPatternImpl();

    // "Source", then per direction its X, Y, Z, count and spacing.
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    // A count is taken as its magnitude (-4 stores 4).
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;

    const xjge::Vector3& getDirection(int which) const;
    uint32_t getCount(int which) const;
    double getSpacing(int which) const;
    // `which` is 0 for the first direction, 1 for the second.
    xj::ErrorStatus setDirection(int which, const xjge::Vector3& direction);
    xj::ErrorStatus setCount(int which, uint32_t count);
    xj::ErrorStatus setSpacing(int which, double spacing);

protected:
    ~LinearPatternImpl() override;

    // Row by row along the second direction, each row along the first. A
    // failed copy ends its row only. Values no setter takes (only a document
    // holds them) give 1001 before anything is built; both counts 1 give 101.
    ShapeResult makeInstances(const TopoDS_Shape& input, TopoNaming& naming, const TopoDS_Shape& source,
                              const TopoNaming& sourceNaming, bool cut) override;

private:
    struct Fields;  // the field list (FieldTable.h)
    // One direction's field keys, parameter names and members.
    struct Direction;
    static const Direction& directionOf(int which);

    xjge::Vector3 _dir1st{1.0, 0.0, 0.0};
    uint32_t _count1st = 1;
    double _spacing1st = 0.0;
    xjge::Vector3 _dir2nd{0.0, 1.0, 0.0};
    uint32_t _count2nd = 1;
    double _spacing2nd = 0.0;
};

}  // namespace xj3d
