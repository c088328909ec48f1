#pragma once

#include <xj3d/SketchShapeBuilder.h>
#include <xj3d/SolidImpl.h>

#include <vector>

namespace xj3d {

class Curve;
class Sketch;

class XJ3D_API SweepImpl : public SolidImpl {
public:
    SweepImpl();

    uint16_t tableIndex() const override { return 22; }
    // The path, the profile, then the chain.
    std::vector<xjdb::ElementId> getChildren() const override;
    // "_pathId", "_profileId", then the solid's keys.
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportDependencies(std::set<xjdb::ElementId>& ids) const override;
    bool onResponseOfDependencyErased(const std::set<xjdb::ElementId>& erased) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;
    // One pipe solid per profile face, each hole cut out of its face's pipe;
    // several faces give a compound of separate solids.
    TopoDS_Shape makeShape(TopoNaming& naming) override;
    bool makesNewShape() const override { return true; }

    const xjdb::ElementId& getPathId() const { return _pathId; }
    const xjdb::ElementId& getProfileId() const { return _profileId; }
    // 20 null; 30 for an element with an owner; then this becomes its owner.
    xj::ErrorStatus setPath(Sketch* path);
    xj::ErrorStatus setPath(Curve* path);
    xj::ErrorStatus setProfile(Sketch* profile);
    xj::ErrorStatus setPathId(const xjdb::ElementId& id);
    xj::ErrorStatus setProfileId(const xjdb::ElementId& id);

    // The wire of a path sketch's chain with its edge records: 0, the
    // sketch's path error, 1162 for a chain without curves or 1100.
    static xj::ErrorStatus makeSketchPath(const Sketch* sketch, ProfileWire& path);
    // The wire of a copy of the curve's edge given its 3-D curve, with one
    // record: 0, 1100 without an edge, 1161 without a 3-D curve or with a
    // degenerate start tangent.
    static xj::ErrorStatus makeCurvePath(const Curve* curve, ProfileWire& path);
    // The wires of each region of a profile sketch, outer boundary first: 0,
    // the sketch's profile error or 1201.
    static xj::ErrorStatus makeProfileRegions(const Sketch* sketch, std::vector<std::vector<ProfileWire>>& regions);
    // The solid of one region swept along the path, named under `featureId`:
    // 0 or 1100.
    xj::ErrorStatus makePipe(const ProfileWire& path, const std::vector<ProfileWire>& wires, TopoNaming& naming,
                             bool severalFaces, TopoDS_Shape& solid) const;

protected:
    ~SweepImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xjdb::ElementId _pathId;
    xjdb::ElementId _profileId;
};

}  // namespace xj3d
