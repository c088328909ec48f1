#include "scene/ElementNode.h"

#include "scene/SceneUtils.h"

#include <xj3d/Feature.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>

#include <osg/Polytope>

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

ElementNode::ElementNode(const xjdb::ElementId& id) : id(id), group(new osg::Group)
{
    group->setNodeMask(kVisibleBits);
}

ElementNode::~ElementNode() = default;

void ElementNode::setShown(bool shown)
{
    const bool notShown = (flags & kNotShown) != 0;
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
    return false;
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
    removeChildren();
    releaseVertices();
    bound.init();

    const xjdb::Element* element = database ? database->getElement(id) : nullptr;
    if (!element)
        return false;

    int prepared = 2;
    try {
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
    if (prepared == 1)
        return true;

    buildGeometry(scene, element);
    setShown(isShownByRule(element));
    setHidden(element->isHidden());
    if (!isNew) {
        unsigned mask = group->getNodeMask() & ~kPreSelectedBit;
        mask = isSelected() ? (mask | kSelectedBit) : (mask & ~kSelectedBit);
        group->setNodeMask(mask);
        highlightSelected(isSelected());
    }
    onGeometryBuilt(element);
    return true;
}

void ElementNode::refreshVisibility(xjdb::Database* database)
{
    const xjdb::Element* element = database ? database->getElement(id) : nullptr;
    if (!element || !xj3d::Feature::cast(element))
        return;
    setShown(isShownByRule(element));
    setHidden(element->isHidden());
}

void ElementNode::setSelected(bool selected, bool force)
{
    if (!force && isSelected() == selected)
        return;
    unsigned mask = group->getNodeMask() & ~kPreSelectedBit;
    if (selected) {
        mask |= kSelectedBit;
        flags |= kSelected;
    } else {
        mask &= ~kSelectedBit;
        flags &= ~kSelected;
    }
    group->setNodeMask(mask);
    highlightSelected(selected);
}

void ElementNode::setPreSelected(bool on)
{
    if (isSelected())
        return;
    const unsigned mask = group->getNodeMask();
    group->setNodeMask(on ? (mask | kPreSelectedBit) : (mask & ~kPreSelectedBit));
    highlightPreSelected(on);
}

void ElementNode::updateNodeMask()
{
    group->setNodeMask(isSelected() ? kSelectedBit : 0u);
    applyVisibilityRule();
}

void ElementNode::applyVisibilityRule()
{
    const unsigned mask = group->getNodeMask();
    if ((flags & (kNotShown | kHidden)) == 0)
        group->setNodeMask(mask | kVisibleBits);
    else
        group->setNodeMask(mask & ~kVisibleBits);
}

bool ElementNode::touchesPolytope(const osg::Polytope& polytope) const
{
    // A hidden node is out of the picture: picking or box-selecting it would
    // let the user act on something that cannot be seen.
    if (!bound.valid() || !vertices || vertices->empty() || (flags & (kNotShown | kHidden)) != 0)
        return false;
    osg::Polytope copy(polytope);
    return copy.contains(bound);
}

bool ElementNode::liesInsidePolytope(const osg::Polytope& polytope) const
{
    return touchesPolytope(polytope) && isInsidePolytope(polytope);
}

void ElementNode::setIdUserValues(osg::Object* object) const
{
    object->setUserValue("ElementId", static_cast<unsigned int>(id.value()));
    object->setUserValue("ElementIdXData", static_cast<unsigned int>(id.tableIndex()));
}
