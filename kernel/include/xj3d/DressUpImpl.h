#pragma once

#include <xj3d/NameList.h>
#include <xj3d/SolidModificationImpl.h>

#include <TopAbs_ShapeEnum.hxx>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BRepBuilderAPI_MakeShape;

namespace xj3d {

class Solid;
class SolidModification;

// Base of the features that dress a solid up at faces and edges a user
// picked (chamfer, fillet, shell, draft). The picks are kept as topological
// names and found again in the owner's table at every rebuild, so the feature
// follows upstream edits; a pick that is gone is reported, never replaced by
// another face or edge.
class XJ3D_API DressUpImpl : public SolidModificationImpl {
public:
    // Resolves the picks, runs the operation and renames the owner's table.
    // Never throws: a failure records this feature's code and hands the input
    // shape on, with the table and the new faces as they were.
    ShapeResult modify(const TopoDS_Shape& input, TopoNaming& naming) final;
    // A result is checked whole (checksWhole) or where it changed its input.
    bool checkedWhole() const override { return checksWhole(); }
    bool checksWhatItChanges() const override { return true; }
    // The result's volume is then measured over the faces it changed only,
    // where the operation does not work in place.
    bool wantsInputVolume() const override { return !worksInPlace(); }

    const DressUpCodes& codes() const { return _codes; }

    // The tail of every dress-up create, after its own checks: a new handle
    // (which befriends this class) is added to the database, `store` sets its
    // fields and it joins the solid's chain. When a step fails nothing of it
    // stays and the status is returned.
    template <class Made, class Store>
    static xj::ErrorStatus create(xjdb::Database* database, Solid* solid, const Store& store, Made*& result)
    {
        auto* made = new Made();
        xj::ErrorStatus status = made->initForCreate(database);
        if (status != 0) {
            delete made;
            return status;
        }
        status = attach(database, solid, made, [&] { return store(*made); });
        if (status == 0)
            result = made;
        return status;
    }
    // 22 without database, 20 without solid, else 0.
    static xj::ErrorStatus checkHost(const xjdb::Database* database, const Solid* solid);
    // Names of picked faces or edges (0-based TopExp::MapShapes indices of
    // the solid's current shape): 0, or 30 when the solid has no table, the
    // list is empty or an index does not name a sub-shape.
    static xj::ErrorStatus encodePicks(const Solid* solid, TopAbs_ShapeEnum type,
                                       const std::vector<uint32_t>& indices, std::vector<uint32_t>& names);
    // The plain name of one picked face: 0 or 30.
    static xj::ErrorStatus namePick(const Solid* solid, uint32_t index, std::vector<uint32_t>& name);

protected:
    explicit DressUpImpl(const DressUpCodes& codes);

    // For an element just made with initForCreate: `store`, then the
    // solid's addModification; when either fails the element leaves the
    // database again (destroyed).
    static xj::ErrorStatus attach(xjdb::Database* database, Solid* solid, SolidModification* modification,
                                  const std::function<xj::ErrorStatus()>& store);
    ~DressUpImpl() override;

    // A resolve result that fails without recording anything.
    static constexpr unsigned int kSilentFailure = ~0u;

    // Checks the stored values (a document may hold what no setter takes) and
    // finds the picks of `input` in `naming`: 0, a code to record or
    // kSilentFailure.
    virtual unsigned int resolve(const TopoDS_Shape& input, const TopoNaming& naming,
                                 std::vector<TopoDS_Shape>& picked) = 0;
    // The built operation on `input`; it may be not done.
    virtual std::unique_ptr<BRepBuilderAPI_MakeShape> build(const TopoDS_Shape& input,
                                                            const std::vector<TopoDS_Shape>& picked) const = 0;
    // `names`: those of `input`.
    virtual std::unique_ptr<TopoShapeComparer> makeComparer(BRepBuilderAPI_MakeShape& operation,
                                                            const TopoDS_Shape& input,
                                                            const TopoNaming& names) const = 0;
    // Whether the operation can change its input's own vertices and edges
    // (and leave it broken where it fails): it then runs on a copy.
    virtual bool worksInPlace() const { return false; }
    // Whether the result is checked whole, no face it keeps of its input
    // taken as it was: so where the operation works in place.
    virtual bool checksWhole() const { return worksInPlace(); }

    // Recorded setters shared by the subclasses: equal gives 0; otherwise the
    // key is recorded for undo (a failure is returned, nothing changes), the
    // value stored and the Shape piece, or the parameter's piece, marked.
    xj::ErrorStatus storeNames(std::vector<uint32_t>& field, const char* key, const std::vector<uint32_t>& names);
    xj::ErrorStatus storeParameter(double& field, const char* key, const char* parameter, double value);

private:
    DressUpCodes _codes;
};

}  // namespace xj3d
