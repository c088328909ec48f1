#pragma once

#include <xj3d/Export.h>
#include <xjdb/ElementImpl.h>
#include <xjge/BoundingBox2.h>
#include <xjge/Matrix3.h>
#include <xjge/Vector2.h>

namespace xj3d {

// Implementation base of the sketch entities. The owner is the sketch.
//
// The geometric operations compute every new value first and refuse (30,
// nothing changed) when any of them is unusable (not finite, out of range);
// then they call the ordinary setters one after the other.
class XJ3D_API SketchEntityImpl : public xjdb::ElementImpl {
public:
    SketchEntityImpl();

    xjdb::ElementId getOwner() const override { return _ownerId; }
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportDependencies(std::set<xjdb::ElementId>& ids) const override;
    // An erased sketch erases its entities.
    bool onResponseOfDependencyErased(const std::set<xjdb::ElementId>& erased) override;

    // Default 2 (not supported) for all three.
    virtual xj::ErrorStatus translate(const xjge::Vector2& offset);
    // Counter-clockwise by `angle` radians about `center`.
    virtual xj::ErrorStatus rotateAround(const xjge::Vector2& center, double angle);
    virtual xj::ErrorStatus transform(const xjge::Matrix3& matrix);
    // Default: the empty box.
    virtual xjge::BoundingBox2 getBoundingBox() const;

    xj::ErrorStatus setOwnerId(const xjdb::ElementId& id);

protected:
    ~SketchEntityImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xjdb::ElementId _ownerId;
};

}  // namespace xj3d
