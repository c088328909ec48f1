/*
 * Bevels picked edges of a solid by one distance, as a modification of that solid. The public
 * class checks and forwards: create turns the face and edge picks into names, and the
 * implementation stores those names with the distance. On a rebuild, build gets the edges as
 * shapes and gives each the current distance.
 */
#include <xj3d/Chamfer.h>
#include <xj3d/ChamferImpl.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Solid.h>

#include <xjdb/ErrorCodes.h>

#include <BRepFilletAPI_MakeChamfer.hxx>
#include <TopoDS.hxx>

#include "BlendSpine.h"

namespace xj3d {

XJRX_DEFINE_CLASS(Chamfer, SolidModification, "xj3d::Chamfer")

Chamfer::Chamfer() : SolidModification(new ChamferImpl())
{
}

Chamfer::Chamfer(xjdb::ElementImpl* impl) : SolidModification(impl)
{
}

Chamfer::~Chamfer() = default;

ChamferImpl* Chamfer::impl() const
{
    return static_cast<ChamferImpl*>(getImpl());
}

xj::ErrorStatus Chamfer::create(xjdb::Database* database, Solid* solid, const std::vector<uint32_t>& faceIndices,
                                const std::vector<uint32_t>& edgeIndices, double distance, Chamfer*& result)
{
    result = nullptr;
    std::vector<uint32_t> faceNames;
    std::vector<uint32_t> edgeNames;
    xj::ErrorStatus status = DressUpImpl::checkHost(database, solid);
    if (status == xjdb::kOk)
        status = EdgeBlendImpl::encodeCreatePicks(solid, faceIndices, edgeIndices, distance, faceNames, edgeNames);
    if (status != xjdb::kOk)
        return status;
    // Nothing is created until the host and all picks have passed, so a bad pick returns early
    // with result still null.
    return DressUpImpl::create(
        database, solid, [&](Chamfer& made) { return made.impl()->storeCreated(edgeNames, faceNames, distance); },
        result);
}

double Chamfer::getDistance() const
{
    return impl()->getSize();
}

xj::ErrorStatus Chamfer::setDistance(double distance)
{
    return impl()->setSize(distance);
}

ChamferImpl::ChamferImpl() : EdgeBlendImpl(kChamferCodes, "_distance", ParamNames::CHAMFER_DISTANCE1)
{
}

ChamferImpl::~ChamferImpl() = default;

std::unique_ptr<BRepBuilderAPI_MakeShape> ChamferImpl::build(const TopoDS_Shape& input,
                                                             const std::vector<TopoDS_Shape>& picked) const
{
    // The lambda only sets the operation up and does not call Build itself. TopoDS::Edge throws on
    // a shape of another type, so picked must hold edges only.
    return detail::builtBlend(input, [&]() {
        auto chamfer = std::make_unique<BRepFilletAPI_MakeChamfer>(input);
        for (const TopoDS_Shape& edge : picked)
            chamfer->Add(getSize(), TopoDS::Edge(edge));
        return chamfer;
    });
}

}  // namespace xj3d
