// A plate 10 x 4 x 2 and two slots 1 wide and 1 deep across it at x = 3 and
// x = 6, made in ways that bring the same geometry with its faces, edges and
// tools in other orders: the plate a box or a prism of a polygon started at
// another corner and wound the other way, the slots in either order in the
// tool.
#pragma once

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <gtest/gtest.h>

#include <string>

namespace xj3d::test {

inline TopoDS_Shape twoSlotPlate(bool asBox)
{
    if (asBox)
        return BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 4, 2).Shape();
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : {gp_Pnt(10, 4, 0), gp_Pnt(10, 0, 0), gp_Pnt(0, 0, 0), gp_Pnt(0, 4, 0)})
        polygon.Add(p);
    polygon.Close();
    const TopoDS_Face base = BRepBuilderAPI_MakeFace(polygon.Wire()).Face();
    return BRepPrimAPI_MakePrism(base, gp_Vec(0, 0, 2)).Shape();
}

// The two slots as one compound, the one at x = 6 first when swapped.
inline TopoDS_Shape twoSlots(bool swapped)
{
    BRep_Builder builder;
    TopoDS_Compound slots;
    builder.MakeCompound(slots);
    builder.Add(slots, BRepPrimAPI_MakeBox(gp_Pnt(swapped ? 6 : 3, -1, 1), 1, 6, 2).Shape());
    builder.Add(slots, BRepPrimAPI_MakeBox(gp_Pnt(swapped ? 3 : 6, -1, 1), 1, 6, 2).Shape());
    return slots;
}

// Runs `build(plate, slots)` in each of the four ways, traced.
template <class Build>
void inEveryWay(Build&& build)
{
    for (bool asBox : {true, false}) {
        for (bool slotsSwapped : {false, true}) {
            SCOPED_TRACE(std::string(asBox ? "a box" : "a prism") + (slotsSwapped ? ", slots swapped" : ""));
            build(twoSlotPlate(asBox), twoSlots(slotsSwapped));
        }
    }
}

}  // namespace xj3d::test
