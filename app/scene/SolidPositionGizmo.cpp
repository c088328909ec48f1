/*
 * Shows three arrows along the axes of a primitive and moves the primitive when one of them is
 * dragged. Each mouse event is turned into a point on the active arrow's axis, and the drag
 * operation works from the difference between that point and the one where the button went down.
 * While dragging, only the gizmo and a preview copy of the element's graphics move. The primitive
 * itself is written once, in a transaction, when the button is released, and Escape puts the gizmo
 * back.
 */
#include "scene/SolidPositionGizmo.h"

#include "commands/PointInput.h"
#include "scene/Conversions.h"
#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "shell/Application.h"

#include <xj3d/Primitive.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <osg/AutoTransform>
#include <osg/Camera>
#include <osg/ComputeBoundsVisitor>
#include <osg/Shape>
#include <osg/Viewport>
#include <osgGA/GUIEventAdapter>
#include <osgViewer/View>

namespace {

constexpr float kShaftRadius = 2.0f;
constexpr float kShaftLength = 50.0f;
constexpr float kHeadRadius = 6.0f;
constexpr float kHeadLength = 20.0f;
constexpr float kArrowLength = kShaftLength + kHeadLength;

const osg::Vec4 kArrowColours[3] = {
    osg::Vec4(0.7f, 0.0f, 0.0f, 1.0f),
    osg::Vec4(0.1f, 0.75f, 0.75f, 1.0f),
    osg::Vec4(0.0f, 0.0f, 0.7f, 1.0f),
};
const osg::Vec4 kActiveArrowColour(0.8f, 0.8f, 0.0f, 1.0f);

// Looked up by id on each call, so the gizmo keeps no pointer to an element that may go away.
const xj3d::Primitive* primitiveOf(const xjdb::ElementId& id)
{
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    return database ? xj3d::Primitive::cast(database->getElement(id)) : nullptr;
}

}  // namespace

// A null element leaves the gizmo without arrows; getShaft and getHead then have nothing to return
// and picking finds no axis.
SolidPositionGizmo::SolidPositionGizmo(const xjdb::Element* element)
{
    if (!element)
        return;
    elementId = element->getId();
    osg::ref_ptr<osg::AutoTransform> screen = makeScreenSizedTransform(osg::AutoTransform::NO_ROTATION);
    getNode()->addChild(screen);
    // Each arrow is modelled along +z and turned into place, which makes parts 0, 1 and 2 the x, y
    // and z axes.
    const osg::Quat turns[3] = {
        osg::Quat(osg::PI_2, osg::Vec3d(0.0, 1.0, 0.0)),   // +z to +x
        osg::Quat(-osg::PI_2, osg::Vec3d(1.0, 0.0, 0.0)),  // +z to +y
        osg::Quat(),
    };
    for (int part = 0; part < 3; ++part) {
        auto* arrow = new osg::PositionAttitudeTransform;
        arrow->setAttitude(turns[part]);
        auto* shaft = new osg::ShapeDrawable(
            new osg::Cylinder(osg::Vec3(0.0f, 0.0f, kShaftLength * 0.5f), kShaftRadius, kShaftLength));
        auto* cone = new osg::Cone(osg::Vec3(), kHeadRadius, kHeadLength);
        // OSG puts a cone's centre a quarter of its height above the base. The centre at 50 + 5 =
        // 55 thus sets the base at 50, flush with the shaft's end, and the tip at 70, which is
        // kArrowLength.
        cone->setCenter(osg::Vec3(0.0f, 0.0f, kShaftLength + kHeadLength * 0.25f));
        auto* head = new osg::ShapeDrawable(cone);
        for (osg::ShapeDrawable* drawable : {shaft, head}) {
            drawable->setColor(kArrowColours[part]);
            // Shaft and head carry the same number, so a hit on either names the axis.
            drawable->setUserValue("PART", part);
            arrow->addChild(drawable);
        }
        // Two slots per part: part 1 has its shaft in slot 2 and its head in slot 3. getShaft and
        // getHead count on this layout.
        drawables[2 * part] = shaft;
        drawables[2 * part + 1] = head;
        addScreenSizedChild(screen.get(), arrow);
    }
    update();
}

SolidPositionGizmo::~SolidPositionGizmo()
{
    // The drag goes first: it reaches back into this gizmo.
    releaseOperation().reset();
}

osg::ShapeDrawable* SolidPositionGizmo::getShaft(int32_t part) const
{
    return part >= 0 && part < 3 ? drawables[2 * part].get() : nullptr;
}

osg::ShapeDrawable* SolidPositionGizmo::getHead(int32_t part) const
{
    return part >= 0 && part < 3 ? drawables[2 * part + 1].get() : nullptr;
}

// Takes position and rotation from the primitive as stored, replacing whatever a drag has set on
// the node. If the element is gone or is no primitive, the node stays as it is.
void SolidPositionGizmo::update()
{
    const xj3d::Primitive* primitive = primitiveOf(elementId);
    if (!primitive)
        return;
    // One angle in radians per axis. With x and z at a quarter turn and y at 0, the x arrow first
    // turns about z to +y, then about x to +z.
    const xjge::Vector3 rotation = primitive->getRotation();
    // Turned about z first, then x, then y, all about fixed axes: as the
    // kernel places the primitive's shape.
    const osg::Quat qx(rotation.x(), osg::Vec3d(1.0, 0.0, 0.0));
    const osg::Quat qy(rotation.y(), osg::Vec3d(0.0, 1.0, 0.0));
    const osg::Quat qz(rotation.z(), osg::Vec3d(0.0, 0.0, 1.0));
    // osg::Quat's product a * b turns by a first, then by b.
    getNode()->setAttitude(qz * qx * qy);
    getNode()->setPosition(toVec3d(primitive->getPosition()));
}

void SolidPositionGizmo::highlightPart(int32_t part, bool on)
{
    if (part < 0 || part > 2)
        return;
    for (osg::ShapeDrawable* drawable : {getShaft(part), getHead(part)})
        if (drawable)
            drawable->setColor(on ? kActiveArrowColour : kArrowColours[part]);
}

// The arrow's axis in world coordinates, from its foot to its tip. The end points pass through
// every transform above the shaft, including the screen-size scaling, so the segment's length
// depends on the zoom while its line does not. Null for a part outside 0 to 2.
osg::ref_ptr<osg::LineSegment> SolidPositionGizmo::getAxisSegment(int32_t part) const
{
    osg::ShapeDrawable* shaft = getShaft(part);
    if (!shaft)
        return nullptr;
    const osg::NodePathList paths = shaft->getParentalNodePaths();
    const osg::Matrixd toWorld = paths.empty() ? osg::Matrixd() : osg::computeLocalToWorld(paths.front());
    return new osg::LineSegment(osg::Vec3d(0.0, 0.0, 0.0) * toWorld, osg::Vec3d(0.0, 0.0, kArrowLength) * toWorld);
}

bool SolidPositionGizmo::pickAxisPoint(osg::Camera* camera, double x, double y, osg::Vec3d& point) const
{
    if (!camera || !camera->getViewport())
        return false;
    // OSG multiplies row vectors from the left, so the view matrix comes first. The inverse takes
    // a window position back to the world, with depth 0 on the near plane and 1 on the far plane;
    // the two points span the ray under the cursor.
    const osg::Matrixd toWindow =
        camera->getViewMatrix() * camera->getProjectionMatrix() * camera->getViewport()->computeWindowMatrix();
    const osg::Matrixd fromWindow = osg::Matrixd::inverse(toWindow);
    const osg::Vec3d rayStart = osg::Vec3d(x, y, 0.0) * fromWindow;
    const osg::Vec3d rayEnd = osg::Vec3d(x, y, 1.0) * fromWindow;
    osg::ref_ptr<osg::LineSegment> axis = getAxisSegment(getActivePartIndex());
    if (!axis)
        return false;
    osg::Vec3d onAxis, onRay;
    // A ray along the axis, or nearly so, gives no point.
    if (!closestPointsOfLines(axis->start(), axis->end(), rayStart, rayEnd, onAxis, onRay))
        return false;
    point = onAxis;
    return true;
}

// Returns true for events it has used up. That includes every key press, though only Escape has an
// effect.
bool SolidPositionGizmo::handleEvent(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    using Event = osgGA::GUIEventAdapter;
    auto* view = dynamic_cast<osgViewer::View*>(&adapter);
    if (!view)
        return false;
    const Event::EventType type = event.getEventType();
    if (type == Event::KEYDOWN) {
        // releaseOperation hands over ownership, so the operation is destroyed right after cancel,
        // and its destructor shows the element again.
        if (event.getKey() == Event::KEY_Escape)
            if (std::unique_ptr<GizmoOperation> operation = releaseOperation())
                operation->cancel();
        return true;
    }
    if (type != Event::PUSH && type != Event::DRAG && type != Event::RELEASE)
        return false;
    // All three mouse events need the point, so it is found before the switch. A drag event
    // without one leaves the preview where it was.
    osg::Vec3d point;
    if (!pickAxisPoint(view->getCamera(), event.getX(), event.getY(), point))
        return false;
    switch (type) {
    case Event::PUSH: {
        // The old operation must go before the new one is made: its destructor restores the
        // element's node mask, which would undo the hiding done by the new constructor.
        releaseOperation().reset();
        Application* app = Application::instance();
        xjdb::Database* database = app->getCurrentDatabase();
        if (database && app->getActiveScene()) {
            auto operation = std::make_unique<SolidDragOperation>(database, this);
            // The start point has to be set before any drag event can reach the operation, since
            // every offset is measured from it.
            operation->begin(point);
            setOperation(std::move(operation));
        }
        return true;
    }
    case Event::DRAG:
        if (GizmoOperation* operation = getOperation())
            operation->drag(point);
        return true;
    // Only RELEASE gets here, as other event types have been turned away above.
    default:
        if (std::unique_ptr<GizmoOperation> operation = releaseOperation())
            operation->finish(point);
        return true;
    }
}

// ------------------------------------------------------------ drag

namespace {

ElementNode* elementNodeOf(const Gizmo* gizmo)
{
    Scene* scene = Application::instance()->getActiveScene();
    return scene && gizmo ? scene->getElementNode(gizmo->getElementId()) : nullptr;
}

}  // namespace

// Swaps the element's graphics for a movable copy. The shallow copy shares the children with the
// original group, so only the group's own mask is cleared; hiding the children would hide the
// preview as well. Without a node for the element the preview stays empty and just the arrows
// move.
SolidDragOperation::SolidDragOperation(xjdb::Database* database, SolidPositionGizmo* gizmo)
    : GizmoOperation(database, gizmo), startPosition(gizmo->getNode()->getPosition()),
      preview(new osg::PositionAttitudeTransform)
{
    ElementNode* node = elementNodeOf(gizmo);
    if (node && node->getGroup()) {
        // Drawn, never picked.
        auto* copy = new osg::Group(*node->getGroup(), osg::CopyOp::SHALLOW_COPY);
        copy->setNodeMask(0xFFFF0000u);
        preview->addChild(copy);
    }
    gizmo->getHelperGroup()->addChild(preview);
    if (node && node->getGroup())
        node->getGroup()->setNodeMask(0);
}

SolidDragOperation::~SolidDragOperation()
{
    // The node is looked up again, since the scene may no longer have one for this element.
    if (ElementNode* node = elementNodeOf(getGizmo()))
        node->updateNodeMask();
    preview = nullptr;
}

bool SolidDragOperation::begin(const osg::Vec3d& point)
{
    startPoint = point;
    return true;
}

bool SolidDragOperation::drag(const osg::Vec3d& point)
{
    // Measured from the start and not from the last event, so steps do not add up: points 15 and
    // then 2 units from the start give moves of 15 and then 2, not 17.
    const osg::Vec3d offset = point - startPoint;
    getGizmo()->getNode()->setPosition(startPosition + offset);
    getGizmo()->getNode()->dirtyBound();
    // The copy already sits at the element's place, so it takes the bare offset, while the gizmo
    // node needs its start position added.
    preview->setPosition(offset);
    preview->dirtyBound();
    return true;
}

void SolidDragOperation::finish(const osg::Vec3d& point)
{
    endPoint = point;
    xjdb::Database* database = getDatabase();
    const auto* gizmo = dynamic_cast<const SolidPositionGizmo*>(getGizmo());
    const xjdb::Element* element = gizmo && database ? database->getElement(gizmo->getElementId()) : nullptr;
    // A non-null element implies that gizmo and database are set too, so both can be used freely
    // once there is a transaction.
    xjdb::Transaction* leaf =
        element && groupOnTop() ? database->getTransactionManager()->startTransaction() : nullptr;
    if (!leaf) {
        cancel();
        return;
    }
    auto* primitive = xj3d::Primitive::cast(leaf->openElement(gizmo->getElementId()));
    if (!primitive) {
        // The inner transaction is closed before cancel calls abort, just as it is ended before
        // commit below.
        database->getTransactionManager()->abortTransaction();
        cancel();
        return;
    }
    // Added to the stored position, not to the gizmo's. A primitive at x = 5, dragged from x = 75
    // to x = 95, ends at 5 + 20 = 25.
    const osg::Vec3d offset = endPoint - startPoint;
    const xjge::Vector3 position = primitive->getPosition();
    primitive->setPosition(
        xjge::Vector3(position.x() + offset.x(), position.y() + offset.y(), position.z() + offset.z()));
    database->getTransactionManager()->endTransaction();
    commit();
}

// Only the gizmo has to be moved back, because the primitive is not written before finish.
void SolidDragOperation::cancel()
{
    getGizmo()->getNode()->setPosition(startPosition);
    getGizmo()->getNode()->dirtyBound();
    abort();
}
