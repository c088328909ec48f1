#pragma once

// Command previews, one class per header in commands/previews/; this header
// gathers them for the commands that use several.

#include "commands/previews/CenterPointTransient.h"
#include "commands/previews/GuiCmdTransient.h"
#include "commands/previews/InvalidSketchToolTip.h"
#include "commands/previews/LineTransient.h"
#include "commands/previews/PointTransient.h"
#include "commands/previews/SketchArcTransient.h"
#include "commands/previews/SketchCircleTransient.h"
#include "commands/previews/SketchCsysTransient.h"
#include "commands/previews/SketchCurveTransient.h"
#include "commands/previews/SketchDotLineTransient.h"
#include "commands/previews/SketchEllipseTransient.h"
#include "commands/previews/SketchPlaneFrame.h"
#include "commands/previews/SketchPointTransient.h"
#include "commands/previews/ValidSketchTransient.h"
