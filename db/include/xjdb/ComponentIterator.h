/*
 * Walks a ComponentContainer's list through a plain pointer and a std::list position, so the
 * container must outlive the iterator, and removing the entry it stands on invalidates it, while
 * changes to other entries do not.
 */
#pragma once

#include <xjdb/ComponentContainer.h>
#include <xjdb/Export.h>
#include <xjdb/Iterator.h>

#include <list>

namespace xjdb {

class Component;

// Iterator over a container's components in list order.
class XJDB_API ComponentIterator final : public Iterator<Component*> {
public:
    explicit ComponentIterator(const ComponentContainer* container);
    ComponentIterator(const ComponentIterator& other) = default;
    ComponentIterator(ComponentIterator&& other) = default;

    bool done() const override;
    void next() override;
    Component* item() const override;

private:
    const ComponentContainer* _container;
    std::list<Component*>::const_iterator _position;
};

}  // namespace xjdb
