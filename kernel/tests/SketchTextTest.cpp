// Text outlines from real font files: the curves made for glyphs, scaling and
// spacing, refused fonts and arguments, code point decoding, face names, and
// text outlines used as profiles.

#include <xj3d/SketchProfile.h>
#include <xj3d/SketchShapeBuilder.h>
#include <xj3d/SketchText.h>
#include <xjdb/Utf8.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "SketchDrawing.h"

#include <orvextest/TestData.h>

namespace xj3d {
namespace {

using xjge::Vector2;

// The fixture's SetUp skips its tests when this file is absent. The expected values are read from
// the font through FreeType where possible, but the curve counts for "I" and "O" and the face name
// are written into the tests for this font.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// A one-glyph bitmap font: FreeType opens it, but it has no outlines.
const char* const kBitmapFont = R"(STARTFONT 2.1
FONT -orvex-test-medium-r-normal--8-80-75-75-c-80-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 8 8 0 0
STARTPROPERTIES 2
FONT_ASCENT 8
FONT_DESCENT 0
ENDPROPERTIES
CHARS 1
STARTCHAR A
ENCODING 65
SWIDTH 1000 0
DWIDTH 8 0
BBX 8 8 0 0
BITMAP
FF
81
81
81
81
81
81
FF
ENDCHAR
ENDFONT
)";

// An open FreeType face for checking what the kernel made.
class Face {
public:
    // Nothing is thrown or reported here: when the library or the font cannot be opened, the face
    // stays null. Check get() before calling scaleFor, advance or outlineBox, since all three
    // dereference the face.
    explicit Face(const char* path, long index = 0)
    {
        if (FT_Init_FreeType(&_library) == 0)
            FT_New_Face(_library, path, index, &_face);
    }
    ~Face()
    {
        // The face goes before the library, because FT_Done_FreeType also destroys the faces still
        // open in it and a later FT_Done_Face would release this one twice.
        if (_face)
            FT_Done_Face(_face);
        if (_library)
            FT_Done_FreeType(_library);
    }
    FT_Face get() const { return _face; }
    // Gives drawing units per font unit when the span from descender to ascender is to measure
    // `height`. The descender is normally negative, so the difference adds the two: ascender 900
    // and descender -300 span 1200 units, and a height of 12 gives 0.01.
    double scaleFor(double height) const
    {
        return height / std::fabs(static_cast<double>(_face->ascender) - static_cast<double>(_face->descender));
    }
    double advance(unsigned long code) const
    {
        // FT_LOAD_NO_SCALE leaves the metrics in font units, so no character size has to be set
        // first. The glyph lands in the face's single slot and replaces the one loaded before.
        FT_Load_Glyph(_face, FT_Get_Char_Index(_face, code), FT_LOAD_NO_SCALE);
        return static_cast<double>(_face->glyph->metrics.horiAdvance);
    }
    // Boxes all points of the outline, in font units, including control points that lie off the
    // curve. The box is exact for a straight-sided glyph such as "I", but for a curved glyph it
    // can be larger than the shape.
    xjge::BoundingBox2 outlineBox(unsigned long code) const
    {
        FT_Load_Glyph(_face, FT_Get_Char_Index(_face, code), FT_LOAD_NO_SCALE);
        xjge::BoundingBox2 box;
        const FT_Outline& outline = _face->glyph->outline;
        for (int i = 0; i < outline.n_points; ++i)
            box.merge(Vector2(static_cast<double>(outline.points[i].x), static_cast<double>(outline.points[i].y)));
        return box;
    }

private:
    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
};

// Each test sends text through makeText, which builds a fresh sketch and returns the status
// together with the curves. The expected sizes come from a separate Face on the same font, so the
// kernel's scaling and placing are compared with FreeType's raw metrics rather than with
// themselves.
class SketchTextTest : public test::SketchDrawingTest {
protected:
    void SetUp() override { ORVEXTEST_SKIP_WITHOUT(kDejaVu, "fonts-dejavu-core"); }

    struct Result {
        // Starts at -1, so a perform that was never reached cannot pass for the success value 0.
        xj::ErrorStatus status = -1;
        Sketch* sketch = nullptr;
        std::vector<const SketchCurve*> curves;  // in creation order
    };

    // Every call creates its own sketch inside one leaf transaction, so several calls within a
    // test do not mix their curves. A refused text still returns a valid, empty sketch, which lets
    // the caller check that nothing was left in it.
    Result makeText(const std::wstring& text, double height = 10.0, double spacing = 0.0,
                    const std::string& font = kDejaVu, uint32_t faceIndex = 0)
    {
        Result result;
        MakeSketchText::Data data;
        data.text = text;
        data.fontFile = font;
        data.faceIndex = faceIndex;
        data.height = height;
        data.spacing = spacing;
        MakeSketchText maker(data);
        inLeaf([&](xjdb::Transaction& leaf) {
            result.sketch = added(leaf, Sketch::create(&db, SketchPlane(), result.sketch), result.sketch);
            result.status = maker.perform(&db, &leaf, result.sketch);
        });
        // The maker hands out ids, which are looked up in the database after the leaf has ended.
        // Their order is kept, and the tests use it to tell one glyph's curves from the next.
        for (const xjdb::ElementId& id : maker.getCreatedCurves())
            result.curves.push_back(SketchCurve::cast(db.getElement(id)));
        return result;
    }

    // Compares the class info for equality instead of casting. Null entries are skipped rather
    // than counted.
    static int countOf(const std::vector<const SketchCurve*>& curves, const xjrx::ClassInfo& info)
    {
        int n = 0;
        for (const SketchCurve* c : curves)
            n += c && c->getClassInfo() == info ? 1 : 0;
        return n;
    }

    // The range is half open: 0 to 4 takes curves 0, 1, 2 and 3. Only end points are merged, so
    // the box is exact for lines but would miss the bulge of a spline between its ends. The
    // entries must not be null.
    static xjge::BoundingBox2 boxOf(const std::vector<const SketchCurve*>& curves, std::size_t from, std::size_t to)
    {
        xjge::BoundingBox2 box;
        for (std::size_t i = from; i < to; ++i) {
            box.merge(curves[i]->getStartPoint());
            box.merge(curves[i]->getEndPoint());
        }
        return box;
    }

    // Walks the sketch itself instead of the maker's list, so an entity that was added but not
    // reported would still show up.
    static int entityCount(const Sketch* sketch)
    {
        int n = 0;
        for (auto it = sketch->newIterator(); !it->done(); it->next())
            ++n;
        return n;
    }
};

TEST_F(SketchTextTest, LettersBecomeLinesAndQuadraticSplines)
{
    const Result i = makeText(L"I");
    ASSERT_EQ(i.status, 0);
    // The letter is a bar with four corners, so its single closed contour gives one line per side.
    ASSERT_EQ(i.curves.size(), 4u);
    EXPECT_EQ(countOf(i.curves, SketchLine::desc()), 4);
    EXPECT_EQ(entityCount(i.sketch), 4);

    const Result o = makeText(L"O");
    ASSERT_EQ(o.status, 0);
    // The ring has an outer and an inner contour, which together give eight curves.
    ASSERT_EQ(o.curves.size(), 8u);
    for (const SketchCurve* curve : o.curves) {
        const SketchSpline* spline = SketchSpline::cast(curve);
        ASSERT_NE(spline, nullptr);
        // TrueType outlines are quadratic, so their curves keep degree 2 and are not raised to
        // cubics.
        EXPECT_EQ(spline->getDegree(), 2u);
        // Built at once, so the curve can be analysed and converted.
        EXPECT_FALSE(static_cast<const SketchSplineImpl*>(spline->getImpl())->getOccSpline().IsNull());
    }
}

TEST_F(SketchTextTest, GlyphsAreScaledToTheHeightAndPlacedByAdvanceAndSpacing)
{
    const Face face(kDejaVu);
    ASSERT_NE(face.get(), nullptr);
    const double height = 10.0;
    const double s = face.scaleFor(height);
    const xjge::BoundingBox2 glyph = face.outlineBox('I');

    // Covers no spacing, a wider gap and a negative value that pulls the letters together.
    for (double spacing : {0.0, 1.0, -0.5}) {
        const Result r = makeText(L"II", height, spacing);
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(r.curves.size(), 8u);
        // Creation order puts the first letter's four lines at 0 to 3 and the second's at 4 to 7,
        // which is why the size is asserted first.
        const xjge::BoundingBox2 first = boxOf(r.curves, 0, 4);
        const xjge::BoundingBox2 second = boxOf(r.curves, 4, 8);
        // Font units times the scale; the y axes point the same way.
        EXPECT_NEAR(first.min().x(), glyph.min().x() * s, 1e-12);
        EXPECT_NEAR(first.min().y(), glyph.min().y() * s, 1e-12);
        EXPECT_NEAR(first.max().y(), glyph.max().y() * s, 1e-12);
        // Both letters have the same left bearing, so it cancels in the difference and leaves the
        // step between glyph origins. Spacing is in drawing units and is added after scaling: an
        // advance of 600 at scale 0.004 with spacing 1 gives 2.4 + 1 = 3.4.
        EXPECT_NEAR(second.min().x() - first.min().x(), face.advance('I') * s + spacing, 1e-12) << spacing;
        EXPECT_NEAR(second.min().y(), first.min().y(), 1e-12);
    }
}

TEST_F(SketchTextTest, RefusedTextsFontsAndSizesCreateNothing)
{
    const std::string bitmapPath = (std::filesystem::temp_directory_path() / "orvex-sketch-text-test.bdf").string();
    {
        // The stream lives in its own block, so the file is written out and closed before FreeType
        // opens it.
        std::ofstream out(bitmapPath);
        out << kBitmapFont;
    }
    {
        // The premise: FreeType opens the bitmap face.
        const Face bitmap(bitmapPath.c_str());
        ASSERT_NE(bitmap.get(), nullptr);
        EXPECT_FALSE(FT_IS_SCALABLE(bitmap.get()));
    }
    struct Case {
        const char* name;
        std::wstring text;
        double height;
        double spacing;
        std::string font;
        // The expected status: 5002 for empty text, 5001 for a font that cannot supply outlines
        // and 30 for an unusable height or spacing.
        xj::ErrorStatus code;
        uint32_t faceIndex = 0;
    };
    const double nan = test::kNaN;
    const double inf = test::kInf;
    // Each row is wrong in one respect only, so the code it expects can be traced to that value.
    // The last member has a default, and only the face index row sets it.
    const Case cases[] = {
        {"empty text", L"", 10, 0, kDejaVu, 5002},
        {"missing font file", L"A", 10, 0, "/nonexistent/font.ttf", 5001},
        {"bitmap font without outlines", L"A", 10, 0, bitmapPath, 5001},
        {"face index beyond the file", L"A", 10, 0, kDejaVu, 5001, 7},
        {"zero height", L"A", 0, 0, kDejaVu, 30},
        {"negative height", L"A", -5, 0, kDejaVu, 30},
        {"height NaN", L"A", nan, 0, kDejaVu, 30},
        {"height infinite", L"A", inf, 0, kDejaVu, 30},
        {"spacing NaN", L"A", 10, nan, kDejaVu, 30},
    };
    for (const Case& c : cases) {
        const Result r = makeText(c.text, c.height, c.spacing, c.font, c.faceIndex);
        EXPECT_EQ(r.status, c.code) << c.name;
        EXPECT_TRUE(r.curves.empty()) << c.name;
        // The sketch exists before perform runs, so this shows that a refusal leaves no partial
        // outline behind.
        EXPECT_EQ(entityCount(r.sketch), 0) << c.name;
    }
    // The bitmap font has to stay on disk until the loop has run, since one of the rows opens it
    // again.
    std::remove(bitmapPath.c_str());

    // A blank has no contours: nothing is made, but it is no error.
    const Result blank = makeText(L" ");
    // Differs from the empty text above, which is refused with 5002: here there is a character to
    // process, but it draws nothing.
    EXPECT_EQ(blank.status, 0);
    EXPECT_TRUE(blank.curves.empty());

    // No database, transaction or sketch.
    MakeSketchText::Data data{L"A", kDejaVu, 0, 10, 0};
    MakeSketchText maker(data);
    // The data is valid, so the 22 comes from the null arguments.
    EXPECT_EQ(maker.perform(nullptr, nullptr, nullptr), 22);
}

TEST_F(SketchTextTest, CharactersTheFontLacksAreDrawnWithGlyphZero)
{
    const Face face(kDejaVu);
    // FreeType answers 0 for a character the font does not map. Both characters must be missing,
    // or the comparison below would be between real glyphs.
    ASSERT_EQ(FT_Get_Char_Index(face.get(), 0x4E2D), 0u);
    ASSERT_EQ(FT_Get_Char_Index(face.get(), 0x4E2E), 0u);
    ASSERT_EQ(FT_Load_Glyph(face.get(), 0, FT_LOAD_NO_SCALE), 0);
    // Reads the slot filled by the load just above. If glyph zero had no contours, an empty result
    // would be correct and the test would prove nothing.
    ASSERT_GT(face.get()->glyph->outline.n_contours, 0);

    const Result a = makeText(L"\u4E2D");
    const Result b = makeText(L"\u4E2E");
    ASSERT_EQ(a.status, 0);
    EXPECT_FALSE(a.curves.empty());
    // Both texts fall back to the same glyph, so they must give equally many curves.
    EXPECT_EQ(a.curves.size(), b.curves.size());
}

TEST_F(SketchTextTest, CodePointsFromWideText)
{
    // A surrogate pair held in two wide characters. It joins as 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, the code expected for it below.
    const std::wstring pair{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    struct Case {
        std::wstring text;
        std::vector<uint32_t> codes;
    };
    // Surrogates without a partner become 0xFFFD, whether they stand alone or end the text. A high
    // surrogate followed by an ordinary character gives one 0xFFFD for the two. The last row is
    // one past 0x10FFFF, the highest code point, and is replaced as well.
    const Case cases[] = {
        {L"A", {0x41}},
        {std::wstring(1, static_cast<wchar_t>(0xDC00)), {0xFFFD}},
        {pair, {0x1F600}},
        {std::wstring{static_cast<wchar_t>(0xD83D), L'B'}, {0xFFFD}},
        {std::wstring{L'x', static_cast<wchar_t>(0xD83D)}, {0x78, 0xFFFD}},
        // A whole code point in one wide character, as UTF-8 input gives it.
        {xjdb::utf8ToWstring("a\xF0\x9F\x98\x80z"), {0x61, 0x1F600, 0x7A}},
        {xjdb::utf8ToWstring("\xE4\xB8\xAD"), {0x4E2D}},
        {std::wstring(1, static_cast<wchar_t>(0x110000)), {0xFFFD}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeTypeUtil::wstringToCharCodes(c.text), c.codes);
    // And back: the decoded text round-trips through UTF-8.
    EXPECT_EQ(xjdb::wstringToUtf8(xjdb::utf8ToWstring("\xF0\x9F\x98\x80")), "\xF0\x9F\x98\x80");
}

TEST_F(SketchTextTest, FaceNamesOfEveryLanguage)
{
    EXPECT_TRUE(FreeTypeUtil::getFaceNames(nullptr).empty());

    const Face dejaVu(kDejaVu);
    const std::vector<std::wstring> names = FreeTypeUtil::getFaceNames(dejaVu.get());
    // Guards front(), and also stops the test if the font could not be opened, since a null face
    // gives an empty list.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), L"DejaVu Sans");

    // Placed after the DejaVu checks, so those still run on a machine without the second font.
    ORVEXTEST_SKIP_WITHOUT(kMicroHei, "fonts-wqy-microhei");
    const Face microHei(kMicroHei);
    ASSERT_NE(microHei.get(), nullptr);
    std::vector<std::string> utf8;
    for (const std::wstring& name : FreeTypeUtil::getFaceNames(microHei.get()))
        utf8.push_back(xjdb::wstringToUtf8(name));
    // Searches the whole list, so the test does not depend on the order in which the languages
    // come.
    const auto has = [&](const std::string& name) { return std::find(utf8.begin(), utf8.end(), name) != utf8.end(); };
    EXPECT_TRUE(has("WenQuanYi Micro Hei"));
    // Both Chinese full names, simplified and traditional, decoded whole.
    EXPECT_TRUE(has("\xE6\x96\x87\xE6\xB3\x89\xE9\xA9\xBF\xE5\xBE\xAE\xE7\xB1\xB3\xE9\xBB\x91"));
    // Differs from the simplified name in its third character only, so losing either entry makes
    // one of the two checks fail.
    EXPECT_TRUE(has("\xE6\x96\x87\xE6\xB3\x89\xE9\xA9\x9B\xE5\xBE\xAE\xE7\xB1\xB3\xE9\xBB\x91"));
}

TEST_F(SketchTextTest, TextOutlinesAreValidProfiles)
{
    struct Case {
        std::wstring text;
        // The number of separate regions expected, where holes do not count as faces. Zero means
        // the count is not checked for that text.
        std::size_t faces;
    };
    // "O" is a ring, "8" a face with two holes, "i" two faces (dot and stem).
    const Case cases[] = {{L"O", 1}, {L"8", 1}, {L"i", 2}, {L"Orvex&@", 0}};
    for (const Case& c : cases) {
        const Result r = makeText(c.text);
        ASSERT_EQ(r.status, 0);
        SketchProfile profile(r.sketch, 1e-5);
        // The faces are read only after check has succeeded; on failure the text and the error
        // code go into the message.
        ASSERT_TRUE(profile.check()) << xjdb::wstringToUtf8(c.text) << ": "
                                     << (profile.getError() ? profile.getError()->code : 0);
        if (c.faces != 0) {
            EXPECT_EQ(profile.getFaces().size(), c.faces);
        }
        double total = 0.0;
        for (const auto& face : profile.getFaces()) {
            std::vector<ProfileEdge> records;
            const ProfileFaceResult result = makeProfileFace(r.sketch, *face, records);
            ASSERT_EQ(result.status, 0);
            EXPECT_TRUE(test::isValidShape(result.face)) << xjdb::wstringToUtf8(c.text);
            total += test::surfaceArea(result.face);
        }
        // A profile without faces would pass through the loop above unchecked; the total would
        // then stay at zero and fail here.
        EXPECT_GT(total, 0.0);
    }
    // The "I" is a plain rectangle: its face has the glyph box's area.
    const Face face(kDejaVu);
    const double s = face.scaleFor(10.0);
    const xjge::BoundingBox2 glyph = face.outlineBox('I');
    const Result r = makeText(L"I");
    SketchProfile profile(r.sketch, 1e-5);
    ASSERT_TRUE(profile.check());
    std::vector<ProfileEdge> records;
    const ProfileFaceResult result = makeProfileFace(r.sketch, *profile.getFaces()[0], records);
    ASSERT_EQ(result.status, 0);
    // An area scales with the square of the factor: a box of 200 by 1500 units at 0.004 measures
    // 0.8 by 6, and 300000 * 0.004 * 0.004 gives the same 4.8.
    EXPECT_NEAR(test::surfaceArea(result.face), glyph.width() * glyph.height() * s * s, 1e-9);
}

}  // namespace
}  // namespace xj3d
