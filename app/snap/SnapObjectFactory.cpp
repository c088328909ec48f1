#include "snap/SnapObjectFactory.h"

#include "snap/SnapObjectCreators.h"

#include "scene/ElementClasses.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/Extrusion.h>
#include <xj3d/Helix.h>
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
    // Classes whose handles the kernel does not export yet go by the names
    // their elements register under.
    using namespace elementClasses;
    registerCreator(xj3d::DatumPlane::className(), std::make_unique<EmptySnapObjectCreator>());
    for (const char* name : {kBox, kCylinder})
        registerCreator(name, std::make_unique<SolidSnapObjectCreator>());
    for (const char* name : {kCone, kTorus, kTube})
        registerCreator(name, std::make_unique<SolidSnapObjectCreator>());
    for (const char* name : kBooleanClasses)
        registerCreator(name, std::make_unique<BooleanSnapObjectCreator>());
    registerCreator(xj3d::Extrusion::className(), std::make_unique<SolidSnapObjectCreator>());
    for (const char* name : {kRevolution, kSweep, kLoft, kImportedSolid})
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
