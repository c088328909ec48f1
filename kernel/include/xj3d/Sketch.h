#pragma once

#include <xj3d/Feature.h>

#include <memory>

namespace xj3d {

class SketchElementIterator;
class SketchEntity;
class SketchImpl;
class SketchPlane;

// A sketch plane and the ordered list of the entities drawn on it. Entities
// are elements of their own that name the sketch as their owner; a feature
// that consumes the sketch becomes the sketch's owner.
class XJ3D_API Sketch : public Feature {
public:
    XJRX_DECLARE_CLASS(Sketch);

    // 22 without database; 30 for an invalid plane or one with non-finite
    // components. The new sketch has no owner and no entities.
    static xj::ErrorStatus create(xjdb::Database* database, const SketchPlane& plane, Sketch*& result);

    const SketchPlane& getPlane() const;
    // 0 for the plane already stored (compared exactly); 30 for an invalid
    // plane. The entities move with the plane: they are stored in its
    // coordinates.
    xj::ErrorStatus setPlane(const SketchPlane& plane);
    // Adopts a free entity: 20 null; 0 (nothing changes) when it already
    // belongs to this sketch; 30 when it belongs to another element.
    xj::ErrorStatus addEntity(SketchEntity* entity);
    // Positioned at the first entity; walks the live list, so the sketch must
    // not gain or lose entities while it is in use.
    std::shared_ptr<SketchElementIterator> newIterator() const;

protected:
    Sketch();
    explicit Sketch(xjdb::ElementImpl* impl);
    ~Sketch() override;

private:
    SketchImpl* impl() const;
};

}  // namespace xj3d
