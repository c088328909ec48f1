/*
 * Forwards element lookup, iteration, reactor and version calls to one owned DatabaseImpl, created
 * with the Database and deleted with it.
 */
#include <xjdb/Database.h>

#include <xjdb/DatabaseImpl.h>
#include <xjdb/TransactionManagerImpl.h>

namespace xjdb {

Database::Database() : _impl(new DatabaseImpl(this)) {}

Database::~Database() { delete _impl; }

xj::ErrorStatus Database::getElement(const ElementId& id, const Element*& out) const
{
    // The implementation fills an Element*&, which cannot bind to a const Element*, so a local
    // takes the result first. A null id leaves out null.
    Element* element = nullptr;
    xj::ErrorStatus status = _impl->getElement(id, element);
    out = element;
    return status;
}

const Element* Database::getElement(const ElementId& id) const { return _impl->getElement(id); }

std::shared_ptr<Iterator<ElementId>> Database::newIterator() const { return _impl->newIterator(); }

xj::ErrorStatus Database::addReactor(DatabaseReactor* reactor) { return _impl->addReactor(reactor); }

xj::ErrorStatus Database::removeReactor(DatabaseReactor* reactor) { return _impl->removeReactor(reactor); }

TransactionManager* Database::getTransactionManager() const { return _impl->getTransactionManager(); }

Version Database::getVersion() const { return _impl->getVersion(); }

}  // namespace xjdb
