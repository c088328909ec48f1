// Checks of real Open CASCADE shapes: validity, volume and sub-shape counts,
// as a test states them.
#pragma once

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orvextest {

// The number of distinct sub-shapes of the type; 0 for a null shape.
inline int countOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
    TopTools_IndexedMapOfShape map;
    if (!shape.IsNull())
        TopExp::MapShapes(shape, type, map);
    return map.Extent();
}

inline double volumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// What a test reads off a solid; all zero (and not valid) for a null shape.
struct SolidFacts {
    bool valid = false;
    double volume = 0.0;
    int faces = 0;
    int edges = 0;
};

inline SolidFacts factsOf(const TopoDS_Shape& shape)
{
    SolidFacts facts;
    if (shape.IsNull())
        return facts;
    facts.valid = BRepCheck_Analyzer(shape).IsValid();
    facts.volume = volumeOf(shape);
    facts.faces = countOf(shape, TopAbs_FACE);
    facts.edges = countOf(shape, TopAbs_EDGE);
    return facts;
}

// Validity, volume (to a relative 1e-6) and face and edge counts in one
// assertion: EXPECT_TRUE(isSolid(shape, 1000.0, 6, 12)).
inline ::testing::AssertionResult isSolid(const TopoDS_Shape& shape, double volume, int faces, int edges)
{
    if (shape.IsNull())
        return ::testing::AssertionFailure() << "null shape";
    if (!BRepCheck_Analyzer(shape).IsValid())
        return ::testing::AssertionFailure() << "invalid shape";
    const double actual = volumeOf(shape);
    if (std::fabs(actual - volume) > 1e-6 * std::max(1.0, std::fabs(volume)))
        return ::testing::AssertionFailure() << "volume " << actual << " instead of " << volume;
    if (countOf(shape, TopAbs_FACE) != faces || countOf(shape, TopAbs_EDGE) != edges)
        return ::testing::AssertionFailure() << countOf(shape, TopAbs_FACE) << " faces and "
                                             << countOf(shape, TopAbs_EDGE) << " edges instead of " << faces
                                             << " and " << edges;
    return ::testing::AssertionSuccess();
}

}  // namespace orvextest
