/*
 * Defines the box primitive, whose three sizes live in slots of PrimitiveImpl: 0 length, 1 width,
 * 2 height. rules(), the list create passes on, makePrimitiveShape and the accessors rely on this
 * order, so a slot can only be moved in all of them together.
 */
#include <xj3d/Box.h>
#include <xj3d/ParamNames.h>
#include <xj3d/PrimitiveImpl.h>

#include <BRepPrimAPI_MakeBox.hxx>

namespace xj3d {

namespace {

PrimitiveSizeRules rules()
{
    return {{{{"_length", ParamNames::BOX_PARAM_LENGTH},
              {"_width", ParamNames::BOX_PARAM_WIDTH},
              {"_height", ParamNames::BOX_PARAM_HEIGHT}}},
            3,
            false,
            0.0};
}

class BoxImpl : public PrimitiveImpl {
public:
    BoxImpl() : PrimitiveImpl(rules()) {}

    uint16_t tableIndex() const override { return 2; }
    TopoDS_Shape makePrimitiveShape() override
    {
        // Open CASCADE puts one corner at the origin and the opposite one at the three sizes: 2,
        // 3, 4 spans (0,0,0) to (2,3,4).
        return BRepPrimAPI_MakeBox(getSize(0), getSize(1), getSize(2)).Shape();
    }
};

}  // namespace

XJRX_DEFINE_CLASS(Box, Primitive, "xj3d::Box")

Box::Box() : Primitive(new BoxImpl()) {}

Box::~Box() = default;

xj::ErrorStatus Box::create(xjdb::Database* database, double length, double width, double height, Box*& result)
{
    // Cleared first, so a failed create leaves null and not the caller's old pointer.
    result = nullptr;
    auto* made = new Box();
    const xj::ErrorStatus status = initPrimitive(database, made, {length, width, height});
    if (status == 0)
        result = made;
    return status;
}

double Box::getLength() const
{
    return impl()->getSize(0);
}

double Box::getWidth() const
{
    return impl()->getSize(1);
}

double Box::getHeight() const
{
    return impl()->getSize(2);
}

xj::ErrorStatus Box::setLength(double length)
{
    return impl()->setSize(0, length);
}

xj::ErrorStatus Box::setWidth(double width)
{
    return impl()->setSize(1, width);
}

xj::ErrorStatus Box::setHeight(double height)
{
    return impl()->setSize(2, height);
}

}  // namespace xj3d
