#pragma once

#include <xj/ErrorStatus.h>
#include <xjdb/ElemDataPiece.h>
#include <xjdb/Export.h>
#include <xjdb/ParameterValue.h>
#include <xjrx/Object.h>

#include <any>
#include <list>
#include <memory>
#include <string>

namespace xjdb {

class ElementImpl;
class InFiler;
class OutFiler;

// Persistent state an element implementation carries besides its own fields;
// it records and marks through its owner, so its changes are undone and
// propagated like the owner's.
class XJDB_API Component : public xjrx::Object {
protected:
    ~Component() override;

public:
    XJRX_DECLARE_CLASS(Component);

    virtual std::list<std::string> listParameterNames() const { return {}; }
    virtual std::unique_ptr<ParameterValue> getParameterValue(const std::string& name) const;
    virtual xj::ErrorStatus setParameterValue(const std::string& name, const ParameterValue& value) { return 71; }
    // True when the key is one of the component's fields (value stored).
    virtual bool getFieldValue(const std::string& key, std::any& value) const { return false; }
    virtual bool setFieldValue(const std::string& key, const std::any& value) { return false; }
    virtual xj::ErrorStatus xjOut(OutFiler& filer) const { return 0; }
    virtual xj::ErrorStatus xjIn(InFiler& filer) { return 0; }

    explicit Component(ElementImpl* owner) : _owner(owner) {}
    ElementImpl* getOwner() const { return _owner; }

protected:
    Component() = default;

    // The owner's operations; without owner: 0 and nothing.
    xj::ErrorStatus recordUndoField(const std::string& key);
    xj::ErrorStatus recordUndoField(const std::string& key, const std::any& value);
    void markDataPieceDirty(ElemDataPieceType type);
    void markDataPieceDirty(ElemDataPieceType type, int value);
    void markDataPieceDirty(ElemDataPieceType type, const char* value);

private:
    friend class ComponentContainer;

    ElementImpl* _owner = nullptr;
};

}  // namespace xjdb
