#pragma once

#include <xj/ErrorStatus.h>
#include <xjdb/Export.h>
#include <xjdb/Iterator.h>
#include <xjrx/Object.h>

#include <any>
#include <list>
#include <memory>
#include <string>

namespace xjdb {

class Component;
class InFiler;
class OutFiler;

// An owned, ordered list of components that answers field reads and writes
// for all of them and files them one after another.
class XJDB_API ComponentContainer : public xjrx::Object {
protected:
    ~ComponentContainer() override;  // destroys every component

public:
    XJRX_DECLARE_CLASS(ComponentContainer);

    // Each component's xjOut / xjIn in list order; always 0.
    virtual xj::ErrorStatus xjComponentOut(OutFiler& filer) const;
    virtual xj::ErrorStatus xjComponentIn(InFiler& filer);

    // Appends and takes ownership; null is ignored.
    void addComponentItem(Component* component);
    // The first component whose class is `info` or derives from it.
    Component* getComponentItem(const xjrx::ClassInfo& info);
    const Component* getComponentItem(const xjrx::ClassInfo& info) const;
    // The first component (in list order) that answers true.
    bool getComponentFieldValue(const std::string& key, std::any& value) const;
    bool setComponentFieldValue(const std::string& key, const std::any& value);
    std::shared_ptr<Iterator<Component*>> newIterator() const;

    const std::list<Component*>& getComponents() const { return _components; }

protected:
    ComponentContainer() = default;

private:
    std::list<Component*> _components;
};

}  // namespace xjdb
