#pragma once

#include <xj3d/Export.h>

#include <cstdint>

namespace xj3d {

// Bounds shared by the kernel's checks and the program's input fields. The
// checks compare against these objects themselves, so the program and the
// kernel can never disagree about a bound.

// Smallest and largest length, radius, distance or thickness.
XJ3D_API extern const double kMinValue;
XJ3D_API extern const double kMaxValue;
XJ3D_API extern const double kMaxHelixPitch;
XJ3D_API extern const double kMaxHelixTurns;
XJ3D_API extern const uint32_t kMaxLinearPatternCount;
XJ3D_API extern const uint32_t kMaxCircularPatternCount;
// Largest product of a linear pattern's two counts.
XJ3D_API extern const uint32_t kMaxLinearPatternInstances;
// Largest magnitude of a draft angle in radians: 89.9 degrees, so that a
// drafted face never becomes parallel to the pull direction.
XJ3D_API extern const double kMaxDraftAngle;

}  // namespace xj3d
