#include "BrepTextCounts.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace xj3d::detail {

namespace {

// Curves and surfaces wrap one another (a trimmed curve of an offset curve,
// a surface of revolution of a B-spline curve) a few levels deep at most;
// the reader follows each level recursively.
constexpr int kMaxNesting = 64;
// Factors of one location; real placements are composed of a few.
constexpr int64_t kMaxLocationFactors = 1000;

// The header lines the reader accepts (it skips any lines before one).
constexpr std::string_view kVersions[] = {"CASCADE Topology V1, (c) Matra-Datavision",
                                          "CASCADE Topology V2, (c) Matra-Datavision",
                                          "CASCADE Topology V3, (c) Open Cascade"};
// The reader takes header lines into a buffer of this size.
constexpr std::size_t kLongestHeaderLine = 99;
// ...and numbers it reads as words into one of this size.
constexpr std::size_t kLongestNumberWord = 255;

enum class Verdict { Fits, TooLarge, Unfollowed };

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

class Walk {
public:
    explicit Walk(std::string_view text) : _text(text) {}

    Verdict run()
    {
        if (!header())
            return Verdict::Unfollowed;
        Verdict verdict = Verdict::Fits;
        // Each table is introduced by its word; a reader that finds another
        // word leaves the table out, the word read.
        const auto table = [&](std::string_view name, Verdict (Walk::*entries)()) {
            if (verdict != Verdict::Fits)
                return;
            std::string_view word;
            if (!readWord(word)) {
                verdict = Verdict::Unfollowed;
                return;
            }
            if (word == name)
                verdict = (this->*entries)();
            else if (word.find(name) != std::string_view::npos)
                verdict = Verdict::Unfollowed;  // some tables are found by a part of the word
        };
        table("Locations", &Walk::locations);
        table("Curve2ds", &Walk::curves2d);
        table("Curves", &Walk::curves);
        table("Polygon3D", &Walk::polygons3d);
        table("PolygonOnTriangulations", &Walk::polygonsOnTriangulations);
        table("Surfaces", &Walk::surfaces);
        table("Triangulations", &Walk::triangulations);
        table("TShapes", &Walk::shapes);
        return verdict;
    }

private:
    // ---- reading as the reader's stream does ----------------------------------

    void skipBlanks()
    {
        while (_pos < _text.size() && isBlank(_text[_pos]))
            ++_pos;
    }

    bool readWord(std::string_view& word)
    {
        skipBlanks();
        const std::size_t start = _pos;
        while (_pos < _text.size() && !isBlank(_text[_pos]))
            ++_pos;
        word = _text.substr(start, _pos - start);
        return !word.empty();
    }

    // A whole decimal integer word within the range of an int. Open CASCADE
    // writes nothing else where it reads integers; other words are not
    // followed (the stream would read a part of them).
    bool readInt(int64_t& value)
    {
        std::string_view word;
        if (!readWord(word) || word.size() > 11)
            return false;
        std::size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
        if (i == word.size())
            return false;
        int64_t magnitude = 0;
        for (; i < word.size(); ++i) {
            if (word[i] < '0' || word[i] > '9')
                return false;
            magnitude = magnitude * 10 + (word[i] - '0');
        }
        value = word[0] == '-' ? -magnitude : magnitude;
        return value >= INT32_MIN && value <= INT32_MAX;
    }

    bool readFlag(bool& flag)
    {
        int64_t value = 0;
        if (!readInt(value) || (value != 0 && value != 1))
            return false;
        flag = value == 1;
        return true;
    }

    // A whole number word, as Open CASCADE writes them.
    bool readReal()
    {
        std::string_view word;
        if (!readWord(word) || word.size() > kLongestNumberWord)
            return false;
        const std::string copy(word);
        char* end = nullptr;
        std::strtod(copy.c_str(), &end);
        return end == copy.c_str() + copy.size();
    }

    bool readReals(int64_t n)
    {
        for (int64_t i = 0; i < n; ++i)
            if (!readReal())
                return false;
        return true;
    }

    // ---- counts -------------------------------------------------------------------

    // Whether `items` items of `numbers` numbers each fit into the rest of
    // the text: each number takes at least one character and one blank.
    bool fits(int64_t items, int64_t numbers) const
    {
        if (items < 0)
            return false;
        const unsigned __int128 needed = static_cast<unsigned __int128>(items) * static_cast<uint64_t>(numbers);
        const uint64_t rest = _text.size() - _pos;
        return needed <= (rest + 1) / 2;
    }

    // Reads `count` and answers Fits when `count` items of `numbers`
    // numbers each fit into the rest.
    Verdict readCount(int64_t& count, int64_t numbers)
    {
        if (!readInt(count))
            return Verdict::Unfollowed;
        return fits(count, numbers) ? Verdict::Fits : Verdict::TooLarge;
    }

    // ---- the header and the tables --------------------------------------------

    bool header()
    {
        while (_pos < _text.size()) {
            std::size_t end = _text.find('\n', _pos);
            if (end == std::string_view::npos)
                end = _text.size();
            std::string_view line = _text.substr(_pos, end - _pos);
            _pos = end + 1;
            if (line.size() > kLongestHeaderLine)
                return false;
            while (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            for (std::size_t v = 0; v < std::size(kVersions); ++v) {
                if (line == kVersions[v]) {
                    _version = static_cast<int>(v) + 1;
                    return true;
                }
            }
        }
        return false;
    }

    // A location is a placement (1) or a product of powers of placements
    // (2): pairs of a location number and a power, ended by 0. Open CASCADE
    // writes products of placements only, each factor one placement. The
    // reader multiplies a product together recursively, once per factor,
    // and raises a product to a power recursively, once per unit of the
    // power: so factors that are products themselves, and products of very
    // many factors, are refused. A product that cancels out is not kept,
    // which moves the numbers of the locations after it; the cancelling is
    // followed exactly so that the numbers stay in step with the reader's.
    Verdict locations()
    {
        int64_t count = 0;
        if (Verdict v = readCount(count, 1); v != Verdict::Fits)
            return v;
        std::vector<bool> placements;  // per location kept: a placement, not a product
        std::vector<std::pair<int64_t, int64_t>> product;  // placement, power; reduced
        for (int64_t i = 0; i < count; ++i) {
            int64_t type = 0;
            if (!readInt(type))
                return Verdict::Unfollowed;
            if (type == 1) {
                if (!readReals(12))
                    return Verdict::Unfollowed;
                placements.push_back(true);
            } else if (type == 2) {
                product.clear();
                int64_t factors = 0;
                int64_t location = 0;
                if (!readInt(location))
                    return Verdict::Unfollowed;
                while (location != 0) {
                    int64_t power = 0;
                    if (!readInt(power))
                        return Verdict::Unfollowed;
                    if (location < 0 || location > static_cast<int64_t>(placements.size()) ||
                        !placements[static_cast<std::size_t>(location - 1)])
                        return Verdict::Unfollowed;
                    if (++factors > kMaxLocationFactors)
                        return Verdict::TooLarge;
                    // The reader multiplies each factor on the left: the
                    // product's first item meets the new factor.
                    if (power != 0) {
                        if (!product.empty() && product.back().first == location) {
                            product.back().second += power;
                            if (product.back().second == 0)
                                product.pop_back();
                        } else {
                            product.emplace_back(location, power);
                        }
                    }
                    if (!readInt(location))
                        return Verdict::Unfollowed;
                }
                if (!product.empty())
                    placements.push_back(false);
            } else {
                return Verdict::Unfollowed;
            }
        }
        return Verdict::Fits;
    }

    Verdict curves2d() { return entries(Kind::Curve2d); }
    Verdict curves() { return entries(Kind::Curve3d); }
    Verdict surfaces() { return entries(Kind::Surface); }

    enum class Kind { Curve2d, Curve3d, Surface };

    Verdict entries(Kind kind)
    {
        int64_t count = 0;
        if (Verdict v = readCount(count, 1); v != Verdict::Fits)
            return v;
        for (int64_t i = 0; i < count; ++i)
            if (Verdict v = geometry(kind); v != Verdict::Fits)
                return v;
        return Verdict::Fits;
    }

    // One curve or surface; the ones wrapping another are followed in a
    // loop, not recursively.
    Verdict geometry(Kind kind)
    {
        for (int depth = 0; depth <= kMaxNesting; ++depth) {
            int64_t type = 0;
            if (!readInt(type))
                return Verdict::Unfollowed;
            if (kind == Kind::Surface) {
                switch (type) {
                case 1: return readReals(12) ? Verdict::Fits : Verdict::Unfollowed;  // plane
                case 2:                                                              // cylinder
                case 4: return readReals(13) ? Verdict::Fits : Verdict::Unfollowed;  // sphere
                case 3:                                                              // cone
                case 5: return readReals(14) ? Verdict::Fits : Verdict::Unfollowed;  // torus
                case 6:  // linear extrusion of a curve
                    if (!readReals(3))
                        return Verdict::Unfollowed;
                    kind = Kind::Curve3d;
                    continue;
                case 7:  // revolution of a curve
                    if (!readReals(6))
                        return Verdict::Unfollowed;
                    kind = Kind::Curve3d;
                    continue;
                case 8: return bezierSurface();
                case 9: return bsplineSurface();
                case 10:  // rectangular trimmed surface
                    if (!readReals(4))
                        return Verdict::Unfollowed;
                    continue;
                case 11:  // offset surface
                    if (!readReals(1))
                        return Verdict::Unfollowed;
                    continue;
                default: return Verdict::Unfollowed;
                }
            }
            const int d = kind == Kind::Curve2d ? 2 : 3;  // coordinates of a point
            const int frame = kind == Kind::Curve2d ? 6 : 12;  // a placement's numbers
            switch (type) {
            case 1: return readReals(2 * d) ? Verdict::Fits : Verdict::Unfollowed;  // line
            case 2:                                                                 // circle
            case 4: return readReals(frame + 1) ? Verdict::Fits : Verdict::Unfollowed;  // parabola
            case 3:                                                                     // ellipse
            case 5: return readReals(frame + 2) ? Verdict::Fits : Verdict::Unfollowed;  // hyperbola
            case 6: return bezierCurve(d);
            case 7: return bsplineCurve(d);
            case 8:  // trimmed curve
                if (!readReals(2))
                    return Verdict::Unfollowed;
                continue;
            case 9:  // offset curve: the offset, and a direction in space
                if (!readReals(kind == Kind::Curve2d ? 1 : 4))
                    return Verdict::Unfollowed;
                continue;
            default: return Verdict::Unfollowed;
            }
        }
        return Verdict::TooLarge;
    }

    Verdict bezierCurve(int d)
    {
        bool rational = false;
        int64_t degree = 0;
        if (!readFlag(rational) || !readInt(degree))
            return Verdict::Unfollowed;
        if (!fits(degree + 1, d + (rational ? 1 : 0)))
            return Verdict::TooLarge;
        return readReals((degree + 1) * (d + (rational ? 1 : 0))) ? Verdict::Fits
                                                                                    : Verdict::Unfollowed;
    }

    Verdict bsplineCurve(int d)
    {
        bool rational = false;
        bool periodic = false;
        int64_t degree = 0;
        int64_t poles = 0;
        int64_t knots = 0;
        if (!readFlag(rational) || !readFlag(periodic) || !readInt(degree) || !readInt(poles) || !readInt(knots))
            return Verdict::Unfollowed;
        // The poles and weights are sized first, then the knots and
        // multiplicities; every one has to be in the text.
        const int perPole = d + (rational ? 1 : 0);
        if (!fits(poles, perPole) || !fits(knots, 2) || !fits(poles * perPole + knots * 2, 1))
            return Verdict::TooLarge;
        for (int64_t i = 0; i < poles; ++i)
            if (!readReals(perPole))
                return Verdict::Unfollowed;
        for (int64_t i = 0; i < knots; ++i) {
            int64_t multiplicity = 0;
            if (!readReal() || !readInt(multiplicity))
                return Verdict::Unfollowed;
        }
        return Verdict::Fits;
    }

    Verdict bezierSurface()
    {
        bool uRational = false;
        bool vRational = false;
        int64_t uDegree = 0;
        int64_t vDegree = 0;
        if (!readFlag(uRational) || !readFlag(vRational) || !readInt(uDegree) || !readInt(vDegree))
            return Verdict::Unfollowed;
        if (uDegree < 0 || vDegree < 0)
            return Verdict::Unfollowed;
        const int perPole = 3 + (uRational || vRational ? 1 : 0);
        const int64_t poles = (uDegree + 1) * (vDegree + 1);  // both below 2^31: no overflow
        if (!fits(poles, perPole))
            return Verdict::TooLarge;
        for (int64_t i = 0; i < poles; ++i)
            if (!readReals(perPole))
                return Verdict::Unfollowed;
        return Verdict::Fits;
    }

    Verdict bsplineSurface()
    {
        bool flags[4] = {};  // u rational, v rational, u periodic, v periodic
        for (bool& flag : flags)
            if (!readFlag(flag))
                return Verdict::Unfollowed;
        int64_t numbers[6] = {};  // u and v degree, u and v poles, u and v knots
        for (int64_t& n : numbers)
            if (!readInt(n))
                return Verdict::Unfollowed;
        const int64_t uPoles = numbers[2];
        const int64_t vPoles = numbers[3];
        const int64_t uKnots = numbers[4];
        const int64_t vKnots = numbers[5];
        if (uPoles < 0 || vPoles < 0)
            return Verdict::Unfollowed;
        const int perPole = 3 + (flags[0] || flags[1] ? 1 : 0);
        const int64_t poles = uPoles * vPoles;  // both below 2^31: no overflow
        if (!fits(poles, perPole) || !fits(uKnots, 2) || !fits(vKnots, 2) ||
            !fits(poles * perPole + 2 * (uKnots + vKnots), 1))
            return Verdict::TooLarge;
        for (int64_t i = 0; i < poles; ++i)
            if (!readReals(perPole))
                return Verdict::Unfollowed;
        for (int64_t i = 0; i < uKnots + vKnots; ++i) {
            int64_t multiplicity = 0;
            if (!readReal() || !readInt(multiplicity))
                return Verdict::Unfollowed;
        }
        return Verdict::Fits;
    }

    Verdict polygons3d()
    {
        int64_t count = 0;
        if (Verdict v = readCount(count, 1); v != Verdict::Fits)
            return v;
        for (int64_t i = 0; i < count; ++i) {
            int64_t nodes = 0;
            bool parameters = false;
            if (!readInt(nodes) || !readFlag(parameters))
                return Verdict::Unfollowed;
            // The deflection, the nodes, then their parameters.
            if (!fits(nodes, 3 + (parameters ? 1 : 0)))
                return Verdict::TooLarge;
            if (!readReals(1 + nodes * (3 + (parameters ? 1 : 0))))
                return Verdict::Unfollowed;
        }
        return Verdict::Fits;
    }

    Verdict polygonsOnTriangulations()
    {
        int64_t count = 0;
        if (Verdict v = readCount(count, 1); v != Verdict::Fits)
            return v;
        for (int64_t i = 0; i < count; ++i) {
            int64_t nodes = 0;
            if (!readInt(nodes))
                return Verdict::Unfollowed;
            if (!fits(nodes, 1))
                return Verdict::TooLarge;
            for (int64_t j = 0; j < nodes; ++j) {
                int64_t node = 0;
                if (!readInt(node))
                    return Verdict::Unfollowed;
            }
            std::string_view p;
            bool parameters = false;
            if (!readWord(p) || !readReal() || !readFlag(parameters))
                return Verdict::Unfollowed;
            if (parameters && !readReals(nodes))
                return Verdict::Unfollowed;
        }
        return Verdict::Fits;
    }

    Verdict triangulations()
    {
        int64_t count = 0;
        if (Verdict v = readCount(count, 1); v != Verdict::Fits)
            return v;
        for (int64_t i = 0; i < count; ++i) {
            int64_t nodes = 0;
            int64_t triangles = 0;
            bool uv = false;
            bool normals = false;
            if (!readInt(nodes) || !readInt(triangles) || !readFlag(uv) || (_version >= 3 && !readFlag(normals)))
                return Verdict::Unfollowed;
            const int perNode = 3 + (uv ? 2 : 0) + (normals ? 3 : 0);
            if (!fits(nodes, perNode) || !fits(triangles, 3) || !fits(nodes * perNode + triangles * 3, 1))
                return Verdict::TooLarge;
            if (!readReals(1 + nodes * (3 + (uv ? 2 : 0))))
                return Verdict::Unfollowed;
            for (int64_t j = 0; j < triangles * 3; ++j) {
                int64_t node = 0;
                if (!readInt(node))
                    return Verdict::Unfollowed;
            }
            if (normals && !readReals(nodes * 3))
                return Verdict::Unfollowed;
        }
        return Verdict::Fits;
    }

    // The shapes themselves: each takes at least its type, its flags and
    // the "*" that ends its sub-shapes.
    Verdict shapes()
    {
        int64_t count = 0;
        return readCount(count, 3);
    }

    std::string_view _text;
    std::size_t _pos = 0;
    int _version = 1;
};

}  // namespace

bool brepCountsFit(std::string_view text)
{
    return Walk(text).run() == Verdict::Fits;
}

}  // namespace xj3d::detail
