// Element::clone and Element::deepClone.

#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/ElementImpl.h>
#include <xjdb/IdMapping.h>
#include <xjdb/MemoryFiler.h>

namespace xjdb {

namespace {

// A new, empty object of the source's class placed in the source's
// database (with a new id), or null (nothing left behind).
Element* newCopyInDatabase(const Element& source)
{
    xjrx::Object* object = xjrx::newObject(source.getClassInfo());
    if (!object) return nullptr;
    Element* copy = Element::cast(object);
    Database* database = source.getDatabase();
    if (!copy || !database) {
        xjrx::deleteObject(object);
        return nullptr;
    }
    if (DatabaseImpl::of(database)->addElement(copy) != 0) {
        delete copy;  // not in any table
        return nullptr;
    }
    return copy;
}

void removeFromDatabase(Element* element)
{
    Database* database = element->getDatabase();
    if (database) DatabaseImpl::of(database)->removeElement(element);
}

}  // namespace

Element* Element::clone() const
{
    Element* copy = newCopyInDatabase(*this);
    if (!copy) return nullptr;

    IdMapping mapping;
    mapping.insert(getId(), copy->getId());
    mapping.setSourceDatabase(getDatabase());
    mapping.setDestDatabase(getDatabase());
    MemoryFiler filer(mapping);
    xj::ErrorStatus outStatus = xjOut(filer);
    xj::ErrorStatus inStatus = outStatus == 0 ? copy->xjIn(filer) : outStatus;
    if (outStatus != 0 || inStatus != 0) {
        removeFromDatabase(copy);
        return nullptr;
    }
    return copy;
}

Element* Element::deepClone(IdMapping& mapping, std::list<Element*>& clones) const
{
    Element* copy = newCopyInDatabase(*this);
    if (!copy) return nullptr;
    mapping.insert(getId(), copy->getId());
    clones.push_back(copy);

    auto fail = [&]() -> Element* {
        mapping.clear();
        for (Element* element : clones) removeFromDatabase(element);
        clones.clear();
        return nullptr;
    };

    const DatabaseImpl* database = DatabaseImpl::of(getDatabase());
    std::vector<Element*> children;
    for (const ElementId& id : getChildren()) {
        Element* child = nullptr;
        if (database->getElement(id, child) != 0) return fail();
        children.push_back(child);
    }
    for (Element* child : children) {
        // A failing child has already emptied the mapping and the list and
        // removed every copy, this one included.
        if (!child->deepClone(mapping, clones)) return nullptr;
    }

    MemoryFiler filer(mapping);
    if (xjOut(filer) != 0) return fail();
    if (copy->xjIn(filer) != 0) return fail();
    return copy;
}

}  // namespace xjdb
