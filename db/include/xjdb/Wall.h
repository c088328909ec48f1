#pragma once

#include <xjdb/Entity.h>

#include <set>

namespace xjdb {

class Door;

// Sample element hosting doors; field on the handle: `_hostedElems`.
class XJDB_API Wall : public Entity {
public:
    XJRX_DECLARE_CLASS(Wall);

    static xj::ErrorStatus create(Database* database, Wall*& out);

    const std::set<ElementId>& getHostedElemens() const { return _hostedElems; }
    // 20 null, 15 already hosted here, 1 hosted elsewhere.
    xj::ErrorStatus addHostedElement(Door* door);
    // 20 null, 1 not hosted by this wall.
    xj::ErrorStatus removeHostedElement(Door* door);

protected:
    Wall() = default;

    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    void reportDependencies(std::set<ElementId>& ids) const override;
    bool onResponseOfDependencyErased(const std::set<ElementId>& erased) override;
    void reportChainUpdaterDataPieces(ElemChainUpdaterDataPieces& pieces) const override;

private:
    xj::ErrorStatus setHostedElements(const std::set<ElementId>& ids);

    std::set<ElementId> _hostedElems;
};

}  // namespace xjdb
