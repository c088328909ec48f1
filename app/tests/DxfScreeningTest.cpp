// The screen that stands between a DXF file and dxflib: which groups it
// passes on and how, which entities it drops and counts, and which files it
// refuses. It runs without dxflib; what dxflib then makes of the text is
// tested with the importer.

#include "commands/DxfScreening.h"

#include "DxfTextSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dxftext::group;

// One group as the screen hands it on.
std::string passed(int code, const std::string& value)
{
    // The code is rebuilt from the int and both lines end in a bare LF, so passed(8, "0") is
    // "8\n0\n". The CR LF case expects this same form, which pins the line ends the screen writes.
    return std::to_string(code) + "\n" + value + "\n";
}

// The value stays text so that a case can carry what is no number, such as "1e" or "nan", and the
// spaces around one. The code is an int, so a malformed group code can't be built from this type
// and has to be spliced into the file as raw text.
struct Group {
    int code;
    std::string value;
};

// The input side of a case: the file as a writer would store it. Its counterpart handedOn builds
// the expected output from the same groups, so a group that should pass unchanged is listed once
// and used for both.
std::string written(const std::vector<Group>& groups)
{
    std::string text;
    for (const Group& g : groups)
        text += group(g.code, g.value);
    return text;
}

// Groups the screen adds, such as the zero counts ahead of a SPLINE, must be listed here by the
// caller; groups it drops must be left out.
std::string handedOn(const std::vector<Group>& groups)
{
    std::string text;
    for (const Group& g : groups)
        text += passed(g.code, g.value);
    return text;
}

// The decimal comma in "10,5" and the spaces in " -2e1 " are deliberate: both must be accepted and
// come out unchanged. This entity also follows each faulty one in the dropping test, so it has to
// stay one the screen keeps.
const std::vector<Group> kLine = {{0, "LINE"}, {8, "0"}, {10, "1.5"}, {20, "0"}, {11, "10,5"}, {21, " -2e1 "}};
const std::vector<Group> kEntitiesStart = {{0, "SECTION"}, {2, "ENTITIES"}};
const std::vector<Group> kEnd = {{0, "ENDSEC"}, {0, "EOF"}};

// Parts are appended in the order given and nothing is put between them, so the caller supplies
// the section starts and ends.
std::vector<Group> joined(std::initializer_list<std::vector<Group>> parts)
{
    std::vector<Group> all;
    for (const std::vector<Group>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The ENTITIES section holding `entities`.
std::vector<Group> section(std::initializer_list<std::vector<Group>> entities)
{
    // With no entities this still gives an empty section closed by ENDSEC and EOF, which the
    // header and block case uses to finish its file.
    std::vector<Group> all = kEntitiesStart;
    for (const std::vector<Group>& entity : entities)
        all.insert(all.end(), entity.begin(), entity.end());
    all.insert(all.end(), kEnd.begin(), kEnd.end());
    return all;
}

// A refusal is recorded with EXPECT_TRUE because the ASSERT macros can't be used in a function
// that returns a value. The caller's comparisons therefore still run after a refusal.
ScreenedDxf screened(const std::string& file)
{
    ScreenedDxf result;
    EXPECT_TRUE(screenDxf(file, result));
    return result;
}

TEST(DxfScreening, KeptEntitiesAndTheStructureAroundThemGoOnWhole)
{
    // The counts agree with the data: 72 announces four knots and there are four 40 groups, 73
    // announces two control points and there are two 10/20 pairs, and 74 announces no fit points.
    // Change a count and its groups together, or the entity is dropped instead of passed on.
    const std::vector<Group> spline = {{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "1"}, {72, "4"}, {73, "2"},
                                       {74, "0"},      {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {10, "0"},
                                       {20, "0"},      {10, "5"}, {20, "5"}};
    const std::vector<Group> lwpolyline = {{0, "LWPOLYLINE"}, {8, "0"}, {90, "2"}, {70, "0"},
                                           {10, "0"},         {20, "0"}, {10, "3"}, {20, "4"}};
    // Group 9 is normal here and must pass, while the same code inside a LINE gets that entity
    // dropped in the next test.
    const std::vector<Group> header = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"}};
    // The CIRCLE checks that entities are kept inside a block definition too, not just in the
    // ENTITIES section.
    const std::vector<Group> block = {{0, "SECTION"}, {2, "BLOCKS"},  {0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"},
                                      {0, "CIRCLE"},  {8, "0"},       {10, "0"},    {20, "0"}, {40, "2"}, {0, "ENDBLK"},
                                      {8, "0"},       {0, "ENDSEC"}};
    // The huge counts and the "x" coordinate would be faults in a kept kind. Here the groups
    // vanish from the output and the refusal count stays 0, so dropping a kind the import does not
    // take is no refusal.
    const std::vector<Group> skipped = {
        {0, "TEXT"},   {8, "0"},       {10, "0"},        {20, "0"},  {40, "1"},   {1, "hello"},  {0, "LEADER"},
        {8, "0"},      {76, "100000000"}, {10, "0"},     {20, "0"},  {0, "INSERT"}, {2, "B"},    {10, "x"},
        {0, "HATCH"},  {91, "1000000000"}};
    const std::string bom = "\xEF\xBB\xBF";
    // The texts are std::string and not C strings, so the NUL byte in the last case, built with an
    // explicit length of 6, reaches the screen.
    const struct {
        const char* name;
        std::string file;
        std::string text;
    } cases[] = {
        {"a line, its numbers as written", written(section({kLine})), handedOn(section({kLine}))},
        {"a header and a block definition", written(joined({header, block, section({})})),
         handedOn(joined({header, block, section({})}))},
        {"kinds the import does not take, counts and bad numbers unread", written(section({skipped, kLine})),
         handedOn(section({kLine}))},
        // dxflib keeps the counts of the last SPLINE and LWPOLYLINE for the
        // next one that has none.
        {"zero counts ahead of every SPLINE and LWPOLYLINE", written(section({spline, lwpolyline})),
         handedOn(joined({kEntitiesStart,
                          {{0, "SPLINE"}, {72, "0"}, {73, "0"}, {74, "0"}},
                          {spline.begin() + 1, spline.end()},
                          {{0, "LWPOLYLINE"}, {90, "0"}},
                          {lwpolyline.begin() + 1, lwpolyline.end()},
                          kEnd}))},
        {"groups before the first entity and after EOF", written(joined({{{999, "comment"}}, section({kLine})})) +
                                                             written(kLine),
         handedOn(section({kLine}))},
        // Some writers put one there; dxflib read the group code behind it
        // as 0.
        {"a byte-order mark first", bom + written(section({kLine})), handedOn(section({kLine}))},
        {"CR LF line ends", dxftext::withCrLf(written(section({kLine}))), handedOn(section({kLine}))},
        {"no line break after the last line", [&] {
             // A lambda is called in place because pop_back returns nothing; it takes off just the
             // last character, the line feed after EOF.
             std::string text = written(section({kLine}));
             text.pop_back();
             return text;
         }(),
         handedOn(section({kLine}))},
        // dxflib takes a line up to its first NUL byte.
        {"a NUL byte in a value", written(section({{{0, "LINE"}, {8, std::string("0\0junk", 6)}}})),
         handedOn(section({{{0, "LINE"}, {8, "0"}}}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenedDxf result = screened(c.file);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.refusedEntities, 0u);
    }
}

// Each entity of a kept kind with one fault is dropped whole and counted;
// the line after it goes on.
TEST(DxfScreening, UnsoundEntitiesAreDroppedAndCounted)
{
    // The groups under test go between a sound start and a closing 70 group, so the vertex count
    // is the one thing wrong in each case.
    const auto lwpolyline = [](const std::vector<Group>& middle) {
        return joined({{{0, "LWPOLYLINE"}, {8, "0"}}, middle, {{70, "0"}}});
    };
    // Two vertices, so 90 with the value 2 ahead of them would be right. The cases announce 3, 1,
    // 2147483648 or -2, or give the right 2 too late or twice.
    const std::vector<Group> points = {{10, "0"}, {20, "0"}, {10, "3"}, {20, "4"}};
    // An old-style polyline whose second vertex has a bad number.
    std::vector<Group> polyline = {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "0"}};
    // "1e" has an exponent mark without digits. The vertices around it are sound, yet everything
    // from POLYLINE to SEQEND must go and count as one refusal, not one per vertex.
    for (const char* x : {"0", "1e", "2"})
        polyline = joined({polyline, {{0, "VERTEX"}, {8, "0"}, {10, x}, {20, "0"}}});
    polyline = joined({polyline, {{0, "SEQEND"}, {8, "0"}}});
    // A polyline of 100,000 good vertices and a bad last one.
    std::vector<Group> longPolyline = {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "0"}};
    // The loop runs to 100000 inclusive: vertices 0 to 99999 are good and the last one holds
    // "nan", which C's number parsing would accept. By then the screen has gone through 100,000
    // sound vertices, and none of them may remain in the output.
    for (int i = 0; i <= 100000; ++i) {
        longPolyline.push_back({0, "VERTEX"});
        longPolyline.push_back({10, i < 100000 ? std::to_string(i) : "nan"});
        longPolyline.push_back({20, "0"});
    }
    longPolyline.push_back({0, "SEQEND"});
    const struct {
        const char* name;
        std::vector<Group> entity;
    } cases[] = {
        {"a real that is no number", {{0, "CIRCLE"}, {10, "12abc"}, {20, "0"}, {40, "1"}}},
        {"an empty real", {{0, "POINT"}, {10, ""}, {20, "0"}}},
        {"a real beyond a double", {{0, "ARC"}, {10, "0"}, {40, "1e999"}}},
        {"an integer beyond an int", {{0, "ELLIPSE"}, {62, "2147483648"}}},
        {"an integer that is a real", {{0, "LINE"}, {62, "1.5"}}},
        {"a group that ends the entity in dxflib", {{0, "LINE"}, {9, "$X"}, {10, "0"}}},
        {"more vertices announced than given", lwpolyline(joined({{{90, "3"}}, points}))},
        {"fewer vertices announced than given", lwpolyline(joined({{{90, "1"}}, points}))},
        {"2^31 vertices announced", lwpolyline(joined({{{90, "2147483648"}}, points}))},
        {"a negative count", lwpolyline(joined({{{90, "-2"}}, points}))},
        {"the count after the vertices", lwpolyline(joined({points, {{90, "2"}}}))},
        {"the count twice", lwpolyline(joined({{{90, "2"}, {90, "2"}}, points}))},
        {"knots announced, none given", {{0, "SPLINE"}, {72, "1000000000"}, {73, "0"}, {74, "0"}}},
        {"a fit point announced, none given", {{0, "SPLINE"}, {72, "0"}, {73, "0"}, {74, "1"}}},
        {"control points without a count", {{0, "SPLINE"}, {10, "0"}, {20, "0"}}},
        {"an old-style polyline with a bad vertex", polyline},
        {"a bad vertex after 100,000 good ones", longPolyline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sound line behind the fault shows that the screen picks up again at the next entity
        // and does not lose what follows.
        const ScreenedDxf result = screened(written(section({c.entity, kLine})));
        EXPECT_EQ(result.text, handedOn(section({kLine})));
        EXPECT_EQ(result.refusedEntities, 1u);
    }
}

// Files dxflib would read wrongly or not to their end.
TEST(DxfScreening, FilesThatAreNoDxfAreRefused)
{
    // The limit is inclusive: a value of exactly kLongestDxfLine characters passes, and one more
    // "x" refuses the whole file, not just the entity.
    const std::string longest(kLongestDxfLine, 'x');
    // A file without its EOF group, read to its last line.
    const std::string unfinished = written(joined({kEntitiesStart, kLine})) + "999\n";
    // The object is reused for the calls below. Its text is compared just once, after a call that
    // returned true; the refusal cases look at the return value alone.
    ScreenedDxf result;
    ASSERT_TRUE(screenDxf(written(section({{{0, "LINE"}, {8, longest}}})), result));
    EXPECT_EQ(result.text, handedOn(section({{{0, "LINE"}, {8, longest}}})));
    ASSERT_TRUE(screenDxf(unfinished + longest, result)) << "the longest line last, without a line break";

    // The bad group codes are written as raw text after a sound section start. The overlong TEXT
    // value shows that line length counts even in kinds that are otherwise dropped unread.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"a value a character longer than dxflib reads", written(section({{{0, "LINE"}, {8, longest + "x"}}}))},
        {"a last line too long, without a line break", unfinished + longest + "x"},
        {"a line too long in a kind that is never kept", written(section({{{0, "TEXT"}, {1, longest + "x"}}}))},
        {"a group code that is text", written(kEntitiesStart) + "abc\nLINE\n"},
        {"a group code that is a real", written(kEntitiesStart) + "1.5\nLINE\n"},
        {"a group code beyond an int", written(kEntitiesStart) + "99999999999\nLINE\n"},
        {"an empty group code", written(kEntitiesStart) + "\nLINE\n"},
        {"a byte-order mark that is not first", written(kEntitiesStart) + "\xEF\xBB\xBF  0\nLINE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(screenDxf(c.file, result));
    }
}

}  // namespace
