/*
 * Models a tube standing on the plane z = 0 from three numbered sizes: outer radius, inner radius
 * and height. The implementation object holds the sizes and sweeps a flat ring into the solid, and
 * the public class forwards its getters and setters to it by index.
 */
#include <xj3d/Tube.h>
#include <xj3d/ParamNames.h>
#include <xj3d/PrimitiveImpl.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <gp_Vec.hxx>

namespace xj3d {

namespace {

constexpr double kTubeMinWall = 0.001;

PrimitiveSizeRules rules()
{
    // The order of the rows matches the indices 0, 1 and 2 used in makePrimitiveShape, the
    // accessors and create, so they have to change together.
    return {{{{"_outerRadius", ParamNames::TUBE_PARAM_OUTER_RADIUS},
              {"_innerRadius", ParamNames::TUBE_PARAM_INNER_RADIUS},
              {"_height", ParamNames::TUBE_PARAM_HEIGHT}}},
            3,
            true,
            kTubeMinWall};
}

class TubeImpl : public PrimitiveImpl {
public:
    TubeImpl() : PrimitiveImpl(rules()) {}

    uint16_t tableIndex() const override { return 7; }
    TopoDS_Shape makePrimitiveShape() override
    {
        // The inner circle runs the other way round, so it bounds a hole.
        const auto circleWire = [](double radius, const gp_Dir& axis) {
            // Both circles start on the positive X axis; only the axis differs, and with it the
            // sense in which the circle runs.
            const gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, 0), axis, gp_Dir(1, 0, 0)), radius);
            return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire();
        };
        // Built from a plane alone, the face has no bounds until the wires are added, the outer
        // one first and then the hole.
        BRepBuilderAPI_MakeFace face(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
        face.Add(circleWire(getSize(0), gp_Dir(0, 0, 1)));
        face.Add(circleWire(getSize(1), gp_Dir(0, 0, -1)));
        // Sweeps the ring up along Z: radii 5 and 3 with height 10 give a ring of area 16 pi and a
        // volume of 160 pi.
        return BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, getSize(2))).Shape();
    }
};

}  // namespace

XJRX_DEFINE_CLASS(Tube, Primitive, "xj3d::Tube")

Tube::Tube() : Primitive(new TubeImpl()) {}

Tube::~Tube() = default;

xj::ErrorStatus Tube::create(xjdb::Database* database, double outerRadius, double innerRadius, double height,
                             Tube*& result)
{
    result = nullptr;
    auto* made = new Tube();
    const xj::ErrorStatus status = initPrimitive(database, made, {outerRadius, innerRadius, height});
    if (status == 0)
        result = made;
    return status;
}

double Tube::getOuterRadius() const
{
    return impl()->getSize(0);
}

double Tube::getInnerRadius() const
{
    return impl()->getSize(1);
}

double Tube::getHeight() const
{
    return impl()->getSize(2);
}

xj::ErrorStatus Tube::setOuterRadius(double outerRadius)
{
    return impl()->setSize(0, outerRadius);
}

xj::ErrorStatus Tube::setInnerRadius(double innerRadius)
{
    return impl()->setSize(1, innerRadius);
}

xj::ErrorStatus Tube::setHeight(double height)
{
    return impl()->setSize(2, height);
}

}  // namespace xj3d
