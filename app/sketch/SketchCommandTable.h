/*
 * Gives other code the sketch command names and the function that pairs such names with flags and
 * class descriptors for the command table.
 */
#pragma once

#include "commands/CommandTable.h"

#include <string>
#include <vector>

namespace cmdnames {
// These are declarations only; each string needs exactly one definition in a source file, or
// linking fails.
extern const std::string kNewSketch;
extern const std::string kEditSketch;
extern const std::string kEndSketch;
extern const std::string kCancelSketch;
extern const std::string kLine;
extern const std::string kRectangle;
extern const std::string kCenterRectangle;
extern const std::string kCenterLine;
extern const std::string kPoint;
extern const std::string kLineTangent;
extern const std::string kCircle;
extern const std::string kCircleBy3Points;
extern const std::string kArc;
extern const std::string kArcBy3Points;
extern const std::string kEllipse;
extern const std::string kEllipseArc;
extern const std::string kSpline;
extern const std::string kStyleSpline;
}  // namespace cmdnames

// The command-table rows of sketching: entering, leaving and drawing.
std::vector<CommandTableRow> sketchCommandRows();
