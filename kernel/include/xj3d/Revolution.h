#pragma once

#include <xj3d/Solid.h>

namespace xj3d {

class RevolutionImpl;
class Sketch;
class SketchCenterLine;

// The solid swept by the closed regions of a sketch turned about a centre
// line of the same sketch, from the start angle to the end angle (radians,
// counter-clockwise about the line's direction). It owns its sketch; as a
// cut it is subtracted from the solid whose chain holds it.
class XJ3D_API Revolution : public Solid {
public:
    XJRX_DECLARE_CLASS(Revolution);

    // 22 without database, 20 without sketch or axis (result null); 30 for
    // an axis of another sketch, a sketch that already has an owner, or an
    // angle that is not finite. The creator adds the element to its
    // transaction.
    static xj::ErrorStatus create(xjdb::Database* database, Sketch* sketch, const SketchCenterLine* axis,
                                  double startAngle, double endAngle, Revolution*& result);
    // As create, then marked as a cut and, with a target, appended to the
    // target's chain; when that fails, nothing of the revolution stays.
    static xj::ErrorStatus createCut(xjdb::Database* database, Sketch* sketch, const SketchCenterLine* axis,
                                     double startAngle, double endAngle, Solid* target, Revolution*& result);

    xjdb::ElementId getSketch() const;
    xjdb::ElementId getAxis() const;
    double getStartAngle() const;
    double getEndAngle() const;

    // 20 null; 30 for a centre line of another sketch.
    xj::ErrorStatus setAxis(const SketchCenterLine* axis);
    // 30 for an angle that is not finite.
    xj::ErrorStatus setStartAngle(double angle);
    xj::ErrorStatus setEndAngle(double angle);

protected:
    Revolution();
    explicit Revolution(xjdb::ElementImpl* impl);  // takes ownership
    ~Revolution() override;

private:
    RevolutionImpl* impl() const;
};

}  // namespace xj3d
