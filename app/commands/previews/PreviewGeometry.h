#pragma once

// The pieces every preview builds its drawables from. Only the previews'
// own sources include this header.

#include "scene/Conversions.h"

#include <xjge/Vector3.h>

#include <osg/Array>
#include <osg/Geometry>
#include <osg/PrimitiveSet>
#include <osg/Vec4>
#include <osg/ref_ptr>

#include <cmath>
#include <initializer_list>

namespace previews {

constexpr double kTwoPi = 2.0 * M_PI;
const osg::Vec4 kBlack(0.f, 0.f, 0.f, 1.f);
const osg::Vec4 kOrange(1.0f, 0.392f, 0.039f, 1.0f);

// A drawable as every preview makes it: vertex buffer objects instead of
// display lists, so rewritten vertices are drawn at once.
osg::ref_ptr<osg::Geometry> newGeometry(osg::Vec3Array* vertices, const osg::Vec4& color, bool dynamic,
                                        bool withNormal);

void dirtyVertices(osg::Geometry* geometry, osg::Vec3Array* vertices);

osg::ref_ptr<osg::DrawElementsUShort> lineIndices(std::initializer_list<unsigned short> indices);

// Pairs (i, i + 1) of a polyline of `count` vertices, closed when asked.
osg::ref_ptr<osg::DrawElementsUShort> polylineIndices(int count, bool closed);

osg::ref_ptr<osg::Vec3Array> newVertices(int count);

}  // namespace previews
