#pragma once

#include <xjap/ViewManager.h>

#include <map>

namespace xjap {

// Owns the views in its map.
class XJAP_API ViewManagerImpl : public ViewManager {
public:
    ViewManagerImpl();
    ~ViewManagerImpl() override;
    ViewManagerImpl(const ViewManagerImpl&) = delete;
    ViewManagerImpl& operator=(const ViewManagerImpl&) = delete;

    View* getView(Document* document) override;
    // Asks the application every time; a view stored before is destroyed.
    View* createView(Document* document) override;
    bool destroyView(Document* document) override;

private:
    std::map<Document*, View*> _views;
};

}  // namespace xjap
