#pragma once

#include <xj3d/Export.h>
#include <xjdb/Element.h>

namespace xj3d {

// Base of the kernel's feature elements (sketches, solids, modifications,
// datum planes, curves). It adds nothing to the element; it is the one class
// the program tests against to tell kernel features from other elements.
class XJ3D_API Feature : public xjdb::Element {
public:
    XJRX_DECLARE_CLASS(Feature);

protected:
    Feature();
    explicit Feature(xjdb::ElementImpl* impl);  // takes ownership
    ~Feature() override;
};

}  // namespace xj3d
