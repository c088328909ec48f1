// Points and vectors between the program's own geometry (xjge), Open CASCADE
// (gp) and OpenSceneGraph (osg). Each function is named after the type it
// makes. Only implementation files include this header: it brings in both
// toolkits.
#pragma once

#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_XYZ.hxx>

#include <osg/Vec3d>
#include <osg/Vec3f>

inline osg::Vec3d toVec3d(const xjge::Vector3& v)
{
    return osg::Vec3d(v.x(), v.y(), v.z());
}

inline osg::Vec3d toVec3d(const gp_Pnt& p)
{
    return osg::Vec3d(p.X(), p.Y(), p.Z());
}

// Single precision, as vertex arrays hold them.
inline osg::Vec3f toVec3f(const xjge::Vector3& v)
{
    return osg::Vec3f(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}

inline osg::Vec3f toVec3f(const gp_XYZ& p)
{
    return osg::Vec3f(static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z()));
}

inline osg::Vec3f toVec3f(const gp_Pnt& p)
{
    return toVec3f(p.XYZ());
}

inline xjge::Vector3 toVector3(const osg::Vec3d& v)
{
    return xjge::Vector3(v.x(), v.y(), v.z());
}

inline xjge::Vector3 toVector3(const gp_XYZ& p)
{
    return xjge::Vector3(p.X(), p.Y(), p.Z());
}

inline xjge::Vector3 toVector3(const gp_Pnt& p)
{
    return toVector3(p.XYZ());
}

inline xjge::Vector2 toVector2(const gp_Pnt2d& p)
{
    return xjge::Vector2(p.X(), p.Y());
}
