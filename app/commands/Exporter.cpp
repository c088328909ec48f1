/*
 * Turns document elements into shapes for a format's exportShape: one solid's current shape, or a
 * compound of all solids without owner. Failures, exceptions included, reach the caller as false.
 */
#include "commands/Exporter.h"

#include <xj3d/Solid.h>
#include <xj3d/SolidImpl.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>

namespace {

const xj3d::SolidImpl* solidImplOf(const xjdb::Element* element)
{
    return element ? dynamic_cast<const xj3d::SolidImpl*>(element->getImpl()) : nullptr;
}

}  // namespace

bool Exporter::exportElement(const xjdb::Element* element, const std::wstring& path)
{
    const xj3d::SolidImpl* solid = solidImplOf(element);
    if (!solid)
        return false;
    try {
        // Lets Open CASCADE raise signals such as an access violation as exceptions, where its
        // signal handling is enabled; it must stand inside the try block.
        OCC_CATCH_SIGNALS
        return exportShape(solid->currentShape(), path);
    } catch (const Standard_Failure&) {
        return false;
    } catch (...) {
        return false;
    }
}

bool Exporter::exportDatabase(xjdb::Database* database, const std::wstring& path)
{
    if (!database)
        return false;
    try {
        OCC_CATCH_SIGNALS
        TopoDS_Shape compound;
        // The result needs no test: false comes only without a database, ruled out above. With no
        // solids, the empty compound still goes to exportShape.
        makeTopLevelSolidCompound(database, compound);
        return exportShape(compound, path);
    } catch (const Standard_Failure&) {
        return false;
    } catch (...) {
        return false;
    }
}

bool makeTopLevelSolidCompound(xjdb::Database* database, TopoDS_Shape& compound)
{
    if (!database)
        return false;
    TopoDS_Builder builder;
    TopoDS_Compound made;
    builder.MakeCompound(made);
    for (auto it = database->newIterator(); !it->done(); it->next()) {
        const xjdb::Element* element = database->getElement(it->item());
        // Owned elements are skipped, so a solid that belongs to another element is not added on
        // its own.
        if (!element || !element->getOwner().isNull())
            continue;
        const auto* solid = xj3d::Solid::cast(const_cast<xjdb::Element*>(element));
        if (!solid)
            continue;
        const TopoDS_Shape shape = solid->getShape();
        if (!shape.IsNull())
            builder.Add(made, shape);
    }
    // Assigned last, so an exception on the way leaves the caller's shape as it was.
    compound = made;
    return true;
}
