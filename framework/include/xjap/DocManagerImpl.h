/*
 * Holds the open documents in a list, marks one of them as current and keeps the reactors that
 * hear about both. The current document is either null or an entry of the list, which is why a
 * switch to a document outside it is refused.
 */
#pragma once

#include <xjap/DocManager.h>

#include <vector>

namespace xjap {

// Owns its documents, listed in creation order.
class XJAP_API DocManagerImpl : public DocManager {
public:
    DocManagerImpl();
    // Destroys the documents still held without telling anybody.
    ~DocManagerImpl() override;
    DocManagerImpl(const DocManagerImpl&) = delete;
    DocManagerImpl& operator=(const DocManagerImpl&) = delete;

    Document* getCurrentDocument() override { return _current; }
    bool setCurrentDocument(Document* document) override;
    Document* newDocument(const std::wstring& fileName) override;
    bool closeDocument(Document* document) override;
    xj::ErrorStatus openDocument(const std::wstring& path, Document*& out) override;
    Document* openDocument(const std::wstring& path) override;
    bool saveDocument(Document* document, const std::wstring& path) override;
    xj::ErrorStatus addReactor(DocManagerReactor* reactor) override;
    xj::ErrorStatus removeReactor(DocManagerReactor* reactor) override;

    // This is the live list, so creating or closing a document can invalidate iterators into it; a
    // loop that closes documents should walk a copy.
    const std::vector<Document*>& getDocuments() const { return _documents; }

private:
    bool holds(const Document* document) const;

    std::vector<Document*> _documents;
    Document* _current = nullptr;
    std::vector<DocManagerReactor*> _reactors;
};

}  // namespace xjap
