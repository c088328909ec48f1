#include "BrepTextCheck.h"

#include "ShapeSize.h"

#include <Precision.hxx>
#include <Standard_CString.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace xj3d::detail {

namespace {

// Curves and surfaces wrap one another (a trimmed curve of an offset curve,
// a surface of revolution of a B-spline curve) a few levels deep at most;
// the reader follows each level recursively.
constexpr int kMaxNesting = 64;
// Factors of one location; real placements are composed of a few. The
// reader multiplies each factor into the product recursively, one level per
// factor already in it.
constexpr int64_t kMaxLocationFactors = 1000;
// Items the reader builds while it multiplies the products of the whole
// table together: a product of n factors builds n(n+1)/2. Real tables build
// a few thousand; this takes the reader a fraction of a second.
constexpr int64_t kMaxLocationWork = int64_t(1) << 24;
// Items of the locations met on the way from the shape read to any shape
// below it. Whoever explores the shape composes them into one chain, which
// Open CASCADE compares, divides and frees recursively, a level per item;
// real assemblies put a few per level of nesting.
constexpr int64_t kMaxLocationItemsOnAPath = 4096;

// A periodic B-spline curve brings a parameter beyond its knots back into
// them one period at a time: a parameter 2.5e10 periods away keeps the
// reader (or whoever evaluates the curve there) busy for a quarter of a
// minute, one 1e17 away for ever (taking a period off no longer changes
// it). Real edges lie within a period or two of their curve's knots.
constexpr double kMaxPeriodsAway = 1000.0;
// Open CASCADE's hyperbolic functions refuse arguments beyond this (the
// result would exceed the largest double), raising an error.
constexpr double kLargestHyperbolicArgument = 0.71047586007394394e+03;

// The header lines the reader accepts (it skips any lines before one).
constexpr std::string_view kVersions[] = {"CASCADE Topology V1, (c) Matra-Datavision",
                                          "CASCADE Topology V2, (c) Matra-Datavision",
                                          "CASCADE Topology V3, (c) Open Cascade"};
// The reader takes header lines into a buffer of 100 characters,
constexpr std::size_t kLongestHeaderLine = 99;
// words (table names, shape types, flags, sub-shapes) into one of 255,
constexpr std::size_t kLongestWord = 254;
// numbers it reads as words into one of 256,
constexpr std::size_t kLongestNumberWord = 255;
// and the two lines after a face into one of 256.
constexpr std::size_t kLongestFaceLine = 255;

enum class Verdict { Fits, TooLarge, Unfollowed };

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The kinds of shape in the order of TopAbs_ShapeEnum.
enum ShapeType { Compound, CompSolid, Solid, Shell, Face, Wire, Edge, Vertex };

// The words the writer gives the kinds.
constexpr std::string_view kShapeWords[] = {"Co", "CS", "So", "Sh", "Fa", "Wi", "Ed", "Ve"};

// The kinds each kind may be put into (Open CASCADE refuses the others).
constexpr unsigned kParents[] = {
    1u << Compound,                                                  // compound
    1u << Compound,                                                  // compsolid
    (1u << Compound) | (1u << CompSolid),                            // solid
    (1u << Compound) | (1u << Solid),                                // shell
    (1u << Compound) | (1u << Shell),                                // face
    (1u << Compound) | (1u << Face),                                 // wire
    (1u << Compound) | (1u << Solid) | (1u << Wire),                 // edge
    (1u << Compound) | (1u << Solid) | (1u << Face) | (1u << Edge),  // vertex
};

constexpr std::string_view kRegularities[] = {"C0", "C1", "C2", "C3", "CN", "G1", "G2"};

bool isRegularity(std::string_view word)
{
    return std::find(std::begin(kRegularities), std::end(kRegularities), word) != std::end(kRegularities);
}

// A decimal integer within the range of an int, as the stream reads one
// from a whole word: an optional sign, then digits.
bool parseInt(std::string_view word, int64_t& value)
{
    if (word.empty() || word.size() > 11)
        return false;
    std::size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
    if (i == word.size())
        return false;
    int64_t magnitude = 0;
    for (; i < word.size(); ++i) {
        if (!isDigit(word[i]))
            return false;
        magnitude = magnitude * 10 + (word[i] - '0');
    }
    value = word[0] == '-' ? -magnitude : magnitude;
    return value >= INT32_MIN && value <= INT32_MAX;
}

// A location as Open CASCADE keeps it: a chain of placements, each raised to
// a power, no two neighbours of the same placement. Two locations are equal
// when their chains are.
struct LocationItem {
    int32_t placement;
    int32_t power;
    bool operator==(const LocationItem& other) const
    {
        return placement == other.placement && power == other.power;
    }
};
using Chain = std::vector<LocationItem>;

uint64_t hashOf(const Chain& chain)
{
    uint64_t hash = 1469598103934665603ull;
    for (const LocationItem& item : chain) {
        hash = (hash ^ static_cast<uint32_t>(item.placement)) * 1099511628211ull;
        hash = (hash ^ static_cast<uint32_t>(item.power)) * 1099511628211ull;
    }
    return hash;
}

// What a curve brings to an evaluation at a parameter: a hyperbola (also
// trimmed or offset) raises an error far out, a periodic B-spline loops once
// per period away. Its own bounds are where the reader evaluates it when
// the edge gives no range.
struct CurveInfo {
    enum class Hazard : uint8_t { None, Hyperbola, Periodic };
    Hazard hazard = Hazard::None;
    double firstKnot = 0.0;  // of a periodic B-spline
    double lastKnot = 0.0;
    double first = -Precision::Infinite();
    double last = Precision::Infinite();

    // Whether an evaluation at u ends, without an error, at once.
    bool evaluable(double u) const
    {
        switch (hazard) {
        case Hazard::None: return true;
        case Hazard::Hyperbola: return !(std::fabs(u) > kLargestHyperbolicArgument);
        case Hazard::Periodic: {
            const double period = lastKnot - firstKnot;
            if (!(period > 0.0) || !std::isfinite(period) || std::isnan(u))
                return false;
            return std::max(u - lastKnot, firstKnot - u) <= kMaxPeriodsAway * period;
        }
        }
        return false;
    }

    // An edge's range [first, last] on the curve: Open CASCADE evaluates an
    // end unless it lies at infinity on its own side.
    bool evaluable(double from, double to) const
    {
        return (Precision::IsNegativeInfinite(from) || evaluable(from)) &&
               (Precision::IsPositiveInfinite(to) || evaluable(to));
    }
};

class Walk {
public:
    explicit Walk(std::string_view text) : _text(text) {}

    Verdict run()
    {
        // The reader's words end at a NUL that the walk would read past.
        if (_text.find('\0') != std::string_view::npos || !header())
            return Verdict::Unfollowed;
        Verdict verdict = Verdict::Fits;
        // Each table is introduced by its word; a reader that finds another
        // word leaves the table out, the word read.
        const auto table = [&](std::string_view name, Verdict (Walk::*entries)()) {
            if (verdict != Verdict::Fits)
                return;
            std::string_view word;
            if (!readWord(word, kLongestWord)) {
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
        if (verdict != Verdict::Fits)
            return verdict;
        // Without its shapes the text reads as no shape.
        std::string_view word;
        if (!readWord(word, kLongestWord) || word != "TShapes")
            return Verdict::Unfollowed;
        return shapes();
    }

private:
    // ---- reading as the reader's stream does ----------------------------------

    void skipBlanks()
    {
        while (_pos < _text.size() && isBlank(_text[_pos]))
            ++_pos;
    }

    // The next word, when it is no longer than the reader takes in one.
    bool readWord(std::string_view& word, std::size_t longest)
    {
        skipBlanks();
        const std::size_t start = _pos;
        while (_pos < _text.size() && !isBlank(_text[_pos]))
            ++_pos;
        word = _text.substr(start, _pos - start);
        return !word.empty() && word.size() <= longest;
    }

    // A whole decimal integer word within the range of an int. Open CASCADE
    // writes nothing else where it reads integers; other words are not
    // followed (the stream would read a part of them).
    bool readInt(int64_t& value)
    {
        std::string_view word;
        return readWord(word, kLongestWord) && parseInt(word, value);
    }

    bool readFlag(bool& flag)
    {
        int64_t value = 0;
        if (!readInt(value) || (value != 0 && value != 1))
            return false;
        flag = value == 1;
        return true;
    }

    // An index into a table of `size` entries; 0 names none.
    bool readIndex(int64_t size, int64_t& index)
    {
        return readInt(index) && index >= 0 && index <= size;
    }

    bool readIndex(int64_t size)
    {
        int64_t index = 0;
        return readIndex(size, index);
    }

    // A number word that Open CASCADE's own conversion takes whole. It is
    // the one the reader uses, so that both read the same words to the same
    // values, and it does not depend on the C locale, where the C library's
    // conversion would refuse "2.5" under a locale that writes "2,5".
    bool readReal(double* value = nullptr)
    {
        std::string_view word;
        if (!readWord(word, kLongestNumberWord))
            return false;
        const std::string copy(word);
        char* end = nullptr;
        const double read = Strtod(copy.c_str(), &end);
        if (value)
            *value = read;
        return end == copy.c_str() + copy.size();
    }

    bool readReals(int64_t n)
    {
        for (int64_t i = 0; i < n; ++i)
            if (!readReal())
                return false;
        return true;
    }

    // The rest of the line, as the reader takes it into its line buffer.
    bool readLine(std::string_view& line)
    {
        const std::size_t end = _text.find('\n', _pos);
        if (end == std::string_view::npos || end - _pos > kLongestFaceLine)
            return false;
        line = _text.substr(_pos, end - _pos);
        _pos = end + 1;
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

    // A location is a placement (1) or a product of powers of locations (2):
    // pairs of a location number and a power, ended by 0. The reader keeps
    // one entry per distinct location: a product that cancels out, or that
    // equals an earlier location, takes no number, and the numbers of the
    // locations after it move. The table is therefore kept as the reader
    // keeps it, chains and all, so that every number names what it names for
    // the reader. Open CASCADE writes products of placements only, each
    // factor one placement; the reader raises a product to a power
    // recursively, once per unit of the power, so a factor that is a product
    // itself is refused, as are products of very many factors.
    Verdict locations()
    {
        int64_t count = 0;
        if (Verdict v = readCount(count, 1); v != Verdict::Fits)
            return v;
        for (int64_t i = 0; i < count; ++i) {
            int64_t type = 0;
            if (!readInt(type))
                return Verdict::Unfollowed;
            if (type == 1) {
                if (!placement())
                    return Verdict::Unfollowed;
                keepLocation(Chain{{++_placements, 1}});
            } else if (type == 2) {
                Chain product;
                if (Verdict v = readProduct(product); v != Verdict::Fits)
                    return v;
                if (!product.empty() && !findLocation(product))
                    keepLocation(std::move(product));
            } else {
                return Verdict::Unfollowed;
            }
        }
        return Verdict::Fits;
    }

    // Twelve numbers of a matrix the reader takes: one that cannot be
    // inverted raises an error in the reader.
    bool placement()
    {
        double v[12];
        for (double& value : v)
            if (!readReal(&value))
                return false;
        try {
            gp_Trsf trsf;
            trsf.SetValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
        } catch (const Standard_Failure&) {
            return false;
        }
        return true;
    }

    // The factors of a product, multiplied as the reader does: each factor
    // raised to its power goes to the end of the chain, merging with a last
    // item of the same placement and cancelling it when the powers add up
    // to 0.
    Verdict readProduct(Chain& product)
    {
        int64_t factors = 0;
        int64_t location = 0;
        if (!readInt(location))
            return Verdict::Unfollowed;
        while (location != 0) {
            int64_t power = 0;
            if (!readInt(power) || location < 0 || location > static_cast<int64_t>(_locations.size()))
                return Verdict::Unfollowed;
            const Chain& factor = _locations[static_cast<std::size_t>(location - 1)];
            if (factor.size() != 1 || factor[0].power != 1)
                return Verdict::Unfollowed;  // a product as a factor
            if (++factors > kMaxLocationFactors)
                return Verdict::TooLarge;
            _locationWork += static_cast<int64_t>(product.size()) + 1;
            if (_locationWork > kMaxLocationWork)
                return Verdict::TooLarge;
            if (power != 0) {
                const int32_t placement = factor[0].placement;
                if (!product.empty() && product.back().placement == placement) {
                    const int64_t sum = int64_t(product.back().power) + power;
                    if (sum < INT32_MIN || sum > INT32_MAX)
                        return Verdict::TooLarge;
                    if (sum == 0)
                        product.pop_back();
                    else
                        product.back().power = static_cast<int32_t>(sum);
                } else {
                    product.push_back({placement, static_cast<int32_t>(power)});
                }
            }
            if (!readInt(location))
                return Verdict::Unfollowed;
        }
        return Verdict::Fits;
    }

    bool findLocation(const Chain& chain) const
    {
        const auto [first, last] = _locationsByHash.equal_range(hashOf(chain));
        return std::any_of(first, last, [&](const auto& entry) { return _locations[entry.second] == chain; });
    }

    void keepLocation(Chain chain)
    {
        _locationsByHash.emplace(hashOf(chain), _locations.size());
        _locations.push_back(std::move(chain));
    }

    // Items of the location numbered `index` (0: none).
    int64_t locationItems(int64_t index) const
    {
        return index == 0 ? 0 : static_cast<int64_t>(_locations[static_cast<std::size_t>(index - 1)].size());
    }

    int64_t locationCount() const { return static_cast<int64_t>(_locations.size()); }

    // Whether the curve numbered `curve` (0: none) evaluates at u at once.
    static bool evaluable(const std::vector<CurveInfo>& infos, int64_t curve, double u)
    {
        return curve == 0 || infos[static_cast<std::size_t>(curve - 1)].evaluable(u);
    }

    Verdict curves2d() { return entries(Kind::Curve2d, _curves2d, &_curveInfos2d); }
    Verdict curves() { return entries(Kind::Curve3d, _curves, &_curveInfos3d); }
    Verdict surfaces() { return entries(Kind::Surface, _surfaces, nullptr); }

    enum class Kind { Curve2d, Curve3d, Surface };

    Verdict entries(Kind kind, int64_t& count, std::vector<CurveInfo>* infos)
    {
        if (Verdict v = readCount(count, 1); v != Verdict::Fits)
            return v;
        for (int64_t i = 0; i < count; ++i) {
            CurveInfo info;
            if (Verdict v = geometry(kind, info); v != Verdict::Fits)
                return v;
            if (infos)
                infos->push_back(info);
        }
        return Verdict::Fits;
    }

    // One curve or surface; the ones wrapping another are followed in a
    // loop, not recursively. The reader catches the errors of each curve
    // and surface it reads, and keeps none for it; but an error raised in
    // the middle of one (a direction of no length, an array of no poles)
    // leaves the rest of its numbers unread, and the reader goes on out of
    // step with the text. Those are refused.
    Verdict geometry(Kind kind, CurveInfo& info)
    {
        // The trims met on the way in, outermost first: a trimmed curve's
        // bounds are its trims, unless its basis is periodic and the trims
        // are brought into its period.
        std::vector<std::pair<double, double>> trims;
        const auto basis = [&](Verdict verdict) {
            for (auto trim = trims.rbegin(); trim != trims.rend(); ++trim)
                if (info.hazard == CurveInfo::Hazard::Hyperbola) {
                    info.first = trim->first;
                    info.last = trim->second;
                }
            return verdict;
        };
        for (int depth = 0; depth <= kMaxNesting; ++depth) {
            int64_t type = 0;
            if (!readInt(type))
                return Verdict::Unfollowed;
            if (kind == Kind::Surface) {
                switch (type) {
                case 1: return followed(axes());                                // plane
                case 2:                                                         // cylinder
                case 4: return followed(axes() && readReals(1));               // sphere
                case 3:                                                         // cone
                case 5: return followed(axes() && readReals(2));               // torus
                case 6:  // linear extrusion of a curve
                    if (!direction(3))
                        return Verdict::Unfollowed;
                    kind = Kind::Curve3d;
                    continue;
                case 7:  // revolution of a curve about an axis
                    if (!readReals(3) || !direction(3))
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
            // A conic's frame: its centre and its directions (three in space:
            // the axis, then x and y; two in the plane).
            const auto conic = [&] {
                if (!readReals(d))
                    return false;
                for (int i = 0; i < d; ++i)
                    if (!direction(d))
                        return false;
                return true;
            };
            switch (type) {
            case 1: return followed(readReals(d) && direction(d));  // line
            case 2:                                                  // circle
            case 4: return followed(conic() && readReals(1));       // parabola
            case 3: return followed(conic() && readReals(2));       // ellipse
            case 5:                                                  // hyperbola
                info.hazard = CurveInfo::Hazard::Hyperbola;
                return basis(followed(conic() && readReals(2)));
            case 6: return bezierCurve(d);
            case 7: return basis(bsplineCurve(d, info));
            case 8: {  // trimmed curve
                double first = 0.0;
                double last = 0.0;
                if (!readReal(&first) || !readReal(&last))
                    return Verdict::Unfollowed;
                trims.emplace_back(first, last);
                continue;
            }
            case 9:  // offset curve: the offset, and in space a direction
                if (!readReals(1) || (d == 3 && !direction(3)))
                    return Verdict::Unfollowed;
                continue;
            default: return Verdict::Unfollowed;
            }
        }
        return Verdict::TooLarge;
    }

    static Verdict followed(bool read) { return read ? Verdict::Fits : Verdict::Unfollowed; }

    // A direction the reader can make: one of some length.
    bool direction(int d)
    {
        double v[3] = {};
        for (int i = 0; i < d; ++i)
            if (!readReal(&v[i]))
                return false;
        try {
            if (d == 2)
                gp_Dir2d(v[0], v[1]);
            else
                gp_Dir(v[0], v[1], v[2]);
        } catch (const Standard_Failure&) {
            return false;
        }
        return true;
    }

    // The frame of an elementary surface: the origin, the axis, the x and
    // the y direction; the reader makes it of the axis and the x direction
    // (not parallel) before it reads the radii.
    bool axes()
    {
        double v[12] = {};
        for (double& value : v)
            if (!readReal(&value))
                return false;
        try {
            gp_Ax3(gp_Pnt(v[0], v[1], v[2]), gp_Dir(v[3], v[4], v[5]), gp_Dir(v[6], v[7], v[8]));
            gp_Dir(v[9], v[10], v[11]);
        } catch (const Standard_Failure&) {
            return false;
        }
        return true;
    }

    Verdict bezierCurve(int d)
    {
        bool rational = false;
        int64_t degree = 0;
        if (!readFlag(rational) || !readInt(degree))
            return Verdict::Unfollowed;
        if (!fits(degree + 1, d + (rational ? 1 : 0)))
            return Verdict::TooLarge;
        return readReals((degree + 1) * (d + (rational ? 1 : 0))) ? Verdict::Fits : Verdict::Unfollowed;
    }

    Verdict bsplineCurve(int d, CurveInfo& info)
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
        if (poles < 1 || knots < 1)
            return Verdict::Unfollowed;
        for (int64_t i = 0; i < poles; ++i)
            if (!readReals(perPole))
                return Verdict::Unfollowed;
        for (int64_t i = 0; i < knots; ++i) {
            double knot = 0.0;
            int64_t multiplicity = 0;
            if (!readReal(&knot) || !readInt(multiplicity))
                return Verdict::Unfollowed;
            if (i == 0)
                info.firstKnot = knot;
            info.lastKnot = knot;
        }
        info.first = info.firstKnot;
        info.last = info.lastKnot;
        if (periodic)
            info.hazard = CurveInfo::Hazard::Periodic;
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
        if (uPoles < 1 || vPoles < 1 || uKnots < 1 || vKnots < 1)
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

    // Polygons and triangulations: the reader makes an array of their
    // nodes, which needs at least one.
    Verdict polygons3d()
    {
        if (Verdict v = readCount(_polygons3d, 1); v != Verdict::Fits)
            return v;
        for (int64_t i = 0; i < _polygons3d; ++i) {
            int64_t nodes = 0;
            bool parameters = false;
            if (!readInt(nodes) || !readFlag(parameters))
                return Verdict::Unfollowed;
            // The deflection, the nodes, then their parameters.
            if (!fits(nodes, 3 + (parameters ? 1 : 0)))
                return Verdict::TooLarge;
            if (nodes < 1 || !readReals(1 + nodes * (3 + (parameters ? 1 : 0))))
                return Verdict::Unfollowed;
        }
        return Verdict::Fits;
    }

    // Each polygon's largest node number is kept, to be checked against the
    // triangulation an edge puts it on.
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
            if (nodes < 1)
                return Verdict::Unfollowed;
            int64_t largest = 0;
            for (int64_t j = 0; j < nodes; ++j) {
                int64_t node = 0;
                if (!readInt(node) || node < 1)
                    return Verdict::Unfollowed;
                largest = std::max(largest, node);
            }
            std::string_view p;
            bool parameters = false;
            if (!readWord(p, kLongestWord) || !readReal() || !readFlag(parameters))
                return Verdict::Unfollowed;
            if (parameters && !readReals(nodes))
                return Verdict::Unfollowed;
            _polygonNodes.push_back(largest);
        }
        return Verdict::Fits;
    }

    // Each triangulation's node count is kept; a triangle names three of
    // its nodes.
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
            if (nodes < 1 || triangles < 1 || !readReals(1 + nodes * (3 + (uv ? 2 : 0))))
                return Verdict::Unfollowed;
            for (int64_t j = 0; j < triangles * 3; ++j) {
                int64_t node = 0;
                if (!readInt(node) || node < 1 || node > nodes)
                    return Verdict::Unfollowed;
            }
            if (normals && !readReals(nodes * 3))
                return Verdict::Unfollowed;
            _triangulationNodes.push_back(nodes);
        }
        return Verdict::Fits;
    }

    // ---- the shapes ---------------------------------------------------------------

    // Each shape: its kind, the geometry of the kind, the flags, then the
    // shapes it holds, each an earlier shape numbered backwards from the
    // count and a location, ended by "*". The reader takes a shape by its
    // number without checking it. Then the shape read, numbered the same way.
    // The reader keeps every shape of the table until it has read the last
    // one, and releasing the table releases a shape that nothing else holds
    // together with the shapes below it, recursively, a level at a time:
    // whatever the shape read, no shape of the table may nest deeper than
    // the program explores shapes.
    Verdict shapes()
    {
        int64_t count = 0;
        // Each takes at least its kind, its flags and the "*" ending it.
        if (Verdict v = readCount(count, 3); v != Verdict::Fits)
            return v;
        for (int64_t i = 0; i < count; ++i) {
            std::string_view word;
            if (!readWord(word, kLongestWord))
                return Verdict::Unfollowed;
            const auto kind = std::find(std::begin(kShapeWords), std::end(kShapeWords), word);
            if (kind == std::end(kShapeWords))
                return Verdict::Unfollowed;
            const auto type = static_cast<ShapeType>(kind - std::begin(kShapeWords));
            bool read = true;
            switch (type) {
            case Vertex: read = vertex(); break;
            case Edge: read = edge(); break;
            case Face: read = face(); break;
            default: break;
            }
            if (!read || !flags())
                return Verdict::Unfollowed;
            // The longest chain of location items on a way down from it, and
            // the shapes on the longest way down, itself included.
            int64_t below = 0;
            std::size_t height = 1;
            for (;;) {
                int64_t shape = 0;
                int64_t items = 0;
                if (!readWord(word, kLongestWord))
                    return Verdict::Unfollowed;
                if (word == "*")
                    break;
                if (!subShape(word, count, shape, items) || !(kParents[_shapes[shape].type] & (1u << type)))
                    return Verdict::Unfollowed;
                below = std::max(below, items + _shapes[shape].below);
                height = std::max(height, _shapes[shape].height + 1);
            }
            if (below > kMaxLocationItemsOnAPath || height > kMaxShapeDepth)
                return Verdict::TooLarge;
            _shapes.push_back({type, below, height});
        }
        std::string_view word;
        int64_t shape = 0;
        int64_t items = 0;
        if (!readWord(word, kLongestWord) || !subShape(word, count, shape, items))
            return Verdict::Unfollowed;
        return items + _shapes[shape].below > kMaxLocationItemsOnAPath ? Verdict::TooLarge : Verdict::Fits;
    }

    // A shape reference: an orientation, the shape's number counted back from
    // `count`, then a location. Gives the shape's index into those read and
    // the items of its location.
    bool subShape(std::string_view word, int64_t count, int64_t& shape, int64_t& items)
    {
        if (word.size() < 2 || word.size() > 11 || std::string_view("+-ie").find(word[0]) == std::string_view::npos)
            return false;
        int64_t back = 0;
        for (std::size_t i = 1; i < word.size(); ++i) {
            if (!isDigit(word[i]))
                return false;
            back = back * 10 + (word[i] - '0');
        }
        shape = count - back;  // 0 for the first
        int64_t location = 0;
        if (back > INT32_MAX || shape < 0 || shape >= static_cast<int64_t>(_shapes.size()) ||
            !readIndex(locationCount(), location))
            return false;
        items = locationItems(location);
        return true;
    }

    bool flags()
    {
        std::string_view word;
        return readWord(word, kLongestWord) && word.size() == 7 &&
               word.find_first_not_of("01") == std::string_view::npos;
    }

    // The tolerance and the point, then representations on curves and
    // surfaces, ended by a parameter and 0.
    bool vertex()
    {
        if (!readReals(4))
            return false;
        for (;;) {
            double parameter = 0.0;
            int64_t representation = 0;
            if (!readReal(&parameter) || !readInt(representation))
                return false;
            int64_t curve = 0;
            switch (representation) {
            case 0: return true;
            case 1:  // on a curve
                if (!readIndex(_curves, curve) || !evaluable(_curveInfos3d, curve, parameter))
                    return false;
                break;
            case 2:  // on a curve on a surface
                if (!readIndex(_curves2d, curve) || !evaluable(_curveInfos2d, curve, parameter) ||
                    !readIndex(_surfaces))
                    return false;
                break;
            case 3:  // on a surface
                if (!readReal() || !readIndex(_surfaces))
                    return false;
                break;
            default: return false;
            }
            if (!readIndex(locationCount()))
                return false;
        }
    }

    // The tolerance and three flags, then representations, ended by 0. The
    // curves of an edge are evaluated over its range: its curves on surfaces
    // by the reader, as it takes each (at the range of the 3D curve before
    // it, or at the curve's own bounds, and then at its own range), and all
    // of them by whoever meshes or checks the edge.
    bool edge()
    {
        int64_t flag = 0;
        if (!readReal() || !readInt(flag) || !readInt(flag) || !readInt(flag))
            return false;
        std::vector<std::pair<double, double>> ranges3d;  // of the 3D curves so far
        for (;;) {
            int64_t representation = 0;
            if (!readInt(representation))
                return false;
            double first = 0.0;
            double last = 0.0;
            switch (representation) {
            case 0: return true;
            case 1: {  // 3D curve, location, range
                int64_t curve = 0;
                if (!readIndex(_curves, curve) || !readIndex(locationCount()) || !readReal(&first) ||
                    !readReal(&last) || (curve != 0 && !_curveInfos3d[curve - 1].evaluable(first, last)))
                    return false;
                if (curve != 0)
                    ranges3d.emplace_back(first, last);
                break;
            }
            case 2:    // curve on a surface
            case 3: {  // curve on a closed surface: two curves and a regularity
                int64_t curves[2] = {};
                if (!readIndex(_curves2d, curves[0]) || (representation == 3 && !closedCurve(curves[1])) ||
                    !readIndex(_surfaces) || !readIndex(locationCount()) || !readReal(&first) ||
                    !readReal(&last) || (_version == 2 && !readReals(4)))
                    return false;
                // The reader puts an edge on a closed surface only with both
                // of its curves: with a curve 0, it makes nothing and
                // evaluates nothing.
                if (curves[0] == 0 || (representation == 3 && curves[1] == 0))
                    break;
                for (const int64_t curve : curves) {
                    if (curve == 0)
                        continue;
                    const CurveInfo& info = _curveInfos2d[curve - 1];
                    const CurveInfo& own = _curveInfos2d[curves[0] - 1];  // the bounds taken
                    if (!info.evaluable(first, last) || !info.evaluable(own.first, own.last))
                        return false;
                    for (const auto& [from, to] : ranges3d)
                        if ((!Precision::IsInfinite(from) && !info.evaluable(from)) ||
                            (!Precision::IsInfinite(to) && !info.evaluable(to)))
                            return false;
                }
                break;
            }
            case 4: {  // regularity between two surfaces
                std::string_view regularity;
                if (!readWord(regularity, kLongestWord) || !isRegularity(regularity) || !readIndex(_surfaces) ||
                    !readIndex(locationCount()) || !readIndex(_surfaces) || !readIndex(locationCount()))
                    return false;
                break;
            }
            case 5:  // 3D polygon
                if (!readIndex(_polygons3d) || !readIndex(locationCount()))
                    return false;
                break;
            case 6:  // polygon on a triangulation
            case 7:  // polygons on a closed triangulation
                if (!polygonsOn(representation == 7 ? 2 : 1))
                    return false;
                break;
            default: return false;
            }
        }
    }

    // The second curve of a closed surface and its regularity, which the
    // writer puts right after the number: "4CN" or "4 CN".
    bool closedCurve(int64_t& curve)
    {
        std::string_view word;
        if (!readWord(word, kLongestWord))
            return false;
        std::size_t digits = word[0] == '-' || word[0] == '+' ? 1 : 0;
        while (digits < word.size() && isDigit(word[digits]))
            ++digits;
        if (!parseInt(word.substr(0, digits), curve) || curve < 0 || curve > _curves2d)
            return false;
        std::string_view regularity = word.substr(digits);
        if (regularity.empty() && !readWord(regularity, kLongestWord))
            return false;
        return isRegularity(regularity);
    }

    // `polygons` polygons, a triangulation and a location; the polygons'
    // nodes are nodes of the triangulation.
    bool polygonsOn(int polygons)
    {
        int64_t polygon[2] = {};
        int64_t triangulation = 0;
        for (int i = 0; i < polygons; ++i)
            if (!readIndex(static_cast<int64_t>(_polygonNodes.size()), polygon[i]))
                return false;
        if (!readIndex(static_cast<int64_t>(_triangulationNodes.size()), triangulation) ||
            !readIndex(locationCount()))
            return false;
        if (triangulation == 0)
            return true;
        const int64_t nodes = _triangulationNodes[static_cast<std::size_t>(triangulation - 1)];
        for (int i = 0; i < polygons; ++i)
            if (polygon[i] != 0 && _polygonNodes[static_cast<std::size_t>(polygon[i] - 1)] > nodes)
                return false;
        return true;
    }

    // Whether the surface bounds the face naturally, the tolerance, the
    // surface and its location; then the reader takes the rest of the line
    // and the next line, which names a triangulation when it starts with 2.
    bool face()
    {
        bool natural = false;
        std::string_view line;
        return readFlag(natural) && readReal() && readIndex(_surfaces) && readIndex(locationCount()) &&
               readLine(line) && readLine(line);
    }

    struct Shape {
        ShapeType type;
        int64_t below;       // location items on the longest way down
        std::size_t height;  // shapes on the longest way down, itself included
    };

    std::string_view _text;
    std::size_t _pos = 0;
    int _version = 1;
    std::vector<Chain> _locations;
    std::unordered_multimap<uint64_t, std::size_t> _locationsByHash;
    int32_t _placements = 0;
    int64_t _locationWork = 0;
    int64_t _curves2d = 0;
    std::vector<CurveInfo> _curveInfos2d;
    std::vector<CurveInfo> _curveInfos3d;
    int64_t _curves = 0;
    int64_t _surfaces = 0;
    int64_t _polygons3d = 0;
    std::vector<int64_t> _polygonNodes;        // per polygon on a triangulation: its largest node
    std::vector<int64_t> _triangulationNodes;  // per triangulation: its nodes
    std::vector<Shape> _shapes;
};

}  // namespace

bool brepTextFits(std::string_view text)
{
    return Walk(text).run() == Verdict::Fits;
}

}  // namespace xj3d::detail
