#pragma once

#include <xj3d/SolidModification.h>

namespace xj3d {

class MirrorImpl;
class SketchPlane;
class Solid;

// Reflects its owner's shape in a plane, every face and edge keeping its
// name. It has no parameters: the plane is edited as a whole.
class XJ3D_API Mirror : public SolidModification {
public:
    XJRX_DECLARE_CLASS(Mirror);

    // 22 without database, 20 without owner; 30 for an invalid plane or one
    // with non-finite numbers, with nothing created. The new mirror ends its
    // owner's chain.
    static xj::ErrorStatus create(xjdb::Database* database, Solid* owner, const SketchPlane& plane,
                                  Mirror*& result);

    const SketchPlane& getPlane() const;
    // 30 for an invalid plane or one with non-finite numbers; 0 without
    // change for the plane already held (all nine numbers equal).
    xj::ErrorStatus setPlane(const SketchPlane& plane);

protected:
    Mirror();
    explicit Mirror(xjdb::ElementImpl* impl);  // takes ownership
    ~Mirror() override;

private:
    MirrorImpl* impl() const;
};

}  // namespace xj3d
