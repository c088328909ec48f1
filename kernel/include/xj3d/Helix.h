#pragma once

#include <xj3d/Curve.h>

namespace xj3d {

class HelixImpl;
class Sketch;

// A helix about the cylinder of the one circle of its sketch: it starts on
// the sketch plane at the start angle, rises by the pitch per turn along the
// sketch normal (against it when reversed) and turns counter-clockwise about
// the normal unless clockwise. It owns its sketch.
class XJ3D_API Helix : public Curve {
public:
    XJRX_DECLARE_CLASS(Helix);

    // 22 without database, 20 without sketch (result null); 30 for a sketch
    // that already has an owner, a pitch outside 0.001..kMaxHelixPitch,
    // turns outside 0.001..kMaxHelixTurns or a start angle (radians) that is
    // not finite. The new helix is counter-clockwise and not reversed; the
    // creator adds it to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, Sketch* sketch, double pitch, double turns,
                                  double startAngle, Helix*& result);

    xjdb::ElementId getSketch() const;
    double getPitch() const;
    double getTurns() const;
    double getStartAngle() const;  // radians
    bool isClockWise() const;
    bool isReversed() const;

    // 30 for values create refuses.
    xj::ErrorStatus setPitch(double pitch);
    xj::ErrorStatus setTurns(double turns);
    xj::ErrorStatus setStartAngle(double angle);
    xj::ErrorStatus setClockWise(bool on);
    xj::ErrorStatus setReversed(bool on);

protected:
    Helix();
    explicit Helix(xjdb::ElementImpl* impl);  // takes ownership
    ~Helix() override;

private:
    HelixImpl* impl() const;
};

}  // namespace xj3d
