#pragma once

#include <xj3d/FeatureImpl.h>

namespace xj3d {

// Adds nothing to the feature; the common implementation base of datums.
class XJ3D_API DatumImpl : public FeatureImpl {
public:
    DatumImpl();

protected:
    ~DatumImpl() override;
};

}  // namespace xj3d
