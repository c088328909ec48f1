#pragma once

#include <xj3d/Export.h>
#include <xjdb/Component.h>
#include <xjge/Vector3.h>

namespace xj3d {

// A position and a rotation held for the element the component is attached
// to; its changes are recorded and marked through that element.
class XJ3D_API TransformComp : public xjdb::Component {
public:
    XJRX_DECLARE_CLASS(TransformComp);

    TransformComp();
    explicit TransformComp(xjdb::ElementImpl* owner);

    const xjge::Vector3& getPosition() const { return _position; }
    const xjge::Vector3& getRotation() const { return _rotation; }
    // The owner's undo status is returned and nothing changes when it fails;
    // otherwise the owner's Transform piece is marked.
    xj::ErrorStatus setPosition(const xjge::Vector3& position);
    xj::ErrorStatus setRotation(const xjge::Vector3& rotation);

    bool getFieldValue(const std::string& key, std::any& value) const override;
    bool setFieldValue(const std::string& key, const std::any& value) override;
    // Position x, y, z, then rotation x, y, z.
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;

protected:
    ~TransformComp() override;

private:
    xjge::Vector3 _position;
    xjge::Vector3 _rotation;
};

}  // namespace xj3d
