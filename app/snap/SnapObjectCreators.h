#pragma once

// The snap-object creators, one class per header; this header gathers them
// for the factory that registers them all.

#include "snap/BooleanSnapObjectCreator.h"
#include "snap/ElemSnapObjectCreator.h"
#include "snap/EmptySnapObjectCreator.h"
#include "snap/HelixSnapObjectCreator.h"
#include "snap/ShapeSnapPoints.h"
#include "snap/SketchArcSnapObjectCreator.h"
#include "snap/SketchCenterLineSnapObjectCreator.h"
#include "snap/SketchCircleSnapObjectCreator.h"
#include "snap/SketchEllipseArcSnapObjectCreator.h"
#include "snap/SketchEllipseSnapObjectCreator.h"
#include "snap/SketchLineSnapObjectCreator.h"
#include "snap/SketchPointSnapObjectCreator.h"
#include "snap/SketchSnapObjectCreator.h"
#include "snap/SketchSplineSnapObjectCreator.h"
#include "snap/SolidSnapObjectCreator.h"
#include "snap/SphereSnapObjectCreator.h"
