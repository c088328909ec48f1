#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the sketch import lets dxflib read of a DXF file. dxflib reads a line
// through a buffer of fixed size and loops for good on a longer one, sizes a
// SPLINE's knots and points and an LWPOLYLINE's vertices (and a LEADER's) by
// the counts in the file before reading them, and reads "12abc" as 12. The
// screen reads the file itself, group by group (a code line and a value
// line), and keeps only the entities the import takes, each checked whole,
// with the sections and block definitions around them.
struct ScreenedDxf {
    // The groups dxflib is to read, each as "code\nvalue\n".
    std::string text;
    // Entities of the kinds the import takes that were dropped for bad data:
    // a number that is no number, a count that does not match its items, a
    // group that would end the entity early.
    std::size_t refusedEntities = 0;
};

// The longest line, without its line break, that dxflib reads whole.
constexpr std::size_t kLongestDxfLine = 1023;

// Screens the whole text of a DXF file into `screened`; false when the file
// cannot be read as DXF: a line longer than kLongestDxfLine or a group code
// that is no integer. A byte-order mark at the start is skipped. Entities of
// kinds the import does not take are left out silently.
bool screenDxf(std::string_view file, ScreenedDxf& screened);
