#pragma once

#include <xj3d/FeatureImpl.h>
#include <xj3d/SketchPlane.h>

#include <vector>

namespace xj3d {

class SketchEntity;

class XJ3D_API SketchImpl : public FeatureImpl {
public:
    SketchImpl();

    uint16_t tableIndex() const override { return 10; }
    xjdb::ElementId getOwner() const override { return _ownerId; }
    // A copy of the entity list, so cloning a sketch with its children copies
    // its entities.
    std::vector<xjdb::ElementId> getChildren() const override { return _entities; }
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // 302 for data no setter would accept (a plane that is invalid or has
    // non-finite components, an entity count beyond reason).
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportDependencies(std::set<xjdb::ElementId>& ids) const override;
    bool onResponseOfDependencyErased(const std::set<xjdb::ElementId>& erased) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;

    const SketchPlane& getPlane() const { return _plane; }
    xj::ErrorStatus setPlane(const SketchPlane& plane);
    xj::ErrorStatus setOwnerId(const xjdb::ElementId& id);
    xj::ErrorStatus addEntity(SketchEntity* entity);
    const std::vector<xjdb::ElementId>& getEntities() const { return _entities; }
    // Asks the chain update to rebuild every feature built on the sketch.
    void markShapeDirty();

protected:
    ~SketchImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xjdb::ElementId _ownerId;
    SketchPlane _plane;
    std::vector<xjdb::ElementId> _entities;
};

}  // namespace xj3d
