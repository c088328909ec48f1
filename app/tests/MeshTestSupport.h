#pragma once

// Checks of a shape's display mesh shared by the mesh and the solid-node tests.

#include <gtest/gtest.h>

#include <osg/Array>

#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>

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

}  // namespace meshtest
