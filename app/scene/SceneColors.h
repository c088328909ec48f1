#pragma once

#include <osg/Vec4>

// Colours shared by the display nodes (RGBA).
namespace sceneColors {

const osg::Vec4 kLineNormal(0.0f, 0.75f, 0.92f, 1.0f);
const osg::Vec4 kLineSelected(0.0f, 0.85f, 0.0f, 1.0f);
const osg::Vec4 kLinePreSelected(0.9f, 0.39f, 0.1f, 1.0f);

}  // namespace sceneColors
