#pragma once

// Open CASCADE's BREP reader sizes its arrays by the counts it reads (the
// poles and knots of a B-spline, the nodes of a polygon or a triangulation)
// before it reads a single item, follows nested curves and surfaces
// recursively, composes locations recursively, takes shapes by numbers it
// does not check, releases the shapes it has read recursively, and
// evaluates the curves of edges at their ranges. A few
// bytes of damaged or hostile text can therefore ask for gigabytes, for a
// recursion deeper than the stack, for a shape that is not there or for an
// evaluation that never ends. This walk goes over the whole text the way the
// reader does, word by word, without allocating anything by a count, and
// answers whether the reader would read it to its end, and its shape be
// explored and evaluated, within bounds.

#include <xj3d/Export.h>

#include <string_view>

namespace xj3d::detail {

// False when a count of the text asks for more items than the rest of the
// text can hold (each number takes at least a digit and a blank), when
// curves and surfaces are nested deeper than any real shape nests them,
// when any shape of the text, the one read or another, nests deeper than
// the program's bound on shape depth (kMaxShapeDepth), when a location is
// composed of locations that are products themselves or of very many
// factors, when a number names a location, a shape or a node that is not
// there, when a shape holds one it cannot hold, when an edge lies far
// beyond the knots of a periodic curve, and when the walk cannot follow the
// text: no BREP header, an unknown entry, a word where Open
// CASCADE writes a plain number (the reader's stream might read a part of
// it and go on out of step with the walk), or a value with which the reader
// stops in the middle of an entry (a direction of no length). Numbers are
// read as Open CASCADE reads them, whatever the C locale. Open CASCADE
// writes none of these faults.
// Exported for the tests only; not part of the public headers.
XJ3D_API bool brepTextFits(std::string_view text);

}  // namespace xj3d::detail
