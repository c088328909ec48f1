#include "commands/DxfSketchImporter.h"

#include "commands/DxfReaderAdapter.h"

#include <xj3d/Encodings.h>
#include <xj3d/Sketch.h>

#include <dxflib/dl_dxf.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the file as dxflib's own reader does, one group (a code line and a
// value line) at a time, but never lets a line longer than dxflib's buffer
// through: dxflib's reader fails on such a line short of the end of the
// stream and then loops for good.
class GroupReader {
public:
    explicit GroupReader(std::istream& in) : in(in) {}

    // The next group; false at the end of the file or on a fault.
    bool next(int& code, std::string& value)
    {
        std::string codeLine;
        if (!readLine(codeLine) || !readLine(value))
            return false;
        trimSpaces(codeLine);
        // Group codes are integers; anything else is not a DXF file dxflib
        // would read right.
        long long parsed = 0;
        if (!parseInteger(codeLine, parsed) || parsed < INT_MIN || parsed > INT_MAX) {
            fault = true;
            return false;
        }
        code = static_cast<int>(parsed);
        return true;
    }

    // A line too long, a malformed group code or a read error.
    bool failed() const { return fault; }

    static void trimSpaces(std::string& text)
    {
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos) {
            text.clear();
            return;
        }
        text.erase(text.find_last_not_of(" \t") + 1);
        text.erase(0, first);
    }

    // The whole text, spaces around it aside, as a decimal integer.
    static bool parseInteger(std::string text, long long& value)
    {
        trimSpaces(text);
        const char* begin = text.data();
        const char* end = begin + text.size();
        if (begin != end && *begin == '+')
            ++begin;
        if (begin == end || (*begin == '-' && begin + 1 == end))
            return false;
        const auto [stop, error] = std::from_chars(begin, end, value);
        return error == std::errc() && stop == end;
    }

private:
    bool readLine(std::string& line)
    {
        if (fault || done)
            return false;
        char buffer[DL_DXF_MAXLINE];
        in.getline(buffer, sizeof buffer);
        if (in.bad()) {
            fault = true;
            return false;
        }
        if (in.fail()) {
            // Nothing left, or a line that does not fit the buffer.
            if (in.eof() && in.gcount() == 0)
                done = true;
            else
                fault = true;
            return false;
        }
        if (in.eof())
            done = true;  // the last line, without a line break
        // dxflib keeps the text up to a NUL byte, without the line ends.
        line.assign(buffer, std::strlen(buffer));
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        return true;
    }

    std::istream& in;
    bool fault = false;
    bool done = false;
};

// A real as dxflib reads it (a comma may stand for the decimal point), and
// nothing else around it: "12abc", "1,000.5", "nan" or an empty value would
// reach the drawing as some other number.
bool isReal(std::string text)
{
    GroupReader::trimSpaces(text);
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
    double value = 0.0;
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    return result.ec == std::errc() || negativeExponent;
}

bool isInteger(const std::string& text, long long& value)
{
    return GroupReader::parseInteger(text, value) && value >= INT_MIN && value <= INT_MAX;
}

// What is handed to dxflib: the entities the import keeps, checked first,
// and the sections and block definitions around them. Everything else would
// be dropped after dxflib had read it, and some of it (a LEADER's vertex
// count) makes dxflib allocate whatever the file says.
enum class UnitKind { Skipped, Structure, Kept };

UnitKind kindOf(const std::string& entity)
{
    for (const char* kept : {"POINT", "LINE", "CIRCLE", "ARC", "ELLIPSE", "POLYLINE", "VERTEX", "LWPOLYLINE", "SPLINE"})
        if (entity == kept)
            return UnitKind::Kept;
    for (const char* structure : {"SECTION", "ENDSEC", "BLOCK", "ENDBLK", "EOF"})
        if (entity == structure)
            return UnitKind::Structure;
    return UnitKind::Skipped;
}

// Reads the groups and cuts them into units: an entity from its 0 group up
// to the next one; an old-style POLYLINE together with its VERTEX and SEQEND
// entities, so that a bad vertex drops the whole polyline instead of bending
// it. Stops after the EOF group.
class UnitWalker {
public:
    explicit UnitWalker(std::istream& in) : reader(in) {}

    // The next group; false at the end or on a fault (see failed()).
    bool next(int& code, std::string& value)
    {
        if (finished || !reader.next(code, value))
            return false;
        starting = code == 0 && !(inPolyline && (value == "VERTEX" || value == "SEQEND"));
        if (starting) {
            if (seenUnit)
                ++ordinal;
            seenUnit = true;
            inPolyline = value == "POLYLINE";
            unitKind = kindOf(value);
        }
        finished = code == 0 && value == "EOF";
        return true;
    }

    // Whether the last group began a unit, the unit's kind and its ordinal.
    bool startsUnit() const { return starting; }
    UnitKind kind() const { return unitKind; }
    std::size_t unit() const { return ordinal; }
    bool failed() const { return reader.failed(); }

private:
    GroupReader reader;
    bool finished = false;
    bool starting = false;
    bool seenUnit = false;
    bool inPolyline = false;
    // Groups before the first 0 group belong to no entity.
    UnitKind unitKind = UnitKind::Skipped;
    std::size_t ordinal = 0;
};

// Checks one unit of a kept kind: every number readable as a whole, and the
// counts dxflib allocates by (knots, control points and fit points of a
// SPLINE, vertices of an LWPOLYLINE) equal to what follows them. dxflib
// trusts a count before reading the items: a larger one costs memory the
// file never fills and comes out as extra points at the origin, a smaller
// one overwrites the last point.
class UnitCheck {
public:
    void start(const std::string& entity)
    {
        *this = UnitCheck();
        spline = entity == "SPLINE";
        lwpolyline = entity == "LWPOLYLINE";
    }

    void add(int code, const std::string& value)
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
        if ((real && !isReal(value)) || (integer && !isInteger(value, number))) {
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

    bool spline = false;
    bool lwpolyline = false;
    bool bad = false;
    bool hasCount[3] = {false, false, false};
    long long declared[3] = {0, 0, 0};
    long long items[3] = {0, 0, 0};
};

// The ordinals of the units of kept kinds that are not sound; false when the
// file cannot be read.
bool findRefusedUnits(std::istream& in, std::vector<std::size_t>& refused)
{
    UnitWalker walker(in);
    UnitCheck check;
    bool checking = false;
    std::size_t current = 0;
    const auto finish = [&] {
        if (checking && !check.sound())
            refused.push_back(current);
        checking = false;
    };
    int code = 0;
    std::string value;
    while (walker.next(code, value)) {
        if (walker.startsUnit()) {
            finish();
            current = walker.unit();
            checking = walker.kind() == UnitKind::Kept;
            if (checking)
                check.start(value);
        } else if (checking) {
            check.add(code, value);
        }
    }
    finish();
    return !walker.failed();
}

// The file as dxflib reads it, made of the sound units only, group by group
// as dxflib asks for more. dxflib keeps the counts of the last SPLINE and
// LWPOLYLINE for the next one that has none; zero counts put first reset
// them.
class SoundGroups : public std::streambuf {
public:
    SoundGroups(std::istream& in, const std::vector<std::size_t>& refused) : walker(in), refused(refused) {}

    // The file no longer read as in the first pass.
    bool failed() const { return walker.failed(); }

protected:
    int_type underflow() override
    {
        int code = 0;
        std::string value;
        text.clear();
        while (text.empty() && walker.next(code, value)) {
            while (nextRefused < refused.size() && refused[nextRefused] < walker.unit())
                ++nextRefused;
            if (walker.kind() == UnitKind::Skipped ||
                (nextRefused < refused.size() && refused[nextRefused] == walker.unit()))
                continue;
            append(code, value);
            if (code == 0 && value == "SPLINE") {
                for (int count : {72, 73, 74})
                    append(count, "0");
            } else if (code == 0 && value == "LWPOLYLINE") {
                append(90, "0");
            }
        }
        if (text.empty())
            return traits_type::eof();
        setg(text.data(), text.data(), text.data() + text.size());
        return traits_type::to_int_type(text[0]);
    }

private:
    void append(int code, const std::string& value)
    {
        text += std::to_string(code);
        text += '\n';
        text += value;
        text += '\n';
    }

    UnitWalker walker;
    const std::vector<std::size_t>& refused;
    std::size_t nextRefused = 0;
    std::string text;
};

}  // namespace

bool DxfSketchImporter::importSketchStream(xjdb::Transaction* transaction, xj3d::Sketch* sketch, std::istream& in)
{
    return runGuarded([&] { return readStream(transaction, sketch, in); });
}

bool DxfSketchImporter::readSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path)
{
    std::ifstream in(xj3d::wstringToUtf8(path), std::ios::binary);
    if (!in)
        return false;
    return readStream(transaction, sketch, in);
}

bool DxfSketchImporter::readStream(xjdb::Transaction* transaction, xj3d::Sketch* sketch, std::istream& in)
{
    xjdb::Database* database = sketch ? sketch->getDatabase() : nullptr;
    if (!transaction || !database)
        return false;

    // First pass: the units of kept kinds that are refused, by ordinal.
    std::vector<std::size_t> refused;
    if (!findRefusedUnits(in, refused))
        return false;

    // Second pass: dxflib reads the sound units.
    in.clear();
    if (!in.seekg(0, std::ios::beg))
        return false;
    DxfReaderAdapter adapter(database, transaction, sketch);
    DL_Dxf dxf;
    {
        // Sets dxflib's reading state up as for a file of its own.
        std::istringstream nothing;
        dxf.in(nothing, &adapter);
    }
    SoundGroups groups(in, refused);
    std::istream sound(&groups);
    // The stream ends at the end of the file; it cannot fail short of it, and
    // never reaches dxflib failed.
    while (sound.good() && dxf.readDxfGroups(sound, &adapter)) {
    }
    if (groups.failed())
        return false;

    // Entities refused for bad data while nothing at all came in: the file
    // is not read, rather than read as an empty sketch.
    const std::size_t refusals = refused.size() + adapter.getRefusedCount();
    return refusals == 0 || adapter.getAddedCount() > 0;
}
