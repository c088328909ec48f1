#pragma once

#include <xj3d/SketchCurve.h>

namespace xj3d {

class SketchLineImpl;

// A line segment; start and end may coincide.
class XJ3D_API SketchLine : public SketchCurve {
public:
    XJRX_DECLARE_CLASS(SketchLine);

    // 22 without database; 30 for a point that is not finite.
    static xj::ErrorStatus create(xjdb::Database* database, const xjge::Vector2& start, const xjge::Vector2& end,
                                  SketchLine*& result);

    // 30 for a point that is not finite.
    xj::ErrorStatus setStartPoint(const xjge::Vector2& point);
    xj::ErrorStatus setEndPoint(const xjge::Vector2& point);

protected:
    SketchLine();
    explicit SketchLine(xjdb::ElementImpl* impl);
    ~SketchLine() override;

private:
    SketchLineImpl* impl() const;
};

}  // namespace xj3d
