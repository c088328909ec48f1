#pragma once

#include <xj3d/Export.h>
#include <xjdb/Element.h>
#include <xjge/BoundingBox2.h>
#include <xjge/Vector2.h>

namespace xj3d {

class SketchEntityImpl;

// Base of everything drawn in a sketch. Entities are no features: they
// derive from the element directly. Their geometry is in the plane
// coordinates of their sketch; rotation and transformation are reached
// through the implementation (SketchEntityImpl).
class XJ3D_API SketchEntity : public xjdb::Element {
public:
    XJRX_DECLARE_CLASS(SketchEntity);

    // Grown by 1e-7 on every side (splines excepted); empty when unknown.
    xjge::BoundingBox2 getBoundingBox() const;
    // Moves every defining point; 0 at once for the zero offset.
    xj::ErrorStatus translate(const xjge::Vector2& offset);

protected:
    SketchEntity();
    explicit SketchEntity(xjdb::ElementImpl* impl);
    ~SketchEntity() override;

private:
    SketchEntityImpl* impl() const;
};

}  // namespace xj3d
