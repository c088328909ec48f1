// The binary memory filer, the id mapping and the text filers of documents.

#include <xjdb/IdMapping.h>
#include <xjdb/MemoryFiler.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include "../src/InFilerImpl.h"
#include "../src/OutFilerImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace xjdb {
namespace {

using Words = std::vector<uint32_t>;

// ---- MemoryFiler: layout ---------------------------------------------------

struct LayoutCase {
    // Becomes the suffix of the generated test name, so within one suite it must be unique and
    // made of letters, digits or underscores.
    const char* name;
    // Takes the filer as the OutFiler interface, so the overload for each type is reached through
    // the base class and not through MemoryFiler itself.
    std::function<void(OutFiler&)> write;
    uint64_t bytes;
};

// Empty because every case builds its own filer in the test body; the class only ties the
// parameter type to a suite name.
class MemoryFilerLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MemoryFilerLayout, TakesTheDocumentedNumberOfBytes)
{
    MemoryFiler filer;
    GetParam().write(filer);
    // The write position and the size of the buffer are checked apart, since a filer could move
    // one without the other.
    EXPECT_EQ(filer.tell(), GetParam().bytes);
    EXPECT_EQ(filer.data().size(), GetParam().bytes);
}

// One name of length 1 that holds the word 1005. With the leading word count it takes 4 + 3 * 4 =
// 16 bytes in the binary form.
const Words kThreeWords{1, 1, 1005};

// Strings take a 4-byte length plus their characters, so "abc" is 4 + 3 = 7 bytes, and an id takes
// 4 bytes for its value and 4 for its table index. A long double shrinks to the 8 bytes of a
// double. C strings and raw pointers write nothing at all, so a reader must not expect anything in
// their place.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, MemoryFilerLayout,
    ::testing::Values(
        LayoutCase{"bool", [](OutFiler& f) { f << true; }, 1},
        LayoutCase{"char", [](OutFiler& f) { f << 'x'; }, 1},
        LayoutCase{"uchar", [](OutFiler& f) { f << static_cast<unsigned char>(200); }, 1},
        LayoutCase{"short", [](OutFiler& f) { f << static_cast<short>(-3); }, 2},
        LayoutCase{"ushort", [](OutFiler& f) { f << static_cast<unsigned short>(3); }, 2},
        LayoutCase{"int", [](OutFiler& f) { f << -7; }, 4},
        LayoutCase{"uint", [](OutFiler& f) { f << 7u; }, 4},
        // 8 bytes, not 4: long is 64 bits wide on this platform.
        LayoutCase{"long", [](OutFiler& f) { f << -7L; }, 8},
        LayoutCase{"ulong", [](OutFiler& f) { f << 7UL; }, 8},
        LayoutCase{"float", [](OutFiler& f) { f << 1.5f; }, 4},
        LayoutCase{"int64", [](OutFiler& f) { f << -7LL; }, 8},
        LayoutCase{"uint64", [](OutFiler& f) { f << 7ULL; }, 8},
        LayoutCase{"double", [](OutFiler& f) { f << 0.1; }, 8},
        LayoutCase{"longDouble", [](OutFiler& f) { f << 0.1L; }, 8},
        LayoutCase{"string", [](OutFiler& f) { f << std::string("abc"); }, 7},
        LayoutCase{"emptyString", [](OutFiler& f) { f << std::string(); }, 4},
        LayoutCase{"cString", [](OutFiler& f) { f << "ignored"; }, 0},
        LayoutCase{"elementId", [](OutFiler& f) { f << ElementId(1005, 3); }, 8},
        LayoutCase{"topoNames", [](OutFiler& f) { f << TopoNames(kThreeWords); }, 16},
        LayoutCase{"emptyTopoNames", [](OutFiler& f) { f << TopoNames(Words{}); }, 4},
        LayoutCase{"vector2", [](OutFiler& f) { f << xjge::Vector2(1, 2); }, 16},
        LayoutCase{"vector3", [](OutFiler& f) { f << xjge::Vector3(1, 2, 3); }, 24},
        LayoutCase{"placeholders",
                   [](OutFiler& f) {
                       // The variable only supplies a valid address. Both pointer overloads must
                       // leave the buffer untouched, hence the expected size of 0.
                       int x = 0;
                       f << static_cast<void*>(&x) << static_cast<const void*>(&x);
                   },
                   0}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(MemoryFiler, StoresNumbersLittleEndian)
{
    MemoryFiler filer;
    // The id value 1005 is 0x3ED, which gives the bytes ED 03 00 00, and its table index 3 follows
    // as a second 32-bit word. The string has its length in front and no terminator behind.
    filer << 0x01020304 << ElementId(1005, 3) << static_cast<short>(0x0A0B) << std::string("hi");
    // The fields follow one another without padding or type tags: 4 + 8 + 2 + 6 = 20 bytes. A
    // change of this sequence makes buffers written earlier unreadable.
    const std::vector<uint8_t> expected{0x04, 0x03, 0x02, 0x01,                          // int
                                        0xED, 0x03, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,  // id {1005, 3}
                                        0x0B, 0x0A,                                      // short
                                        0x02, 0x00, 0x00, 0x00, 'h', 'i'};               // string
    EXPECT_EQ(filer.data(), expected);
}

TEST(MemoryFiler, DoubleIsIeeeBinary64AndBoolIsZeroOrOne)
{
    MemoryFiler filer;
    filer << 1.0 << true << false;
    // The bit pattern of 1.0 is 0x3FF0000000000000, so in little-endian order the two bytes that
    // are not zero, F0 3F, come last.
    const std::vector<uint8_t> expected{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 1, 0};
    EXPECT_EQ(filer.data(), expected);
}

TEST(MemoryFiler, RoundTripsEveryType)
{
    MemoryFiler filer;
    // Two names in the layout count, then length and words of each: the first has length 1 and
    // holds 1005, the second has length 2 and holds 7 and 1006.
    const Words names{2, 1, 1005, 2, 7, 1006};
    // Many values would change in a type of the wrong sign or width: 54321 does not fit a short
    // and 4000000000 does not fit an int. The long double 2.5 is exact as a double, so it survives
    // being stored in 8 bytes. The C string "skipped" writes nothing and therefore has no partner
    // among the reads below.
    filer << true << 'q' << static_cast<unsigned char>(250) << static_cast<short>(-12345)
          << static_cast<unsigned short>(54321) << -123456789 << 4000000000u
          << std::numeric_limits<long>::min() << std::numeric_limits<unsigned long>::max() << 0.25f
          << std::numeric_limits<long long>::min() << std::numeric_limits<unsigned long long>::max()
          << 1.0 / 3.0 << static_cast<long double>(2.5) << std::string("with blank and \n line")
          << "skipped" << ElementId(1005, 3) << TopoNames(names) << xjge::Vector2(1.25, -2.5)
          << xjge::Vector3(-1, 0.5, 1e300);

    // The scalars start at values other than those written, so a read that left its target alone
    // would show up in the checks.
    bool b = false;
    char c = 0;
    unsigned char uc = 0;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    long l = 0;
    unsigned long ul = 0;
    float f = 0;
    long long ll = 0;
    unsigned long long ull = 0;
    double d = 0;
    long double ld = 0;
    std::string str;
    ElementId id;
    Words readNames;
    xjge::Vector2 v2;
    xjge::Vector3 v3;
    // The buffer carries no type information, so the reads must repeat the types and the order of
    // the writes exactly. The TopoNames temporary refers to the caller's vector, which is how the
    // words arrive in readNames.
    filer >> b >> c >> uc >> s >> us >> i >> ui >> l >> ul >> f >> ll >> ull >> d >> ld >> str >> id
        >> TopoNames(readNames) >> v2 >> v3;

    EXPECT_TRUE(b);
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(uc, 250);
    EXPECT_EQ(s, -12345);
    EXPECT_EQ(us, 54321);
    EXPECT_EQ(i, -123456789);
    EXPECT_EQ(ui, 4000000000u);
    EXPECT_EQ(l, std::numeric_limits<long>::min());
    EXPECT_EQ(ul, std::numeric_limits<unsigned long>::max());
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(ll, std::numeric_limits<long long>::min());
    EXPECT_EQ(ull, std::numeric_limits<unsigned long long>::max());
    EXPECT_EQ(d, 1.0 / 3.0);
    EXPECT_EQ(ld, 2.5L);
    EXPECT_EQ(str, "with blank and \n line");
    // Ids compare by value alone: this holds although the id read has table index 3. The index
    // therefore needs a check of its own.
    EXPECT_EQ(id, ElementId(1005));
    EXPECT_EQ(id.tableIndex(), 3u);
    EXPECT_EQ(readNames, names);
    EXPECT_EQ(v2, xjge::Vector2(1.25, -2.5));
    EXPECT_EQ(v3.x(), -1);
    EXPECT_EQ(v3.y(), 0.5);
    EXPECT_EQ(v3.z(), 1e300);
    // Equal positions show that the reads took exactly the bytes the writes produced, with nothing
    // left over from a width that differs between the two directions.
    EXPECT_EQ(filer.readPosition(), filer.tell());
}

TEST(MemoryFiler, EmptyStringTakesFourBytesAndReadsBackEmpty)
{
    MemoryFiler filer;
    filer << std::string();
    EXPECT_EQ(filer.tell(), 4u);
    // Starts filled so that the test can tell a read that clears its target from one that does
    // nothing for length zero.
    std::string value = "stale";
    filer >> value;
    EXPECT_EQ(value, "");
}

TEST(MemoryFiler, TellCountsBytesWrittenAndRewindKeepsIt)
{
    MemoryFiler filer;
    // Eight bytes for the number and eight for the id give the 16 bytes expected below.
    filer << 5LL << ElementId(1001, 1);
    EXPECT_EQ(filer.tell(), 16u);
    long long v = 0;
    filer >> v;
    EXPECT_EQ(filer.readPosition(), 8u);
    // Moves only the read position back to 0. The written bytes stay, so tell() remains 16 and the
    // next read yields the first value again.
    filer.rewind();
    EXPECT_EQ(filer.tell(), 16u);
    EXPECT_EQ(filer.readPosition(), 0u);
    filer >> v;
    EXPECT_EQ(v, 5);
}

TEST(MemoryFiler, ReserveAndVersion)
{
    MemoryFiler filer;
    // Makes room without writing, so the position must still be 0 afterwards.
    filer.reserve(1024);
    EXPECT_EQ(filer.tell(), 0u);
    EXPECT_EQ(filer.getVersion(), (Version{0, 9, 0}));
    EXPECT_EQ(filer.getIdMapping(), nullptr);
}

// One id written and what it should read back as. The value and the table index are held apart
// because comparing two ids ignores the index.
struct IdCase {
    const char* name;
    ElementId written;
    // When false the filer gets no mapping, even though the test body builds one for every case.
    bool withMapping;
    ElementId expected;
    uint32_t expectedTableIndex;
};

class MemoryFilerIds : public ::testing::TestWithParam<IdCase> {};

TEST_P(MemoryFilerIds, ReadBackThroughTheMapping)
{
    IdMapping mapping;
    // The single entry all cases share. Its destination index 4 differs from the source index 1,
    // so a result shows which of the two ids supplied the index.
    mapping.insert(ElementId(1001, 1), ElementId(2001, 4));
    MemoryFiler filer;
    if (GetParam().withMapping)
        filer.setIdMapping(&mapping);
    filer << GetParam().written;
    // Starts as an id that is neither null nor expected by any case, so a null result proves that
    // the read assigned it.
    ElementId read(7, 7);
    filer >> read;
    EXPECT_EQ(read, GetParam().expected);
    EXPECT_EQ(read.tableIndex(), GetParam().expectedTableIndex);
}

// With a mapping set, an id that has no entry becomes null instead of passing through. The lookup
// goes by value, so 1001 with index 9 still finds the entry made for index 1, and the result
// carries the destination's index 4. A null id loses its index: written as (0, 5), it reads back
// with index 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryFilerIds,
    ::testing::Values(IdCase{"unmappedWithoutMapping", ElementId(1005, 3), false, ElementId(1005), 3},
                      IdCase{"unmappedWithMapping", ElementId(1005, 3), true, ElementId::kNull, 0},
                      IdCase{"mapped", ElementId(1001, 1), true, ElementId(2001), 4},
                      IdCase{"mappedIgnoresTableIndex", ElementId(1001, 9), true, ElementId(2001), 4},
                      IdCase{"nullWithoutMapping", ElementId(0, 5), false, ElementId::kNull, 0},
                      IdCase{"nullWithMapping", ElementId::kNull, true, ElementId::kNull, 0}),
    [](const ::testing::TestParamInfo<IdCase>& info) { return std::string(info.param.name); });

TEST(MemoryFiler, MappingConstructorAndRemoval)
{
    IdMapping mapping;
    mapping.insert(ElementId(1005), ElementId(2001));
    MemoryFiler filer(mapping);
    EXPECT_EQ(filer.getIdMapping(), &mapping);
    // The same id goes in twice while the mapping is set. The first read gives 2001 and the
    // second, after the mapping is removed, gives 1005, so the buffer keeps the source id and the
    // translation happens on reading.
    filer << ElementId(1005, 3) << ElementId(1005, 3);
    ElementId a;
    ElementId b;
    filer >> a;
    filer.setIdMapping(nullptr);
    filer >> b;
    EXPECT_EQ(a, ElementId(2001));
    EXPECT_EQ(b, ElementId(1005));
}

TEST(MemoryFiler, TopoNamesAreRemappedOnlyWithAMapping)
{
    const Words names{2, 1, 1005, 2, 7, 1006};
    IdMapping mapping;
    // There is deliberately no entry for 1006, to show what becomes of an unmapped word inside a
    // name.
    mapping.insert(ElementId(1005), ElementId(2001));

    MemoryFiler filer;
    // Two copies, because reading consumes the first one and the second is needed for the read
    // with the mapping.
    filer << TopoNames(names) << TopoNames(names);
    Words plain;
    filer >> TopoNames(plain);
    EXPECT_EQ(plain, names);

    filer.setIdMapping(&mapping);
    Words mapped;
    filer >> TopoNames(mapped);
    // Only 1005 is replaced. The unmapped 1006 keeps its value, unlike a single ElementId, which
    // turns null when the mapping does not know it.
    EXPECT_EQ(mapped, (Words{2, 1, 2001, 2, 7, 1006}));
}

TEST(MemoryFiler, TopoNamesKeepsNameLengthsAndSmallWordsEvenWhenMapped)
{
    // A name length equal to a mapped id value must not be replaced; only
    // the words inside names are ids.
    const Words names{1, 1001, 1001, 1001, 1001, 5};  // malformed: length 1001 runs past the end
    IdMapping mapping;
    // This key equals both the stated length of the name and the words inside it, so only the
    // position of a word can decide whether it is replaced.
    mapping.insert(ElementId(1001), ElementId(3000));
    // This entry must have no effect: the word 5 stays 5 in the result, because words that small
    // are not treated as ids even where the mapping has a key for them.
    mapping.insert(ElementId(5), ElementId(6));
    MemoryFiler filer(mapping);
    filer << TopoNames(names);
    Words read;
    filer >> TopoNames(read);
    // Word by word: the count 1 and the length 1001 stay, the three words 1001 become 3000, and 5
    // stays. The walk has to stop at the end of the vector, since the length claims 1001 words
    // where only four follow.
    EXPECT_EQ(read, (Words{1, 1001, 3000, 3000, 3000, 5}));
}

TEST(MemoryFiler, ZeroWordCountEmptiesTheCallersVector)
{
    MemoryFiler filer;
    filer << TopoNames(Words{});
    // Old contents must go, because the vector is replaced by what is read and not appended to.
    Words target{9, 9, 9};
    filer >> TopoNames(target);
    EXPECT_TRUE(target.empty());
}

// ---- MemoryFiler: reads past the end ----------------------------------------

struct ShortReadCase {
    const char* name;
    std::vector<uint8_t> bytes;  // the whole buffer
    // Sets its target to something not empty, reads once, and returns true if the target then
    // holds zero or is empty.
    std::function<bool(InFiler&)> readIsEmpty;
};

class MemoryFilerShortRead : public ::testing::TestWithParam<ShortReadCase> {};

TEST_P(MemoryFilerShortRead, YieldsZeroAndStopsAtTheEnd)
{
    MemoryFiler filer;
    // A single unsigned char takes one byte and no prefix, so the buffer ends up equal to the
    // bytes of the case.
    for (uint8_t byte : GetParam().bytes)
        filer << static_cast<unsigned char>(byte);
    EXPECT_TRUE(GetParam().readIsEmpty(filer));
    // A short read uses up what is left. After three bytes and a failed int the position is 3, not
    // 0, so the remains cannot be taken for the start of another value.
    EXPECT_EQ(filer.readPosition(), filer.tell());
    // Every later read is empty as well.
    int after = 7;
    // Starts at 7 so that the zero must come from the read itself.
    filer >> after;
    EXPECT_EQ(after, 0);
}

// Lengths and counts must be compared with the bytes that remain before anything is allocated or
// added to a position: 0xFFFFFFFF added to an offset wraps in 32 bits, and 0x7FFFFFFF words would
// need more than 8 billion bytes. A value that is partly there counts as absent: the half id holds
// 1005 but reads as null, and two words announced with six bytes behind them give an empty vector,
// not one word.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryFilerShortRead,
    ::testing::Values(
        ShortReadCase{"intFromEmpty", {}, [](InFiler& f) { int v = 5; f >> v; return v == 0; }},
        ShortReadCase{"intFromThreeBytes", {1, 2, 3}, [](InFiler& f) { int v = 5; f >> v; return v == 0; }},
        ShortReadCase{"doubleFromSevenBytes",
                      {1, 2, 3, 4, 5, 6, 7},
                      [](InFiler& f) { double v = 5; f >> v; return v == 0.0; }},
        ShortReadCase{"boolFromEmpty", {}, [](InFiler& f) { bool v = true; f >> v; return !v; }},
        ShortReadCase{"stringLongerThanBuffer",
                      {100, 0, 0, 0, 'a', 'b'},
                      [](InFiler& f) { std::string v = "x"; f >> v; return v.empty(); }},
        ShortReadCase{"stringLengthHuge",
                      {0xFF, 0xFF, 0xFF, 0xFF, 'a'},
                      [](InFiler& f) { std::string v = "x"; f >> v; return v.empty(); }},
        ShortReadCase{"stringTruncatedLength",
                      {3, 0},
                      [](InFiler& f) { std::string v = "x"; f >> v; return v.empty(); }},
        ShortReadCase{"idHalfWritten",
                      {0xED, 0x03, 0, 0},
                      [](InFiler& f) { ElementId v(5, 5); f >> v; return v.isNull(); }},
        ShortReadCase{"topoNamesHugeCount",
                      {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0},
                      [](InFiler& f) { Words v{1}; f >> TopoNames(v); return v.empty(); }},
        ShortReadCase{"topoNamesOneWordShort",
                      {2, 0, 0, 0, 1, 0, 0, 0, 9, 9},
                      [](InFiler& f) { Words v{1}; f >> TopoNames(v); return v.empty(); }},
        ShortReadCase{"vector3Short",
                      {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
                      [](InFiler& f) {
                          // The eight bytes present are the double 1.0. The components are read
                          // one after another, so the first succeeds and the other two each fall
                          // short.
                          xjge::Vector3 v(1, 1, 1);
                          f >> v;
                          // x was there; y and z were not.
                          return v.x() == 1.0 && v.y() == 0.0 && v.z() == 0.0;
                      }}),
    [](const ::testing::TestParamInfo<ShortReadCase>& info) { return std::string(info.param.name); });

// ---- IdMapping --------------------------------------------------------------

TEST(IdMapping, FindOfAnUnmappedIdGivesFalseAndNull)
{
    IdMapping mapping;
    // Starts as a real id, which shows that a failed find overwrites the destination with null
    // instead of leaving the old value for the caller to use by mistake.
    ElementId destination(1234, 2);
    EXPECT_FALSE(mapping.find(ElementId(1001), destination));
    EXPECT_TRUE(destination.isNull());
    EXPECT_FALSE(mapping.hasKey(ElementId(1001)));
    EXPECT_TRUE(mapping.isEmpty());
}

TEST(IdMapping, InsertReplacesTheDestination)
{
    IdMapping mapping;
    mapping.insert(ElementId(1001, 1), ElementId(2001, 1));
    // Same source value with another table index. The index is not part of the key, so this
    // replaces the first entry, and the size stays 1.
    mapping.insert(ElementId(1001, 7), ElementId(3001, 2));
    EXPECT_EQ(mapping.size(), 1u);
    ElementId destination;
    // An ASSERT, since the checks on the destination mean nothing if the entry was not found.
    ASSERT_TRUE(mapping.find(ElementId(1001, 0), destination));
    EXPECT_EQ(destination, ElementId(3001));
    EXPECT_EQ(destination.tableIndex(), 2u);
}

TEST(IdMapping, EraseAndClear)
{
    IdMapping mapping;
    mapping.insert(ElementId(1001), ElementId(2001));
    mapping.insert(ElementId(1002), ElementId(2002));
    // Index 4 does not match the index used on insertion, yet the entry goes, because erase also
    // looks at the value alone.
    mapping.erase(ElementId(1001, 4));
    EXPECT_FALSE(mapping.hasKey(ElementId(1001)));
    EXPECT_TRUE(mapping.hasKey(ElementId(1002)));
    mapping.erase(ElementId(9999));  // absent: nothing happens
    EXPECT_EQ(mapping.size(), 1u);
    mapping.clear();
    EXPECT_TRUE(mapping.isEmpty());
}

TEST(IdMapping, IteratesInAscendingSourceOrder)
{
    IdMapping mapping;
    // The sources go in out of order while the destinations 1, 2, 3 follow the order of insertion.
    // The sequence 2, 3, 1 expected below can therefore come only from sorting by source.
    mapping.insert(ElementId(1003), ElementId(1));
    mapping.insert(ElementId(1001), ElementId(2));
    mapping.insert(ElementId(1002), ElementId(3));
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    // The iterator stands on the first entry from the start, so done() is asked before the first
    // access and next() comes after it.
    for (auto it = mapping.newIterator(); !it->done(); it->next())
        seen.emplace_back(it->key().value(), it->value().value());
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>>{{1001, 2}, {1002, 3}, {1003, 1}}));
}

TEST(IdMapping, IteratorOfAnEmptyMappingIsDone)
{
    IdMapping mapping;
    auto it = mapping.newIterator();
    EXPECT_TRUE(it->done());
    // Calling next() on a finished iterator has to be harmless and leave it finished.
    it->next();
    EXPECT_TRUE(it->done());
}

TEST(IdMapping, KeepsTheDatabasesWithoutOwningThem)
{
    IdMapping mapping;
    EXPECT_EQ(mapping.getSourceDatabase(), nullptr);
    EXPECT_EQ(mapping.getDestDatabase(), nullptr);
    // Made-up addresses with no Database behind them. They work because the mapping just stores
    // the pointers; if it dereferenced or deleted them, this test would crash.
    auto* source = reinterpret_cast<Database*>(0x10);
    auto* dest = reinterpret_cast<Database*>(0x20);
    mapping.setSourceDatabase(source);
    mapping.setDestDatabase(dest);
    EXPECT_EQ(mapping.getSourceDatabase(), source);
    EXPECT_EQ(mapping.getDestDatabase(), dest);
}

// ---- Text filers ------------------------------------------------------------

struct TokenCase {
    const char* name;
    std::function<void(OutFiler&)> write;
    // The exact output, including the blank that ends each token.
    const char* text;
};

class TextFilerTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TextFilerTokens, WritesTheDocumentedText)
{
    std::ostringstream out;
    OutFilerImpl filer(out);
    GetParam().write(filer);
    // The stream is read while the filer is still alive, so each write must have reached the
    // stream already and not wait in a buffer of the filer.
    EXPECT_EQ(out.str(), GetParam().text);
}

// An empty std::string is written as two quotes so that it remains a token the reader can find,
// while an empty or null C string leaves just the blank. Ids drop their table index here, unlike
// in the binary form. The notation of a double follows from its digits: 1.23456789012e+15 fits 12
// digits and so gets an exponent, while 1234567890123456 needs 16 and is written out in full.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, TextFilerTokens,
    ::testing::Values(
        TokenCase{"boolTrue", [](OutFiler& f) { f << true; }, "1 "},
        TokenCase{"boolFalse", [](OutFiler& f) { f << false; }, "0 "},
        TokenCase{"char", [](OutFiler& f) { f << 'x'; }, "x "},
        TokenCase{"uchar", [](OutFiler& f) { f << static_cast<unsigned char>('y'); }, "y "},
        TokenCase{"short", [](OutFiler& f) { f << static_cast<short>(-32768); }, "-32768 "},
        TokenCase{"int", [](OutFiler& f) { f << -42; }, "-42 "},
        TokenCase{"long", [](OutFiler& f) { f << -5000000000L; }, "-5000000000 "},
        TokenCase{"int64", [](OutFiler& f) { f << std::numeric_limits<long long>::min(); },
                  "-9223372036854775808 "},
        TokenCase{"ushort", [](OutFiler& f) { f << static_cast<unsigned short>(65535); }, "65535 "},
        TokenCase{"uint", [](OutFiler& f) { f << 4294967295u; }, "4294967295 "},
        TokenCase{"ulong", [](OutFiler& f) { f << 5000000000UL; }, "5000000000 "},
        TokenCase{"uint64", [](OutFiler& f) { f << std::numeric_limits<unsigned long long>::max(); },
                  "18446744073709551615 "},
        TokenCase{"doubleTenth", [](OutFiler& f) { f << 0.1; }, "0.1 "},
        TokenCase{"doubleThird", [](OutFiler& f) { f << 1.0 / 3.0; }, "0.3333333333333333 "},
        TokenCase{"doubleTwelveAndHalf", [](OutFiler& f) { f << 12.5; }, "12.5 "},
        TokenCase{"doubleTiny", [](OutFiler& f) { f << 1e-20; }, "1e-20 "},
        TokenCase{"doubleTwelveDigits", [](OutFiler& f) { f << 1.23456789012e+15; }, "1.23456789012e+15 "},
        TokenCase{"doubleLarge", [](OutFiler& f) { f << 1234567890123456.0; }, "1234567890123456 "},
        TokenCase{"doubleSum", [](OutFiler& f) { f << 19.2 + 1.4; }, "20.599999999999998 "},
        TokenCase{"doubleQuarterTurn", [](OutFiler& f) { f << std::acos(0.0); }, "1.5707963267948966 "},
        TokenCase{"doubleWhole", [](OutFiler& f) { f << 3.0; }, "3 "},
        TokenCase{"doubleNegativeZero", [](OutFiler& f) { f << -0.0; }, "-0 "},
        TokenCase{"float", [](OutFiler& f) { f << 2.5f; }, "2.5 "},
        TokenCase{"longDouble", [](OutFiler& f) { f << static_cast<long double>(0.5); }, "0.5 "},
        TokenCase{"string", [](OutFiler& f) { f << std::string("xj3d::Extrusion"); }, "xj3d::Extrusion "},
        TokenCase{"emptyString", [](OutFiler& f) { f << std::string(); }, "\"\" "},
        TokenCase{"cString", [](OutFiler& f) { f << "#"; }, "# "},
        TokenCase{"emptyCString", [](OutFiler& f) { f << ""; }, " "},
        TokenCase{"nullCString", [](OutFiler& f) { f << static_cast<const char*>(nullptr); }, " "},
        TokenCase{"elementIdValueOnly", [](OutFiler& f) { f << ElementId(1005, 3); }, "1005 "},
        TokenCase{"nullId", [](OutFiler& f) { f << ElementId::kNull; }, "0 "},
        TokenCase{"topoNames", [](OutFiler& f) { f << TopoNames(Words{1, 1, 1005}); }, "3 1 1 1005 "},
        TokenCase{"emptyTopoNames", [](OutFiler& f) { f << TopoNames(Words{}); }, "0 "},
        TokenCase{"vector2", [](OutFiler& f) { f << xjge::Vector2(1.5, -2); }, "1.5 -2 "},
        TokenCase{"vector3", [](OutFiler& f) { f << xjge::Vector3(0.1, 0, 1e-20); }, "0.1 0 1e-20 "},
        TokenCase{"placeholders",
                  [](OutFiler& f) {
                      // As in the binary form, pointers write nothing, not even the separating
                      // blank.
                      int x = 0;
                      f << static_cast<void*>(&x) << static_cast<const void*>(&x);
                  },
                  ""}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.name); });

// Every real reads back as the very value written, the shortest text of 12
// digits or more that does: values computed on the way (sums, angles in
// radians, sines) as well as those typed.
TEST(TextFilers, RealsReadBackBitForBit)
{
    // A constant seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 random(20261216);
    // Results of arithmetic that need more than 12 digits, next to the edges of the format: 5e-324
    // is the smallest positive double, and the nextafter values differ from 1.0 and 0.1 in the
    // last bit alone.
    std::vector<double> values{0.1,
                               1.0 / 3.0,
                               2.0 / 3.0,
                               1.5 * 1.6,
                               19.2 + 1.4,
                               std::acos(0.0),
                               std::sin(std::acos(0.0) / 45),
                               1e-9,
                               -1e9 + 0.1,
                               1e9,
                               5e-324,
                               std::numeric_limits<double>::min(),
                               std::nextafter(1.0, 2.0),
                               std::nextafter(0.1, 0.0)};
    for (int i = 0; i < 20000; ++i) {
        // Uniform bits in [-1e9, 1e9], and numbers spread over the magnitudes.
        const double unit = static_cast<double>(random() >> 11) * 0x1p-53;
        // unit lies in [0, 1), because 53 random bits are scaled by 2 to the power -53. The result
        // stays within the 1e9 that the reader accepts.
        values.push_back((unit * 2 - 1) * 1e9);
        // The factor unit + 0.5 is below 1.5 and the exponent runs from -50 to 29, so the
        // magnitude stays below 1.5 * 2^29, about 8.05e8, and again within the reader's limit.
        values.push_back(std::ldexp(unit + 0.5, static_cast<int>(random() % 80) - 50) * (random() & 1 ? 1 : -1));
    }
    std::stringstream stream;
    OutFilerImpl out(stream);
    // Three tokens per value, one for each floating type, which the loop below must read in the
    // same order. Narrowing to float cannot push a value past the limit, since 1e9 is itself
    // exactly a float.
    for (double value : values)
        out << value << static_cast<float>(value) << static_cast<long double>(value);
    InFilerImpl in(stream);
    for (double value : values) {
        double d = 0;
        float f = 0;
        long double ld = 0;
        in >> d >> f >> ld;
        // Stops at the first failure, because a failed stream yields zero for all later reads and
        // would bury the value at fault under thousands of messages.
        ASSERT_TRUE(in.good()) << value;
        EXPECT_EQ(d, value);
        EXPECT_EQ(f, static_cast<float>(value));
        EXPECT_EQ(ld, static_cast<long double>(value));
    }
    // Each value's text is the stream's own general notation with the
    // fewest digits from 12 on that read back to it.
    for (double value : values) {
        std::ostringstream token;
        OutFilerImpl writer(token);
        writer << value;
        std::string expected;
        // Seventeen significant digits are enough to identify any double, so the search ends there
        // at the latest. For 1.0 / 3.0 it goes from 12 up to 16 digits before the text reads back
        // as the same value.
        for (int digits = 12; digits <= 17; ++digits) {
            std::ostringstream text;
            // The classic locale gives a point as decimal sign and no digit grouping, whatever the
            // global locale is.
            text.imbue(std::locale::classic());
            text.precision(digits);
            text << value;
            expected = text.str();
            std::istringstream back(expected);
            back.imbue(std::locale::classic());
            double read = 0;
            // A text that does not parse counts as not reading back, and the loop moves on to one
            // more digit.
            if (back >> read && read == value)
                break;
        }
        // The writer ends its token with a blank, which the reference text lacks.
        ASSERT_EQ(token.str(), expected + " ");
    }
    // Values of 12 digits or fewer keep the text of 12 digits.
    std::ostringstream twelve;
    OutFilerImpl writer(twelve);
    // These are the nearest doubles to short decimals, so 12 digits already read back exactly and
    // no trailing digits such as those of 20.599999999999998 may appear.
    writer << 0.333333333333 << 6.28318530718 << -1234.5 << 2.4;
    EXPECT_EQ(twelve.str(), "0.333333333333 6.28318530718 -1234.5 2.4 ");
}

TEST(TextFilers, ReportVersion090UntilTheReaderStoresAnother)
{
    std::ostringstream out;
    // The input is empty, so the version the reader reports at first is its default and not
    // something it parsed.
    std::istringstream in;
    OutFilerImpl writer(out);
    InFilerImpl reader(in);
    EXPECT_EQ(writer.getVersion(), (Version{0, 9, 0}));
    EXPECT_EQ(reader.getVersion(), (Version{0, 9, 0}));
    // The reader does not take the version from the stream by itself; its caller has to store it.
    reader.setVersion(Version{0, 3, 1});
    EXPECT_EQ(reader.getVersion(), (Version{0, 3, 1}));
}

TEST(TextFilers, RoundTripEveryType)
{
    std::stringstream stream;
    OutFilerImpl out(stream);
    const Words names{2, 1, 1005, 2, 7, 1006};
    // There is no C string in this chain: the text form would write it as a token, and the next
    // read would take it for its own value. The empty std::string works, because its two quotes
    // hold its place. The last component, -1e9, lies exactly on the limit for reals.
    out << true << 'q' << static_cast<unsigned char>('r') << static_cast<short>(-12345)
        << static_cast<unsigned short>(54321) << -123456789 << 4000000000u << -5000000000L << 5000000000UL
        << 0.25f << std::numeric_limits<long long>::min() << std::numeric_limits<unsigned long long>::max()
        << 0.1 << static_cast<long double>(2.5) << std::string("token") << std::string() << ElementId(1005, 3)
        << TopoNames(names) << xjge::Vector2(1.25, -2.5) << xjge::Vector3(-1, 0.5, -1e9);

    InFilerImpl in(stream);
    bool b = false;
    char c = 0;
    unsigned char uc = 0;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    long l = 0;
    unsigned long ul = 0;
    float f = 0;
    long long ll = 0;
    unsigned long long ull = 0;
    double d = 0;
    long double ld = 0;
    std::string str;
    // Filled in advance, so that the pair of quotes must actively empty it.
    std::string empty = "stale";
    ElementId id;
    Words readNames{99};
    xjge::Vector2 v2;
    xjge::Vector3 v3;
    in >> b >> c >> uc >> s >> us >> i >> ui >> l >> ul >> f >> ll >> ull >> d >> ld >> str >> empty >> id
        >> TopoNames(readNames) >> v2 >> v3;

    EXPECT_TRUE(in.good());
    EXPECT_TRUE(b);
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(uc, 'r');
    EXPECT_EQ(s, -12345);
    EXPECT_EQ(us, 54321);
    EXPECT_EQ(i, -123456789);
    EXPECT_EQ(ui, 4000000000u);
    EXPECT_EQ(l, -5000000000L);
    EXPECT_EQ(ul, 5000000000UL);
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(ll, std::numeric_limits<long long>::min());
    EXPECT_EQ(ull, std::numeric_limits<unsigned long long>::max());
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(ld, 2.5L);
    EXPECT_EQ(str, "token");
    EXPECT_EQ(empty, "");
    EXPECT_EQ(id, ElementId(1005));
    // The text holds the value alone, so the index 3 that was written is gone and reads back as 0.
    EXPECT_EQ(id.tableIndex(), 0u);
    EXPECT_EQ(readNames, names);
    EXPECT_EQ(v2, xjge::Vector2(1.25, -2.5));
    EXPECT_EQ(v3.x(), -1);
    EXPECT_EQ(v3.y(), 0.5);
    EXPECT_EQ(v3.z(), -1e9);
}

// A document's real numbers stay within +-1e9: beyond it a double is coarser
// than the kernel's tolerance, so such a number (a sketch plane at 1e308)
// only comes from a damaged file. It fails the stream like a number that
// does not parse, and every later read fails too.
TEST(TextFilers, RealsBeyondOneBillionFailTheStream)
{
    // The limit itself is accepted and 1.0001e9 is not. 1e400 does not even fit a double, and has
    // to fail in the same way as a number that parses but is too large.
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {{"1e9", true},     {"-1000000000", true}, {"999999999.5", true}, {"1.0001e9", false},
                 {"-2e9", false},   {"1e308", false},      {"-1e308", false},     {"1e400", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The three floating types have separate read operators, and the limit has to hold in each
        // of them.
        for (int kind = 0; kind < 3; ++kind) {
            // The 7 behind the number shows whether the stream is still usable: it is read after
            // an accepted number and comes back as 0 after a refused one.
            std::istringstream stream(std::string(c.text) + " 7");
            InFilerImpl in(stream);
            double value = 0;
            if (kind == 0) {
                in >> value;
            } else if (kind == 1) {
                float f = 0;
                in >> f;
                value = f;
            } else {
                long double ld = 0;
                in >> ld;
                value = static_cast<double>(ld);
            }
            int next = 0;
            in >> next;
            // The 7 is the last character of the text, yet good() must be true for an accepted
            // number, so reaching the end while reading a value does not count as a failure.
            EXPECT_EQ(in.good(), c.accepted);
            EXPECT_EQ(next, c.accepted ? 7 : 0);
            // Both sides are narrowed to float so that one comparison serves all three types:
            // 999999999.5 read as a float is already 1e9.
            if (c.accepted)
                EXPECT_EQ(static_cast<float>(value), static_cast<float>(std::strtod(c.text, nullptr)));
            else
                EXPECT_EQ(value, 0.0);
        }
    }
    // Through the vectors as well: a plane origin far away.
    std::istringstream stream("0 1e308 0 1");
    InFilerImpl in(stream);
    xjge::Vector3 origin(5, 5, 5);
    in >> origin;
    EXPECT_FALSE(in.good());
    // x is 0 from its own text, y because 1e308 is refused, and z because the stream has failed by
    // then. None of the components keeps its old 5.
    EXPECT_EQ(origin, xjge::Vector3(0, 0, 0));
}

TEST(TextFilers, ReaderTreatsEveryWhiteSpaceAlike)
{
    // Blanks, a carriage return with line feed, a tab and empty lines all separate tokens, and the
    // two quotes in between stand for an empty string.
    std::istringstream stream("  12\r\n\t\"\"\n\n1001   a");
    InFilerImpl in(stream);
    int i = 0;
    std::string s = "x";
    ElementId id;
    char c = 0;
    in >> i >> s >> id >> c;
    EXPECT_TRUE(in.good());
    EXPECT_EQ(i, 12);
    EXPECT_EQ(s, "");
    EXPECT_EQ(id, ElementId(1001));
    EXPECT_EQ(c, 'a');
}

TEST(TextFilers, AStringWithABlankIsNotOneToken)
{
    std::stringstream stream;
    OutFilerImpl out(stream);
    // The writer neither quotes nor escapes, so the blank ends the token on reading, and "words"
    // is left over as the next one.
    out << std::string("two words");
    InFilerImpl in(stream);
    std::string s;
    in >> s;
    EXPECT_EQ(s, "two");
}

TEST(TextFilers, AFailedReadIsZeroAndFailsEveryLaterRead)
{
    // The 5 and the word after it would parse on their own. They must not be read once "abc" has
    // failed, or later fields would be filled with values that belong elsewhere.
    std::istringstream stream("abc 5 token");
    InFilerImpl in(stream);
    int i = 7;
    in >> i;
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(in.good());
    // All targets start at something other than zero or empty, so the checks prove that a read on
    // a failed stream still assigns a result.
    int j = 7;
    std::string s = "x";
    ElementId id(5);
    Words names{1, 2};
    bool b = true;
    double d = 1;
    in >> j >> s >> id >> TopoNames(names) >> b >> d;
    EXPECT_EQ(j, 0);
    EXPECT_EQ(s, "");
    EXPECT_TRUE(id.isNull());
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(b);
    EXPECT_EQ(d, 0.0);
}

TEST(TextFilers, BoolIsZeroOrOneOnly)
{
    std::istringstream stream("2");
    InFilerImpl in(stream);
    bool b = true;
    in >> b;
    // The 2 is not taken as true, as a plain conversion from a number would do. The target becomes
    // false and the stream fails.
    EXPECT_FALSE(b);
    EXPECT_FALSE(in.good());
}

TEST(TextFilers, TopoNamesCountIsNotTrusted)
{
    // A count far beyond the words present reads what is there, fails the
    // stream and allocates nothing for the count.
    std::istringstream stream("4294967295 1 2 3");
    InFilerImpl in(stream);
    // The 9 must vanish, since the vector is cleared before words are added.
    Words names{9};
    in >> TopoNames(names);
    // The words that were present are kept here, whereas the binary filer gives an empty vector
    // when the count exceeds its data. A caller of the text reader has to ask good() to know
    // whether the list is complete.
    EXPECT_EQ(names, (Words{1, 2, 3}));
    EXPECT_FALSE(in.good());
}

TEST(TextFilers, TopoNamesStopsAtTheFirstBadWord)
{
    std::istringstream stream("5 1 2 # 4 5");
    InFilerImpl in(stream);
    Words names;
    in >> TopoNames(names);
    // Reading ends at the "#", so the 4 and 5 behind it are not picked up, although the count of 5
    // has not been reached.
    EXPECT_EQ(names, (Words{1, 2}));
    EXPECT_FALSE(in.good());
}

TEST(TextFilers, UnsignedCountOfMinusOneIsTheLargestValue)
{
    // The document reader relies on this to refuse a negative record count.
    std::istringstream stream("-1");
    InFilerImpl in(stream);
    unsigned long long count = 0;
    in >> count;
    // Standard parsing of an unsigned number accepts a minus sign and wraps the value, so -1
    // becomes 2^64 - 1, or 18446744073709551615.
    EXPECT_EQ(count, std::numeric_limits<unsigned long long>::max());
}

TEST(TextFilers, ElementIdOutOfRangeIsNull)
{
    // This is 2^32, one more than the largest 32-bit value.
    std::istringstream stream("4294967296");
    InFilerImpl in(stream);
    ElementId id(5);
    in >> id;
    EXPECT_TRUE(id.isNull());
    // Cutting the number to 32 bits would also give 0, the null id, so this check is what shows
    // that the number was refused and not wrapped.
    EXPECT_FALSE(in.good());
}

TEST(TextFilers, NegativeElementIdFails)
{
    // "-5" would otherwise read as the id 4294967291.
    std::istringstream stream("  -5 #");
    // The leading blanks matter: a check for the minus sign has to skip white space first, or it
    // would look at a blank and let the number through.
    InFilerImpl in(stream);
    ElementId id(5);
    in >> id;
    EXPECT_TRUE(id.isNull());
    EXPECT_FALSE(in.good());
}

}  // namespace
}  // namespace xjdb
