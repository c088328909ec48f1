#include "commands/DxfScreening.h"

#include <charconv>
#include <climits>
#include <optional>

namespace {

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// The whole text, spaces around it aside, as a decimal integer that fits an
// int.
bool parseInteger(std::string_view text, long long& value)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text == "-")
        return false;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && stop == text.data() + text.size() && value >= INT_MIN && value <= INT_MAX;
}

// A real as dxflib reads it (a comma may stand for the decimal point), and
// nothing else around it: "12abc", "1,000.5", "nan" or an empty value would
// reach the drawing as some other number.
bool isReal(std::string_view value)
{
    std::string text(trimmed(value));
    for (char& c : text)
        if (c == ',')
            c = '.';
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        const std::size_t exponentStart = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == exponentStart)
            return false;
    }
    if (i != text.size())
        return false;
    // Beyond the range of a double: too large is no number, too small is 0.
    double number = 0.0;
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(begin, text.data() + text.size(), number);
    return result.ec == std::errc() || negativeExponent;
}

// The file's groups as dxflib reads them: lines ended by a line feed, each
// taken up to a NUL byte and without the carriage returns at its end.
class GroupReader {
public:
    explicit GroupReader(std::string_view file) : rest(file)
    {
        // Some writers put a byte-order mark first; dxflib read the group
        // code behind it as 0 all the same.
        constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
        if (rest.substr(0, byteOrderMark.size()) == byteOrderMark)
            rest.remove_prefix(byteOrderMark.size());
    }

    // The next group; false at the end of the file or on a fault.
    bool next(int& code, std::string_view& value)
    {
        std::string_view codeLine;
        if (!readLine(codeLine) || !readLine(value))
            return false;
        long long parsed = 0;
        if (!parseInteger(codeLine, parsed)) {
            fault = true;
            return false;
        }
        code = static_cast<int>(parsed);
        return true;
    }

    // A line too long or a group code that is no integer.
    bool failed() const { return fault; }

private:
    bool readLine(std::string_view& line)
    {
        if (fault || rest.empty())
            return false;
        const std::size_t end = rest.find('\n');
        line = rest.substr(0, end);
        if (line.size() > kLongestDxfLine) {
            fault = true;
            return false;
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        line = line.substr(0, line.find('\0'));
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return true;
    }

    std::string_view rest;
    bool fault = false;
};

// The entities the import takes; the structure dxflib needs around them.
enum class UnitKind { Skipped, Structure, Kept };

UnitKind kindOf(std::string_view entity)
{
    for (const char* kept : {"POINT", "LINE", "CIRCLE", "ARC", "ELLIPSE", "POLYLINE", "VERTEX", "LWPOLYLINE", "SPLINE"})
        if (entity == kept)
            return UnitKind::Kept;
    for (const char* structure : {"SECTION", "ENDSEC", "BLOCK", "ENDBLK", "EOF"})
        if (entity == structure)
            return UnitKind::Structure;
    return UnitKind::Skipped;
}

// Cuts the groups into units: an entity from its 0 group up to the next one;
// an old-style POLYLINE together with its VERTEX and SEQEND entities, so
// that a bad vertex drops the whole polyline instead of bending it. Stops
// after the EOF group.
class UnitWalker {
public:
    explicit UnitWalker(std::string_view file) : reader(file) {}

    // The next group; false at the end or on a fault (see failed()).
    bool next(int& code, std::string_view& value)
    {
        if (finished || !reader.next(code, value))
            return false;
        starting = code == 0 && !(inPolyline && (value == "VERTEX" || value == "SEQEND"));
        if (starting) {
            inPolyline = value == "POLYLINE";
            unitKind = kindOf(value);
        }
        finished = code == 0 && value == "EOF";
        return true;
    }

    // Whether the last group began a unit, and the kind of the unit.
    bool startsUnit() const { return starting; }
    UnitKind kind() const { return unitKind; }
    bool failed() const { return reader.failed(); }

private:
    GroupReader reader;
    bool finished = false;
    bool starting = false;
    bool inPolyline = false;
    // Groups before the first 0 group belong to no entity.
    UnitKind unitKind = UnitKind::Skipped;
};

// Checks one unit of a kept kind: every number readable as a whole, and the
// counts dxflib allocates by (knots, control points and fit points of a
// SPLINE, vertices of an LWPOLYLINE) equal to what follows them. dxflib
// trusts a count before reading the items: a larger one costs memory the
// file never fills and comes out as extra points at the origin, a smaller
// one overwrites the last point.
class UnitCheck {
public:
    explicit UnitCheck(std::string_view entity) : spline(entity == "SPLINE"), lwpolyline(entity == "LWPOLYLINE") {}

    void add(int code, std::string_view value)
    {
        if (code == 0 || bad)
            return;
        if (code == 9) {
            // dxflib would end the entity here.
            bad = true;
            return;
        }
        const bool real = (code >= 10 && code <= 59) || (code >= 210 && code <= 239);
        const bool integer = (code >= 60 && code <= 79) || (code >= 90 && code <= 99);
        long long number = 0;
        if ((real && !isReal(value)) || (integer && !parseInteger(value, number))) {
            bad = true;
            return;
        }
        if (spline) {
            count(code, number, 72, 40, 0);
            count(code, number, 73, 10, 1);
            count(code, number, 74, 11, 2);
        } else if (lwpolyline) {
            count(code, number, 90, 10, 0);
        }
    }

    bool sound() const
    {
        for (int i = 0; i < 3; ++i)
            if (declared[i] != items[i])
                return false;
        return !bad;
    }

private:
    // A count group must come once, before its items, and not be negative.
    void count(int code, long long number, int countCode, int itemCode, int slot)
    {
        if (code == countCode) {
            if (hasCount[slot] || items[slot] > 0 || number < 0)
                bad = true;
            hasCount[slot] = true;
            declared[slot] = number;
        } else if (code == itemCode) {
            ++items[slot];
        }
    }

    bool spline;
    bool lwpolyline;
    bool bad = false;
    bool hasCount[3] = {false, false, false};
    long long declared[3] = {0, 0, 0};
    long long items[3] = {0, 0, 0};
};

void append(std::string& text, int code, std::string_view value)
{
    text += std::to_string(code);
    text += '\n';
    text += value;
    text += '\n';
}

}  // namespace

bool screenDxf(std::string_view file, ScreenedDxf& screened)
{
    screened = ScreenedDxf();
    std::string& text = screened.text;
    UnitWalker walker(file);
    // The unit being read: where its groups start in the text, and its check
    // when it is of a kept kind.
    std::size_t unitStart = 0;
    std::optional<UnitCheck> check;
    const auto finishUnit = [&] {
        if (check && !check->sound()) {
            text.resize(unitStart);
            ++screened.refusedEntities;
        }
        check.reset();
    };
    int code = 0;
    std::string_view value;
    while (walker.next(code, value)) {
        if (walker.startsUnit()) {
            finishUnit();
            unitStart = text.size();
            if (walker.kind() == UnitKind::Kept)
                check.emplace(value);
        } else if (check) {
            check->add(code, value);
        }
        if (walker.kind() == UnitKind::Skipped)
            continue;
        append(text, code, value);
        // dxflib keeps the counts of the last SPLINE and LWPOLYLINE for the
        // next one that has none; zero counts put first reset them.
        if (code == 0 && value == "SPLINE") {
            for (int count : {72, 73, 74})
                append(text, count, "0");
        } else if (code == 0 && value == "LWPOLYLINE") {
            append(text, 90, "0");
        }
    }
    finishUnit();
    return !walker.failed();
}
