#pragma once

#include <xj3d/Export.h>
#include <xjdb/ElementImpl.h>

namespace xj3d {

// Implementation base of every feature; it keeps the database's defaults
// (table 1, no owner, no parameters).
class XJ3D_API FeatureImpl : public xjdb::ElementImpl {
public:
    FeatureImpl();

protected:
    ~FeatureImpl() override;
};

}  // namespace xj3d
