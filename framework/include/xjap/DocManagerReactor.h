#pragma once

#include <xjap/Export.h>

#include <string>

namespace xjap {

class Document;

// Document notifications, in the order the document manager gives them.
// Defaults do nothing.
class XJAP_API DocManagerReactor {
public:
    virtual ~DocManagerReactor();
    virtual void onDocumentCreated(Document* pNewDoc);
    virtual void onDocumentToBeDestroyed(Document* pDocToDestroy);
    virtual void onDocumentDestroyed(const std::wstring& fileName);
    virtual void onDocumentToBeDeactivated(Document* pDocToDeactivate);
    virtual void onDocumentToBeActivated(Document* pDocToActivate);
    virtual void onDocumentActivated(Document* pActivatedDoc);
};

}  // namespace xjap
