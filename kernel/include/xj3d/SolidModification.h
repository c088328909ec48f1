#pragma once

#include <xj3d/Feature.h>

namespace xj3d {

class SolidModificationImpl;

// Base of every feature that changes the shape of one solid, its owner
// (chamfer, fillet, shell, draft, move, rotate, mirror, patterns). It has no
// shape of its own: the owner's rebuild hands it the running shape.
class XJ3D_API SolidModification : public Feature {
public:
    XJRX_DECLARE_CLASS(SolidModification);

protected:
    SolidModification();
    explicit SolidModification(xjdb::ElementImpl* impl);  // takes ownership
    ~SolidModification() override;
};

}  // namespace xj3d
