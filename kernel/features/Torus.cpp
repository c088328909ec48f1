/*
 * Models a torus as two numbered sizes kept by the implementation object, 0 for the major radius
 * and 1 for the minor, which the public class reads and sets by index and from which Open CASCADE
 * builds the solid.
 */
#include <xj3d/Torus.h>
#include <xj3d/ParamNames.h>
#include <xj3d/PrimitiveImpl.h>

#include <BRepPrimAPI_MakeTorus.hxx>

namespace xj3d {

namespace {

PrimitiveSizeRules rules()
{
    // The rows stand in the order of the indices that makePrimitiveShape, the accessors and the
    // list in create use, so reordering them means changing all of these together.
    return {{{{"_majorRadius", ParamNames::TORUS_PARAM_MAJOR_RADIUS},
              {"_minorRadius", ParamNames::TORUS_PARAM_MINOR_RADIUS}}},
            2,
            true,
            0.0};
}

class TorusImpl : public PrimitiveImpl {
public:
    TorusImpl() : PrimitiveImpl(rules()) {}

    uint16_t tableIndex() const override { return 6; }
    TopoDS_Shape makePrimitiveShape() override { return BRepPrimAPI_MakeTorus(getSize(0), getSize(1)).Shape(); }
};

}  // namespace

XJRX_DEFINE_CLASS(Torus, Primitive, "xj3d::Torus")

Torus::Torus() : Primitive(new TorusImpl()) {}

Torus::~Torus() = default;

xj::ErrorStatus Torus::create(xjdb::Database* database, double majorRadius, double minorRadius, Torus*& result)
{
    // Cleared first, so a caller sees null whenever initPrimitive reports a status other than 0.
    result = nullptr;
    auto* made = new Torus();
    const xj::ErrorStatus status = initPrimitive(database, made, {majorRadius, minorRadius});
    if (status == 0)
        result = made;
    return status;
}

double Torus::getMajorRadius() const
{
    return impl()->getSize(0);
}

double Torus::getMinorRadius() const
{
    return impl()->getSize(1);
}

xj::ErrorStatus Torus::setMajorRadius(double majorRadius)
{
    return impl()->setSize(0, majorRadius);
}

xj::ErrorStatus Torus::setMinorRadius(double minorRadius)
{
    return impl()->setSize(1, minorRadius);
}

}  // namespace xj3d
