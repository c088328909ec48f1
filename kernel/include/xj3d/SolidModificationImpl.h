#pragma once

#include <xj3d/FeatureImpl.h>
#include <xj3d/ShapeResult.h>

#include <TopoDS_Shape.hxx>

#include <xjdb/ErrorCodes.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

class gp_Trsf;

namespace xj3d {

class TopoNaming;
class TopoShapeComparer;

class XJ3D_API SolidModificationImpl : public FeatureImpl {
public:
    SolidModificationImpl();

    xjdb::ElementId getOwner() const override { return _ownerId; }
    // "_ownerId", "_newFaces", then the base's keys.
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportDependencies(std::set<xjdb::ElementId>& ids) const override;
    bool onResponseOfDependencyErased(const std::set<xjdb::ElementId>& erased) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;

    // Changes the owner's running shape, renaming through `naming`. The
    // owner goes on with the returned shape whatever the flag says, so a
    // failing modification returns its input and records its own error.
    // The base changes nothing and keeps no new faces.
    virtual ShapeResult modify(const TopoDS_Shape& input, TopoNaming& naming);
    // The rigid motion modify moves the whole running shape by (a move, a
    // rotation, a mirror); false where it is no such motion or its values
    // give none. The base is none.
    virtual bool rigidMotion(gp_Trsf& motion) const;

    // Indices (TopExp::MapShapes order) of the owner's current faces that
    // this modification created.
    std::vector<uint32_t> getNewFaceIndices() const;

    const std::vector<uint32_t>& getNewFaces() const { return _newFaces; }
    xj::ErrorStatus setOwnerId(const xjdb::ElementId& id);
    xj::ErrorStatus setNewFaces(const std::vector<uint32_t>& names);
    xj::ErrorStatus clearNewFaces();
    // The faces the comparer classified as generated become the new faces.
    xj::ErrorStatus recordNewFaces(const TopoShapeComparer& comparer, const TopoNaming& naming);
    // Adds the result faces that stem from the tool shape to the new faces.
    xj::ErrorStatus appendToolFaces(const TopoShapeComparer& comparer, const TopoNaming& naming,
                                    const TopoDS_Shape& toolShape);

    void markShapeDirty();

    // Set by the owner's chain before modify: whether every face of the
    // input is known valid (checked where the shape came in, and each step
    // since checked what it changed). Not filed, not recorded: it only
    // decides how much of a result modify checks.
    void setInputChecked(bool checked) { _inputChecked = checked; }
    bool isInputChecked() const { return _inputChecked; }
    // Whether modify looks at isInputChecked (the chain then finds out).
    virtual bool wantsInputChecked() const { return false; }
    // Set by the owner's chain before modify, where wantsInputVolume: the
    // input's volume as BRepGProp measures it (NaN: not known). Neither
    // filed nor recorded.
    void setInputVolume(double volume) { _inputVolume = volume; }
    double inputVolume() const { return _inputVolume; }
    virtual bool wantsInputVolume() const { return false; }
    // Whether modify checked its last result whole (every face valid).
    virtual bool checkedWhole() const { return false; }
    // Whether a result modify gave is checked where it changed its input:
    // valid wherever the input was.
    virtual bool checksWhatItChanges() const { return false; }
    // Counts the writes of the new faces, equal values included: the
    // owner's kept steps tell from it whether a rebuild of this member set
    // them.
    uint64_t newFacesWrites() const { return _newFacesWrites; }

protected:
    ~SolidModificationImpl() override;

    // Sets `code` for this element in the open leaf, if there is one.
    void recordRebuildError(unsigned int code) const;

    // The recorded assignment that ends a setter: nothing when `field`
    // already equals `value`; otherwise the field is recorded under `key`
    // (a failure is returned and nothing changes), assigned, and the
    // parameter pieces `params` are marked, or the Shape piece when there
    // are none.
    template <class T>
    xj::ErrorStatus assignField(const char* key, T& field, const T& value,
                                std::initializer_list<const char*> params = {})
    {
        if (field == value)
            return xjdb::kOk;
        const xj::ErrorStatus status = recordUndoField(key);
        if (status != xjdb::kOk)
            return status;
        field = value;
        if (params.size() == 0)
            markShapeDirty();
        for (const char* param : params)
            markDataPieceDirty(xjdb::ElemDataPieceType::ParamChanged, param);
        return xjdb::kOk;
    }

private:
    struct Fields;  // the field list (FieldTable.h)

    xjdb::ElementId _ownerId;
    std::vector<uint32_t> _newFaces;
    bool _inputChecked = false;
    double _inputVolume = std::numeric_limits<double>::quiet_NaN();
    uint64_t _newFacesWrites = 0;
};

}  // namespace xj3d
