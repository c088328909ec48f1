#pragma once

#include "commands/GuiCmdMakeElement.h"
#include "sketch/SketchDrawing.h"

#include <xj/ErrorStatus.h>
#include <xj3d/SketchEntity.h>
#include <xjdb/ElementId.h>

#include <functional>
#include <set>
#include <vector>

// The maker of one sketch entity (a point, circle, arc, ellipse or spline):
// made in one leaf of its group, its live changes merged into it.
template <class Entity>
class MakeSketchEntity : public GuiCmdMakeElement {
public:
    using GuiCmdMakeElement::GuiCmdMakeElement;

    void collectElementIds(std::set<xjdb::ElementId>& ids) override
    {
        if (element)
            ids.insert(elementId);
    }

    // True while the entity exists and its group is open and uncommitted.
    bool isShaping() const { return database && group && element && !committed; }

    // Makes the entity through `create` and adopts it into the sketch; false
    // when it exists already or anything fails (then nothing is left).
    bool createEntity(const xjdb::ElementId& sketchId, const std::function<xj::ErrorStatus(Entity*&)>& create)
    {
        if (element)
            return false;
        std::vector<xj3d::SketchEntity*> made;
        const bool ok = createSketchEntities(
            *this, sketchId, 1,
            [&](int, xj3d::SketchEntity*& entity) {
                Entity* created = nullptr;
                const xj::ErrorStatus status = create(created);
                entity = created;
                return status;
            },
            made);
        if (!ok || made.empty())
            return false;
        element = static_cast<Entity*>(made.front());
        elementId = made.front()->getId();
        return true;
    }

    // Applies `change` to the open entity in a leaf merged into the group; a
    // failed change is rolled back and answers false.
    bool change(const std::function<bool(Entity&)>& apply)
    {
        if (!isShaping())
            return false;
        return changeSketchEntities(*this, {element}, [&] { return apply(*element); });
    }

    // The entity made; null until created.
    Entity* element = nullptr;
    xjdb::ElementId elementId;
};
