#pragma once

#include <xj3d/SolidModification.h>

#include <cstdint>
#include <vector>

namespace xj3d {

class ChamferImpl;
class Solid;

// Bevels edges of its owner solid with one symmetric distance: edges picked
// one by one and every edge of each picked face. The picks are kept by name,
// so the chamfer follows upstream edits.
class XJ3D_API Chamfer : public SolidModification {
public:
    XJRX_DECLARE_CLASS(Chamfer);

    // Indices are 0-based TopExp::MapShapes indices of the solid's current
    // faces and edges. 22 without database, 20 without solid (result null);
    // 30 for no indices at all, an index that names nothing, or a distance
    // outside kMinValue..kMaxValue (NaN too), with nothing added. The new
    // element joins the solid's chain (the solid must be open for write);
    // the creator adds it to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, Solid* solid, const std::vector<uint32_t>& faceIndices,
                                  const std::vector<uint32_t>& edgeIndices, double distance, Chamfer*& result);

    double getDistance() const;
    // 30 outside kMinValue..kMaxValue (NaN too); 0 without a record when equal.
    xj::ErrorStatus setDistance(double distance);

protected:
    Chamfer();
    explicit Chamfer(xjdb::ElementImpl* impl);  // takes ownership
    ~Chamfer() override;

private:
    friend class DressUpImpl;  // creates it

    ChamferImpl* impl() const;
};

}  // namespace xj3d
