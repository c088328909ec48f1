/*
 * Makes a solid cone from a base radius and a height, kept as numbered sizes in the shared
 * primitive base. Size 0 is the radius and size 1 the height in the rules, the shape, create and
 * the accessors alike, so that order can only change in all of them together.
 */
#include <xj3d/Cone.h>
#include <xj3d/ParamNames.h>
#include <xj3d/PrimitiveImpl.h>

#include <BRepPrimAPI_MakeCone.hxx>

namespace xj3d {

namespace {

PrimitiveSizeRules rules()
{
    return {{{{"_radius", ParamNames::CONE_PARAM_RADIUS}, {"_height", ParamNames::CONE_PARAM_HEIGHT}}}, 2, false, 0.0};
}

class ConeImpl : public PrimitiveImpl {
public:
    ConeImpl() : PrimitiveImpl(rules()) {}

    uint16_t tableIndex() const override { return 5; }
    // The second radius of 0.0 closes the cone in a point: radius 2 and height 5 give an apex 5
    // above the centre of the base.
    TopoDS_Shape makePrimitiveShape() override { return BRepPrimAPI_MakeCone(getSize(0), 0.0, getSize(1)).Shape(); }
};

}  // namespace

XJRX_DEFINE_CLASS(Cone, Primitive, "xj3d::Cone")

Cone::Cone() : Primitive(new ConeImpl()) {}

Cone::~Cone() = default;

xj::ErrorStatus Cone::create(xjdb::Database* database, double radius, double height, Cone*& result)
{
    result = nullptr;
    auto* made = new Cone();
    const xj::ErrorStatus status = initPrimitive(database, made, {radius, height});
    if (status == 0)
        result = made;
    return status;
}

double Cone::getRadius() const
{
    return impl()->getSize(0);
}

double Cone::getHeight() const
{
    return impl()->getSize(1);
}

xj::ErrorStatus Cone::setRadius(double radius)
{
    return impl()->setSize(0, radius);
}

xj::ErrorStatus Cone::setHeight(double height)
{
    return impl()->setSize(1, height);
}

}  // namespace xj3d
