#pragma once

#include <osg/Vec4>

#include <qnamespace.h>

// Every colour the 3-D view draws with (RGBA), so that one look is kept in
// one place.
namespace sceneColors {

// Curve-like lines: curve elements and their highlights, also the selected
// and hovered edges of solids and sketch curves.
const osg::Vec4 kLineNormal(0.0f, 0.75f, 0.92f, 1.0f);
const osg::Vec4 kLineSelected(0.0f, 0.85f, 0.0f, 1.0f);
const osg::Vec4 kLinePreSelected(0.9f, 0.39f, 0.1f, 1.0f);

// Solids.
const osg::Vec4 kFaceNormal(0.55f, 0.6f, 0.65f, 1.0f);
const osg::Vec4 kFaceCutBody(0.0f, 0.75f, 1.0f, 1.0f);
const osg::Vec4 kFaceSelected(0.0f, 0.665f, 0.0f, 1.0f);
const osg::Vec4 kFaceHovered(0.7f, 0.43f, 0.29f, 1.0f);
// Faces and edges of a selected solid that its visibility rule hides.
const osg::Vec4 kNotShownSelected(0.72f, 0.25f, 0.15f, 0.4f);
const osg::Vec4 kEdgeNormal(0.0f, 0.0f, 0.0f, 1.0f);
const osg::Vec4 kEdgeCutBody(0.0f, 0.3f, 0.6f, 1.0f);
const osg::Vec4 kEdgeSelected(0.25f, 0.25f, 0.25f, 1.0f);
const osg::Vec4 kEdgeHovered(0.3f, 0.2f, 0.1f, 1.0f);
// The outline of the faces a modification made.
const osg::Vec4 kOutlineNormal(0.0f, 0.0f, 0.0f, 1.0f);

// Datum planes: a translucent fill and its border.
const osg::Vec4 kPlaneFillNormal(0.47f, 0.32f, 0.32f, 0.05f);
const osg::Vec4 kPlaneFillSelected(0.0f, 0.665f, 0.0f, 0.1f);
const osg::Vec4 kPlaneFillPreSelected(0.7f, 0.43f, 0.29f, 0.1f);
const osg::Vec4 kPlaneBorderNormal(0.47f, 0.32f, 0.32f, 1.0f);
const osg::Vec4 kPlaneBorderSelected(0.0f, 0.665f, 0.0f, 1.0f);
const osg::Vec4 kPlaneBorderPreSelected(0.9f, 0.39f, 0.1f, 1.0f);

// Sketch entities while their sketch is edited.
const osg::Vec4 kSketchEntityNormal(0.44f, 0.19f, 0.63f, 1.0f);
const osg::Vec4 kSketchEntityHovered(1.0f, 0.39f, 0.04f, 1.0f);
const osg::Vec4 kConstructionNormal(0.0f, 0.0f, 0.0f, 1.0f);
const osg::Vec4 kConstructionSelected(1.0f, 0.0f, 0.0f, 1.0f);

// The world axes in the corner of the view, and the axes of the working plane.
const osg::Vec4 kWorldAxisX(0.7f, 0.0f, 0.0f, 1.0f);
const osg::Vec4 kWorldAxisY(0.1f, 0.75f, 0.75f, 1.0f);
const osg::Vec4 kWorldAxisZ(0.0f, 0.0f, 0.7f, 1.0f);
const osg::Vec4 kWorkingPlaneAxisX(0.7f, 0.0f, 0.0f, 0.5f);
const osg::Vec4 kWorkingPlaneAxisY(0.0f, 0.7f, 0.0f, 0.5f);

// Command previews: lines being drawn, and the parts a command points out.
const osg::Vec4 kPreviewLine(0.0f, 0.0f, 0.0f, 1.0f);
const osg::Vec4 kPreviewAccent(1.0f, 0.392f, 0.039f, 1.0f);
// The marker of a snapped point.
const osg::Vec4 kSnapMarker(0.7f, 0.0f, 0.0f, 1.0f);
// The rubber band of a box selection.
const osg::Vec4 kSelectionBox(0.0f, 0.0f, 0.0f, 1.0f);

// The view's background and its one light.
const osg::Vec4 kBackground(0.91f, 0.918f, 0.929f, 1.0f);
const osg::Vec4 kLightAmbient(0.32f, 0.32f, 0.32f, 1.0f);
const osg::Vec4 kLightDiffuse(1.0f, 1.0f, 1.0f, 1.0f);
const osg::Vec4 kLightSpecular(0.2f, 0.2f, 0.2f, 1.0f);

// The pens of the pick cursors.
constexpr Qt::GlobalColor kCursorLine = Qt::black;
constexpr Qt::GlobalColor kCursorMark = Qt::red;

}  // namespace sceneColors
