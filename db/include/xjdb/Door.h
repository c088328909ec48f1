#pragma once

#include <xjdb/Entity.h>

namespace xjdb {

// Sample element hosted by a wall; fields on the handle: `_hostId` (element
// id) and `_thickness` (double).
class XJDB_API Door : public Entity {
public:
    XJRX_DECLARE_CLASS(Door);

    // 22 and null out for a null database.
    static xj::ErrorStatus create(Database* database, Door*& out);

    ElementId getHostId() const { return _hostId; }
    double getThickness() const { return _thickness; }
    xj::ErrorStatus setHostId(const ElementId& hostId);
    xj::ErrorStatus setThickness(double thickness);

protected:
    Door() = default;

    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    void reportDependencies(std::set<ElementId>& ids) const override;
    bool onResponseOfDependencyErased(const std::set<ElementId>& erased) override;
    void reportChainUpdaterDataPieces(ElemChainUpdaterDataPieces& pieces) const override;
    void executeChainUpdater(ElemDataPieceType type, const ElemDataPieceXValue& value,
                             ChainUpdaterCallbacksManager* callbacks) override;

private:
    ElementId _hostId;
    double _thickness = 0.0;
};

}  // namespace xjdb
