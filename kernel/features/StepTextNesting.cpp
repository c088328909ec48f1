/*
 * Counts open parentheses in one pass, stepping over strings and comments, and stops at the first
 * one beyond the limit. Text that ends inside a string or comment passes if the count stayed
 * within the limit until then.
 */
#include "StepTextNesting.h"

namespace xj3d::detail {

bool stepListNestingFits(std::string_view text)
{
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'') {
            // A string runs to the next quote that is not doubled.
            for (++i; i < text.size(); ++i) {
                if (text[i] == '\'') {
                    // Both quotes of a pair are skipped, so `'a''('` is one string and its
                    // parenthesis is not counted.
                    if (i + 1 < text.size() && text[i + 1] == '\'')
                        ++i;
                    else
                        break;
                }
            }
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos)
                return true;
            i = end + 1;
        } else if (c == '(') {
            if (++depth > kMaxStepListNesting)
                return false;
        } else if (c == ')') {
            if (depth > 0)
                --depth;
        }
    }
    return true;
}

}  // namespace xj3d::detail
