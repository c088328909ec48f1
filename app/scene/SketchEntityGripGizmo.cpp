/*
 * Draws a square handle on a sketch entity's point and turns mouse and key events into database
 * changes. A push creates a drag operation that the handle owns; moves and the release hand it a
 * snapped point in plane coordinates, and it runs the subclass's drag rule inside a transaction.
 * Release applies the last point and commits, Escape aborts. The operation keeps a plain pointer
 * back to the handle, so it must be gone before the handle's members are. The snap context made at
 * the push serves the picks that follow it.
 */
#include "scene/SketchEntityGripGizmo.h"

#include "commands/PointInput.h"
#include "commands/SnapContexts.h"
#include "commands/TransactionUtils.h"
#include "scene/Conversions.h"
#include "shell/Application.h"
#include "sketch/SketchEnvironment.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchEntity.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionLeaf.h>
#include <xjdb/TransactionManagerImpl.h>

#include <osg/StateSet>
#include <osgGA/GUIEventAdapter>
#include <osgViewer/View>

#include <set>

namespace {

const osg::Vec4 kGripColour(0.0f, 0.5f, 0.7f, 1.0f);
const osg::Vec4 kActiveGripColour(0.7f, 0.0f, 0.0f, 1.0f);
// Half the side of a grip, in screen pixels.
constexpr float kGripHalfSize = 4.0f;

void setGeometryColour(osg::Geometry* geometry, const osg::Vec4& colour)
{
    auto* colours = new osg::Vec4Array(osg::Array::BIND_OVERALL);
    colours->push_back(colour);
    geometry->setColorArray(colours, osg::Array::BIND_OVERALL);
}

}  // namespace

SketchSnapSystem* getActiveSketchSnapSystem()
{
    // The result is not owned by the caller: it belongs to the sketch environment, so the grip
    // asks for it again at each event instead of storing it.
    std::shared_ptr<SketchEnvironment> sketching = currentSketchEnvironment();
    return sketching ? sketching->snapSystem.get() : nullptr;
}

SketchEntityGripGizmo::SketchEntityGripGizmo(const xjdb::Element* element)
{
    if (element) {
        entityId = element->getId();
        const xjdb::Database* database = element->getDatabase();
        // The plane comes from the owning sketch. If the owner is not a sketch, sketchId stays
        // null, which pickPoint() checks, and the plane keeps its default.
        const xj3d::Sketch* sketch =
            database ? xj3d::Sketch::cast(database->getElement(element->getOwner())) : nullptr;
        if (sketch) {
            sketchId = sketch->getId();
            plane = sketch->getPlane();
        }
    }

    gripGeometry = new osg::Geometry;
    // Vertex buffers instead of a display list suit a shape whose colour array is replaced at each
    // highlight change.
    gripGeometry->setUseDisplayList(false);
    gripGeometry->setUseVertexBufferObjects(true);
    auto* vertices = new osg::Vec3Array;
    vertices->push_back(osg::Vec3(-kGripHalfSize, -kGripHalfSize, 0.0f));
    vertices->push_back(osg::Vec3(kGripHalfSize, -kGripHalfSize, 0.0f));
    vertices->push_back(osg::Vec3(kGripHalfSize, kGripHalfSize, 0.0f));
    vertices->push_back(osg::Vec3(-kGripHalfSize, kGripHalfSize, 0.0f));
    gripGeometry->setVertexArray(vertices);
    auto* normals = new osg::Vec3Array(osg::Array::BIND_OVERALL);
    normals->push_back(osg::Vec3(0.0f, 0.0f, 1.0f));
    gripGeometry->setNormalArray(normals, osg::Array::BIND_OVERALL);
    setGeometryColour(gripGeometry.get(), kGripColour);
    auto* triangles = new osg::DrawElementsUShort(GL_TRIANGLES);
    // Two triangles sharing the diagonal from corner 0 to corner 2 make the square.
    for (unsigned short index : {0, 1, 2, 2, 3, 0})
        triangles->push_back(index);
    gripGeometry->addPrimitiveSet(triangles);
    gripGeometry->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    // The same part number that highlightPart() accepts.
    gripGeometry->setUserValue("PART", 0);

    screenTransform = makeScreenSizedTransform(osg::AutoTransform::ROTATE_TO_SCREEN);
    addScreenSizedChild(screenTransform.get(), gripGeometry.get());
    getNode()->addChild(screenTransform);
}

SketchEntityGripGizmo::~SketchEntityGripGizmo()
{
    // The drag goes first: it reaches back into this grip.
    releaseOperation().reset();
}

const xj3d::SketchEntity* SketchEntityGripGizmo::getEntity() const
{
    // Looked up by id on each call, so no element pointer is held while edits come and go. The
    // database is the current one, not one remembered from the constructor.
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    return database ? xj3d::SketchEntity::cast(database->getElement(entityId)) : nullptr;
}

std::shared_ptr<SketchSnapContext> SketchEntityGripGizmo::getSnapContext() const
{
    return std::make_shared<SketchLocateContext>(entityId);
}

void SketchEntityGripGizmo::update()
{
    // The subclass gives a 2D point in the sketch plane; plane.value() lifts it into model space.
    // Call this after the entity changes, or the grip stays at the old place.
    screenTransform->setPosition(toVec3d(plane.value(getGripPoint())));
    screenTransform->dirtyBound();
}

void SketchEntityGripGizmo::highlightPart(int32_t part, bool on)
{
    if (part != 0)
        return;
    setGeometryColour(gripGeometry.get(), on ? kActiveGripColour : kGripColour);
    gripGeometry->dirtyGLObjects();
}

bool SketchEntityGripGizmo::pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                      xjge::Vector2& point)
{
    // The entity under drag and its sketch are left out of the pick, so the cursor does not catch
    // the very shape it is moving.
    std::set<xjdb::ElementId> excluded{entityId};
    if (!sketchId.isNull())
        excluded.insert(sketchId);
    return pickSketchPoint(event, adapter, plane, excluded, snapContext, getActiveSketchSnapSystem(), true, point);
}

bool SketchEntityGripGizmo::handleEvent(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    using Event = osgGA::GUIEventAdapter;
    if (!dynamic_cast<osgViewer::View*>(&adapter))
        return false;
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    switch (event.getEventType()) {
    case Event::PUSH: {
        const xjge::Vector2 gripPoint = getGripPoint();
        // A drag left over from an earlier push is destroyed before the next one is built.
        releaseOperation().reset();
        if (database) {
            auto operation = std::make_unique<SketchEntityDragOperation>(database, this);
            // An operation that cannot begin is dropped here, and later moves then find none and
            // change nothing.
            if (operation->begin(osg::Vec3d(gripPoint.x(), gripPoint.y(), 0.0)))
                setOperation(std::move(operation));
        }
        // Made after begin(), so a subclass that overrides getSnapContext() can rely on what
        // captureState() recorded.
        snapContext = getSnapContext();
        if (SketchSnapSystem* snap = getActiveSketchSnapSystem())
            snap->update(database);
        return true;
    }
    case Event::DRAG: {
        xjge::Vector2 point;
        if (pickPoint(event, adapter, point))
            if (GizmoOperation* operation = getOperation())
                operation->drag(osg::Vec3d(point.x(), point.y(), 0.0));
        return true;
    }
    case Event::RELEASE: {
        xjge::Vector2 point;
        if (pickPoint(event, adapter, point)) {
            // Taken out of the grip first, so the operation is destroyed as soon as finish()
            // returns.
            if (std::unique_ptr<GizmoOperation> operation = releaseOperation())
                operation->finish(osg::Vec3d(point.x(), point.y(), 0.0));
        }
        if (SketchSnapSystem* snap = getActiveSketchSnapSystem())
            snap->clearSnapResult();
        return true;
    }
    case Event::KEYDOWN:
        if (event.getKey() == Event::KEY_Escape) {
            if (std::unique_ptr<GizmoOperation> operation = releaseOperation())
                operation->cancel();
            if (SketchSnapSystem* snap = getActiveSketchSnapSystem())
                snap->clearSnapResult();
        }
        return true;
    default:
        return false;
    }
}

SketchEntityDragOperation::SketchEntityDragOperation(xjdb::Database* database, SketchEntityGripGizmo* grip)
    : GizmoOperation(database, grip), grip(grip)
{
}

bool SketchEntityDragOperation::begin(const osg::Vec3d&)
{
    // Nothing is captured without a transaction group. The start point is unused, since the grip
    // rule works from the captured state.
    return getGroup() && grip->captureState(getDatabase());
}

bool SketchEntityDragOperation::drag(const osg::Vec3d& point)
{
    // A leaf goes into the drag's own group only.
    if (!groupOnTop())
        return false;
    xjdb::TransactionManagerImpl* manager = transactionManagerOf(getDatabase());
    xjdb::Transaction* leaf = manager ? manager->startTransaction() : nullptr;
    if (!leaf)
        return false;
    // Set before the grip opens the entity, so the flag holds for the whole move.
    if (auto* impl = dynamic_cast<xjdb::TransactionLeaf*>(leaf))
        impl->skipChainUpdate = true;
    // The leaf is ended or aborted below on both outcomes; an early return added in between would
    // leave it open.
    const bool accepted = grip->applyGripDrag(leaf, xjge::Vector2(point.x(), point.y()));
    if (accepted) {
        if (manager->endTransaction() == 0)
            manager->mergeTransaction();
    } else {
        // Undoes a half-applied move, for example when a first setter accepted the point and a
        // second refused it.
        manager->abortTransaction();
    }
    return accepted;
}

void SketchEntityDragOperation::finish(const osg::Vec3d& point)
{
    // A refused last point is ignored here; the moves accepted before it are still committed.
    drag(point);
    // Runs before commit(), while the drag's group is still open.
    if (groupOnTop())
        grip->finishDrag(getDatabase(), true);
    commit();
}

void SketchEntityDragOperation::cancel()
{
    // The grip hears of the cancel before abort() takes back the moves made so far.
    grip->finishDrag(getDatabase(), false);
    abort();
}
