#pragma once

#include <xj3d/Feature.h>

namespace xj3d {

// Base of reference geometry that has no solid (datum planes).
class XJ3D_API Datum : public Feature {
public:
    XJRX_DECLARE_CLASS(Datum);

protected:
    Datum();
    explicit Datum(xjdb::ElementImpl* impl);  // takes ownership
    ~Datum() override;
};

}  // namespace xj3d
