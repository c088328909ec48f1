#pragma once

#include <xjap/Export.h>

namespace xjap {

class Document;
class View;

// One view per document, made by the application on request.
class XJAP_API ViewManager {
public:
    virtual ~ViewManager();
    virtual View* getView(Document* document) = 0;
    virtual View* createView(Document* document) = 0;
    virtual bool destroyView(Document* document) = 0;
};

}  // namespace xjap
