#pragma once

#include <xj/ErrorStatus.h>
#include <xjdb/ElementId.h>
#include <xjdb/Export.h>
#include <xjdb/Iterator.h>

#include <memory>

namespace xjdb {

class Element;

// One of the fifty element tables of a database.
class XJDB_API ElementTable {
public:
    virtual ~ElementTable() = default;
    virtual bool isEmpty() const = 0;
    // Largest id held, erased elements included; null for an empty table.
    virtual ElementId getLastId() const = 0;
    // Over the elements that are not erased, ascending id.
    virtual std::shared_ptr<Iterator<ElementId>> newIterator() const = 0;
    virtual xj::ErrorStatus getElement(const ElementId& id, Element*& out) = 0;
    virtual xj::ErrorStatus getElement(const ElementId& id, const Element*& out) const
    {
        Element* element = nullptr;
        xj::ErrorStatus status = const_cast<ElementTable*>(this)->getElement(id, element);
        out = element;
        return status;
    }
    virtual xj::ErrorStatus addElement(Element* element) = 0;
    virtual xj::ErrorStatus insertElement(Element* element) = 0;
    // Takes the element out of the table; does not destroy it.
    virtual xj::ErrorStatus removeElement(Element* element) = 0;
};

}  // namespace xjdb
