/*
 * Keeps the display of one document element in step with the element, its visibility and its
 * selection. rebuild clears the node, lets virtual hooks prepare and build the geometry, then
 * applies visibility and highlight; the base prepareGeometry reports nothing to show, so a derived
 * class has to override it before anything is built. The flags record why a node is out of sight
 * and whether it is selected, and the node mask follows from them. Pre-selection is kept in the
 * mask alone.
 */
#include "scene/ElementNode.h"

#include "scene/SceneUtils.h"

#include <xj3d/Feature.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>

#include <osg/Polytope>
#include <osg/UserDataContainer>
#include <osg/ValueObject>

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

namespace {

// The element id of a scene geometry, as the two unsigned user values
// "ElementId" and "ElementIdXData" that picking reads with getUserValue. A
// plain container would take five allocations per geometry (itself, its list
// twice, the two values); this one takes one and builds the two values only
// when something first looks into it, which on a large sketch few geometries
// ever see. Once built it behaves as the plain container it derives from.
class ElementIdTags final : public osg::DefaultUserDataContainer {
    using Plain = osg::DefaultUserDataContainer;

public:
    ElementIdTags() = default;
    ElementIdTags(unsigned int value, unsigned int table) : value(value), table(table) {}
    // built has to be copied together with the base's object list: a copy of a filled container
    // would otherwise add the two id values a second time.
    ElementIdTags(const ElementIdTags& other, const osg::CopyOp& copyOp)
        : Plain(other, copyOp), value(other.value), table(other.table), built(other.built)
    {
    }
    META_Object(orvex, ElementIdTags)

    unsigned int addUserObject(osg::Object* object) override
    {
        // The ids go in first, so the first object added to an untouched container gets index 2.
        build();
        return Plain::addUserObject(object);
    }
    void setUserObject(unsigned int i, osg::Object* object) override
    {
        build();
        Plain::setUserObject(i, object);
    }
    void removeUserObject(unsigned int i) override
    {
        build();
        Plain::removeUserObject(i);
    }
    osg::Object* getUserObject(unsigned int i) override
    {
        build();
        return Plain::getUserObject(i);
    }
    const osg::Object* getUserObject(unsigned int i) const override
    {
        build();
        return Plain::getUserObject(i);
    }
    unsigned int getNumUserObjects() const override
    {
        build();
        return Plain::getNumUserObjects();
    }
    unsigned int getUserObjectIndex(const osg::Object* object, unsigned int startPos = 0) const override
    {
        build();
        return Plain::getUserObjectIndex(object, startPos);
    }
    unsigned int getUserObjectIndex(const std::string& name, unsigned int startPos = 0) const override
    {
        build();
        return Plain::getUserObjectIndex(name, startPos);
    }

private:
    // The plain container with the two values in it, in the order the
    // setUserValue calls used to add them.
    void build() const
    {
        if (built)
            return;
        // Even a const lookup has to find the values, so the first one writes to the object.
        auto* self = const_cast<ElementIdTags*>(this);
        // Set before the adds, so that a virtual lookup made by the base while adding finds the
        // work done and does not enter build again.
        self->built = true;
        self->Plain::addUserObject(new osg::UIntValueObject("ElementId", value));
        self->Plain::addUserObject(new osg::UIntValueObject("ElementIdXData", table));
    }

    unsigned int value = 0;
    unsigned int table = 0;
    bool built = false;
};

}  // namespace

ElementNode::ElementNode(const xjdb::ElementId& id, bool groupNow) : id(id)
{
    // A virtual call from a constructor runs this class's own makeGroup, not an override. A
    // derived class that fills the group in makeGroup therefore has to pass groupNow false.
    if (groupNow)
        makeGroup();
}

void ElementNode::makeGroup()
{
    group = new osg::Group;
    // Mask changes made before the group existed were kept in nodeMask and take effect here.
    group->setNodeMask(nodeMask);
}

void ElementNode::setNodeMask(unsigned mask)
{
    nodeMask = mask;
    if (group)
        group->setNodeMask(mask);
}

ElementNode::~ElementNode() = default;

void ElementNode::setShown(bool shown)
{
    const bool notShown = (flags & kNotShown) != 0;
    // The flag stores the negative, so shown true matches a clear flag. An unchanged request
    // returns here, and onShownChanged runs only on a real change.
    if (notShown == !shown)
        return;
    if (shown)
        flags &= ~kNotShown;
    else
        flags |= kNotShown;
    applyVisibilityRule();
    onShownChanged(shown);
}

void ElementNode::setHidden(bool hidden)
{
    if (((flags & kHidden) != 0) == hidden)
        return;
    if (hidden)
        flags |= kHidden;
    else
        flags &= ~kHidden;
    applyVisibilityRule();
}

bool ElementNode::isInsidePolytope(const osg::Polytope&) const
{
    // With this answer liesInsidePolytope stays false for a kind of node that does not override
    // the test.
    return false;
}

bool ElementNode::hasPoints() const
{
    return vertices && !vertices->empty();
}

bool ElementNode::updateTransform(xjdb::Database*)
{
    return true;
}

void ElementNode::buildGeometry(Scene*, const xjdb::Element*) {}

void ElementNode::onGeometryBuilt(const xjdb::Element*) {}

int ElementNode::prepareGeometry(Scene*, const xjdb::Element*)
{
    return 1;
}

void ElementNode::removeChildren()
{
    if (group)
        group->removeChildren(0, group->getNumChildren());
}

void ElementNode::releaseVertices()
{
    vertices = nullptr;
}

void ElementNode::resetVertices()
{
    vertices = new osg::Vec3Array;
}

void ElementNode::highlightSelected(bool) {}

void ElementNode::highlightPreSelected(bool) {}

void ElementNode::onShownChanged(bool) {}

bool ElementNode::isShownByRule(const xjdb::Element*) const
{
    return true;
}

bool ElementNode::rebuild(Scene* scene, xjdb::Database* database, bool isNew)
{
    return rebuild(scene, database ? database->getElement(id) : nullptr, isNew);
}

bool ElementNode::rebuild(Scene* scene, const xjdb::Element* element, bool isNew)
{
    removeChildren();
    releaseVertices();
    // An emptied box is invalid, which touchesPolytope rejects, so a node whose rebuild fails
    // early cannot be found by its old extent.
    bound.init();

    if (!element)
        return false;

    int prepared = 2;
    try {
        // Lets signals raised in the geometry kernel arrive as Standard_Failure where signal
        // handling is set up, so it has to stand inside the try block. Only the preparation is
        // covered: an exception from buildGeometry goes on to the caller.
        OCC_CATCH_SIGNALS
        resetVertices();
        prepared = prepareGeometry(scene, element);
    } catch (const Standard_Failure&) {
        releaseVertices();
        return false;
    } catch (...) {
        releaseVertices();
        return false;
    }
    if (prepared == 2) {
        releaseVertices();
        return false;
    }
    // Nothing to show counts as success. The visibility and highlight steps are skipped, so the
    // flags keep their earlier values.
    if (prepared == 1)
        return true;

    buildGeometry(scene, element);
    setShown(isShownByRule(element));
    setHidden(element->isHidden());
    if (!isNew) {
        // The children are new, so the highlight is applied again from the flag; setSelected
        // without force would return early because the flag has not changed. A visible, selected
        // node goes from 0x3FFFFFFF to 0xBFFFFFFF here.
        unsigned mask = getNodeMask() & ~kPreSelectedBit;
        mask = isSelected() ? (mask | kSelectedBit) : (mask & ~kSelectedBit);
        setNodeMask(mask);
        highlightSelected(isSelected());
    }
    onGeometryBuilt(element);
    return true;
}

void ElementNode::refreshVisibility(xjdb::Database* database)
{
    const xjdb::Element* element = database ? database->getElement(id) : nullptr;
    // An element that is gone or is no feature leaves the flags as they are.
    if (!element || !xj3d::Feature::cast(element))
        return;
    setShown(isShownByRule(element));
    setHidden(element->isHidden());
}

void ElementNode::setSelected(bool selected, bool force)
{
    if (!force && isSelected() == selected)
        return;
    // Selecting and deselecting both end pre-selection. highlightPreSelected is not called for it;
    // highlightSelected is the only hook told.
    unsigned mask = getNodeMask() & ~kPreSelectedBit;
    if (selected) {
        mask |= kSelectedBit;
        flags |= kSelected;
    } else {
        mask &= ~kSelectedBit;
        flags &= ~kSelected;
    }
    setNodeMask(mask);
    highlightSelected(selected);
}

void ElementNode::setPreSelected(bool on)
{
    // Selection outranks pre-selection. Turning it off can be ignored as well, since setSelected
    // has already cleared the bit.
    if (isSelected())
        return;
    const unsigned mask = getNodeMask();
    setNodeMask(on ? (mask | kPreSelectedBit) : (mask & ~kPreSelectedBit));
    highlightPreSelected(on);
}

void ElementNode::updateNodeMask()
{
    // Starting from the selected bit or zero drops pre-selection and whatever bits a caller left.
    // The visible bits come next: an unselected visible node ends at 0x3FFFFFFF, a selected hidden
    // one at 0x80000000.
    setNodeMask(isSelected() ? kSelectedBit : 0u);
    applyVisibilityRule();
}

void ElementNode::applyVisibilityRule()
{
    const unsigned mask = getNodeMask();
    // One reason to hide is enough, and both have to be gone before the node shows. The two
    // highlight bits are left alone either way.
    if ((flags & (kNotShown | kHidden)) == 0)
        setNodeMask(mask | kVisibleBits);
    else
        setNodeMask(mask & ~kVisibleBits);
}

bool ElementNode::touchesPolytope(const osg::Polytope& polytope) const
{
    // A hidden node is out of the picture: picking or box-selecting it would
    // let the user act on something that cannot be seen.
    if (!bound.valid() || !hasPoints() || (flags & (kNotShown | kHidden)) != 0)
        return false;
    // The containment test changes state inside the polytope, hence the copy. It rejects a box
    // that lies wholly outside one of the planes, so a box that is partly inside passes.
    osg::Polytope copy(polytope);
    return copy.contains(bound);
}

bool ElementNode::liesInsidePolytope(const osg::Polytope& polytope) const
{
    return touchesPolytope(polytope) && isInsidePolytope(polytope);
}

void ElementNode::setIdUserValues(osg::Object* object) const
{
    const auto value = static_cast<unsigned int>(id.value());
    const auto table = static_cast<unsigned int>(id.tableIndex());
    if (object->getUserDataContainer()) {
        // Other user values are there already: keep them.
        object->setUserValue("ElementId", value);
        object->setUserValue("ElementIdXData", table);
        return;
    }
    // With no container there is nothing to preserve, so the ids can go in the form that builds
    // its values on first lookup.
    object->setUserDataContainer(new ElementIdTags(value, table));
}
