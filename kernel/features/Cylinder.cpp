/*
 * Makes a solid cylinder from a radius and a height, kept as sizes 0 and 1 of the shared primitive
 * base. The rules name the sizes in that order, and create, the accessors and the shape all rely
 * on it.
 */
#include <xj3d/Cylinder.h>
#include <xj3d/ParamNames.h>
#include <xj3d/PrimitiveImpl.h>

#include <BRepPrimAPI_MakeCylinder.hxx>

namespace xj3d {

namespace {

PrimitiveSizeRules rules()
{
    return {{{{"_radius", ParamNames::CYLINDER_PARAM_RADIUS}, {"_height", ParamNames::CYLINDER_PARAM_HEIGHT}}},
            2,
            false,
            0.0};
}

class CylinderImpl : public PrimitiveImpl {
public:
    CylinderImpl() : PrimitiveImpl(rules()) {}

    uint16_t tableIndex() const override { return 3; }
    // Both arguments are doubles, so a swap would compile unnoticed: radius 2 and height 5 would
    // become radius 5 and height 2.
    TopoDS_Shape makePrimitiveShape() override { return BRepPrimAPI_MakeCylinder(getSize(0), getSize(1)).Shape(); }
};

}  // namespace

XJRX_DEFINE_CLASS(Cylinder, Primitive, "xj3d::Cylinder")

Cylinder::Cylinder() : Primitive(new CylinderImpl()) {}

Cylinder::~Cylinder() = default;

xj::ErrorStatus Cylinder::create(xjdb::Database* database, double radius, double height, Cylinder*& result)
{
    result = nullptr;
    auto* made = new Cylinder();
    const xj::ErrorStatus status = initPrimitive(database, made, {radius, height});
    // The caller gets the element only after it has been set up; on failure result stays null.
    if (status == 0)
        result = made;
    return status;
}

double Cylinder::getRadius() const
{
    return impl()->getSize(0);
}

double Cylinder::getHeight() const
{
    return impl()->getSize(1);
}

xj::ErrorStatus Cylinder::setRadius(double radius)
{
    return impl()->setSize(0, radius);
}

xj::ErrorStatus Cylinder::setHeight(double height)
{
    return impl()->setSize(1, height);
}

}  // namespace xj3d
