#pragma once

#include <xjap/Export.h>

namespace xjap {

class Document;
class Scene;

// One scene per document, made by the application on request.
class XJAP_API SceneManager {
public:
    virtual ~SceneManager();
    virtual Scene* getScene(Document* document) = 0;
    // Null when the document already has an entry.
    virtual Scene* createScene(Document* document) = 0;
    virtual bool destroyScene(Document* document) = 0;
};

}  // namespace xjap
