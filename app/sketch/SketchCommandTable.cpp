/*
 * Builds the table through which the sketch commands are made known. A row ties together the
 * address of a name string, a set of flags and the address of a command class's desc function.
 * Because rows hold addresses and not copies, the names are namespace-scope constants that outlive
 * any returned vector. A new command needs its name defined here, its class header included and a
 * row added to the list.
 */
#include "sketch/SketchCommandTable.h"

#include "sketch/NewSketchGuiCmd.h"
#include "sketch/SketchDrawArcGuiCmd.h"
#include "sketch/SketchDrawCenterLineGuiCmd.h"
#include "sketch/SketchDrawCircleGuiCmd.h"
#include "sketch/SketchDrawEllipseGuiCmd.h"
#include "sketch/SketchDrawLineGuiCmd.h"
#include "sketch/SketchDrawLineTangentGuiCmd.h"
#include "sketch/SketchDrawPointGuiCmd.h"
#include "sketch/SketchDrawRectangleGuiCmd.h"
#include "sketch/SketchDrawSplineGuiCmd.h"
#include "sketch/SketchDrawPolygonGuiCmd.h"
#include "sketch/SketchEquationDrivenSplineCommand.h"
#include "sketch/SketchTextCommand.h"
#include "sketch/SketchArrayGuiCmd.h"
#include "sketch/SketchChamferGuiCmd.h"
#include "sketch/SketchExtendGuiCmd.h"
#include "sketch/SketchFilletGuiCmd.h"
#include "sketch/SketchModeCommands.h"
#include "sketch/SketchOffsetGuiCmd.h"
#include "sketch/SketchRelocateCsysGuiCmd.h"
#include "sketch/SketchTrimGuiCmd.h"

namespace cmdnames {
// A const at namespace scope is normally private to its source file; the extern declarations in
// the included header are what let other files link to the names listed there.
const std::string kNewSketch = "NewSketch";
const std::string kEditSketch = "EditSketch";
// Ending and cancelling a sketch have flags of 0, so neither keeps the selection nor can be
// repeated.
const std::string kEndSketch = "EndSketch";
const std::string kCancelSketch = "CancelSketch";
const std::string kLine = "Line";
const std::string kRectangle = "Rectangle";
const std::string kCenterRectangle = "CenterRectangle";
const std::string kCenterLine = "CenterLine";
const std::string kPoint = "Point";
const std::string kLineTangent = "LineTangent";
const std::string kCircle = "Circle";
const std::string kCircleBy3Points = "CircleBy3Points";
const std::string kArc = "Arc";
const std::string kArcBy3Points = "ArcBy3Points";
const std::string kEllipse = "Ellipse";
const std::string kEllipseArc = "EllipseArc";
// This name leads to the fit-point variant of the spline command, and StyleSpline to the
// control-point variant.
const std::string kSpline = "Spline";
const std::string kStyleSpline = "StyleSpline";
const std::string kExtend = "Extend";
const std::string kTrim = "Trim";
const std::string kPolygon = "Polygon";
const std::string kEquationDrivenSpline = "EquationDrivenSpline";
const std::string kSketchText = "SketchText";
// Fillet, chamfer, offset, arrays and the relocated coordinate system.
const std::string kSketchFillet = "SketchFillet";
const std::string kSketchChamfer = "SketchChamfer";
const std::string kSketchOffset = "SketchOffset";
const std::string kRelocateSketchCSYS = "RelocateSketchCSYS";
// Both array rows add kKeepSelection to kRepeatable, because an array can start from entities that
// are already selected; without the flag that selection would not be asked to survive the start.
const std::string kSketchPolarArray = "SketchPolarArray";
const std::string kSketchRectArray = "SketchRectArray";
}  // namespace cmdnames

// Returns a newly built vector by value on each call, so a caller may change its copy without
// affecting others. The spline class that the two named variants do not cover has no row to carry
// its desc, so desc is called directly before the list is built.
std::vector<CommandTableRow> sketchCommandRows()
{
    // Registered without a command name of its own.
    SketchDrawSplineGuiCmd::desc();
    // Flags are combined with a bitwise or, and the desc functions are stored without being
    // called. Editing a sketch keeps the selection but is not repeatable, whereas NewSketch has
    // both flags; the drawing commands are only repeatable.
    return {
        {&cmdnames::kNewSketch, kKeepSelection | kRepeatable, &NewSketchGuiCmd::desc},
        {&cmdnames::kEditSketch, kKeepSelection, &EditSketchCommand::desc},
        {&cmdnames::kEndSketch, 0, &EndSketchCommand::desc},
        {&cmdnames::kCancelSketch, 0, &CancelSketchCommand::desc},
        {&cmdnames::kLine, kRepeatable, &SketchDrawLineGuiCmd::desc},
        {&cmdnames::kRectangle, kRepeatable, &SketchDrawRectangleGuiCmd::desc},
        {&cmdnames::kCenterRectangle, kRepeatable, &SketchDrawCenterRectangleGuiCmd::desc},
        {&cmdnames::kCenterLine, kRepeatable, &SketchDrawCenterLineGuiCmd::desc},
        {&cmdnames::kPoint, kRepeatable, &SketchDrawPointGuiCmd::desc},
        {&cmdnames::kLineTangent, kRepeatable, &SketchDrawLineTangentGuiCmd::desc},
        {&cmdnames::kCircle, kRepeatable, &SketchDrawCircleGuiCmd::desc},
        {&cmdnames::kCircleBy3Points, kRepeatable, &SketchDrawCircleBy3PointsGuiCmd::desc},
        {&cmdnames::kArc, kRepeatable, &SketchDrawArcGuiCmd::desc},
        {&cmdnames::kArcBy3Points, kRepeatable, &SketchDrawArcBy3PointsGuiCmd::desc},
        {&cmdnames::kEllipse, kRepeatable, &SketchDrawEllipseGuiCmd::desc},
        {&cmdnames::kEllipseArc, kRepeatable, &SketchDrawEllipseArcGuiCmd::desc},
        {&cmdnames::kSpline, kRepeatable, &SketchDrawSplineGuiCmd_FitPoints::desc},
        {&cmdnames::kStyleSpline, kRepeatable, &SketchDrawSplineGuiCmd_ControlPoints::desc},
        {&cmdnames::kExtend, kRepeatable, &SketchExtendGuiCmd::desc},
        {&cmdnames::kTrim, kRepeatable, &SketchTrimGuiCmd::desc},
        {&cmdnames::kPolygon, kRepeatable, &SketchDrawPolygonGuiCmd::desc},
        {&cmdnames::kEquationDrivenSpline, kRepeatable, &SketchEquationDrivenSplineCommand::desc},
        {&cmdnames::kSketchText, kRepeatable, &SketchTextCommand::desc},
        // Fillet, chamfer, offset, arrays and the relocated coordinate system.
        {&cmdnames::kSketchFillet, kRepeatable, &SketchFilletGuiCmd::desc},
        {&cmdnames::kSketchChamfer, kRepeatable, &SketchChamferGuiCmd::desc},
        {&cmdnames::kSketchOffset, kRepeatable, &SketchOffsetGuiCmd::desc},
        {&cmdnames::kRelocateSketchCSYS, kRepeatable, &SketchRelocateCsysGuiCmd::desc},
        {&cmdnames::kSketchPolarArray, kKeepSelection | kRepeatable, &SketchPolarArrayGuiCmd::desc},
        {&cmdnames::kSketchRectArray, kKeepSelection | kRepeatable, &SketchRectArrayGuiCmd::desc},
    };
}
