/*
 * Adds only a table index and the rounding operation to the edge blend base, with no fields of its
 * own.
 */
#pragma once

#include <xj3d/EdgeBlendImpl.h>

namespace xj3d {

class XJ3D_API FilletImpl : public EdgeBlendImpl {
public:
    FilletImpl();

    uint16_t tableIndex() const override { return 29; }

protected:
    ~FilletImpl() override;

    // The caller owns the operation returned; `picked` holds shapes of `input`.
    std::unique_ptr<BRepBuilderAPI_MakeShape> build(const TopoDS_Shape& input,
                                                    const std::vector<TopoDS_Shape>& picked) const override;
};

}  // namespace xj3d
