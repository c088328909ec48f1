// What the implementations of sketches and sketch entities share whatever
// their geometry: the way a setter changes a field, and the checks a move
// makes before it touches anything.
#pragma once

#include <xjdb/Component.h>
#include <xjdb/ElemDataPieceType.h>
#include <xjdb/ElementId.h>
#include <xjdb/ErrorCodes.h>
#include <xjge/Vector2.h>

#include <string>

#include "SketchMath.h"

namespace xj3d::detail {

// The element keeps its recording operations protected so that only the
// element changes its fields; a component is the database's own way of
// recording and marking on behalf of its owner, so the setters of every
// entity reach them through one that lives for a single change.
class FieldWriter final : public xjdb::Component {
public:
    explicit FieldWriter(xjdb::ElementImpl& owner) : xjdb::Component(&owner) {}
    ~FieldWriter() override = default;

    // The old value is recorded under `key` before the new one is assigned,
    // so undo restores it; the pieces are marked only once the value is in.
    template <class T, class... Pieces>
    xj::ErrorStatus write(const std::string& key, T& field, const T& value, Pieces... pieces)
    {
        const xj::ErrorStatus status = recordUndoField(key);
        if (status != xjdb::kOk)
            return status;
        field = value;
        (markDataPieceDirty(pieces), ...);
        return xjdb::kOk;
    }

    // An equal value is neither recorded nor marked: setting a field to what
    // it holds changes nothing that undo or the chain update would see.
    template <class T, class... Pieces>
    xj::ErrorStatus assign(const std::string& key, T& field, const T& value, Pieces... pieces)
    {
        if (value == field)
            return xjdb::kOk;
        return write(key, field, value, pieces...);
    }
};

// The setter of a field that shapes the entity. A refused value (`usable`
// false) is answered with 30 before anything is compared or recorded.
template <class T>
xj::ErrorStatus setShapeField(xjdb::ElementImpl& owner, const char* key, T& field, const T& value,
                              bool usable = true)
{
    if (!usable)
        return xjdb::kInvalidArgument;
    return FieldWriter(owner).assign(key, field, value, xjdb::ElemDataPieceType::Shape);
}

// Sketches and entities alike: a change of owner concerns the element's
// appearance and level, not its shape.
inline xj::ErrorStatus setOwnerField(xjdb::ElementImpl& owner, xjdb::ElementId& field, const xjdb::ElementId& id)
{
    return FieldWriter(owner).assign("_ownerId", field, id, xjdb::ElemDataPieceType::Apperance,
                                     xjdb::ElemDataPieceType::Level);
}

// A rotation by zero changes nothing, whatever the centre; any other needs a
// finite centre and angle before `rotate` computes and sets the new values.
template <class Rotate>
xj::ErrorStatus rotateChecked(const xjge::Vector2& center, double angle, Rotate rotate)
{
    if (angle == 0.0)
        return xjdb::kOk;
    if (!isStorable(center) || !isStorable(angle))
        return xjdb::kInvalidArgument;
    return rotate();
}

// Circles, arcs, ellipses and elliptical arcs move by their centre alone.
template <class CenteredImpl>
xj::ErrorStatus translateCenter(CenteredImpl& impl, const xjge::Vector2& offset)
{
    if (offset == xjge::Vector2::kZero)
        return xjdb::kOk;
    return impl.setCenter(impl.getCenter() + offset);
}

}  // namespace xj3d::detail
