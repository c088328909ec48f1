/*
 * Defines a sphere primitive whose one size, the radius, is kept in slot 0 by the shared primitive
 * code. The public class checks nothing itself: it passes the radius on and returns the status it
 * gets.
 */
#include <xj3d/Sphere.h>
#include <xj3d/ParamNames.h>
#include <xj3d/PrimitiveImpl.h>

#include <BRepPrimAPI_MakeSphere.hxx>

namespace xj3d {

namespace {

PrimitiveSizeRules rules()
{
    return {{{{"_radius", ParamNames::SPHERE_PARAM_RADIUS}}}, 1, false, 0.0};
}

class SphereImpl : public PrimitiveImpl {
public:
    SphereImpl() : PrimitiveImpl(rules()) {}

    uint16_t tableIndex() const override { return 4; }
    TopoDS_Shape makePrimitiveShape() override { return BRepPrimAPI_MakeSphere(getSize(0)).Shape(); }
};

}  // namespace

XJRX_DEFINE_CLASS(Sphere, Primitive, "xj3d::Sphere")

Sphere::Sphere() : Primitive(new SphereImpl()) {}

Sphere::~Sphere() = default;

xj::ErrorStatus Sphere::create(xjdb::Database* database, double radius, Sphere*& result)
{
    // Cleared first, so that after a failure the caller holds null and not an old pointer.
    result = nullptr;
    auto* made = new Sphere();
    const xj::ErrorStatus status = initPrimitive(database, made, {radius});
    if (status == 0)
        result = made;
    return status;
}

double Sphere::getRadius() const
{
    return impl()->getSize(0);
}

xj::ErrorStatus Sphere::setRadius(double radius)
{
    return impl()->setSize(0, radius);
}

}  // namespace xj3d
