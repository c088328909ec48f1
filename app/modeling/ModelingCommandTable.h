/*
 * Declares the names of the solid-modelling and datum-plane commands together with the function
 * that returns their table rows, so that other code can refer to a command without including its
 * class.
 */
#pragma once

#include "commands/CommandTable.h"

#include <string>
#include <vector>

namespace cmdnames {
// Being extern, each name is one object shared by the whole program, so its address is the same
// everywhere, including in the table rows. Without extern this would be a const definition lacking
// its text, and every including file would get its own empty string.
extern const std::string kExtrude;
extern const std::string kExtrudeCut;
// Revolution, sweep, loft, helix, booleans and merge.
extern const std::string kRevolve;
extern const std::string kRevolveCut;
extern const std::string kSweep;
extern const std::string kSweepCut;
extern const std::string kLoft;
extern const std::string kLoftCut;
extern const std::string kHelix;
extern const std::string kUnion;
extern const std::string kSubtract;
extern const std::string kIntersect;
extern const std::string kMerge;
}  // namespace cmdnames

// The datum-plane commands.
namespace cmdnames {
extern const std::string kParallelDatumPlane;
extern const std::string kCoincidentDatumPlane;
extern const std::string kAngularDatumPlane;
extern const std::string kPerpendicularDatumPlane;
extern const std::string kThroughAxisDatumPlane;
extern const std::string kNormalToCurveDatumPlane;
extern const std::string kThrough3PointsDatumPlane;
extern const std::string kTangentDatumPlane;

extern const std::string kChamfer;
extern const std::string kFillet;
extern const std::string kShell;
extern const std::string kDraft;
extern const std::string kMakeBox;
extern const std::string kMakeCylinder;
extern const std::string kMakeSphere;
extern const std::string kMakeCone;
extern const std::string kMakeTorus;
extern const std::string kMakeTube;
extern const std::string kCircularPattern;
extern const std::string kLinearPattern;
}  // namespace cmdnames

// The command-table rows of solid modelling.
std::vector<CommandTableRow> modelingCommandRows();
