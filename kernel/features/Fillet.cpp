/*
 * Rounds picked edges of a solid with one constant radius, as a modification of that solid.
 * Creation checks the host, turns the picked face and edge indices into names, and stores those
 * names with the radius. At a rebuild the picked shapes arrive as Open CASCADE shapes and go to
 * its fillet builder. The radius lives in the edge-blend base as its size, so reading, setting and
 * building share one value.
 */
#include <xj3d/Fillet.h>
#include <xj3d/FilletImpl.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Solid.h>

#include <xjdb/ErrorCodes.h>

#include <BRepFilletAPI_MakeFillet.hxx>
#include <TopoDS.hxx>

#include "BlendSpine.h"

namespace xj3d {

XJRX_DEFINE_CLASS(Fillet, SolidModification, "xj3d::Fillet")

Fillet::Fillet() : SolidModification(new FilletImpl())
{
}

Fillet::Fillet(xjdb::ElementImpl* impl) : SolidModification(impl)
{
}

Fillet::~Fillet() = default;

FilletImpl* Fillet::impl() const
{
    return static_cast<FilletImpl*>(getImpl());
}

xj::ErrorStatus Fillet::create(xjdb::Database* database, Solid* solid, const std::vector<uint32_t>& faceIndices,
                               const std::vector<uint32_t>& edgeIndices, double radius, Fillet*& result)
{
    result = nullptr;
    std::vector<uint32_t> faceNames;
    std::vector<uint32_t> edgeNames;
    xj::ErrorStatus status = DressUpImpl::checkHost(database, solid);
    // Encoding works on the solid, so it waits until the host check has accepted it.
    if (status == xjdb::kOk)
        status = EdgeBlendImpl::encodeCreatePicks(solid, faceIndices, edgeIndices, radius, faceNames, edgeNames);
    if (status != xjdb::kOk)
        return status;
    return DressUpImpl::create(
        database, solid, [&](Fillet& made) { return made.impl()->storeCreated(edgeNames, faceNames, radius); },
        result);
}

double Fillet::getRadius() const
{
    return impl()->getSize();
}

xj::ErrorStatus Fillet::setRadius(double radius)
{
    return impl()->setSize(radius);
}

FilletImpl::FilletImpl() : EdgeBlendImpl(kFilletCodes, "_radius", ParamNames::FILLET_RADIUS)
{
}

FilletImpl::~FilletImpl() = default;

std::unique_ptr<BRepBuilderAPI_MakeShape> FilletImpl::build(const TopoDS_Shape& input,
                                                            const std::vector<TopoDS_Shape>& picked) const
{
    return detail::builtBlend(input, [&]() {
        // TopoDS::Edge throws for a shape of another type, so the picked shapes have to be edges.
        auto fillet = std::make_unique<BRepFilletAPI_MakeFillet>(input, ChFi3d_Rational);
        for (const TopoDS_Shape& edge : picked)
            fillet->Add(getSize(), TopoDS::Edge(edge));
        return fillet;
    });
}

}  // namespace xj3d
