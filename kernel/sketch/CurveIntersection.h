// Intersections between sketch curves: the choice of the geometry library's
// routine for each pair of curve kinds, kept in one place so that both
// orders of a pair are handled alike.
#pragma once

#include <xjge/Vector2.h>

#include <vector>

namespace xj3d {
class SketchCurveImpl;
}

namespace xj3d::detail {

// Appends the points where `self` meets `other` and returns the count the
// routine reported (see SketchCurveImpl::intersectWith).
unsigned int intersectCurves(const SketchCurveImpl& self, const SketchCurveImpl& other,
                             std::vector<xjge::Vector2>& points);

}  // namespace xj3d::detail
