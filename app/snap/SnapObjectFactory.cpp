#include "snap/SnapObjectFactory.h"

#include "snap/SnapObjectCreators.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xjdb/Element.h>

SnapObjectFactory::SnapObjectFactory()
{
    // Names of classes whose handles the kernel does not export yet are
    // spelled out; they are the names their elements register under.
    registerCreator(xj3d::DatumPlane::className(), std::make_unique<EmptySnapObjectCreator>());
    for (const char* name : {"xj3d::Box", "xj3d::Cylinder"})
        registerCreator(name, std::make_unique<SolidSnapObjectCreator>());
    for (const char* name : {"xj3d::Cone", "xj3d::Torus", "xj3d::Tube"})
        registerCreator(name, std::make_unique<SolidSnapObjectCreator>());
    for (const char* name : {"xj3d::Boolean", "xj3d::Union", "xj3d::Difference", "xj3d::Intersection"})
        registerCreator(name, std::make_unique<BooleanSnapObjectCreator>());
    registerCreator(xj3d::Extrusion::className(), std::make_unique<SolidSnapObjectCreator>());
    for (const char* name : {"xj3d::Revolution", "xj3d::Sweep", "xj3d::Loft", "xj3d::ImportedSolid"})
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
}

SnapObjectFactory::~SnapObjectFactory() = default;

void SnapObjectFactory::registerCreator(const std::string& className, std::unique_ptr<ElemSnapObjectCreator> creator)
{
    creators[className] = std::move(creator);
}

std::list<std::shared_ptr<xjap::SnapObject>> SnapObjectFactory::createSnapObjects(const xjdb::Element* element)
{
    if (!element)
        return {};
    auto found = creators.find(element->getClassInfo().className());
    if (found == creators.end())
        return {};
    return found->second->createSnapObjects(element);
}
