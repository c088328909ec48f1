/*
 * Keeps a position and a rotation as two vectors on a component, reached by setters, by field name
 * and by filing. The setters record undo and mark the transform data dirty, while access by name
 * only moves the value. Filing writes six doubles after the base class's data.
 */
#include <xj3d/TransformComp.h>

#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>

namespace xj3d {

XJRX_DEFINE_CLASS(TransformComp, xjdb::Component, "xj3d::TransformComp")

TransformComp::TransformComp() = default;

TransformComp::TransformComp(xjdb::ElementImpl* owner) : xjdb::Component(owner)
{
}

TransformComp::~TransformComp() = default;

xj::ErrorStatus TransformComp::setPosition(const xjge::Vector3& position)
{
    // Recorded before the assignment, while the field still holds its old value; if recording
    // fails, neither the field nor the dirty mark changes.
    const xj::ErrorStatus status = recordUndoField("_position");
    if (status != xjdb::kOk)
        return status;
    _position = position;
    markDataPieceDirty(xjdb::ElemDataPieceType::Transform);
    return xjdb::kOk;
}

xj::ErrorStatus TransformComp::setRotation(const xjge::Vector3& rotation)
{
    const xj::ErrorStatus status = recordUndoField("_rotation");
    if (status != xjdb::kOk)
        return status;
    _rotation = rotation;
    markDataPieceDirty(xjdb::ElemDataPieceType::Transform);
    return xjdb::kOk;
}

bool TransformComp::getFieldValue(const std::string& key, std::any& value) const
{
    if (key == "_position") {
        value = _position;
        return true;
    }
    if (key == "_rotation") {
        value = _rotation;
        return true;
    }
    return xjdb::Component::getFieldValue(key, value);
}

bool TransformComp::setFieldValue(const std::string& key, const std::any& value)
{
    if (key == "_position") {
        // Throws std::bad_any_cast unless the value holds exactly an xjge::Vector3, the type
        // getFieldValue puts there.
        _position = std::any_cast<xjge::Vector3>(value);
        return true;
    }
    if (key == "_rotation") {
        _rotation = std::any_cast<xjge::Vector3>(value);
        return true;
    }
    return xjdb::Component::setFieldValue(key, value);
}

xj::ErrorStatus TransformComp::xjOut(xjdb::OutFiler& filer) const
{
    xjdb::Component::xjOut(filer);
    // xjIn reads back by place alone, so this order and the count of six must change in both
    // together.
    filer << _position.x() << _position.y() << _position.z();
    filer << _rotation.x() << _rotation.y() << _rotation.z();
    return xjdb::kOk;
}

xj::ErrorStatus TransformComp::xjIn(xjdb::InFiler& filer)
{
    xjdb::Component::xjIn(filer);
    double values[6] = {};
    for (double& value : values)
        filer >> value;
    // Slots 0 to 2 are the position and 3 to 5 the rotation, as xjOut wrote them.
    _position.set(values[0], values[1], values[2]);
    _rotation.set(values[3], values[4], values[5]);
    return xjdb::kOk;
}

}  // namespace xj3d
