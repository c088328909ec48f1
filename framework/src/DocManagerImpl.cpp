/*
 * Owns the open documents, tracks which one is current and tells the reactors about each step. New
 * and opened documents join the list without becoming current; that takes a call to
 * setCurrentDocument. Closing first moves the current role to another document, then takes the
 * document off the list, and deletes it between two notifications.
 */
#include <xjap/DocManagerImpl.h>

#include <xjap/DocManagerReactor.h>
#include <xjap/DocumentImpl.h>
#include <xjdb/Database.h>
#include <xjdb/ErrorCodes.h>

#include <algorithm>

#include "ReactorList.h"

namespace xjap {

DocManagerImpl::DocManagerImpl() = default;

DocManagerImpl::~DocManagerImpl()
{
    // Nobody is told: the reactors may already be gone when the framework shuts down.
    for (Document* document : _documents)
        delete document;
}

bool DocManagerImpl::holds(const Document* document) const
{
    return std::find(_documents.begin(), _documents.end(), document) != _documents.end();
}

bool DocManagerImpl::setCurrentDocument(Document* document)
{
    // Choosing the current document again succeeds without any notification; so does null when
    // none is current.
    if (document == _current)
        return true;
    // Null passes this test and means that no document is to be current.
    if (document && !holds(document))
        return false;
    if (Document* previous = _current)
        detail::notifyReactors(_reactors, [previous](DocManagerReactor* r) { r->onDocumentToBeDeactivated(previous); });
    if (document)
        detail::notifyReactors(_reactors, [document](DocManagerReactor* r) { r->onDocumentToBeActivated(document); });
    // Switched between the notifications: reactors told of the coming change still find the old
    // document current, those told of the activation find the new one.
    _current = document;
    if (document)
        detail::notifyReactors(_reactors, [document](DocManagerReactor* r) { r->onDocumentActivated(document); });
    return true;
}

Document* DocManagerImpl::newDocument(const std::wstring& fileName)
{
    DocumentImpl* document = new DocumentImpl();
    document->setFileName(fileName);
    _documents.push_back(document);
    // Set before the reactors are told, so they already see the document as newly created.
    document->addFlag(kDocNewlyCreated);
    detail::notifyReactors(_reactors, [document](DocManagerReactor* r) { r->onDocumentCreated(document); });
    return document;
}

xj::ErrorStatus DocManagerImpl::openDocument(const std::wstring& path, Document*& out)
{
    out = nullptr;
    // Reactors hear of the document while its database is still empty.
    Document* document = newDocument(path);
    DocumentImpl* impl = dynamic_cast<DocumentImpl*>(document);
    if (!impl || !impl->getDatabase())
        return xjdb::kFailed;
    const xj::ErrorStatus status = impl->getDatabase()->xjIn(path);
    if (status != 0) {
        // Closing also deletes the document and tells the reactors, so out stays null on this
        // path.
        closeDocument(document);
        return status;
    }
    // A database change reported during the read marks the document modified, so the flag is
    // cleared once the content is in.
    impl->removeFlag(kDocModified);
    impl->removeFlag(kDocNewlyCreated);
    out = document;
    return 0;
}

Document* DocManagerImpl::openDocument(const std::wstring& path)
{
    Document* document = nullptr;
    return openDocument(path, document) == 0 ? document : nullptr;
}

bool DocManagerImpl::saveDocument(Document* document, const std::wstring& path)
{
    DocumentImpl* impl = dynamic_cast<DocumentImpl*>(document);
    if (!impl || path.empty() || !impl->getDatabase())
        return false;
    // A failed write leaves the file name and both flags as they were.
    if (impl->getDatabase()->xjOut(path) != 0)
        return false;
    impl->setFileName(path);
    impl->removeFlag(kDocModified);
    impl->removeFlag(kDocNewlyCreated);
    return true;
}

bool DocManagerImpl::closeDocument(Document* document)
{
    if (!document)
        return false;
    if (document == _current) {
        // The first other document in the list takes over: with A, B and C open and B current,
        // closing B makes A current. Closing the only document leaves none current.
        Document* next = nullptr;
        for (Document* candidate : _documents) {
            if (candidate != document) {
                next = candidate;
                break;
            }
        }
        // Done while the document is still alive and listed, because reactors receive its pointer
        // in the deactivation.
        setCurrentDocument(next);
    }
    auto it = std::find(_documents.begin(), _documents.end(), document);
    if (it == _documents.end())
        return false;
    // Off the list before the reactors hear of it, so a reactor can neither make the dying
    // document current nor close it a second time.
    _documents.erase(it);
    detail::notifyReactors(_reactors, [document](DocManagerReactor* r) { r->onDocumentToBeDestroyed(document); });
    // Copied before the delete, since the last notification can only identify the document by
    // name.
    const std::wstring fileName = document->getFileName();
    delete document;
    detail::notifyReactors(_reactors, [&fileName](DocManagerReactor* r) { r->onDocumentDestroyed(fileName); });
    return true;
}

xj::ErrorStatus DocManagerImpl::addReactor(DocManagerReactor* reactor)
{
    return detail::addReactor(_reactors, reactor);
}

xj::ErrorStatus DocManagerImpl::removeReactor(DocManagerReactor* reactor)
{
    return detail::removeReactor(_reactors, reactor);
}

}  // namespace xjap
