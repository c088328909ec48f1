/*
 * Filters that look an element up in the database and accept it by class, derived classes
 * included.
 */
#include "scene/SelectionFilter.h"

#include <xjap/Selection.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>

int CommonPreSelFilterForPointPick::operator()(xjdb::Database* database, const xjdb::ElementId& id, int)
{
    // Must come before the comparison below: excludedId may itself be null, and a null id would
    // then be skipped instead of stopping the pick.
    if (id.isNull())
        return 2;
    if (id == excludedId)
        return 1;
    const xjdb::Element* element = database ? database->getElement(id) : nullptr;
    if (!element)
        return 1;
    for (const xjrx::ClassInfo* info : classes) {
        if (info && element->isKindOf(*info))
            return 0;
    }
    return 1;
}

int SingleClassSelFilter::operator()(xjdb::Database* database, const xjap::Selection& selection, int)
{
    const xjdb::Element* element = database ? database->getElement(selection.getElementId()) : nullptr;
    return element && accepted && element->isKindOf(*accepted) ? 0 : 1;
}
