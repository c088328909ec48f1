#pragma once

#include <xj3d/Feature.h>

#include <TopoDS_Shape.hxx>

#include <vector>

namespace xj3d {

class SolidImpl;
class SolidModification;

// A feature whose result is a boundary-representation solid: the base shape
// its subclass builds, followed by its chain of modifications and tool
// solids, applied in order at every rebuild.
class XJ3D_API Solid : public Feature {
public:
    XJRX_DECLARE_CLASS(Solid);

    // Appends a tool solid, fused into this one (or cut from it when it is a
    // cut): 20 null; 30 for this solid itself or a tool that already has an
    // owner; 0 without change when already listed. Both must be writable.
    xj::ErrorStatus addModification(Solid* tool);
    // Appends a modification: 20 null; 30 when it already has an owner.
    xj::ErrorStatus addModification(SolidModification* modification);

    // A copy of the current shape; null before a successful rebuild.
    TopoDS_Shape getShape() const;
    bool isCut() const;
    const std::vector<xjdb::ElementId>& getModifications() const;

protected:
    Solid();
    explicit Solid(xjdb::ElementImpl* impl);  // takes ownership
    ~Solid() override;

private:
    SolidImpl* impl() const;
};

}  // namespace xj3d
