#pragma once

#include <xj3d/Datum.h>

#include <string>

namespace xj3d {

class DatumPlaneImpl;
class SketchPlane;

// A named plane on which sketches are drawn and from which further datum
// planes are derived. A new document starts with three of them.
class XJ3D_API DatumPlane : public Datum {
public:
    XJRX_DECLARE_CLASS(DatumPlane);

    // 22 without database; 30 for a plane setPlane refuses (nothing stays in
    // the database then).
    static xj::ErrorStatus create(xjdb::Database* database, const SketchPlane& plane, DatumPlane*& result);

    const SketchPlane& getPlane() const;
    const std::string& getName() const;
    // 30 for an invalid plane or one with non-finite components; 0 without
    // change for the plane already held (compared exactly).
    xj::ErrorStatus setPlane(const SketchPlane& plane);
    // A rename touches only the appearance: nothing is rebuilt.
    xj::ErrorStatus setName(const std::string& name);

protected:
    DatumPlane();
    explicit DatumPlane(xjdb::ElementImpl* impl);  // takes ownership
    ~DatumPlane() override;

private:
    DatumPlaneImpl* impl() const;
};

}  // namespace xj3d
