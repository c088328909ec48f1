#pragma once

// The checks of STEP text before Open CASCADE's parser sees it.
//
// The parser reads a parameter list that holds lists by recursion, one
// level per list: a few hundred kilobytes of opening parentheses overflow
// its stack before any entity is made. Real files nest lists three or four
// deep (a complex entity of typed measures, a surface's rows of control
// points).
//
// The parser also numbers the entities through a map of their numbers. When
// one number is defined twice, it falls back on a second resolution that,
// for a reference naming a number no entity has, reads arrays it never
// filled: the read then freezes, or gives a wrong solid, depending on what
// memory held; so does a reference to the number defined twice (found by
// the same search, shown by valgrind on a file the fuzzer made). A number
// defined twice that nothing names reads correctly; so does text
// whose parser sees what the text shows, so a number defined twice refuses
// the text also when its data section holds anything but plain statements
// (the parser recovers from its errors and may keep other entities). Numbers are
// converted as the parser converts them (leading zeros do not count); one
// beyond the 32-bit range wraps there.
//
// The text is scanned by the parser's own lexical rules: a string ends only
// at an apostrophe that spaces and line breaks separate from a comma or a
// closing parenthesis, a comment runs to its "*/", nothing after the
// END-ISO line is read.

#include <cstddef>
#include <string_view>

namespace xj3d::detail {

// Far beyond the lists of real files, far within the parser's stack.
constexpr std::size_t kMaxStepListNesting = 100;

// The parts of one complex entity instance, "#n = ( A() B() ... );". The
// parser chains the parts' records, the model's release follows the chain
// recursively, a frame a part (700,000 parts overflow the stack as the
// parsed model is released), and the recognition of a complex type compares
// its parts pairwise (100,000 parts of types it does not know parse for
// minutes). Real files have a handful: 7 at most in the STEP models of
// KiCad's 3-D library (6,227 files, 6.0.10) and Open CASCADE's samples,
// whose instances have 4 or 7 (units and rational B-splines).
constexpr std::size_t kMaxStepComplexParts = 100;

enum class StepTextVerdict {
    Fits,
    // Lists nest deeper than kMaxStepListNesting.
    TooDeep,
    // A complex entity instance of more than kMaxStepComplexParts parts.
    TooManyParts,
    // An entity number beyond the 32-bit range.
    NumberOutOfRange,
    // A number defined twice, and a reference to it or to a number no
    // entity has, or statements the parser may read otherwise.
    AmbiguousNumbers,
};

StepTextVerdict checkStepText(std::string_view text);

}  // namespace xj3d::detail
