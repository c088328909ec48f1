#pragma once

#include <xjdb/ElementId.h>

#include <osg/BoundingBox>
#include <osg/Array>
#include <osg/Group>
#include <osg/ref_ptr>

#include <cstdint>

class Scene;

namespace osg {
class Polytope;
}
namespace xjdb {
class Database;
class Element;
}  // namespace xjdb

// The display of one element of the document: a group with the geometry
// built from the element, the element's points, their box, and three flags
// that together with the group's node mask decide what is drawn and how it
// is highlighted.
//
// Group node mask: bits 0..29 set while visible (neither not-shown nor
// hidden), bit 30 while pre-selected, bit 31 while selected.
//
// A kind of node may make its group only when something first asks for it
// (a large sketch's entities, most of which are never picked or
// highlighted); the node keeps the mask until then.
class ElementNode {
public:
    // Kinds are bit values so that a mask can name several; every pickable
    // geometry carries its node's kind as node mask.
    enum Kind : int {
        kSolid = 1,
        kSketch = 2,
        kSketchEntity = 4,
        kDatumPlane = 8,
        kSolidModification = 16,
        kCurve = 32,
    };
    enum Flag : uint32_t {
        kSelected = 0x1,
        kNotShown = 0x2,  // not shown by the class's visibility rule
        kHidden = 0x4,    // hidden by the user
    };
    static constexpr unsigned kVisibleBits = 0x3FFFFFFFu;
    static constexpr unsigned kPreSelectedBit = 0x40000000u;
    static constexpr unsigned kSelectedBit = 0x80000000u;
    // Drawn but never met by a pick whose mask is made of kind bits.
    static constexpr unsigned kUnpickableMask = 0xFFFF0000u;

    // groupNow false leaves the group to the first getGroup().
    explicit ElementNode(const xjdb::ElementId& id, bool groupNow = true);
    virtual ~ElementNode();

    ElementNode(const ElementNode&) = delete;
    ElementNode& operator=(const ElementNode&) = delete;

    virtual int getKind() const = 0;
    virtual void setShown(bool shown);
    virtual void setHidden(bool hidden);
    // Polytope in model space.
    virtual bool isInsidePolytope(const osg::Polytope& polytope) const;
    // True when the node has points to show (and to be found by).
    virtual bool hasPoints() const;
    virtual bool updateTransform(xjdb::Database* database);
    virtual void buildGeometry(Scene* scene, const xjdb::Element* element);
    virtual void onGeometryBuilt(const xjdb::Element* element);
    // 0 build, 1 nothing to show, 2 failure.
    virtual int prepareGeometry(Scene* scene, const xjdb::Element* element);
    virtual void removeChildren();
    virtual void releaseVertices();
    virtual void resetVertices();
    virtual void highlightSelected(bool on);
    virtual void highlightPreSelected(bool on);
    virtual void onShownChanged(bool shown);
    virtual bool isShownByRule(const xjdb::Element* element) const;

    const xjdb::ElementId& getId() const { return id; }
    osg::Group* getGroup() const
    {
        if (!group)
            const_cast<ElementNode*>(this)->makeGroup();
        return group.get();
    }
    // The group if it has been made; null otherwise (nothing is made).
    osg::Group* getMadeGroup() const { return group.get(); }
    const osg::BoundingBoxf& getBox() const { return bound; }
    osg::Vec3Array* getVertices() const { return vertices.get(); }
    uint32_t getFlags() const { return flags; }
    bool isSelected() const { return (flags & kSelected) != 0; }
    bool isPreSelected() const { return (getNodeMask() & kPreSelectedBit) != 0; }
    // The group's mask, or the one it will get when it is made.
    unsigned getNodeMask() const { return group ? group->getNodeMask() : nodeMask; }

    // Builds the node anew from its element. isNew true (a node just made)
    // leaves the selection highlight alone; false applies it again. False
    // when the element is gone or the geometry could not be made; the node
    // then shows nothing.
    bool rebuild(Scene* scene, xjdb::Database* database, bool isNew);
    // The same with the element looked up already (null when gone).
    bool rebuild(Scene* scene, const xjdb::Element* element, bool isNew);
    bool refresh(Scene* scene, xjdb::Database* database) { return rebuild(scene, database, false); }
    // The visibility rule and the hidden flag of a feature applied again.
    void refreshVisibility(xjdb::Database* database);
    void setSelected(bool selected, bool force = false);
    void setPreSelected(bool on);
    // Puts back the mask that the flags call for, after a caller set it to
    // something else for a while.
    void updateNodeMask();

    // The tests of the scene's polytope queries: a visible node with points
    // whose box meets the polytope, and for the second one every point inside.
    bool touchesPolytope(const osg::Polytope& polytope) const;
    bool liesInsidePolytope(const osg::Polytope& polytope) const;

protected:
    // Makes the group (with the node's mask); a node made without its group
    // builds what the group shows here.
    virtual void makeGroup();
    void setNodeMask(unsigned mask);
    void applyVisibilityRule();
    // "ElementId" and "ElementIdXData" of the node's element on a geometry.
    void setIdUserValues(osg::Object* object) const;

    xjdb::ElementId id;
    uint32_t flags = 0;
    unsigned nodeMask = kVisibleBits;
    osg::ref_ptr<osg::Group> group;
    osg::BoundingBoxf bound;
    osg::ref_ptr<osg::Vec3Array> vertices;
};
