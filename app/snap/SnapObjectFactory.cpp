/*
 * Chooses how an element's snap points are made by looking up its class name in a map of creator
 * objects. The constructor fills the map, and later createSnapObjects calls only read it. The
 * factory owns its creators, passes the element on and returns the chosen creator's list
 * unchanged. A null element or an unknown class name gives an empty list rather than an error.
 */
#include "snap/SnapObjectFactory.h"

#include "snap/SnapObjectCreators.h"

#include <xj3d/Boolean.h>
#include <xj3d/Box.h>
#include <xj3d/Cone.h>
#include <xj3d/Cylinder.h>
#include <xj3d/DatumPlane.h>
#include <xj3d/Difference.h>
#include <xj3d/Extrusion.h>
#include <xj3d/Helix.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/Intersection.h>
#include <xj3d/Loft.h>
#include <xj3d/Revolution.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/Sphere.h>
#include <xj3d/Sweep.h>
#include <xj3d/Torus.h>
#include <xj3d/Tube.h>
#include <xj3d/Union.h>
#include <xjdb/Element.h>

// The lookup compares whole names, so Union, Difference and Intersection need entries of their own
// beside Boolean. A class left out here simply yields no snap points, without any message.
SnapObjectFactory::SnapObjectFactory()
{
    registerCreator(xj3d::DatumPlane::className(), std::make_unique<EmptySnapObjectCreator>());
    // Each pass makes a new creator, because the map holds unique_ptr and two names cannot share
    // one instance.
    for (const char* name : {xj3d::Box::className(), xj3d::Cylinder::className()})
        registerCreator(name, std::make_unique<SolidSnapObjectCreator>());
    registerCreator(xj3d::Sphere::className(), std::make_unique<SphereSnapObjectCreator>());
    for (const char* name : {xj3d::Cone::className(), xj3d::Torus::className(), xj3d::Tube::className()})
        registerCreator(name, std::make_unique<SolidSnapObjectCreator>());
    for (const char* name : {xj3d::Boolean::className(), xj3d::Union::className(), xj3d::Difference::className(),
                             xj3d::Intersection::className()})
        registerCreator(name, std::make_unique<BooleanSnapObjectCreator>());
    for (const char* name : {xj3d::Extrusion::className(), xj3d::Revolution::className(), xj3d::Sweep::className(),
                             xj3d::Loft::className(), xj3d::ImportedSolid::className()})
        registerCreator(name, std::make_unique<SolidSnapObjectCreator>());
    registerCreator(xj3d::Sketch::className(), std::make_unique<SketchSnapObjectCreator>());
    registerCreator(xj3d::SketchPoint::className(), std::make_unique<SketchPointSnapObjectCreator>());
    registerCreator(xj3d::SketchLine::className(), std::make_unique<SketchLineSnapObjectCreator>());
    registerCreator(xj3d::SketchCenterLine::className(), std::make_unique<SketchCenterLineSnapObjectCreator>());
    registerCreator(xj3d::SketchCircle::className(), std::make_unique<SketchCircleSnapObjectCreator>());
    registerCreator(xj3d::SketchArc::className(), std::make_unique<SketchArcSnapObjectCreator>());
    registerCreator(xj3d::SketchEllipse::className(), std::make_unique<SketchEllipseSnapObjectCreator>());
    registerCreator(xj3d::SketchEllipseArc::className(), std::make_unique<SketchEllipseArcSnapObjectCreator>());
    registerCreator(xj3d::SketchSpline::className(), std::make_unique<SketchSplineSnapObjectCreator>());
    registerCreator(xj3d::Helix::className(), std::make_unique<HelixSnapObjectCreator>());
}

// Defined here, where ElemSnapObjectCreator is a complete type; the header only declares it, and
// unique_ptr needs the full class to delete it.
SnapObjectFactory::~SnapObjectFactory() = default;

void SnapObjectFactory::registerCreator(const std::string& className, std::unique_ptr<ElemSnapObjectCreator> creator)
{
    // operator[] makes an empty slot for a new name, and assigning to a filled slot deletes the
    // old creator, so the last registration wins.
    creators[className] = std::move(creator);
}

std::list<std::shared_ptr<xjap::SnapObject>> SnapObjectFactory::createSnapObjects(const xjdb::Element* element)
{
    // The class name is read through the pointer, so null has to leave first.
    if (!element)
        return {};
    auto found = creators.find(element->getClassInfo().className());
    if (found == creators.end())
        return {};
    return found->second->createSnapObjects(element);
}
