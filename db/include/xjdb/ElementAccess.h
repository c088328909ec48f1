#pragma once

#include <xjdb/Element.h>

namespace xjdb {

// Internal: how the database, transaction and chain-update code (and the
// document reader) reach the protected field, dependency and chain
// operations of an element handle. Not for clients.
class XJDB_API ElementAccess {
public:
    static void getFieldValue(const Element& e, const std::string& key, std::any& value) { e.getFieldValue(key, value); }
    static void setFieldValue(Element& e, const std::string& key, const std::any& value) { e.setFieldValue(key, value); }
    static void reportDependencies(const Element& e, std::set<ElementId>& ids) { e.reportDependencies(ids); }
    static bool onResponseOfDependencyErased(Element& e, const std::set<ElementId>& erased)
    {
        return e.onResponseOfDependencyErased(erased);
    }
    static void reportChainUpdaterDataPieces(const Element& e, ElemChainUpdaterDataPieces& pieces)
    {
        e.reportChainUpdaterDataPieces(pieces);
    }
    static void executeChainUpdater(Element& e, ElemDataPieceType type, const ElemDataPieceXValue& value,
                                    ChainUpdaterCallbacksManager* callbacks)
    {
        e.executeChainUpdater(type, value, callbacks);
    }
};

}  // namespace xjdb
