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

// Whether the text at `i` is `word` in any case.
bool startsWord(std::string_view text, std::size_t i, std::string_view word)
{
    if (text.size() - i < word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (upper(text[i + k]) != word[k])
            return false;
    return true;
}

struct Scan {
    StepTextVerdict verdict = StepTextVerdict::Fits;
    std::vector<int32_t> defined;
    std::vector<int32_t> referenced;
    // The data section holds something other than plain statements
    // "#n = TYPE(...);" or "#n = (TYPE(...) ...);": the parser then recovers
    // from its errors and may keep another set of entities than the text
    // shows.
    bool irregular = false;
};

// One pass over the text; the references are kept only when asked for.
Scan scan(std::string_view text, bool keepReferences)
{
    Scan result;
    std::size_t depth = 0;
    bool inData = false;
    bool statementStart = false;
    // The last character of the token before this one (blanks and comments
    // are no tokens): a list that no type name precedes at the outermost
    // level opens a complex instance, whose parts are the lists it opens at
    // its own level.
    char previous = ';';
    bool complexInstance = false;
    std::size_t parts = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0')
            continue;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos)
                break;
            i = end + 1;
            continue;
        }
        const bool defining = c == '#' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9';
        if (inData && statementStart) {
            statementStart = false;
            if (startsWord(text, i, "ENDSEC")) {
                inData = false;
                i += 5;
                previous = 'C';
                continue;
            }
            if (!defining)
                result.irregular = true;
        } else if (!inData && depth == 0 && startsWord(text, i, "DATA;") &&
                   (i == 0 || !isWordCharacter(text[i - 1]))) {
            inData = true;
            statementStart = true;
            i += 4;
            previous = ';';
            continue;
        }
        if (c == '\'') {
            i = stringEnd(text, i);
        } else if (c == '(') {
            if (depth == 0) {
                complexInstance = !isWordCharacter(previous);
                parts = 0;
            } else if (depth == 1 && complexInstance && ++parts > kMaxStepComplexParts) {
                result.verdict = StepTextVerdict::TooManyParts;
                return result;
            }
            if (++depth > kMaxStepListNesting) {
                result.verdict = StepTextVerdict::TooDeep;
                return result;
            }
        } else if (c == ')') {
            if (depth > 0)
                --depth;
            else if (inData)
                result.irregular = true;
        } else if (c == ';') {
            if (inData && depth != 0)
                result.irregular = true;
            statementStart = inData;
        } else if (c == '=') {
            // Every "=" of a plain statement follows its number.
            if (inData)
                result.irregular = true;
        } else if (defining) {
            std::size_t k = i + 1;
            int64_t number = 0;
            for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
                number = number * 10 + (text[k] - '0');
                if (number > INT32_MAX) {
                    result.verdict = StepTextVerdict::NumberOutOfRange;
                    return result;
                }
            }
            std::size_t after = k;
            while (after < text.size() && (text[after] == ' ' || text[after] == '\t'))
                ++after;
            if (after < text.size() && text[after] == '=') {
                result.defined.push_back(static_cast<int32_t>(number));
                if (inData && depth != 0)
                    result.irregular = true;
                k = after + 1;
            } else if (keepReferences) {
                result.referenced.push_back(static_cast<int32_t>(number));
            }
            i = k - 1;
        } else if ((c == 'E' || c == 'e') && endsData(text, i)) {
            break;
        } else if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20 || c == '#') {
            // What the lexer takes as a stray character.
            if (inData)
                result.irregular = true;
        }
        if (i < text.size())
            previous = text[i];
    }
    return result;
}

}  // namespace

StepTextVerdict checkStepText(std::string_view text)
{
    Scan first = scan(text, false);
    if (first.verdict != StepTextVerdict::Fits)
        return first.verdict;
    std::sort(first.defined.begin(), first.defined.end());
    if (std::adjacent_find(first.defined.begin(), first.defined.end()) == first.defined.end())
        return StepTextVerdict::Fits;
    // A number defined twice: every reference must name a number defined
    // once, and the parser must see the statements the text shows.
    if (first.irregular)
        return StepTextVerdict::AmbiguousNumbers;
    // A reference to a number defined twice is resolved by searching the
    // records around it, which reads memory the parser never filled as well.
    const Scan again = scan(text, true);
    for (const int32_t number : again.referenced) {
        const auto [from, to] = std::equal_range(first.defined.begin(), first.defined.end(), number);
        if (to - from != 1)
            return StepTextVerdict::AmbiguousNumbers;
    }
    return StepTextVerdict::Fits;
}

}  // namespace xj3d::detail
