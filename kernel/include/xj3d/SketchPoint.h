#pragma once

#include <xj3d/SketchEntity.h>

namespace xj3d {

class SketchPointImpl;

// A single point of a sketch (no curve).
class XJ3D_API SketchPoint : public SketchEntity {
public:
    XJRX_DECLARE_CLASS(SketchPoint);

    // 22 without database; 30 for a position that is not finite.
    static xj::ErrorStatus create(xjdb::Database* database, const xjge::Vector2& position, SketchPoint*& result);

    const xjge::Vector2& getPosition() const;
    // 30 for a position that is not finite.
    xj::ErrorStatus setPosition(const xjge::Vector2& position);

protected:
    SketchPoint();
    explicit SketchPoint(xjdb::ElementImpl* impl);
    ~SketchPoint() override;

private:
    SketchPointImpl* impl() const;
};

}  // namespace xj3d
