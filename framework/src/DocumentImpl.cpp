/*
 * Ties a document to the database it owns. The document listens to the database and marks itself
 * modified on every reported change; on destruction it stops listening before it deletes the
 * database, so no late notice reaches it.
 */
#include <xjap/DocumentImpl.h>

#include <xjdb/Database.h>

namespace xjap {

DocumentImpl::DocumentImpl() : DocumentImpl(new xjdb::Database()) {}

DocumentImpl::DocumentImpl(xjdb::Database* database) : _database(database)
{
    if (_database)
        _database->addReactor(this);
}

DocumentImpl::~DocumentImpl()
{
    if (_database) {
        _database->removeReactor(this);
        delete _database;
    }
}

void DocumentImpl::onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&,
                                     const std::set<xjdb::ElementId>&, const std::set<xjdb::ElementId>&,
                                     const xjdb::DatabaseChangedDetails&)
{
    addFlag(kDocModified);
}

}  // namespace xjap
