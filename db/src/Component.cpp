/*
 * Links components to the element that owns them and lets a container treat its components as one
 * unit. A component passes undo records and dirty marks on to its owner. The container files its
 * components in sequence, and offers field access, lookup by class and iteration over the same
 * list.
 */
#include <xjdb/Component.h>
#include <xjdb/ComponentContainer.h>
#include <xjdb/ComponentIterator.h>

#include <xjdb/ElementImpl.h>
#include <xjdb/ParameterValue.h>

namespace xjdb {

XJRX_DEFINE_CLASS(Component, xjrx::Object, "xjdb::Component")
XJRX_DEFINE_CLASS(ComponentContainer, xjrx::Object, "xjdb::ComponentContainer")

Component::~Component() = default;

std::unique_ptr<ParameterValue> Component::getParameterValue(const std::string&) const { return nullptr; }

// Without an owner there is nothing to record or mark.
xj::ErrorStatus Component::recordUndoField(const std::string& key)
{
    // Returning 0, the success status, lets a setter carry on as usual on a component that has no
    // owner yet.
    return _owner ? _owner->recordUndoField(key) : 0;
}

xj::ErrorStatus Component::recordUndoField(const std::string& key, const std::any& value)
{
    return _owner ? _owner->recordUndoField(key, value) : 0;
}

void Component::markDataPieceDirty(ElemDataPieceType type)
{
    if (_owner) _owner->markDataPieceDirty(type);
}

void Component::markDataPieceDirty(ElemDataPieceType type, int value)
{
    if (_owner) _owner->markDataPieceDirty(type, value);
}

void Component::markDataPieceDirty(ElemDataPieceType type, const char* value)
{
    if (_owner) _owner->markDataPieceDirty(type, value);
}

// The container owns its components, so each may be added only once and must not be deleted
// elsewhere.
ComponentContainer::~ComponentContainer()
{
    for (Component* component : _components) delete component;
    _components.clear();
}

xj::ErrorStatus ComponentContainer::xjComponentOut(OutFiler& filer) const
{
    for (const Component* component : _components) component->xjOut(filer);
    return 0;
}

// Reads in the order xjComponentOut() wrote. The container adds no count or class name of its own,
// so the same components must already be present in the same order.
xj::ErrorStatus ComponentContainer::xjComponentIn(InFiler& filer)
{
    for (Component* component : _components) component->xjIn(filer);
    return 0;
}

void ComponentContainer::addComponentItem(Component* component)
{
    if (component) _components.push_back(component);
}

// Returns the first match in the order of adding; a component of a derived class matches as well.
Component* ComponentContainer::getComponentItem(const xjrx::ClassInfo& info)
{
    for (Component* component : _components) {
        if (component->isKindOf(info)) return component;
    }
    return nullptr;
}

const Component* ComponentContainer::getComponentItem(const xjrx::ClassInfo& info) const
{
    return const_cast<ComponentContainer*>(this)->getComponentItem(info);
}

// The first component that knows the key answers, so a key used by two components reaches only the
// earlier one; false means none knew it.
bool ComponentContainer::getComponentFieldValue(const std::string& key, std::any& value) const
{
    for (const Component* component : _components) {
        if (component->getFieldValue(key, value)) return true;
    }
    return false;
}

bool ComponentContainer::setComponentFieldValue(const std::string& key, const std::any& value)
{
    for (Component* component : _components) {
        if (component->setFieldValue(key, value)) return true;
    }
    return false;
}

std::shared_ptr<Iterator<Component*>> ComponentContainer::newIterator() const
{
    return std::make_shared<ComponentIterator>(this);
}

// Keeps a plain pointer to the container, which therefore has to outlive the iterator.
ComponentIterator::ComponentIterator(const ComponentContainer* container)
    : _container(container), _position(container->getComponents().begin())
{
}

bool ComponentIterator::done() const { return _position == _container->getComponents().end(); }

void ComponentIterator::next()
{
    // Stays at the end once there, so further calls are harmless and item() keeps returning null.
    if (!done()) ++_position;
}

Component* ComponentIterator::item() const { return done() ? nullptr : *_position; }

}  // namespace xjdb
