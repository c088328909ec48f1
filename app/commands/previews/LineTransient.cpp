/*
 * Draws one segment whose two vertices are rewritten in place. The constructor builds the geometry
 * once; both setPoints overloads end in the same vertex update, the sketch-plane one after mapping
 * its points to model space.
 */
#include "commands/previews/LineTransient.h"

#include "commands/previews/PreviewGeometry.h"

#include <osg/Group>

using namespace previews;

LineTransient::LineTransient(osg::ref_ptr<osg::StateAttribute> modeAttribute,
                             osg::ref_ptr<osg::StateAttribute> attribute)
    : vertices(new osg::Vec3Array), modeAttribute(std::move(modeAttribute)), attribute(std::move(attribute))
{
    // A unit-long placeholder along x, drawn until setPoints is called.
    vertices->push_back(osg::Vec3(0.f, 0.f, 0.f));
    vertices->push_back(osg::Vec3(1.f, 0.f, 0.f));
    geometry = newGeometry(vertices, kBlack, true, true);
    geometry->addPrimitiveSet(lineIndices({0, 1}));
    osg::StateSet* state = geometry->getOrCreateStateSet();
    // The parameters have been moved from and are null here, so `this->` is needed to reach the
    // members of the same name.
    if (this->attribute)
        state->setAttribute(this->attribute);
    // Unlike setAttribute, this also switches on the attribute's GL mode, without which a line
    // stipple would not show.
    if (this->modeAttribute)
        state->setAttributeAndModes(this->modeAttribute, osg::StateAttribute::ON);
    root->addChild(geometry);
}

LineTransient::~LineTransient()
{
    attribute = nullptr;
    modeAttribute = nullptr;
    vertices = nullptr;
    geometry = nullptr;
}

void LineTransient::setPoints(const xjge::Vector3& a, const xjge::Vector3& b)
{
    (*vertices)[0] = toVec3f(a);
    (*vertices)[1] = toVec3f(b);
    dirtyVertices(geometry, vertices);
}

void LineTransient::setPoints(const xj3d::SketchPlane& plane, const xjge::Vector2& a, const xjge::Vector2& b)
{
    setPoints(plane.value(a), plane.value(b));
}
