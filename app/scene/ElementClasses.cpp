/*
 * Tells what kind of element a pointer holds and copies a few values out of it. The class tests
 * cast to a kernel class and compare with null, while isKindOf looks a class up by name at run
 * time. The getters repeat the cast, fill their output argument and return true; on false the
 * argument keeps what it held, so the result has to be tested before the argument is used.
 */
#include "scene/ElementClasses.h"

#include <xj3d/Boolean.h>
#include <xj3d/Curve.h>
#include <xj3d/DatumPlane.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/Solid.h>
#include <xj3d/SolidImpl.h>
#include <xj3d/SolidModification.h>
#include <xj3d/SolidModificationImpl.h>
#include <xjdb/Element.h>
#include <xjdb/ElementImpl.h>
#include <xjrx/ClassInfo.h>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>

#include <any>

namespace elementClasses {

bool isKindOf(const xjdb::Element* element, const char* className)
{
    if (!element)
        return false;
    const xjrx::ClassInfo* info = xjrx::getClassInfo(className);
    // A name with no class info gives false, the same answer as a class that does not match, so a
    // misspelt name raises no error here.
    return info && element->getClassInfo().isDerivedFrom(*info);
}

bool isSolid(const xjdb::Element* element)
{
    return xj3d::Solid::cast(element) != nullptr;
}

bool isSolidModification(const xjdb::Element* element)
{
    return xj3d::SolidModification::cast(element) != nullptr;
}

bool isBoolean(const xjdb::Element* element)
{
    return xj3d::Boolean::cast(element) != nullptr;
}

bool isDatumPlane(const xjdb::Element* element)
{
    return xj3d::DatumPlane::cast(element) != nullptr;
}

bool isCurve(const xjdb::Element* element)
{
    return xj3d::Curve::cast(element) != nullptr;
}

bool isCutSolid(const xjdb::Element* element)
{
    const auto* solid = xj3d::Solid::cast(element);
    return solid && solid->isCut();
}

bool getSolidShape(const xjdb::Element* element, TopoDS_Shape& shape)
{
    const auto* solid = xj3d::Solid::cast(element);
    if (!solid)
        return false;
    shape = solid->getShape();
    return true;
}

bool getNewFaceIndices(const xjdb::Element* element, std::vector<uint32_t>& indices)
{
    if (xj3d::SolidModification::cast(element)) {
        // The indices are read from the implementation object. dynamic_cast gives null for a
        // missing or different implementation, and the function then returns false.
        const auto* impl = dynamic_cast<const xj3d::SolidModificationImpl*>(element->getImpl());
        if (!impl)
            return false;
        indices = impl->getNewFaceIndices();
        return true;
    }
    if (xj3d::Solid::cast(element)) {
        const auto* impl = dynamic_cast<const xj3d::SolidImpl*>(element->getImpl());
        if (!impl)
            return false;
        indices = impl->getNewFaceIndices();
        return true;
    }
    return false;
}

bool getDatumPlane(const xjdb::Element* element, xj3d::SketchPlane& plane)
{
    const auto* datum = xj3d::DatumPlane::cast(element);
    if (!datum)
        return false;
    plane = datum->getPlane();
    return true;
}

bool getCurveEdge(const xjdb::Element* element, TopoDS_Shape& edge)
{
    if (!isCurve(element))
        return false;
    // The curve keeps its current edge, as a TopoDS_Edge, in its "_edge" field.
    std::any value;
    element->getImpl()->getFieldValue("_edge", value);
    // The pointer form of any_cast gives null instead of throwing when value is empty or holds
    // another type. The edge is then nullified but the result is still true, so true alone does
    // not promise a usable edge.
    if (const auto* stored = std::any_cast<TopoDS_Edge>(&value))
        edge = *stored;
    else
        edge.Nullify();
    return true;
}

}  // namespace elementClasses
