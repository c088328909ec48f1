#pragma once

#include <xj/ErrorStatus.h>
#include <xjap/Export.h>

#include <string>

namespace xjap {

class DocManagerReactor;
class Document;

// Keeps the open documents and the current one.
class XJAP_API DocManager {
public:
    virtual ~DocManager();
    virtual Document* getCurrentDocument() = 0;
    // False for a document the manager does not hold; null deactivates.
    virtual bool setCurrentDocument(Document* document) = 0;
    // Not made current.
    virtual Document* newDocument(const std::wstring& fileName) = 0;
    virtual bool closeDocument(Document* document) = 0;
    // 0, the reader's document-file status, or 1 when no document was made.
    virtual xj::ErrorStatus openDocument(const std::wstring& path, Document*& out) = 0;
    virtual Document* openDocument(const std::wstring& path) = 0;
    // False leaves the document's name and flags as they were.
    virtual bool saveDocument(Document* document, const std::wstring& path) = 0;
    // 30 null, 12 already registered.
    virtual xj::ErrorStatus addReactor(DocManagerReactor* reactor) = 0;
    // 30 null, 11 not registered.
    virtual xj::ErrorStatus removeReactor(DocManagerReactor* reactor) = 0;
};

}  // namespace xjap
