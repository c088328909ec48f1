#pragma once

// Open CASCADE's STEP parser reads a parameter list that holds lists by
// recursion, one level per list: a few hundred kilobytes of opening
// parentheses overflow its stack before any entity is made. Real files
// nest lists three or four deep (a complex entity of typed measures, a
// surface's rows of control points). This scan refuses text that nests
// deeper than any real file, before the parser sees it.

#include <cstddef>
#include <string_view>

namespace xj3d::detail {

// Far beyond the lists of real files, far within the parser's stack.
constexpr std::size_t kMaxStepListNesting = 100;

// False when the parentheses of `text` outside its strings and comments
// nest deeper than kMaxStepListNesting.
bool stepListNestingFits(std::string_view text);

}  // namespace xj3d::detail
