#pragma once

// Open CASCADE's BREP reader sizes its arrays by the counts it reads (the
// poles and knots of a B-spline, the nodes of a polygon or a triangulation)
// before it reads a single item, and it follows nested curves and surfaces
// recursively. A few bytes of damaged or hostile text can therefore ask for
// gigabytes or for a recursion deeper than the stack. This walk goes over
// the geometry sections the way the reader does, without allocating
// anything by a count, and answers whether every count could be filled by
// the text that is left and every nesting stays shallow.

#include <xj3d/Export.h>

#include <string_view>

namespace xj3d::detail {

// False when a count of the text asks for more items than the rest of the
// text can hold (each number takes at least a digit and a blank), when
// curves and surfaces are nested deeper than any real shape nests them, and
// when the walk cannot follow the text up to its shapes: no BREP header, an
// unknown entry, or a word where Open CASCADE writes a plain number (the
// reader's stream might read a part of it and go on out of step with the
// walk). Open CASCADE writes none of these.
// Exported for the tests only; not part of the public headers.
XJ3D_API bool brepCountsFit(std::string_view text);

}  // namespace xj3d::detail
