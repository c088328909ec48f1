/*
 * Recreates the clipboard's elements and lets the user carry them to their place. begin adds them
 * in a first leaf transaction, computes a reference point and, if they can be placed, hides their
 * nodes behind copies under one transform. moveGhost shifts only that transform, and place writes
 * the same offset to the elements in a second leaf and commits. The records in pasted link these
 * phases, so begin must succeed before the others. Destruction removes the ghost and shows the
 * real nodes again.
 */
#include "commands/PasteElements.h"

#include "commands/CopyPasteUtil.h"
#include "commands/GuiCommand.h"
#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "shell/Application.h"

#include <xj3d/Primitive.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjap/Clipboard.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>
#include <xjge/BoundingBox2.h>

#include <osg/CopyOp>
#include <osg/Group>
#include <osg/PositionAttitudeTransform>

#include <algorithm>

namespace {

// Ghost geometry is never picked: only the upper sixteen bits are set.
constexpr unsigned int kGhostNodeMask = 0xFFFF0000u;

void updateSplineGeometry(xjdb::Element* element)
{
    // Elements other than splines pass through unchanged, so callers need not test the type.
    if (xj3d::SketchSpline* spline = xj3d::SketchSpline::cast(element))
        static_cast<xj3d::SketchSplineImpl*>(spline->getImpl())->updateGeometry();
}

}  // namespace

PasteElements::PasteElements(GuiCommand* command, int environment, const xjdb::ElementId& sketchId,
                             const xj3d::SketchPlane& plane)
    : GuiCmdMakeElement(command), environment(environment), sketchId(sketchId), plane(plane)
{
    ghost = new osg::PositionAttitudeTransform;
    if (Scene* scene = Application::instance()->getActiveScene()) {
        // The group is remembered so that the destructor takes the ghost out of the group it was
        // added to, even if another scene is active by then.
        transientGroup = scene->getTransientGroup();
        if (transientGroup)
            transientGroup->addChild(ghost.get());
    }
}

PasteElements::~PasteElements()
{
    if (transientGroup)
        transientGroup->removeChild(ghost.get());
    // The real nodes are shown again before the base rolls the group back.
    if (Scene* scene = Application::instance()->getActiveScene())
        for (const xjdb::ElementId& id : hiddenNodes)
            if (ElementNode* node = scene->getElementNode(id))
                node->updateNodeMask();
    hiddenNodes.clear();
    pasted.clear();
}

void PasteElements::discardPasted()
{
    std::list<xjdb::Element*> elements;
    for (const Pasted& record : pasted)
        elements.push_back(record.element);
    // The records point at these elements, so they are cleared right after the removal. An empty
    // list is also what begin requires before it runs.
    removeUncommittedElements(database, elements);
    pasted.clear();
    pastedCount = 0;
    pastedIds.clear();
}

// The reference is the lower left corner of the box around all curves. Boxes from (2, 5) to (4, 6)
// and from (3, 1) to (9, 2) give (2, 1). Entities that are not curves do not count, and without
// any curve the plane's origin serves.
void PasteElements::computeSketchReference()
{
    xjge::BoundingBox2 box;
    for (const Pasted& record : pasted) {
        const xj3d::SketchCurve* curve = xj3d::SketchCurve::cast(record.element);
        if (!curve)
            continue;
        box.merge(curve->getBoundingBox());  // empty boxes are skipped
    }
    reference = box.isEmpty() ? xjge::Vector3(0.0, 0.0, 0.0) : xjge::Vector3(box.min().x(), box.min().y(), 0.0);
}

// Takes the smallest x, y and z separately: (5, 0, 2) and (1, 7, 3) give (1, 0, 2), which need not
// be the position of any primitive. The cast is not tested, so this may run only after begin has
// found that all records are primitives.
void PasteElements::computePrimitiveReference()
{
    bool first = true;
    for (Pasted& record : pasted) {
        record.startPosition = xj3d::Primitive::cast(record.element)->getPosition();
        const xjge::Vector3& p = record.startPosition;
        reference = first ? p
                          : xjge::Vector3(std::min(reference.x(), p.x()), std::min(reference.y(), p.y()),
                                          std::min(reference.z(), p.z()));
        first = false;
    }
}

int PasteElements::begin(const xjge::Vector3& cursor)
{
    // Runs once per paste: records from an earlier call or a finished commit make it fail before
    // the clipboard is touched.
    if (!database || !group || !pasted.empty() || committed)
        return kFailed;
    xjap::Clipboard* clipboard = Application::instance()->getClipboard();
    if (!clipboard || !clipboard->hasData(clipboardContextName()))
        return kFailed;
    std::list<xjdb::Element*> created;
    if (!clipboard->paste(database, created) || created.empty())
        return kFailed;
    for (xjdb::Element* element : created) {
        // The start position is a placeholder; computePrimitiveReference fills it in for
        // primitives, and sketch entities do not use it.
        pasted.push_back({element, xjge::Vector3(0.0, 0.0, 0.0)});
        pastedIds.insert(element->getId());
        if (environment == 1)
            updateSplineGeometry(element);
    }
    pastedCount = pasted.size();

    xjdb::TransactionManager* manager = database->getTransactionManager();
    if (environment != 1) {
        // Free primitives follow the cursor; any other solid keeps the place
        // of its original, and so does everything pasted with it.
        const bool follows = std::all_of(pasted.begin(), pasted.end(), [](const Pasted& record) {
            const xj3d::Primitive* primitive = xj3d::Primitive::cast(record.element);
            return primitive && primitive->getOwner().isNull() && primitive->getModifications().empty();
        });
        xjdb::Transaction* leaf = startTransaction();
        if (!leaf) {
            discardPasted();
            return kFailed;
        }
        for (const Pasted& record : pasted) {
            // Adding is all or nothing. The first failure aborts the leaf, and only then are the
            // created elements discarded.
            if (leaf->addElement(record.element) != 0) {
                manager->abortTransaction();
                discardPasted();
                return kFailed;
            }
        }
        manager->endTransaction();
        // The elements are in the open group but not committed; begin itself commits on none of
        // its paths.
        if (!follows)
            return kPastedInPlace;
        computePrimitiveReference();
        // Without a scene there is nothing to drag, so the elements stay at their original
        // positions.
        if (!Application::instance()->getActiveScene())
            return kPastedInPlace;
        buildGhost();
        moveGhost(cursor);
        return kPlacing;
    }

    computeSketchReference();
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf) {
        discardPasted();
        return kFailed;
    }
    // The sketch is opened in the same leaf that adds the entities, so an abort takes back both
    // sides together.
    xj3d::Sketch* sketch = xj3d::Sketch::cast(leaf->openElement(sketchId));
    bool ok = sketch != nullptr;
    for (const Pasted& record : pasted) {
        if (!ok)
            break;
        xj3d::SketchEntity* entity = xj3d::SketchEntity::cast(record.element);
        // Only entities belong in a sketch; anything else is not pasted here.
        if (!entity)
            continue;
        // An entity enters the database before the sketch refers to it; if either step fails, the
        // loop stops and the whole leaf is aborted.
        ok = leaf->addElement(entity) == 0 && sketch->addEntity(entity) == 0;
    }
    if (!ok) {
        manager->abortTransaction();
        discardPasted();
        return kFailed;
    }
    // Elements that do not belong in a sketch were not added above. They leave the records and the
    // id set here, so that the ghost and place deal with entities only.
    std::list<xjdb::Element*> strays;
    for (auto it = pasted.begin(); it != pasted.end();) {
        if (xj3d::SketchEntity::cast(it->element)) {
            ++it;
            continue;
        }
        strays.push_back(it->element);
        // The id is read while the element still exists, before the removal below.
        pastedIds.erase(it->element->getId());
        // erase returns the next position, so the iterator is advanced by hand only for records
        // that stay.
        it = pasted.erase(it);
    }
    removeUncommittedElements(database, strays);
    pastedCount = pasted.size();
    manager->endTransaction();

    if (!Application::instance()->getActiveScene())
        return kPastedInPlace;
    buildGhost();
    moveGhost(cursor);
    return kPlacing;
}

void PasteElements::buildGhost()
{
    // The scene is used untested; begin checks for an active one before each call.
    Scene* scene = Application::instance()->getActiveScene();
    for (const Pasted& record : pasted) {
        if (xj3d::Sketch::cast(record.element))
            continue;
        ElementNode* node = scene->getElementNode(record.element->getId());
        // An element without a node simply does not appear in the ghost, though place still moves
        // it.
        if (!node || !node->getGroup())
            continue;
        // A shallow copy shares the children but has a node mask of its own, so hiding the
        // original group below leaves the ghost visible.
        osg::ref_ptr<osg::Group> copy = new osg::Group(*node->getGroup(), osg::CopyOp::SHALLOW_COPY);
        copy->setNodeMask(kGhostNodeMask);
        ghost->addChild(copy.get());
        node->getGroup()->setNodeMask(0);
        // The destructor uses these ids to restore the masks.
        hiddenNodes.push_back(record.element->getId());
    }
}

bool PasteElements::moveGhost(const xjge::Vector3& point)
{
    xjge::Vector3 offset;
    if (environment == 1) {
        // Both points are mapped through the plane before they are subtracted, so its origin
        // cancels out and a pure displacement in model space remains.
        const xjge::Vector3 to = plane.value(point.x(), point.y());
        const xjge::Vector3 from = plane.value(reference.x(), reference.y());
        offset = xjge::Vector3(to.x() - from.x(), to.y() - from.y(), to.z() - from.z());
    } else {
        offset = xjge::Vector3(point.x() - reference.x(), point.y() - reference.y(), point.z() - reference.z());
    }
    ghost->setPosition(osg::Vec3d(offset.x(), offset.y(), offset.z()));
    ghost->dirtyBound();
    return true;
}

bool PasteElements::place(const xjge::Vector3& point)
{
    if (!database || !group || pasted.empty() || committed)
        return false;
    // The offset is measured from the reference, as in moveGhost, so the elements land where the
    // ghost was shown.
    const double dx = point.x() - reference.x();
    const double dy = point.y() - reference.y();
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    if (environment == 1) {
        for (const Pasted& record : pasted) {
            xj3d::SketchEntity* entity = xj3d::SketchEntity::cast(record.element);
            // The elements were added in an earlier leaf and must be opened for writing again. One
            // that refuses stays where it was pasted, without failing the rest.
            if (!entity || entity->upgradeForWrite() != 0)
                continue;
            entity->translate(xjge::Vector2(dx, dy));
            updateSplineGeometry(entity);
        }
    } else {
        const double dz = point.z() - reference.z();
        for (const Pasted& record : pasted) {
            xj3d::Primitive* primitive = xj3d::Primitive::cast(record.element);
            if (!primitive || primitive->upgradeForWrite() != 0)
                continue;
            // The offset is added to the position recorded in begin. With reference (1, 0, 2) and
            // target (4, 4, 2), a primitive from (5, 0, 2) goes to (8, 4, 2), so the spacing
            // within the set is kept.
            const xjge::Vector3& from = record.startPosition;
            primitive->setPosition(xjge::Vector3(from.x() + dx, from.y() + dy, from.z() + dz));
        }
    }
    database->getTransactionManager()->endTransaction();
    // The commit covers the leaf from begin as well as this one, and its result is the result of
    // placing.
    return commit();
}
