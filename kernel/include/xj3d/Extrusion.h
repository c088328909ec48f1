#pragma once

#include <xj3d/Solid.h>

namespace xj3d {

class ExtrusionImpl;
class Sketch;

// The solid swept by the closed regions of a sketch pushed along the sketch's
// normal. It owns its sketch, so erasing the sketch erases the extrusion; as
// a cut it is subtracted from the solid whose chain holds it.
class XJ3D_API Extrusion : public Solid {
public:
    XJRX_DECLARE_CLASS(Extrusion);

    // 22 without database, 20 without sketch (result null); 30 for a sketch
    // that already has an owner or a depth outside kMinValue..kMaxValue in
    // magnitude. The creator adds the element to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, Sketch* sketch, double depth, Extrusion*& result);
    // As create, then marked as a cut and, with a target, appended to the
    // target's chain; when that fails, nothing of the extrusion stays.
    static xj::ErrorStatus createCut(xjdb::Database* database, Sketch* sketch, double depth, Solid* target,
                                     Extrusion*& result);

    const xjdb::ElementId& getSketch() const;
    // Signed: along the sketch normal when positive.
    double getDepth() const;
    // Signed distance along the normal by which the profile is moved first.
    double getStartOffset() const;

    // 30 when the magnitude is below kMinValue or above kMaxValue (NaN too).
    xj::ErrorStatus setDepth(double depth);
    // 30 outside -kMaxValue..kMaxValue (NaN too).
    xj::ErrorStatus setStartOffset(double offset);

protected:
    Extrusion();
    explicit Extrusion(xjdb::ElementImpl* impl);  // takes ownership
    ~Extrusion() override;

private:
    ExtrusionImpl* impl() const;
};

}  // namespace xj3d
