#pragma once

#include <xj3d/ShapeMap.h>
#include <xj3d/SolidModificationImpl.h>

#include <xj3d/TopoNaming.h>

#include <gp_Trsf.hxx>

#include <cstdint>
#include <vector>


namespace xj3d {

class Solid;

class XJ3D_API PatternImpl : public SolidModificationImpl {
public:
    PatternImpl();

    uint16_t tableIndex() const override { return 32; }
    // "Source": the source's id value, read only (72 when set).
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    bool isParameterReadonly(const std::string& name) const override;
    // "_source", then the base's keys.
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    // The owner and the source.
    void reportDependencies(std::set<xjdb::ElementId>& ids) const override;
    // Erased with its owner or with its source.
    bool onResponseOfDependencyErased(const std::set<xjdb::ElementId>& erased) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;
    // Checks the source (1001 for one that is missing, not a solid, of a
    // host class that cannot be patterned or of another owner; 101 without a
    // shape), then adds the copies.
    ShapeResult modify(const TopoDS_Shape& input, TopoNaming& naming) override;
    // Every way of combining the copies checks what it changed
    // (detail::isValidResult against its input).
    bool checksWhatItChanges() const override { return true; }

    // True for a tool solid whose owner is a solid of a class whose tools
    // can be patterned. The pattern commands ask it of a picked solid.
    static bool isValidSource(const Solid* source);

    const xjdb::ElementId& getSource() const { return _source; }
    // 20 for null.
    xj::ErrorStatus setSource(const Solid* source);
    xj::ErrorStatus setSource(const xjdb::ElementId& id);

protected:
    ~PatternImpl() override;

    // One copy of the source: its shape, its names, and the row a failed
    // combination of it ends.
    struct Copy {
        TopoDS_Shape shape;
        TopoNaming naming;
        uint32_t row = 0;
        // The move that placed the source here.
        gp_Trsf move;
        // What the copy's split pieces are read about: `move` after the
        // source's own placement by its Move, Rotate and Mirror features.
        gp_Trsf frame;
    };

    // Makes and combines the copies of the source shape (named in
    // `sourceNaming`), returning the accumulated shape. The base makes none.
    virtual ShapeResult makeInstances(const TopoDS_Shape& input, TopoNaming& naming, const TopoDS_Shape& source,
                                      const TopoNaming& sourceNaming, bool cut);
    // The source placed by `transformation`, sharing its geometry, named
    // after it with the instance key appended.
    Copy makeCopy(const TopoDS_Shape& source, const TopoNaming& sourceNaming, const gp_Trsf& transformation,
                         const TopoName& instanceKey, uint32_t row);
    // Combines the copies with `input` in their order, each with the shape
    // the ones before it left, as combineInstances does; a failed copy
    // leaves out the copies of its row that follow it. Several copies go in
    // by one general fuse or cut where its names and new faces can be told
    // as the copy-by-copy combination gives them. A way that breaks the
    // solid gives way to the other; where both break it, the copies go one
    // by one and a copy that breaks it fails as a failed boolean does.
    ShapeResult combineCopies(const TopoDS_Shape& input, TopoNaming& naming, const std::vector<Copy>& copies,
                              bool cut);
    // One copy cut from `accumulated` or fused into it, its names merged
    // into the host's; the result faces that stem from the copy are added to
    // the new faces. 1100 and {false, accumulated} when the boolean fails.
    // `accumulatedIsOwn`: `accumulated` is what an earlier instance of this
    // rebuild gave, held nowhere else. `move`: the copy's frame (Copy), about
    // which its split pieces are ranked.
    // `placements`, when given, holds the move of the copy each face and edge
    // of `accumulated` comes from (the host's have none), about which their
    // pieces are ranked in turn; it is brought up to the result's on success.
    // An own `accumulated` is worked on in place unless `keepAccumulated`:
    // it is then left as it was, whatever the boolean gives.
    ShapeResult combineInstances(const TopoDS_Shape& accumulated, TopoNaming& naming, const TopoDS_Shape& copy,
                                 const TopoNaming& copyNaming, bool cut, bool accumulatedIsOwn,
                                 const gp_Trsf& move = gp_Trsf(), ShapeMap<gp_Trsf>* placements = nullptr,
                                 bool keepAccumulated = false);
    // The source placed by `transformation`, named after it with the
    // instance key appended, and combined with `accumulated`.
    ShapeResult addInstance(const TopoDS_Shape& accumulated, TopoNaming& naming, const TopoDS_Shape& source,
                            const TopoNaming& sourceNaming, const gp_Trsf& transformation, const TopoName& instanceKey,
                            bool cut, bool accumulatedIsOwn);

private:
    struct Fields;  // the field list (FieldTable.h)

    // All copies in one general operation; false when it cannot be named as
    // the copies one by one or gives no valid solid (`naming` unchanged), and
    // with `refuseEdgesOfNoLength` when it leaves a new edge of no length.
    bool combineInOneOperation(const TopoDS_Shape& input, TopoNaming& naming, const std::vector<Copy>& copies,
                               bool cut, ShapeResult& result, bool refuseEdgesOfNoLength = false);
    // The copies one by one; with `checked`, a copy whose combination leaves
    // no valid solid fails like a failed boolean (1100, shape and names as
    // before it). With `allButOn` (per copy, what before it the copy stands
    // all but on: 0 for the source, j + 1 for copy j), a copy all but on the
    // source or on a copy that went in fails so without its boolean.
    ShapeResult combineOneByOne(const TopoDS_Shape& input, TopoNaming& naming, const std::vector<Copy>& copies,
                                bool cut, bool checked, const std::vector<std::vector<size_t>>* allButOn = nullptr);

    xjdb::ElementId _source;
    // Whether the source's own placement turns it.
    bool sourceTurned() const;

    // Set for a rebuild: the source's own placement by its features.
    gp_Trsf _sourcePlacement;
};

}  // namespace xj3d
