#pragma once

#include <xj3d/SolidModification.h>

#include <cstdint>
#include <vector>

namespace xj3d {

class FilletImpl;
class Solid;

// Rounds edges of its owner solid with one constant radius: edges picked
// one by one and every edge of each picked face. The picks are kept by name,
// so the fillet follows upstream edits.
class XJ3D_API Fillet : public SolidModification {
public:
    XJRX_DECLARE_CLASS(Fillet);

    // Indices are 0-based TopExp::MapShapes indices of the solid's current
    // faces and edges. 22 without database, 20 without solid (result null);
    // 30 for no indices at all, an index that names nothing, or a radius
    // outside kMinValue..kMaxValue (NaN too), with nothing added. The new
    // element joins the solid's chain (the solid must be open for write);
    // the creator adds it to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, Solid* solid, const std::vector<uint32_t>& faceIndices,
                                  const std::vector<uint32_t>& edgeIndices, double radius, Fillet*& result);

    double getRadius() const;
    // 30 outside kMinValue..kMaxValue (NaN too); 0 without a record when equal.
    xj::ErrorStatus setRadius(double radius);

protected:
    Fillet();
    explicit Fillet(xjdb::ElementImpl* impl);  // takes ownership
    ~Fillet() override;

private:
    friend class DressUpImpl;  // creates it

    FilletImpl* impl() const;
};

}  // namespace xj3d
