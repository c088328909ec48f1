#pragma once

#include <xj/ErrorStatus.h>
#include <xjdb/ElemDataPiece.h>
#include <xjdb/ElementFlags.h>
#include <xjdb/ElementId.h>
#include <xjdb/Export.h>
#include <xjdb/ParameterValue.h>
#include <xjrx/Object.h>

#include <any>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace xjdb {

class Database;
class ElementImpl;
class ElemChainUpdaterDataPieces;
class ChainUpdaterCallbacksManager;
class IdMapping;
class InFiler;
class OutFiler;

// Public handle of an element; owns its implementation, to which every
// virtual operation forwards. Once an element is in a database only the
// database destroys it (DatabaseImpl::removeElement or the database's
// destructor); before that, its creator deletes it when creation fails.
class XJDB_API Element : public xjrx::Object {
public:
    ~Element() override;
    XJRX_DECLARE_CLASS(Element);

    virtual ElementId getOwner() const;
    virtual std::vector<ElementId> getChildren() const;
    virtual std::list<std::string> listParameterNames() const;
    virtual std::unique_ptr<ParameterValue> getParameterValue(const std::string& name) const;
    virtual xj::ErrorStatus setParameterValue(const std::string& name, const ParameterValue& value);
    virtual bool isParameterReadonly(const std::string& name) const;
    virtual xj::ErrorStatus xjOut(OutFiler& filer) const;
    virtual xj::ErrorStatus xjIn(InFiler& filer);

protected:
    // Field protocol: classes keeping fields on the handle
    // answer their keys and pass the others to the base.
    virtual void getFieldValue(const std::string& key, std::any& value) const;
    virtual void setFieldValue(const std::string& key, const std::any& value);
    virtual void reportDependencies(std::set<ElementId>& ids) const;
    virtual bool onResponseOfDependencyErased(const std::set<ElementId>& erased);
    virtual void reportChainUpdaterDataPieces(ElemChainUpdaterDataPieces& pieces) const;
    virtual void executeChainUpdater(ElemDataPieceType type, const ElemDataPieceXValue& value,
                                     ChainUpdaterCallbacksManager* callbacks);

public:
    ElementId getId() const;
    Database* getDatabase() const;
    bool isErased() const;
    bool isHidden() const;
    xj::ErrorStatus erase(bool on = true);
    xj::ErrorStatus hide(bool on = true);
    xj::ErrorStatus upgradeForWrite();

    // Copies in the source's database; null on failure. Nothing
    // is recorded in any transaction.
    Element* clone() const;
    Element* deepClone(IdMapping& mapping, std::list<Element*>& clones) const;

    // The implementation (kernel handles reach their own subclass through it).
    ElementImpl* getImpl() const { return _impl; }

protected:
    Element();
    explicit Element(ElementImpl* impl);  // takes ownership

    // Null database 22; otherwise the element joins the database with a new id.
    xj::ErrorStatus initForCreate(Database* database);
    // Reads the field with the handle's getFieldValue (so handle fields work).
    xj::ErrorStatus recordUndoField(const std::string& key);
    xj::ErrorStatus recordUndoField(const std::string& key, const std::any& value);
    void markDataPieceDirty(ElemDataPieceType type);
    void markDataPieceDirty(ElemDataPieceType type, int value);
    void markDataPieceDirty(ElemDataPieceType type, const char* value);

private:
    // The database and transaction code reach the protected field, dependency
    // and chain operations through ElementAccess (src/ElementAccess.h).
    friend class ElementAccess;

    ElementImpl* _impl;
};

}  // namespace xjdb
