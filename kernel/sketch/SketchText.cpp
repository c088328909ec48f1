/*
 * Turns a string into sketch lines and splines by reading glyph outlines from a font through
 * FreeType. The constructor opens the font and records its outcome in a holder, and perform
 * refuses to start unless that outcome is zero. It then converts the text to code points, loads
 * one glyph at a time and moves a pen along the baseline, so each outline must be turned into
 * curves before the next glyph replaces it. Curves are built around the glyph's own origin,
 * registered with the transaction and the sketch, and only then shifted to the pen position. The
 * ids of the adopted curves gather in _createdCurves.
 */
#include <xj3d/SketchText.h>

#include <xj3d/Sketch.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <cmath>
#include <cstdlib>

#include "SketchMath.h"

namespace xj3d {

using xjge::Vector2;

namespace {

constexpr xj::ErrorStatus kNoFace = 1;
constexpr xj::ErrorStatus kFreeTypeFailed = 5000;
constexpr xj::ErrorStatus kFontUnusable = 5001;
constexpr xj::ErrorStatus kNoCharacter = 5002;
constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

bool isHighSurrogate(uint32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLowSurrogate(uint32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// A wide character holds a whole code point where wchar_t has 32 bits, and a
// UTF-16 unit where it has 16.
constexpr bool kWideIsUtf32 = sizeof(wchar_t) >= 4;

// Values above U+10FFFF are dropped. With 32-bit wide characters a lone surrogate becomes U+FFFD,
// because it is no character by itself; with 16-bit ones it is kept as a plain unit.
void appendCodePoint(uint32_t codePoint, std::wstring& text)
{
    if (codePoint > kMaxCodePoint)
        return;
    if (kWideIsUtf32) {
        text.push_back(static_cast<wchar_t>(isHighSurrogate(codePoint) || isLowSurrogate(codePoint) ? kReplacement
                                                                                                       : codePoint));
    } else if (codePoint <= 0xFFFF) {
        text.push_back(static_cast<wchar_t>(codePoint));
    } else {
        // For U+1F600, 0xF600 >> 10 is 0x3D, which gives 0xD83D. The low ten bits are 0x200, which
        // gives 0xDE00; subtracting 0x10000 would not change them, so the next line masks the code
        // point directly.
        text.push_back(static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
        text.push_back(static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF)));
    }
}

// A name record in UTF-16 big-endian; a trailing odd byte is ignored.
std::wstring decodeUtf16BigEndian(const FT_Byte* bytes, FT_UInt length)
{
    std::wstring text;
    std::vector<uint32_t> units;
    // Adding to i instead of subtracting from length matters: length is unsigned, and length - 1
    // would wrap to a huge value for an empty record.
    for (FT_UInt i = 0; i + 1 < length; i += 2)
        units.push_back((static_cast<uint32_t>(bytes[i]) << 8) | bytes[i + 1]);
    if (!kWideIsUtf32) {
        for (uint32_t unit : units)
            text.push_back(static_cast<wchar_t>(unit));
        return text;
    }
    // Wide strings hold code points here, so pairs are combined.
    for (std::size_t i = 0; i < units.size(); ++i) {
        const uint32_t unit = units[i];
        // The pair 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A high surrogate
        // without a low one after it takes the other branch, and the unit behind it is still
        // decoded by itself.
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            appendCodePoint(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00), text);
            ++i;
        } else {
            appendCodePoint(unit, text);
        }
    }
    return text;
}

// A name record in UCS-4 big-endian; bytes of an incomplete group are ignored.
std::wstring decodeUcs4BigEndian(const FT_Byte* bytes, FT_UInt length)
{
    std::wstring text;
    for (FT_UInt i = 0; i + 3 < length; i += 4) {
        // The casts come before the shifts because a byte promotes to signed int, and a first byte
        // of 0x80 or more shifted by 24 would not fit there.
        const uint32_t value = (static_cast<uint32_t>(bytes[i]) << 24) | (static_cast<uint32_t>(bytes[i + 1]) << 16) |
                               (static_cast<uint32_t>(bytes[i + 2]) << 8) | bytes[i + 3];
        appendCodePoint(value, text);
    }
    return text;
}

}  // namespace

// Owns both FreeType handles. A status of 0 means the face can be used for text; otherwise it
// holds the code that perform returns.
struct MakeSketchText::FreeTypeHolder {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int32_t status = 0;
};

MakeSketchText::MakeSketchText(const Data& data) : _data(data), _holder(std::make_unique<FreeTypeHolder>())
{
    // A constructor has no return value, so failures are stored in the status. The handles are set
    // back to null on failure, since the destructor releases whatever is not null.
    if (FT_Init_FreeType(&_holder->library) != 0 || !_holder->library) {
        _holder->library = nullptr;
        _holder->status = kFreeTypeFailed;
        return;
    }
    if (FT_New_Face(_holder->library, _data.fontFile.c_str(), static_cast<FT_Long>(_data.faceIndex),
                    &_holder->face) != 0 ||
        !_holder->face) {
        _holder->face = nullptr;
        _holder->status = kFontUnusable;
        return;
    }
    // Text is scaled by the outline extent between ascender and descender;
    // a bitmap-only face has no outlines and reports no such extent.
    if (!FT_IS_SCALABLE(_holder->face) || _holder->face->ascender == _holder->face->descender)
        _holder->status = kFontUnusable;
}

MakeSketchText::~MakeSketchText()
{
    // The face goes first: FT_Done_FreeType also destroys the faces still open in its library, so
    // the reverse order would release a dead handle.
    if (_holder) {
        if (_holder->face)
            FT_Done_Face(_holder->face);
        if (_holder->library)
            FT_Done_FreeType(_holder->library);
        _holder.reset();
    }
    _createdCurves.clear();
}

// Font problems are reported before missing arguments, and those before bad text or sizes. Nothing
// is added to the sketch until all these checks have passed.
xj::ErrorStatus MakeSketchText::perform(xjdb::Database* database, xjdb::Transaction* transaction, Sketch* sketch)
{
    if (!_holder)
        return kNoFace;
    if (_holder->status != 0)
        return _holder->status;
    if (!_holder->face)
        return kNoFace;
    if (!database)
        return 22;
    if (!transaction)
        return 200;
    if (!sketch)
        return 20;

    // Each round of the conversion yields one code, using U+FFFD where needed, so the list is
    // empty only for an empty text.
    const std::vector<uint32_t> codes = FreeTypeUtil::wstringToCharCodes(_data.text);
    if (codes.empty())
        return kNoCharacter;

    FT_Face face = _holder->face;
    // The height test is written as a negation so that NaN, which fails every comparison, is
    // refused too.
    if (!(_data.height > 0.0 && detail::isStorable(_data.height)) || !detail::isStorable(_data.spacing))
        return 30;
    // The constructor has ruled out equal ascender and descender, so the division is defined. With
    // 800 and -200 the extent is 1000, and a height of 10 gives a scale of 0.01.
    const double extent = std::fabs(static_cast<double>(face->ascender) - static_cast<double>(face->descender));
    const double scale = _data.height / extent;

    Vector2 pen(0.0, 0.0);
    for (uint32_t code : codes) {
        // A character the font lacks gets glyph 0 and is drawn with it.
        const FT_UInt glyphIndex = FT_Get_Char_Index(face, code);
        // FT_LOAD_NO_SCALE delivers points and metrics in font units, the same units as the
        // extent, so one factor serves for both. A glyph that fails to load is left out and takes
        // up no width.
        if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE) != 0)
            continue;
        // The glyph is placed where the pen stood before its own advance. An advance of 600 at
        // scale 0.01 with spacing 0.5 moves the pen by 6.5; the spacing itself is not scaled.
        const Vector2 offset = pen;
        pen.setX(offset.x() + static_cast<double>(face->glyph->metrics.horiAdvance) * scale + _data.spacing);
        if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            decomposeGlyph(database, transaction, sketch, scale, offset);
    }
    return 0;
}

// Works on the glyph currently loaded in the face. Each contour is cut at its on-curve points, and
// the controls between two of them shape the curve that joins them.
void MakeSketchText::decomposeGlyph(xjdb::Database* database, xjdb::Transaction* transaction, Sketch* sketch,
                                    double scale, const Vector2& offset)
{
    const FT_Outline& outline = _holder->face->glyph->outline;
    const auto point = [&](int i) {
        return Vector2(static_cast<double>(outline.points[i].x) * scale,
                       static_cast<double>(outline.points[i].y) * scale);
    };
    // In FreeType's point tags bit 0 marks a point on the curve. For the other points bit 1 tells
    // a cubic control from a conic one.
    const auto onCurve = [&](int i) { return (outline.tags[i] & 1) != 0; };
    const auto isCubic = [&](int i) { return (outline.tags[i] & 2) != 0; };

    std::vector<Vector2> cubic;
    std::vector<Vector2> conic;
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        const int i0 = first;
        // FreeType stores the index of a contour's last point, so ends of 3 and 7 mean points 0 to
        // 3 and 4 to 7. The next start is set before the range check so that a skipped contour
        // does not upset it.
        const int i1 = outline.contours[c];
        first = i1 + 1;
        if (i1 < i0 || i1 >= outline.n_points)
            continue;

        cubic.clear();
        conic.clear();
        int f = i0;
        while (f <= i1 && !onCurve(f)) {
            (isCubic(f) ? cubic : conic).push_back(point(f));
            ++f;
        }
        // No on-curve point was found, so there is no place to cut and the whole contour becomes
        // one closed spline.
        if (f > i1) {
            createClosedSpline(database, transaction, sketch, cubic, conic, offset);
            continue;
        }
        // Controls met before the first on-curve point belong to the closing
        // segment, after the controls pending there.
        const std::vector<Vector2> leadingCubic = cubic;
        const std::vector<Vector2> leadingConic = conic;
        cubic.clear();
        conic.clear();
        Vector2 start = point(f);
        // For points off, on, off, on, f is 1: the loop joins 1 to 3 with control 2, and the
        // closing call joins 3 back to 1 with control 0.
        for (int i = f + 1; i <= i1; ++i) {
            if (!onCurve(i)) {
                (isCubic(i) ? cubic : conic).push_back(point(i));
                continue;
            }
            createOpenCurve(database, transaction, sketch, start, point(i), cubic, conic, offset);
            cubic.clear();
            conic.clear();
            start = point(i);
        }
        cubic.insert(cubic.end(), leadingCubic.begin(), leadingCubic.end());
        conic.insert(conic.end(), leadingConic.begin(), leadingConic.end());
        createOpenCurve(database, transaction, sketch, start, point(f), cubic, conic, offset);
    }
}

namespace {

// Registers a new curve, hands it to the sketch and moves it into place.
bool adopt(xjdb::Transaction* transaction, Sketch* sketch, SketchCurve* curve, const Vector2& offset)
{
    // The chain stops at the first failure. Both callers record the curve's id only after all
    // three steps succeed.
    return transaction->addElement(curve) == 0 && sketch->addEntity(curve) == 0 && curve->translate(offset) == 0;
}

}  // namespace

bool MakeSketchText::createOpenCurve(xjdb::Database* database, xjdb::Transaction* transaction, Sketch* sketch,
                                     const Vector2& start, const Vector2& end, const std::vector<Vector2>& cubicControls,
                                     const std::vector<Vector2>& conicControls, const Vector2& offset)
{
    if (cubicControls.empty() && conicControls.empty()) {
        // A contour that repeats its first point would close with a line of
        // no length, and such a line at a joint spoils the text as a profile.
        if (start == end)
            return true;
        SketchLine* line = nullptr;
        if (SketchLine::create(database, start, end, line) != 0 || !line)
            return false;
        if (!adopt(transaction, sketch, line, offset))
            return false;
        _createdCurves.insert(line->getId());
        return true;
    }
    // Cubic controls take precedence when both kinds are present. All controls between the two
    // ends go into a single spline, so two conic ones give a quadratic with four points.
    const std::vector<Vector2>& controls = cubicControls.empty() ? conicControls : cubicControls;
    const unsigned degree = cubicControls.empty() ? 2 : 3;
    std::vector<Vector2> points;
    points.reserve(controls.size() + 2);
    points.push_back(start);
    points.insert(points.end(), controls.begin(), controls.end());
    points.push_back(end);
    SketchSpline* spline = nullptr;
    if (SketchSpline::create(database, degree, points, spline) != 0 || !spline)
        return false;
    if (!adopt(transaction, sketch, spline, offset))
        return false;
    _createdCurves.insert(spline->getId());
    static_cast<SketchSplineImpl*>(spline->getImpl())->updateGeometry();
    return true;
}

bool MakeSketchText::createClosedSpline(xjdb::Database* database, xjdb::Transaction* transaction, Sketch* sketch,
                                        const std::vector<Vector2>& cubicPoints,
                                        const std::vector<Vector2>& conicPoints, const Vector2& offset)
{
    // Guards the front() call below, which needs at least one control.
    if (cubicPoints.empty() && conicPoints.empty())
        return false;
    const std::vector<Vector2>& controls = cubicPoints.empty() ? conicPoints : cubicPoints;
    const unsigned degree = cubicPoints.empty() ? 2 : 3;
    // The first point again at the end closes the spline; with enough points
    // it is periodic, which restores the implied on-curve points midway
    // between consecutive conic controls.
    std::vector<Vector2> points = controls;
    points.push_back(controls.front());
    SketchSpline* spline = nullptr;
    if (SketchSpline::create(database, degree, points, spline) != 0 || !spline)
        return false;
    if (!adopt(transaction, sketch, spline, offset))
        return false;
    _createdCurves.insert(spline->getId());
    static_cast<SketchSplineImpl*>(spline->getImpl())->updateGeometry();
    return true;
}

// Collects full names from the Microsoft platform records of an sfnt font. A font can carry one
// such record per language, so several names may come back, repeats included.
std::vector<std::wstring> FreeTypeUtil::getFaceNames(FT_Face face)
{
    std::vector<std::wstring> names;
    if (!face || (face->face_flags & FT_FACE_FLAG_SFNT) == 0)
        return names;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName record;
        if (FT_Get_Sfnt_Name(face, i, &record) != 0 || !record.string)
            continue;
        if (record.platform_id != TT_PLATFORM_MICROSOFT || record.name_id != TT_NAME_ID_FULL_NAME)
            continue;
        std::wstring name;
        // The record's bytes carry no terminator and their layout depends on the encoding id, so
        // the length is passed along and records in other encodings are skipped.
        if (record.encoding_id == TT_MS_ID_UNICODE_CS)
            name = decodeUtf16BigEndian(record.string, record.string_len);
        else if (record.encoding_id == TT_MS_ID_UCS_4)
            name = decodeUcs4BigEndian(record.string, record.string_len);
        else
            continue;
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return names;
}

std::vector<uint32_t> FreeTypeUtil::wstringToCharCodes(const std::wstring& text)
{
    std::vector<uint32_t> codes;
    codes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The mask keeps just the bits of one wide character, whichever width and signedness
        // wchar_t has.
        const uint32_t unit = static_cast<uint32_t>(text[i]) & (kWideIsUtf32 ? 0xFFFFFFFFu : 0xFFFFu);
        if (isLowSurrogate(unit)) {
            codes.push_back(kReplacement);
        } else if (isHighSurrogate(unit)) {
            if (i + 1 >= text.size()) {
                codes.push_back(kReplacement);
            } else {
                const uint32_t next = static_cast<uint32_t>(text[i + 1]) & (kWideIsUtf32 ? 0xFFFFFFFFu : 0xFFFFu);
                codes.push_back(isLowSurrogate(next) ? 0x10000 + (unit - 0xD800) * 0x400 + (next - 0xDC00)
                                                     : kReplacement);
                ++i;
            }
        } else {
            // Values beyond the Unicode range become U+FFFD here, whereas appendCodePoint drops
            // them.
            codes.push_back(unit > kMaxCodePoint ? kReplacement : unit);
        }
    }
    return codes;
}

}  // namespace xj3d
