#pragma once

#include <osg/Array>
#include <osg/Geometry>
#include <osg/PrimitiveSet>
#include <osg/Vec4>

// A geometry as every display node makes it: vertex buffer objects instead
// of display lists, the node's shared vertex array and one overall colour.
inline osg::Geometry* newNodeGeometry(osg::Vec3Array* vertices, const osg::Vec4& colour)
{
    auto* geometry = new osg::Geometry;
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    geometry->setVertexArray(vertices);
    auto* colours = new osg::Vec4Array(1);
    (*colours)[0] = colour;
    geometry->setColorArray(colours, osg::Array::BIND_OVERALL);
    return geometry;
}

// 32-bit indices: the meshes of large solids and long polylines exceed 65,535 vertices.
inline osg::DrawElementsUInt* newDrawElements(GLenum mode, const osg::UIntArray& indices)
{
    return new osg::DrawElementsUInt(mode, indices.begin(), indices.end());
}

inline osg::DrawElementsUInt* newDrawElements(GLenum mode, osg::UIntArray::const_iterator begin,
                                              osg::UIntArray::const_iterator end)
{
    return new osg::DrawElementsUInt(mode, begin, end);
}
