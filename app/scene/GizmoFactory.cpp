#include "scene/GizmoFactory.h"

#include <xjap/Gizmo.h>
#include <xjdb/Element.h>

std::list<std::shared_ptr<xjap::Gizmo>> NullGizmoCreator::create(const xjdb::Element*)
{
    return {};
}

GizmoFactory::GizmoFactory()
{
    // The primitive solids and the sketch entities get their creators with
    // the grip and position gizmos; until then they get none, like these.
    const char* const withoutGizmos[] = {
        "xj3d::Solid",      "xj3d::Boolean",    "xj3d::Union", "xj3d::Difference", "xj3d::Intersection",
        "xj3d::Extrusion",  "xj3d::Revolution", "xj3d::Sweep", "xj3d::Loft",       "xj3d::ImportedSolid",
    };
    for (const char* name : withoutGizmos)
        creators.emplace(name, std::make_unique<NullGizmoCreator>());
}

GizmoFactory::~GizmoFactory() = default;

std::list<std::shared_ptr<xjap::Gizmo>> GizmoFactory::createGizmos(const xjdb::Element* element)
{
    if (!element)
        return {};
    auto entry = creators.find(element->getClassInfo().className());
    if (entry == creators.end() || !entry->second)
        return {};
    return entry->second->create(element);
}
