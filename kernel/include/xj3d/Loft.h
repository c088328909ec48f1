#pragma once

#include <xj3d/Solid.h>

#include <vector>

namespace xj3d {

class LoftImpl;
class Sketch;

// The solid passing through two or more sections in order, each the outer
// boundary of its sketch's first profile face, or a point when the sketch
// holds one point and nothing else. It owns every section sketch; as a cut
// it is subtracted from the solid whose chain holds it.
class XJ3D_API Loft : public Solid {
public:
    XJRX_DECLARE_CLASS(Loft);

    // 22 without database, 20 for an empty list (result null) or a null
    // sketch in it; 30 for fewer than two sketches or one that already has
    // an owner. Nothing is added and no owner changes on failure. The
    // creator adds the element to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, const std::vector<Sketch*>& sketches, Loft*& result);
    // As create, then marked as a cut and, with a target, appended to the
    // target's chain; when that fails, nothing of the loft stays.
    static xj::ErrorStatus createCut(xjdb::Database* database, const std::vector<Sketch*>& sketches, Solid* target,
                                     Loft*& result);

    const std::vector<xjdb::ElementId>& getProfiles() const;

protected:
    Loft();
    explicit Loft(xjdb::ElementImpl* impl);  // takes ownership
    ~Loft() override;

private:
    LoftImpl* impl() const;
};

}  // namespace xj3d
