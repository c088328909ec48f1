/*
 * Chooses the display node for an element by testing its kind in a fixed order, where the first
 * match decides. Solids take a further step that looks at their owner. A new node is given the
 * element's id and not its pointer, and an element that matches no test gives null.
 */
#include "scene/NodeFactory.h"

#include "scene/CurveElementNode.h"
#include "scene/DatumPlaneElementNode.h"
#include "scene/ElementClasses.h"
#include "scene/SketchElementNode.h"
#include "scene/SketchEntityElementNode.h"
#include "scene/SolidElementNode.h"
#include "scene/SolidModificationElementNode.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchEntity.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>

namespace {

// Solids owned by another solid are drawn by the owner, except operands of
// a boolean that are fused (not cut): those keep a solid node of their own,
// shown translucent while selected.
ElementNode* createSolidNode(const xjdb::Element* solid)
{
    const xjdb::ElementId id = solid->getId();
    const xjdb::ElementId ownerId = solid->getOwner();
    if (ownerId.isNull())
        return new SolidElementNode(id);
    // Tested before the owner's kind, so a cut operand of a boolean gets a modification node
    // although its owner is a boolean.
    if (elementClasses::isCutSolid(solid))
        return new SolidModificationElementNode(id);
    xjdb::Database* database = solid->getDatabase();
    if (elementClasses::isBoolean(database ? database->getElement(ownerId) : nullptr))
        return new SolidElementNode(id);
    // What is left is an uncut solid whose owner is not a boolean.
    return new SolidModificationElementNode(id);
}

}  // namespace

ElementNode* createElementNode(const xjdb::Element* element, bool withSketchEntities)
{
    if (!element)
        return nullptr;
    const xjdb::ElementId id = element->getId();
    if (elementClasses::isSolid(element))
        return createSolidNode(element);
    if (xj3d::Sketch::cast(element))
        return new SketchElementNode(id);
    // A sketch entity ends here either way: without the flag the answer is null and the tests
    // below are not tried.
    if (xj3d::SketchEntity::cast(element))
        return withSketchEntities ? new SketchEntityElementNode(id) : nullptr;
    if (elementClasses::isDatumPlane(element))
        return new DatumPlaneElementNode(id);
    if (elementClasses::isSolidModification(element))
        return new SolidModificationElementNode(id);
    if (elementClasses::isCurve(element))
        return new CurveElementNode(id);
    return nullptr;
}
