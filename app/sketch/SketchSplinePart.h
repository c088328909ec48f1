#pragma once

#include <xj/ErrorStatus.h>
#include <xjge/Vector2.h>

#include <vector>

namespace xj3d {
class SketchSpline;
class SketchSplineImpl;
}  // namespace xj3d

// The data of one part of a spline, in the form the spline setters take:
// what trimming and filleting keep of a spline.
struct SketchSplinePart {
    unsigned degree = 0;
    std::vector<xjge::Vector2> poles;
    std::vector<double> knots;
    std::vector<unsigned> multiplicities;

    // The part between the normalised parameters t0 and t1; false when the
    // spline has no such part.
    bool read(const xj3d::SketchSpline* spline, double t0, double t1);
    // The spline becomes this part, stored by control points; the first
    // refused setter's status.
    xj::ErrorStatus applyTo(xj3d::SketchSplineImpl& impl) const;
};
