/*
 * Walks STEP text once, skipping strings and comments, to bound how deep parentheses nest and how
 * large `#` numbers grow, and to collect the numbers that are defined. Text without a repeated
 * definition is settled by that pass. Otherwise a second pass gathers the references as well, and
 * each is looked up in the sorted definitions of the first. A depth or range failure is returned
 * before duplicates are looked at.
 */
#include "StepTextCheck.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace xj3d::detail {

namespace {

bool isWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the text at `i` ends the data as "END-ISO" followed by digits and
// hyphens and a semicolon does (in any case), read as one word.
bool endsData(std::string_view text, std::size_t i)
{
    static constexpr std::string_view kEnd = "END-ISO";
    // The caller passes an `i` inside the text, so the subtraction cannot wrap. A word character
    // or `!` just before means the letters belong to a longer name, as in `LEGEND-ISO`.
    if (text.size() - i < kEnd.size() || (i > 0 && (isWordCharacter(text[i - 1]) || text[i - 1] == '!')))
        return false;
    for (std::size_t k = 0; k < kEnd.size(); ++k)
        if (upper(text[i + k]) != kEnd[k])
            return false;
    std::size_t k = i + kEnd.size();
    while (k < text.size() && ((text[k] >= '0' && text[k] <= '9') || text[k] == '-'))
        ++k;
    return k < text.size() && text[k] == ';';
}

// The end of the string that starts at the apostrophe `i`: the apostrophe
// that closes it, or the end of the text.
std::size_t stringEnd(std::string_view text, std::size_t i)
{
    // An apostrophe closes the string only if a comma or closing parenthesis follows, with blanks,
    // line ends or double quotes allowed between. In `'it's',` the one before `s` is passed over
    // and the one before the comma is returned.
    for (std::size_t k = text.find('\'', i + 1); k != std::string_view::npos; k = text.find('\'', k + 1)) {
        std::size_t after = k + 1;
        while (after < text.size() &&
               (text[after] == ' ' || text[after] == '\n' || text[after] == '\r' || text[after] == '"'))
            ++after;
        if (after < text.size() && (text[after] == ',' || text[after] == ')'))
            return k;
    }
    return text.size();
}

struct Scan {
    StepTextVerdict verdict = StepTextVerdict::Fits;
    std::vector<int32_t> defined;
    std::vector<int32_t> referenced;
};

// One pass over the text; the references are kept only when asked for.
Scan scan(std::string_view text, bool keepReferences)
{
    Scan result;
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'') {
            i = stringEnd(text, i);
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos)
                break;
            i = end + 1;
        } else if (c == '(') {
            if (++depth > kMaxStepListNesting) {
                result.verdict = StepTextVerdict::TooDeep;
                return result;
            }
        } else if (c == ')') {
            // A stray closer at depth zero is ignored, as the unsigned count would wrap.
            if (depth > 0)
                --depth;
        } else if (c == '#' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
            std::size_t k = i + 1;
            int64_t number = 0;
            for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
                number = number * 10 + (text[k] - '0');
                // Testing after each digit stops at 2147483648, long before the 64-bit value could
                // overflow.
                if (number > INT32_MAX) {
                    result.verdict = StepTextVerdict::NumberOutOfRange;
                    return result;
                }
            }
            std::size_t after = k;
            while (after < text.size() && (text[after] == ' ' || text[after] == '\t'))
                ++after;
            if (after < text.size() && text[after] == '=')
                result.defined.push_back(static_cast<int32_t>(number));
            else if (keepReferences)
                result.referenced.push_back(static_cast<int32_t>(number));
            // Leaves `i` on the last digit, so the loop's own step lands on the character after
            // the number.
            i = k - 1;
        } else if ((c == 'E' || c == 'e') && endsData(text, i)) {
            break;
        }
    }
    return result;
}

}  // namespace

StepTextVerdict checkStepText(std::string_view text)
{
    Scan first = scan(text, false);
    if (first.verdict != StepTextVerdict::Fits)
        return first.verdict;
    // Both the duplicate test and the later binary search need sorted numbers.
    std::sort(first.defined.begin(), first.defined.end());
    if (std::adjacent_find(first.defined.begin(), first.defined.end()) == first.defined.end())
        return StepTextVerdict::Fits;
    // A number defined twice: every reference must name a defined number.
    const Scan again = scan(text, true);
    // With `#5` defined twice, a reference to `#5` still passes, while one to an undefined `#7`
    // makes the text ambiguous.
    for (const int32_t number : again.referenced)
        if (!std::binary_search(first.defined.begin(), first.defined.end(), number))
            return StepTextVerdict::AmbiguousNumbers;
    return StepTextVerdict::Fits;
}

}  // namespace xj3d::detail
