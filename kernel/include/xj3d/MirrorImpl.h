#pragma once

#include <xj3d/SketchPlane.h>
#include <xj3d/SolidModificationImpl.h>

namespace xj3d {

class XJ3D_API MirrorImpl : public SolidModificationImpl {
public:
    MirrorImpl();

    // "_plane", then the base's keys.
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    // The plane as nine doubles: origin, normal, x direction.
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // The plane is rebuilt from what the document holds, so normalised and
    // made orthogonal; non-finite numbers give the invalid plane.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    // An invalid plane (only a document holds one) gives 1001 and the input;
    // an Open CASCADE failure 1100 and the input.
    ShapeResult modify(const TopoDS_Shape& input, TopoNaming& naming) override;
    bool rigidMotion(gp_Trsf& motion) const override;

    const SketchPlane& getPlane() const { return _plane; }
    xj::ErrorStatus setPlane(const SketchPlane& plane);

protected:
    ~MirrorImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    // Whether the values give a motion (only a document holds others).
    bool usable() const;
    gp_Trsf motion() const;

    SketchPlane _plane;
};

}  // namespace xj3d
