#pragma once

#include <xj3d/FeatureImpl.h>
#include <xj3d/ShapeResult.h>

#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <memory>
#include <vector>

class gp_Trsf;

namespace xjdb {
class OutFiler;
}

namespace xj3d {

namespace detail {
struct ChainSteps;
}

class Solid;
class SolidModification;
class TopoNaming;

// Implementation base of every solid feature. The rebuild is the same for
// all of them: a fresh naming table, the subclass's base shape named in it,
// then the chain applied in order with the same table. Shape, table and the
// tool's new faces are derived state, recorded for undo but never filed.
class XJ3D_API SolidImpl : public FeatureImpl {
public:
    SolidImpl();

    xjdb::ElementId getOwner() const override { return _ownerId; }
    std::vector<xjdb::ElementId> getChildren() const override { return _modifications; }
    // "_solidFlags", "_ownerId", "_shape", "_pTopoNaming", "_modifications",
    // "_newFaces", then the base's keys.
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportDependencies(std::set<xjdb::ElementId>& ids) const override;
    bool onResponseOfDependencyErased(const std::set<xjdb::ElementId>& erased) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;
    // The rebuild. Never throws: Open CASCADE failures become error 1100 for
    // this solid in the open leaf, with a null shape and an empty table.
    void onChainUpdater_Shape(xjdb::ElemDataPieceType type, const xjdb::ElemDataPieceXValue& value) override;

    // The base shape after the whole chain, as the last rebuild left it.
    virtual const TopoDS_Shape& currentShape() const { return _shape; }
    // Builds the base shape and names it into `naming`; a null shape (with
    // an error recorded by the subclass) when it cannot. The base builds
    // nothing.
    virtual TopoDS_Shape makeShape(TopoNaming& naming);
    // True when makeShape builds a new shape on every call, one no stored
    // shape shares: the chain's clean-up after each tool may then change its
    // edges. The base returns a shape it may keep.
    virtual bool makesNewShape() const { return false; }
    // Writes what makeShape builds from, for the kept steps of the solid's
    // rebuild (the chain is left out: the caller empties it first): the
    // filed fields, and in `shapes` the stored shapes it takes as they are.
    // False where that cannot be told; the base is then built again.
    virtual bool describeBase(xjdb::OutFiler& filer, std::vector<TopoDS_Shape>& shapes) const;

    xj::ErrorStatus addModification(Solid* tool);
    xj::ErrorStatus addModification(SolidModification* modification);
    // Indices (TopExp::MapShapes order) of the owner's current faces that
    // stem from this solid's faces, when it is a tool.
    std::vector<uint32_t> getNewFaceIndices() const;

    // The chain applied to `base`, each member opened for write in the open
    // leaf; failure without applying anything when there is no base shape
    // or no open transaction.
    ShapeResult applyModifications(const TopoDS_Shape& base, TopoNaming& naming);
    // Forgets the kept steps: the next rebuild starts from scratch.
    void dropKeptSteps();
    // This solid, as a tool, fused into or cut from the host's running shape;
    // a result that does not measure as a sound solid fails as a boolean
    // that is not done. `runningVolume` is the running shape's volume (NaN
    // where not known), the result's after a tool that went in. An own
    // running shape (`runningIsOwn`) is worked on in place unless
    // `keepRunning`: it is then left as it was, whatever the boolean gives.
    ShapeResult applyToolSolid(const TopoDS_Shape& running, TopoNaming& naming, bool runningIsOwn,
                               double& runningVolume, bool keepRunning = false);
    // Where the Move, Rotate and Mirror features of the chain placed the
    // base, composed in their order: the frame in which, as a tool, the
    // pieces of its faces and edges are told apart where place tells them.
    gp_Trsf placement() const;

    uint32_t getSolidFlags() const { return _solidFlags; }
    bool isCut() const { return (_solidFlags & 1u) != 0; }
    const std::vector<xjdb::ElementId>& getModifications() const { return _modifications; }
    const std::shared_ptr<TopoNaming>& getTopoNaming() const { return _pTopoNaming; }
    const std::vector<uint32_t>& getNewFaces() const { return _newFaces; }
    // Counts the writes of the new faces, equal values included.
    uint64_t newFacesWrites() const { return _newFacesWrites; }

    // Recorded setters: compare, record for undo (a failure is returned and
    // nothing changes), assign, mark.
    xj::ErrorStatus setCut(bool cut);
    xj::ErrorStatus setOwnerId(const xjdb::ElementId& id);
    xj::ErrorStatus setShape(const TopoDS_Shape& shape);
    xj::ErrorStatus setTopoNaming(const std::shared_ptr<TopoNaming>& naming);
    xj::ErrorStatus setNewFaces(const std::vector<uint32_t>& names);

    // For the owner's rebuild, which marks each chain member it applied.
    void markShapeDirty();

protected:
    ~SolidImpl() override;

    // Sets `code` for this element in the open leaf, if there is one.
    void recordRebuildError(unsigned int code) const;

private:
    struct Fields;  // the field list (FieldTable.h)

    // Error 1100, a null shape and an empty table.
    void failRebuild();
    // The chain applied to `base` from member `from` on, the members before
    // it taken from `steps` (kept from an earlier rebuild, which then also
    // receives the new ones); all of it without `steps`.
    ShapeResult runChain(const TopoDS_Shape& base, TopoNaming& naming, detail::ChainSteps* steps, size_t from);
    // What the base and each member of the chain are made from, for the
    // kept steps; null without an open leaf.
    std::shared_ptr<detail::ChainSteps> describeSteps();

    uint32_t _solidFlags = 0;
    xjdb::ElementId _ownerId;
    std::shared_ptr<TopoNaming> _pTopoNaming;
    std::vector<xjdb::ElementId> _modifications;
    std::vector<uint32_t> _newFaces;
    TopoDS_Shape _shape;
    // The running shape and names after the base and after each member of
    // the chain, as the last rebuild made them, each with what it was made
    // from: the next rebuild starts after the last of them whose inputs are
    // all unchanged. Neither filed nor recorded for undo: keyed by content.
    std::shared_ptr<detail::ChainSteps> _steps;
    uint64_t _newFacesWrites = 0;
};

}  // namespace xj3d
