/*
 * Gives elements their public face: nearly every call goes straight to the ElementImpl that the
 * Element owns. Two places do more. Creation enters the element into a database table, and
 * recordUndoField reads the field through this object before passing the value to the
 * implementation. Fields must be recorded before they are changed, since the record keeps the
 * value it is given.
 */
#include <xjdb/Element.h>

#include <xjdb/DatabaseImpl.h>
#include <xjdb/ElementImpl.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>

namespace xjdb {

XJRX_DEFINE_CLASS(Element, xjrx::Object, "xjdb::Element")

Element::Element() : _impl(new ElementImpl()) {}

// Takes ownership of impl; the destructor deletes it.
Element::Element(ElementImpl* impl) : _impl(impl) {}

Element::~Element() { delete _impl; }

ElementId Element::getOwner() const { return _impl->getOwner(); }
std::vector<ElementId> Element::getChildren() const { return _impl->getChildren(); }
std::list<std::string> Element::listParameterNames() const { return _impl->listParameterNames(); }

std::unique_ptr<ParameterValue> Element::getParameterValue(const std::string& name) const
{
    return _impl->getParameterValue(name);
}

xj::ErrorStatus Element::setParameterValue(const std::string& name, const ParameterValue& value)
{
    return _impl->setParameterValue(name, value);
}

bool Element::isParameterReadonly(const std::string& name) const { return _impl->isParameterReadonly(name); }
// Writes the fields only. The document writer puts the class name before them and the end mark
// after them, and the reader expects the same frame.
xj::ErrorStatus Element::xjOut(OutFiler& filer) const { return _impl->xjOut(filer); }
xj::ErrorStatus Element::xjIn(InFiler& filer) { return _impl->xjIn(filer); }

// ElementImpl itself knows only the key "_flags". An unknown key leaves value untouched, which is
// how recordUndoField notices a field it cannot read.
void Element::getFieldValue(const std::string& key, std::any& value) const { _impl->getFieldValue(key, value); }
void Element::setFieldValue(const std::string& key, const std::any& value) { _impl->setFieldValue(key, value); }
void Element::reportDependencies(std::set<ElementId>& ids) const { _impl->reportDependencies(ids); }

bool Element::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    return _impl->onResponseOfDependencyErased(erased);
}

void Element::reportChainUpdaterDataPieces(ElemChainUpdaterDataPieces& pieces) const
{
    _impl->reportChainUpdaterDataPieces(pieces);
}

void Element::executeChainUpdater(ElemDataPieceType type, const ElemDataPieceXValue& value,
                                  ChainUpdaterCallbacksManager* callbacks)
{
    _impl->executeChainUpdater(type, value, callbacks);
}

ElementId Element::getId() const { return _impl->getId(); }
Database* Element::getDatabase() const { return _impl->getDatabase(); }
bool Element::isErased() const { return _impl->isErased(); }
bool Element::isHidden() const { return _impl->isHidden(); }
xj::ErrorStatus Element::erase(bool on) { return _impl->erase(on); }
xj::ErrorStatus Element::hide(bool on) { return _impl->hide(on); }
xj::ErrorStatus Element::upgradeForWrite() { return _impl->upgradeForWrite(); }

xj::ErrorStatus Element::initForCreate(Database* database)
{
    if (!database) return kNullDatabase;
    _impl->_setDatabase(database);
    // The table is chosen by the implementation's table index; an index without a table comes back
    // as kTableIndexOutOfRange.
    return DatabaseImpl::of(database)->addElement(this);
}

xj::ErrorStatus Element::recordUndoField(const std::string& key)
{
    // Without an undo record no value is needed, so the read is skipped. recordValue then decides
    // from the element's state whether the change is allowed.
    if (!_impl->hasUndoRedoFields()) return _impl->recordValue(key, std::any());
    std::any value;
    // Asks this object's getFieldValue; the implementation's own recordUndoField would ask
    // ElementImpl::getFieldValue instead.
    getFieldValue(key, value);
    return _impl->recordValue(key, value);
}

// For callers that already hold the old value. Pass the value from before the change; an empty any
// is refused with kFieldNotReadable when an undo record exists.
xj::ErrorStatus Element::recordUndoField(const std::string& key, const std::any& value)
{
    return _impl->recordValue(key, value);
}

// Marks are kept only while the element has an undo record; otherwise these calls do nothing.
void Element::markDataPieceDirty(ElemDataPieceType type) { _impl->markDataPieceDirty(type); }
void Element::markDataPieceDirty(ElemDataPieceType type, int value) { _impl->markDataPieceDirty(type, value); }
void Element::markDataPieceDirty(ElemDataPieceType type, const char* value) { _impl->markDataPieceDirty(type, value); }

}  // namespace xjdb
