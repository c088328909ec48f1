#pragma once

// Checks of a shape's display mesh shared by the mesh and the solid-node tests.

#include <gtest/gtest.h>

#include <osg/Array>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <cstdint>

namespace meshtest {

inline osg::Vec3f toOsg(const gp_Pnt& p)
{
    return osg::Vec3f(static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z()));
}

// True when mesh points a and b are the edge's two vertices, in either order.
inline bool sameEnds(const osg::Vec3Array& vertices, uint32_t a, uint32_t b, const TopoDS_Edge& edge)
{
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(edge, v1, v2);
    const osg::Vec3f p1 = toOsg(BRep_Tool::Pnt(v1));
    const osg::Vec3f p2 = toOsg(BRep_Tool::Pnt(v2));
    const osg::Vec3f q1 = vertices[a];
    const osg::Vec3f q2 = vertices[b];
    const float tolerance = 1e-4f;
    return ((q1 - p1).length() < tolerance && (q2 - p2).length() < tolerance) ||
           ((q1 - p2).length() < tolerance && (q2 - p1).length() < tolerance);
}

// Every triangle of a convex solid around `middle` winds outwards, and the
// unit normals at its corners agree with the winding. Returns the summed
// triangle area.
inline float expectOutwardTriangles(const osg::Vec3Array& vertices, const osg::Vec3Array& normals,
                                    const osg::UIntArray& triangles, const osg::Vec3f& middle)
{
    float area = 0.0f;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const osg::Vec3f a = vertices[triangles[t]], b = vertices[triangles[t + 1]], c = vertices[triangles[t + 2]];
        osg::Vec3f winding = (b - a) ^ (c - a);
        area += 0.5f * winding.length();
        winding.normalize();
        EXPECT_GT(winding * (a - middle), 0.0f) << "triangle " << t / 3 << " faces outwards";
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(1.0f, normals[triangles[t + k]].length(), 1e-5f);
            EXPECT_NEAR(1.0f, winding * normals[triangles[t + k]], 1e-5f);
        }
    }
    return area;
}

// The area of `count` triangles of a mesh from triangle `first` on.
inline double triangleArea(const osg::Vec3Array& vertices, const osg::UIntArray& triangles, size_t first, size_t count)
{
    double area = 0.0;
    for (size_t t = first; t < first + count; ++t) {
        const osg::Vec3d a = vertices[triangles[3 * t]], b = vertices[triangles[3 * t + 1]],
                         c = vertices[triangles[3 * t + 2]];
        area += 0.5 * ((b - a) ^ (c - a)).length();
    }
    return area;
}

// A polygon of n straight edges in the plane x = x0 about (x0, 0, z0),
// radius 50 waved by a tenth seven times round (regular when `waved` is
// false), as a face.
inline TopoDS_Face polygonFace(int n, bool waved, double x0 = 0.0, double z0 = 0.0)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * M_PI * i / n;
        const double radius = 50 * (waved ? 1 + 0.1 * std::sin(7 * angle) : 1.0);
        polygon.Add(gp_Pnt(x0, radius * std::cos(angle), z0 + radius * std::sin(angle)));
    }
    polygon.Close();
    return BRepBuilderAPI_MakeFace(polygon.Wire(), true);
}

// The polygon face extruded 20 along x: two caps of n edges, n sides.
inline TopoDS_Shape polygonPrism(int n, bool waved)
{
    return BRepPrimAPI_MakePrism(polygonFace(n, waved), gp_Vec(20, 0, 0)).Shape();
}

// A waved polygon of n edges extruded along x through a cylinder of radius
// 100 about z, kept where it is inside: two faces on the cylinder's wall
// bounded by n edges each (the cylinder's seam lies elsewhere), n planar
// sides.
inline TopoDS_Shape polygonThroughCylinderWall(int n)
{
    const TopoDS_Shape prism = BRepPrimAPI_MakePrism(polygonFace(n, true, -200, 150), gp_Vec(400, 0, 0)).Shape();
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp::Origin(), gp::DZ(), gp::DY()), 100, 300).Shape();
    return BRepAlgoAPI_Common(cylinder, prism).Shape();
}

}  // namespace meshtest
