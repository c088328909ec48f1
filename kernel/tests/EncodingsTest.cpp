/*
 * Checks the text encodings from the bottom up: bytes to base64 and back, wide strings through
 * UTF-8, and Open CASCADE shapes as one-line base64 tokens. The later tests lean on the earlier
 * ones, since the wide-text and shape helpers end in the same base64 alphabet and padding. Bad
 * input is expected to fail in two ways: by an exception where the text itself is broken, and by a
 * null shape where the base64 is good but its content is no shape.
 */
#include <xj3d/Encodings.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <utf8.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace xj3d;

const char kBadData[] = "Input is not valid base64-encoded data.";

TEST(Base64, EncodesGroupsAndPadsTheTail)
{
    // The byte strings get explicit lengths because a zero byte would end a plain literal. Bytes
    // ff fe 00 split into 63, 63, 56, 0, which gives "//4A".
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="},
        {std::string("\xff\xfe\x00", 3), "//4A"}, {std::string("\xfb\xef", 2), "++8="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64Encode(c.bytes), c.text);
        EXPECT_EQ(base64Decode(c.text), c.bytes);
    }
}

TEST(Base64, DecodesPadVariantsAndTheUrlSafeAlphabet)
{
    for (const char* text : {"YWI=", "YWI.", "YWI"})
        EXPECT_EQ(base64Decode(text), "ab") << text;
    // Two characters carry 12 bits, enough for one byte with 4 bits left over.
    EXPECT_EQ(base64Decode("YQ"), "a");
    EXPECT_EQ(base64CharValue('-'), 62);
    EXPECT_EQ(base64CharValue('_'), 63);
    EXPECT_EQ(base64Decode("--8="), base64Decode("++8="));
    EXPECT_EQ(base64Decode("__4A"), base64Decode("//4A"));
    // Decoding goes on after a pad inside the text.
    EXPECT_EQ(base64Decode("YQ==YWJj"), "aabc");
}

TEST(Base64, RefusesStrayCharactersAndALoneFinalCharacter)
{
    // "YWJjZ" leaves one character in its last group, and 6 bits cannot fill a byte.
    for (const char* text : {"YWJj\nYWJj", "YW Jj", "YWJjZ", "Y", "YW*j"}) {
        SCOPED_TRACE(text);
        try {
            base64Decode(text);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), kBadData);
        }
    }
}

TEST(Base64, EveryByteValueSurvivesTheRoundTrip)
{
    std::string bytes;
    // 7 shares no factor with 256, so the values run through all 256 bytes. The 769 bytes leave a
    // tail of one, which makes 257 groups and 1028 characters.
    for (int i = 0; i < 256 * 3 + 1; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    const std::string text = base64Encode(bytes);
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(text.find_first_of("\n\r "), std::string::npos);
    EXPECT_EQ(base64Decode(text), bytes);
}

TEST(TextEncoding, WideTextGoesToUtf8AndBack)
{
    const std::wstring text = L"/home/u/\u6a21\u578b/Teil-\u00e4\U0001F600.step";
    const std::string utf8 = wstringToUtf8(text);
    EXPECT_EQ(utf8, u8"/home/u/\u6a21\u578b/Teil-\u00e4\U0001F600.step");
    EXPECT_EQ(utf8ToWstring(utf8), text);
    EXPECT_EQ(base64ToWstring(wstringToBase64(text)), text);
    EXPECT_EQ(wstringToBase64(L"ab"), "YWI=");
}

TEST(TextEncoding, RefusesBrokenText)
{
    EXPECT_THROW(wstringToUtf8(std::wstring(L"a") + wchar_t(0xD800) + L"b"), utf8::invalid_utf16);
    // 0x110000 is one past the last Unicode code point; holding it takes a 32-bit wchar_t.
    EXPECT_THROW(wstringToUtf8(std::wstring(1, wchar_t(0x110000))), utf8::invalid_code_point);
    EXPECT_THROW(utf8ToWstring("a\xff"), utf8::invalid_utf8);
    EXPECT_THROW(utf8ToWstring("\xe6\xa8"), utf8::not_enough_room);
    // These three bytes would spell the surrogate U+D800, which UTF-8 does not allow.
    EXPECT_THROW(utf8ToWstring("\xed\xa0\x80"), utf8::exception);
}

int count(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
    // The map holds a shared sub-shape once, so an edge between two faces is not counted twice.
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, type, map);
    return map.Extent();
}

TEST(ShapeToken, KeepsTopologyAndGeometryButNoTriangles)
{
    TopoDS_Shape shape = BRepPrimAPI_MakeCylinder(2.0, 5.0).Shape();
    // Meshing first gives the faces triangles, without which the last check would prove nothing.
    BRepMesh_IncrementalMesh(shape, 0.1);
    const std::string token = shapeToBase64(shape);
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(token.find_first_of(" \n"), std::string::npos);
    const TopoDS_Shape back = base64ToShape(token);
    ASSERT_FALSE(back.IsNull());
    EXPECT_EQ(count(back, TopAbs_FACE), count(shape, TopAbs_FACE));
    EXPECT_EQ(count(back, TopAbs_EDGE), count(shape, TopAbs_EDGE));
    GProp_GProps props;
    BRepGProp::VolumeProperties(back, props);
    EXPECT_NEAR(props.Mass(), 3.141592653589793 * 4.0 * 5.0, 1e-6);
    for (TopExp_Explorer it(back, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location location;
        EXPECT_TRUE(BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location).IsNull());
    }
}

TEST(ShapeToken, NullShapeAndBadTokens)
{
    EXPECT_TRUE(base64ToShape(shapeToBase64(TopoDS_Shape())).IsNull());
    EXPECT_THROW(base64ToShape("not a token"), std::runtime_error);
    EXPECT_TRUE(base64ToShape(base64Encode("no brep text here")).IsNull());
}

}  // namespace
