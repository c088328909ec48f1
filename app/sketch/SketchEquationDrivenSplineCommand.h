#pragma once

#include "commands/OneShotCommand.h"

#include <xj3d/SketchPlane.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <vector>

namespace xjdb {
class Database;
}

// "EquationDrivenSpline": asks for x(t), y(t), the range of t and a sample
// count, and adds one spline through the samples to the sketch being
// edited, as one undo step. Outside a sketch edit it does nothing.
class SketchEquationDrivenSplineCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(SketchEquationDrivenSplineCommand);
    int run() override;

    // Adds the spline through the points to the sketch in one leaf; a
    // spline the kernel cannot build leaves nothing. False then.
    static bool addFitPointSpline(xjdb::Database* database, const xjdb::ElementId& sketchId,
                                  const std::vector<xjge::Vector2>& points);

    xj3d::SketchPlane sketchPlane;
    xjdb::ElementId sketchId;
};
