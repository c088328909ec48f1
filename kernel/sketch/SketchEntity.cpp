/*
 * Gives sketch entities their common ground: a stored owner id, and default answers for geometry
 * calls that a concrete shape overrides. The public class forwards to its impl, where the defaults
 * refuse every move and return a default-constructed box. The owner id is filed through the field
 * table and reported as a dependency, and when that owner is erased the entity erases itself as
 * well.
 */
#include <xj3d/SketchEntity.h>
#include <xj3d/SketchEntityImpl.h>

#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>

#include "EntityOps.h"
#include "FieldTable.h"

namespace xj3d {

using xjdb::ElemDataPieceType;
using xjdb::ElementId;

// ---- SketchEntity --------------------------------------------------------------

XJRX_DEFINE_CLASS(SketchEntity, xjdb::Element, "xj3d::SketchEntity")

SketchEntity::SketchEntity() : xjdb::Element(new SketchEntityImpl())
{
}

SketchEntity::SketchEntity(xjdb::ElementImpl* impl) : xjdb::Element(impl)
{
}

SketchEntity::~SketchEntity() = default;

SketchEntityImpl* SketchEntity::impl() const
{
    return static_cast<SketchEntityImpl*>(getImpl());
}

xjge::BoundingBox2 SketchEntity::getBoundingBox() const
{
    return impl()->getBoundingBox();
}

xj::ErrorStatus SketchEntity::translate(const xjge::Vector2& offset)
{
    return impl()->translate(offset);
}

// ---- SketchEntityImpl ----------------------------------------------------------

SketchEntityImpl::SketchEntityImpl() = default;

SketchEntityImpl::~SketchEntityImpl() = default;

// The owner entry has a key and a member but no predicate, so no value check is attached to it in
// this table.
struct SketchEntityImpl::Fields {
    static constexpr auto table = std::make_tuple(detail::filed("_ownerId", &SketchEntityImpl::_ownerId));
};

void SketchEntityImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<xjdb::ElementImpl>(*this, Fields::table, key, value);
}

void SketchEntityImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<xjdb::ElementImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus SketchEntityImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<xjdb::ElementImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SketchEntityImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<xjdb::ElementImpl>(*this, Fields::table, filer);
}

// A null id means the entity has no owner, and it is left out so that the set names only real
// elements.
void SketchEntityImpl::reportDependencies(std::set<ElementId>& ids) const
{
    if (!_ownerId.isNull())
        ids.insert(_ownerId);
}

// Returns true only if this entity reacted. The null test comes first so that an entity without an
// owner is never matched by a null id in the set. Once the owner id is cleared, reportDependencies
// adds nothing and a repeated notice returns false.
bool SketchEntityImpl::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    if (_ownerId.isNull() || erased.count(_ownerId) == 0)
        return false;
    erase(true);
    setOwnerId(ElementId());
    return true;
}

// A shape that does not override this reports kNotSupported and stays unchanged, so callers must
// look at the status to know whether it moved.
xj::ErrorStatus SketchEntityImpl::translate(const xjge::Vector2&)
{
    return xjdb::kNotSupported;
}

xj::ErrorStatus SketchEntityImpl::rotateAround(const xjge::Vector2&, double)
{
    return xjdb::kNotSupported;
}

xj::ErrorStatus SketchEntityImpl::transform(const xjge::Matrix3&)
{
    return xjdb::kNotSupported;
}

xjge::BoundingBox2 SketchEntityImpl::getBoundingBox() const
{
    return xjge::BoundingBox2();
}

xj::ErrorStatus SketchEntityImpl::setOwnerId(const ElementId& id)
{
    return detail::setOwnerField(*this, _ownerId, id);
}

}  // namespace xj3d
