#include "scene/GizmoFactory.h"

#include "scene/ElementClasses.h"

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
    using namespace elementClasses;
    const char* const withoutGizmos[] = {
        kSolid, kBoolean, kUnion, kDifference, kIntersection, kExtrusion, kRevolution, kSweep, kLoft, kImportedSolid,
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
