#pragma once

#include <xj3d/Solid.h>

namespace xj3d {

class Curve;
class Feature;
class Sketch;
class SweepImpl;

// The solid made by moving the closed regions of a profile sketch along a
// path: the chain of curves of a second sketch, or a curve element (a
// helix). Path and profile are owned by the sweep; erasing either erases it.
// As a cut it is subtracted from the solid whose chain holds it.
class XJ3D_API Sweep : public Solid {
public:
    XJRX_DECLARE_CLASS(Sweep);

    // 22 without database; 20 without path or profile; 30 for the same
    // element twice or one that already has an owner. Both must be writable;
    // on failure nothing of the sweep stays and both keep their owners. The
    // creator adds the element to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, Sketch* path, Sketch* profile, Sweep*& result);
    static xj::ErrorStatus create(xjdb::Database* database, Curve* path, Sketch* profile, Sweep*& result);
    // As create, then marked as a cut and, with a target, appended to the
    // target's chain (the target must be writable).
    static xj::ErrorStatus createCut(xjdb::Database* database, Sketch* path, Sketch* profile, Solid* target,
                                     Sweep*& result);
    static xj::ErrorStatus createCut(xjdb::Database* database, Curve* path, Sketch* profile, Solid* target,
                                     Sweep*& result);

    const xjdb::ElementId& getPath() const;
    const xjdb::ElementId& getProfile() const;

protected:
    Sweep();
    ~Sweep() override;

private:
    SweepImpl* impl() const;
    // The path is the sketch or the curve given (the other null).
    static xj::ErrorStatus make(xjdb::Database* database, Sketch* pathSketch, Curve* pathCurve, Sketch* profile,
                                Solid* target, bool cut, Sweep*& result);
};

}  // namespace xj3d
