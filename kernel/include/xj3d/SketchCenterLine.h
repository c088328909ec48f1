#pragma once

#include <xj3d/SketchCurve.h>

namespace xj3d {

class SketchCenterLineImpl;

// A segment that serves as an axis (the revolution's); paths and profiles
// leave centre lines out. A centre line is no line: the two are siblings.
class XJ3D_API SketchCenterLine : public SketchCurve {
public:
    XJRX_DECLARE_CLASS(SketchCenterLine);

    // 22 without database; 30 for a point that is not finite.
    static xj::ErrorStatus create(xjdb::Database* database, const xjge::Vector2& start, const xjge::Vector2& end,
                                  SketchCenterLine*& result);

    xj::ErrorStatus setStartPoint(const xjge::Vector2& point);
    xj::ErrorStatus setEndPoint(const xjge::Vector2& point);

protected:
    SketchCenterLine();
    explicit SketchCenterLine(xjdb::ElementImpl* impl);
    ~SketchCenterLine() override;

private:
    SketchCenterLineImpl* impl() const;
};

}  // namespace xj3d
