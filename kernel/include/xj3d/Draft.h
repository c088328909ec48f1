#pragma once

#include <xj3d/SolidModification.h>

#include <cstdint>
#include <vector>

namespace xj3d {

class DraftImpl;
class Solid;

// Tilts picked faces of its owner solid by one angle about the plane of a
// picked planar neutral face, pulling along that face's outward normal, as
// moulded parts need. Neutral and drafted faces are kept by name.
class XJ3D_API Draft : public SolidModification {
public:
    XJRX_DECLARE_CLASS(Draft);

    // The neutral face index that stands for no pick.
    static constexpr uint32_t kNoFace = 0xFFFFFFFFu;

    // Angle in radians. 22 without database, 20 without solid (result null);
    // 30 for no neutral face, no face indices, an index that names nothing or
    // an angle whose magnitude exceeds kMaxDraftAngle (NaN too), with nothing
    // added. The new element joins the solid's chain; the creator adds it to
    // its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, Solid* solid, uint32_t neutralFaceIndex,
                                  const std::vector<uint32_t>& faceIndices, double angle, Draft*& result);

    double getAngle() const;
    xj::ErrorStatus setAngle(double angle);

protected:
    Draft();
    explicit Draft(xjdb::ElementImpl* impl);  // takes ownership
    ~Draft() override;

private:
    friend class DressUpImpl;  // creates it

    DraftImpl* impl() const;
};

}  // namespace xj3d
