/*
 * Carries a piece of a spline from reading to writing: read fills the four fields together and
 * applyTo hands them to another spline's setters.
 */
#include "sketch/SketchSplinePart.h"

#include "commands/BSplineUtils.h"

#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>

bool SketchSplinePart::read(const xj3d::SketchSpline* spline, double t0, double t1)
{
    return getSplineSegmentData(spline, t0, t1, degree, poles, knots, multiplicities);
}

// Stops at the first refusal; setters that already succeeded are not undone here, so the caller
// must handle a half-changed spline.
xj::ErrorStatus SketchSplinePart::applyTo(xj3d::SketchSplineImpl& impl) const
{
    xj::ErrorStatus status = impl.setMode(xj3d::ControlPoints);
    if (status == 0)
        status = impl.setDegree(degree);
    if (status == 0)
        status = impl.setPoints(poles);
    if (status == 0)
        status = impl.setKnots(knots);
    if (status == 0)
        status = impl.setMultiplicities(multiplicities);
    return status;
}
