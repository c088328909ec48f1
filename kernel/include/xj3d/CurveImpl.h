#pragma once

#include <xj3d/FeatureImpl.h>

#include <TopoDS_Edge.hxx>

namespace xj3d {

// Implementation base of the curve features: the owner (a sweep using the
// curve as path) and the edge of the last rebuild, which is recorded for
// undo but never filed. The subclass builds the edge in makeEdge.
class XJ3D_API CurveImpl : public FeatureImpl {
public:
    CurveImpl();

    xjdb::ElementId getOwner() const override { return _ownerId; }
    // "_ownerId" and "_edge", then the element's keys.
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportDependencies(std::set<xjdb::ElementId>& ids) const override;
    // Erasing the owner erases the curve.
    bool onResponseOfDependencyErased(const std::set<xjdb::ElementId>& erased) override;
    // Stores what makeEdge builds. An Open CASCADE failure leaves a null edge
    // and error 1100 for the curve in the open leaf.
    void onChainUpdater_Shape(xjdb::ElemDataPieceType type, const xjdb::ElemDataPieceXValue& value) override;

    // The curve's edge from the current fields; a null edge (with an error
    // recorded by the subclass) when it cannot be built. The base builds
    // nothing.
    virtual TopoDS_Edge makeEdge();

    const TopoDS_Edge& getEdge() const { return _edge; }
    // Recorded setters: an unchanged value records nothing.
    xj::ErrorStatus setOwnerId(const xjdb::ElementId& id);
    // Not a change that asks for a rebuild: it is the rebuild's result.
    xj::ErrorStatus setEdge(const TopoDS_Edge& edge);

protected:
    ~CurveImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xjdb::ElementId _ownerId;
    TopoDS_Edge _edge;
};

}  // namespace xj3d
