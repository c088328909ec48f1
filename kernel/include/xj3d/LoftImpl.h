#pragma once

#include <xj3d/SolidImpl.h>

#include <gp_Pnt.hxx>

#include <vector>

namespace xj3d {

class Sketch;
struct ProfileWire;

class XJ3D_API LoftImpl : public SolidImpl {
public:
    LoftImpl();

    uint16_t tableIndex() const override { return 23; }
    // The sections in order, then the chain.
    std::vector<xjdb::ElementId> getChildren() const override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // 302 for a section count no document can hold or an id that cannot be
    // read; the ids are not checked further.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportDependencies(std::set<xjdb::ElementId>& ids) const override;
    // An erased section is dropped while two remain; otherwise the loft
    // erases itself.
    bool onResponseOfDependencyErased(const std::set<xjdb::ElementId>& erased) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;
    TopoDS_Shape makeShape(TopoNaming& naming) override;
    bool makesNewShape() const override { return true; }

    const std::vector<xjdb::ElementId>& getProfileIds() const { return _profileIds; }
    // 30 for fewer than two sketches, 20 for a null one, 30 for one owned by
    // another element; then the list is stored and the loft becomes every
    // sketch's owner (the first failing status returned).
    xj::ErrorStatus setProfiles(const std::vector<Sketch*>& sketches);

    // The sections of the sketches in order: a wire with its edge records,
    // or a null wire for a point section, whose place is appended to
    // `points`. 0, the profile analysis's code, or 1201.
    static xj::ErrorStatus buildLoftSections(const xjdb::Database& database, const std::vector<xjdb::ElementId>& ids,
                                             std::vector<ProfileWire>& sections, std::vector<gp_Pnt>& points);

protected:
    ~LoftImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xj::ErrorStatus setProfileIds(const std::vector<xjdb::ElementId>& ids);

    std::vector<xjdb::ElementId> _profileIds;
};

}  // namespace xj3d
