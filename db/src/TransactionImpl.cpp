/*
 * Gives a transaction its way to the database through its manager and looks up elements there; the
 * pointer-returning lookup drops the status code.
 */
#include <xjdb/TransactionImpl.h>

#include <xjdb/DatabaseImpl.h>
#include <xjdb/TransactionManagerImpl.h>

namespace xjdb {

DatabaseImpl* TransactionImpl::getDatabaseImpl() const { return _manager->getDatabaseImpl(); }

Element* TransactionImpl::getElement(const ElementId& id)
{
    Element* element = nullptr;
    getElement(id, element);
    return element;
}

xj::ErrorStatus TransactionImpl::getElement(const ElementId& id, Element*& out)
{
    return getDatabaseImpl()->getElement(id, out);
}

}  // namespace xjdb
