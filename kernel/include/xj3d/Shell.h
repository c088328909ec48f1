#pragma once

#include <xj3d/SolidModification.h>

#include <cstdint>
#include <vector>

namespace xj3d {

class ShellImpl;
class Solid;

// The side the wall of a shell grows to. Stored as an integer; every value
// other than Inward builds the wall outward.
enum class ShellDirection : int32_t {
    Inward = 0,   // into the solid: the outer size stays
    Outward = 1,  // out of the solid: it grows by the thickness
};

// Hollows its owner solid: the picked faces are opened and the rest of the
// boundary becomes a wall of one thickness. The open faces are kept by name.
class XJ3D_API Shell : public SolidModification {
public:
    XJRX_DECLARE_CLASS(Shell);

    // 22 without database, 20 without solid (result null); 30 for no face
    // indices, an index that names nothing or a thickness outside
    // kMinValue..kMaxValue (NaN too), with nothing added. The new element
    // joins the solid's chain; the creator adds it to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, Solid* solid, const std::vector<uint32_t>& faceIndices,
                                  double thickness, ShellDirection direction, Shell*& result);

    double getThickness() const;
    ShellDirection getDirection() const;
    xj::ErrorStatus setThickness(double thickness);
    xj::ErrorStatus setDirection(ShellDirection direction);

protected:
    Shell();
    explicit Shell(xjdb::ElementImpl* impl);  // takes ownership
    ~Shell() override;

private:
    friend class DressUpImpl;  // creates it

    ShellImpl* impl() const;
};

}  // namespace xj3d
