// Open CASCADE's BREP reader against the walk that checks a text before the
// reader sees it. Wherever the walk lets a text through, the reader alone
// (BRepTools::Read on a string stream, no walk before it) must read it to a
// shape, without an exception, a failed stream or a fault, within 5 s of
// processor time and 200 MB, in a child process: the walk must never pass
// a text that the reader refuses, crashes on or takes too long over. The
// texts: the shape corpus and regression seeds of the fuzz target, every
// BREP sample of Open CASCADE, every kind of geometry and location its
// writer writes in each format version, each integer of small written texts
// changed by one and multiplied by 1000, and location tables with rows
// repeated, swapped, cancelled, raised to powers and composed of products.
// The readers are batched, a few hundred texts per child, each text's time
// and the child's peak memory after it recorded in shared memory.

#include "BrepTextCheck.h"

#include <xj3d/Encodings.h>
#include <xj3d/ShapeFile.h>

#include <orvextest/BoundedChild.h>
#include <orvextest/TestData.h>

#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>

#include "ExchangeTestSupport.h"
#include "WrittenBrepTexts.h"

namespace xj3d {
namespace {

namespace fs = std::filesystem;

// What the reader may take for a text the walk passes.
constexpr double kProcessorSeconds = 5.0;
constexpr long kPeakKilobytes = 200 * 1024;
// The child may map this much address space (the test program with Open
// CASCADE loaded maps a few hundred megabytes); a batch may take this much
// processor time in all, a guard only: each text is held to its own 5 s.
constexpr rlim_t kAddressSpace = rlim_t(2) << 30;
constexpr rlim_t kBatchSeconds = 60;
constexpr std::size_t kTextsPerChild = 400;

struct Text {
    std::string name;
    std::string text;
};

// How the reader ended on a text.
enum class End : uint8_t { NotReached, Read, Threw, NoShape, StreamFailed };

const char* nameOf(End end)
{
    switch (end) {
    case End::NotReached: return "the child ended before it";
    case End::Read: return "read";
    case End::Threw: return "the reader threw";
    case End::NoShape: return "no shape";
    case End::StreamFailed: return "the stream failed";
    }
    return "?";
}

End readRaw(const std::string& text)
{
    try {
        std::istringstream in(text);
        TopoDS_Shape shape;
        BRep_Builder builder;
        BRepTools::Read(shape, in, builder);
        if (shape.IsNull())
            return End::NoShape;
        return in.fail() ? End::StreamFailed : End::Read;
    } catch (...) {
        return End::Threw;
    }
}

double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

long peakKilobytesSoFar()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What a child wrote about one text, in memory it shares with the parent.
struct Slot {
    End end;
    double seconds;
    long peakKilobytes;
};

struct Figures {
    std::size_t texts = 0;
    std::size_t passed = 0;  // by the walk, read by the reader in children
    int children = 0;
    long baselineKilobytes = 0;
    long peakKilobytes = 0;
    double slowestSeconds = 0.0;
    std::string slowest;

};

// The peak of a child that reads nothing: the test program's own pages.
long baselineKilobytes()
{
    return orvextest::runBoundedChild([] { return 0; }, kAddressSpace, kBatchSeconds).peakKilobytes;
}

// Walks every text; reads those the walk passes with the reader alone, in
// batches of children, and expects each read within the limits.
// Texts made when they are wanted, so that thousands of variants of a few
// texts need not be held at once (the children would count them as theirs).
struct Texts {
    std::size_t size = 0;
    std::function<std::string(std::size_t)> name;
    std::function<std::string(std::size_t)> text;
};

Texts listed(const std::vector<Text>& texts)
{
    return {texts.size(), [&texts](std::size_t i) { return texts[i].name; },
            [&texts](std::size_t i) { return texts[i].text; }};
}

Figures expectTheReaderReadsWhatTheWalkPasses(const Texts& texts)
{
    Figures figures;
    figures.texts = texts.size;
    std::vector<std::size_t> passed;
    for (std::size_t i = 0; i < texts.size; ++i)
        if (detail::brepTextFits(texts.text(i)))
            passed.push_back(i);
    figures.passed = passed.size();
    figures.baselineKilobytes = baselineKilobytes();

    std::size_t start = 0;
    while (start < passed.size()) {
        const std::size_t end = std::min(passed.size(), start + kTextsPerChild);
        const std::size_t bytes = sizeof(Slot) * (end - start);
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            ADD_FAILURE() << "no shared memory for the results";
            return figures;
        }
        auto* slots = static_cast<Slot*>(memory);
        std::fill(slots, slots + (end - start), Slot{End::NotReached, 0.0, 0});
        const orvextest::ChildOutcome child = orvextest::runBoundedChild(
            [&] {
                // The reader tells on standard output where it lost its way.
                if (!std::freopen("/dev/null", "w", stdout))
                    return 1;
                for (std::size_t i = start; i < end; ++i) {
                    const std::string text = texts.text(passed[i]);
                    const double before = processorSeconds();
                    const End read = readRaw(text);
                    slots[i - start] = Slot{read, processorSeconds() - before, peakKilobytesSoFar()};
                }
                return 0;
            },
            kAddressSpace, kBatchSeconds);
        ++figures.children;
        figures.peakKilobytes = std::max(figures.peakKilobytes, child.peakKilobytes);
        std::size_t next = end;
        for (std::size_t i = start; i < end; ++i) {
            const Slot& slot = slots[i - start];
            const std::string name = texts.name(passed[i]);
            if (slot.end == End::NotReached) {
                // The child ended on this text: a fault or a limit.
                ADD_FAILURE() << name << ": the walk passes it; the reader ended the child (signal " << child.signal
                              << (child.hung ? ", hung" : "") << ")";
                next = i + 1;
                break;
            }
            EXPECT_EQ(slot.end, End::Read) << name << ": the walk passes it; the reader: " << nameOf(slot.end);
            EXPECT_LT(slot.seconds, kProcessorSeconds) << name;
            EXPECT_LT(slot.peakKilobytes, kPeakKilobytes) << name;
            if (slot.seconds > figures.slowestSeconds) {
                figures.slowestSeconds = slot.seconds;
                figures.slowest = name;
            }
        }
        if (next == end)
            EXPECT_TRUE(child.exited && child.code == 0) << "signal " << child.signal;
        munmap(memory, bytes);
        start = next;
    }
    return figures;
}

void report(const Figures& figures)
{
    std::cout << "  " << figures.texts << " texts, " << figures.passed << " passed by the walk and read in "
              << figures.children << " children; peak " << figures.peakKilobytes / 1024 << " MB (the test program "
              << figures.baselineKilobytes / 1024 << " MB of it, limit " << kPeakKilobytes / 1024
              << " MB); slowest read " << figures.slowestSeconds << " s (" << figures.slowest << ", limit "
              << kProcessorSeconds << " s)\n";
    ::testing::Test::RecordProperty("texts", static_cast<int>(figures.texts));
    ::testing::Test::RecordProperty("passed", static_cast<int>(figures.passed));
    ::testing::Test::RecordProperty("peakKilobytes", static_cast<int>(figures.peakKilobytes));
    ::testing::Test::RecordProperty("baselineKilobytes", static_cast<int>(figures.baselineKilobytes));
    ::testing::Test::RecordProperty("slowestMicroseconds", static_cast<int>(figures.slowestSeconds * 1e6));
}

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path sourceFolder()
{
    if (const char* dir = std::getenv("ORVEX_SOURCE_DIR"); dir && *dir)
        return dir;
    return ORVEX_SOURCE_DIR;
}

// The files of a folder, in name order.
std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// ---- mutations ----------------------------------------------------------------

// One word of a written text replaced.
struct Change {
    const Text* base;
    std::size_t at;
    std::size_t length;
    std::string by;
};

// Every word of the texts that is an integer, an orientation sign of a
// sub-shape before it or not, changed by one either way and multiplied by
// 1000: counts, numbers of locations, curves and shapes, types, flags, and
// the integers among coordinates and ranges.
std::vector<Change> integersChanged(const std::vector<Text>& bases)
{
    std::vector<Change> changes;
    for (const Text& base : bases) {
        const std::string& text = base.text;
        std::size_t at = 0;
        while (at < text.size()) {
            while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
                ++at;
            const std::size_t start = at;
            while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
                ++at;
            const std::string word = text.substr(start, at - start);
            const std::size_t digits = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
            if (word.size() <= digits || word.size() > 10 ||
                word.find_first_not_of("0123456789", digits) != std::string::npos)
                continue;
            const long long value = std::stoll(word.substr(digits));
            const std::string sign = word.substr(0, digits);
            std::vector<long long> values = {value + 1, value * 1000};
            if (value > 0)
                values.push_back(value - 1);
            for (const long long changed : values)
                if (changed != value)
                    changes.push_back({&base, start, at - start, sign + std::to_string(changed)});
        }
    }
    return changes;
}

Texts madeBy(const std::vector<Change>& changes)
{
    return {changes.size(),
            [&changes](std::size_t i) {
                const Change& c = changes[i];
                return c.base->name + ": " + c.base->text.substr(c.at, c.length) + " at " + std::to_string(c.at) +
                       " -> " + c.by;
            },
            [&changes](std::size_t i) {
                const Change& c = changes[i];
                std::string text = c.base->text;
                return text.replace(c.at, c.length, c.by);
            }};
}

// The rows of a text's location table: a placement takes four lines, a
// product one.
struct LocationTable {
    std::string before;
    std::vector<std::string> rows;
    std::string after;

    explicit LocationTable(const std::string& text)
    {
        const std::size_t table = text.find("\nLocations ");
        const std::size_t first = text.find('\n', table + 1) + 1;
        before = text.substr(0, text.find(' ', table + 1) + 1);
        std::size_t at = first;
        while (at < text.size() && (text[at] == '1' || text[at] == '2') && (text[at + 1] == '\n' || text[at + 1] == ' ')) {
            std::size_t end = text.find('\n', at) + 1;
            if (text[at] == '1')
                for (int line = 0; line < 3; ++line)
                    end = text.find('\n', end) + 1;
            rows.push_back(text.substr(at, end - at));
            at = end;
        }
        after = text.substr(at);
    }

    std::string with(const std::vector<std::string>& table) const
    {
        std::string text = before + std::to_string(table.size()) + "\n";
        for (const std::string& row : table)
            text += row;
        return text + after;
    }

    bool isProduct(std::size_t row) const { return rows[row][0] == '2'; }
};

std::vector<Text> locationRowsChanged(const std::string& name, const std::string& text)
{
    const LocationTable table(text);
    std::vector<Text> mutated;
    const auto add = [&](const std::string& what, const std::vector<std::string>& rows) {
        mutated.push_back({name + ": " + what, table.with(rows)});
    };
    const std::size_t n = table.rows.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::string number = std::to_string(k + 1);
        std::vector<std::string> rows = table.rows;
        rows.insert(rows.begin() + static_cast<long>(k), table.rows[k]);
        add("row " + number + " repeated in place", rows);
        rows = table.rows;
        rows.push_back(table.rows[k]);
        add("row " + number + " repeated at the end", rows);
        if (k + 1 < n) {
            rows = table.rows;
            std::swap(rows[k], rows[k + 1]);
            add("rows " + number + " and " + std::to_string(k + 2) + " swapped", rows);
        }
        // Products that equal the location, cancel out, or raise it: the
        // reader numbers none of the first two; the last one it raises
        // recursively when the location is a product itself.
        for (const std::string& product : {"2 " + number + " 1 0\n", "2 " + number + " 1 " + number + " -1 0\n",
                                           "2 " + number + " 3 " + number + " -2 0\n",
                                           "2 " + number + " 100000000 0\n", "2 " + number + " -100000000 0\n"}) {
            rows = table.rows;
            rows.push_back(product);
            add("appended " + product.substr(0, product.size() - 1), rows);
            // The same product placed before the first product, which moves
            // the numbers of the rows after it when it takes none.
            rows = table.rows;
            const auto firstProduct = std::find_if(rows.begin(), rows.end(),
                                                   [](const std::string& row) { return row[0] == '2'; });
            if (firstProduct != rows.end() && k < static_cast<std::size_t>(firstProduct - rows.begin())) {
                rows.insert(firstProduct, product);
                add("inserted before the first product " + product.substr(0, product.size() - 1), rows);
            }
        }
        // Products of every pair, products among them.
        for (std::size_t j = 0; j < n; ++j) {
            rows = table.rows;
            rows.push_back("2 " + number + " 1 " + std::to_string(j + 1) + " 2 0\n");
            add("appended a product of rows " + number + " and " + std::to_string(j + 1) +
                    (table.isProduct(k) || table.isProduct(j) ? " (a product of products)" : ""),
                rows);
        }
    }
    return mutated;
}

// ---- the small written texts the mutations start from -------------------------

TopoDS_Shape placedBoxes()
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
    gp_Trsf move;
    move.SetTranslation(gp_Vec(5, 0, 0));
    gp_Trsf turn;
    turn.SetRotation(gp::OZ(), 0.5);
    BRep_Builder builder;
    TopoDS_Compound placed;
    builder.MakeCompound(placed);
    builder.Add(placed, box.Moved(TopLoc_Location(move)));
    builder.Add(placed, box.Moved(TopLoc_Location(turn)).Moved(TopLoc_Location(move)));
    builder.Add(placed, box.Moved(TopLoc_Location(turn).Powered(3)));
    TopoDS_Compound outer;
    builder.MakeCompound(outer);
    builder.Add(outer, placed.Moved(TopLoc_Location(turn)));
    builder.Add(outer, box.Moved(TopLoc_Location(move).Inverted()));
    return outer;
}

std::vector<Text> smallWrittenTexts()
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
    TopoDS_Shape meshed = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
    BRepMesh_IncrementalMesh(meshed, 1.0);
    const TopoDS_Shape nurbs = BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeCylinder(1, 2).Shape()).Shape();
    return {
        {"box V1", test::brepText(box, TopTools_FormatVersion_VERSION_1)},
        {"box V2", test::brepText(box, TopTools_FormatVersion_VERSION_2)},
        {"box V3", test::brepText(box, TopTools_FormatVersion_VERSION_3)},
        {"cylinder V3", test::brepText(BRepPrimAPI_MakeCylinder(1, 2).Shape(), TopTools_FormatVersion_VERSION_3)},
        {"placed boxes V3", test::brepText(placedBoxes(), TopTools_FormatVersion_VERSION_3)},
        {"meshed box V1", test::brepText(meshed, TopTools_FormatVersion_VERSION_1, true)},
        {"meshed box V3", test::brepText(meshed, TopTools_FormatVersion_VERSION_3, true, true)},
        {"B-spline cylinder V3", test::brepText(nurbs, TopTools_FormatVersion_VERSION_3)},
    };
}

// The parts of the compound of every kind of geometry that make short texts:
// conics, Bezier, trimmed and offset curves, every kind of 2D curve,
// extrusions, revolutions, Bezier and offset surfaces, placed boxes.
std::vector<Text> partsOfEveryKind()
{
    std::vector<Text> texts;
    int part = 0;
    const TopoDS_Shape all = test::everyKindOfGeometry();
    for (TopoDS_Iterator it(all); it.More(); it.Next()) {
        ++part;
        for (const TopTools_FormatVersion version : {TopTools_FormatVersion_VERSION_2, TopTools_FormatVersion_VERSION_3}) {
            std::string text = test::brepText(it.Value(), version);
            if (text.size() < 8000)
                texts.push_back({"every kind, part " + std::to_string(part) + " V" + std::to_string(int(version)),
                                 std::move(text)});
        }
    }
    return texts;
}

// ---- the tests ---------------------------------------------------------------

TEST(BrepWalkerDifferential, FuzzCorpusAndRegressionSeeds)
{
    std::vector<Text> texts;
    for (const fs::path& file : filesIn(sourceFolder() / "fuzz" / "corpus" / "shape"))
        texts.push_back({file.filename().string(), bytesOf(file)});
    for (const fs::path& file : filesIn(sourceFolder() / "fuzz" / "regressions" / "shape")) {
        const std::string input = bytesOf(file);
        if (!input.empty() && (input[0] == 'B' || input[0] == 'S')) {
            texts.push_back({file.filename().string(), input.substr(1)});
            continue;
        }
        try {
            texts.push_back({file.filename().string(), base64Decode(input)});
        } catch (const std::runtime_error&) {
            // not a stored shape token
        }
    }
    ASSERT_GE(texts.size(), 20u);
    report(expectTheReaderReadsWhatTheWalkPasses(listed(texts)));
}

TEST(BrepWalkerDifferential, EveryBrepSampleOfOpenCascade)
{
    const std::string folder = ORVEX_OCCT_DATA_DIR "/occ";
    ORVEXTEST_SKIP_WITHOUT(folder.c_str(), "occt-misc");
    std::vector<fs::path> samples;
    for (const fs::path& file : filesIn(folder))
        if (file.extension() == ".brep")
            samples.push_back(file);
    ASSERT_GE(samples.size(), 30u);
    // Each read from its file when wanted: together they take 22 MB.
    const Figures figures = expectTheReaderReadsWhatTheWalkPasses(
        {samples.size(), [&samples](std::size_t i) { return samples[i].filename().string(); },
         [&samples](std::size_t i) { return bytesOf(samples[i]); }});
    EXPECT_EQ(figures.passed, samples.size());
    report(figures);
}

TEST(BrepWalkerDifferential, EveryKindOfGeometryWrittenInEachVersion)
{
    std::vector<Text> texts;
    const char* const names[] = {"V1 with triangulations", "V2 with triangulations",
                                 "V3 with triangulations and normals", "V3"};
    const std::vector<std::string> written = test::writtenTexts();
    for (std::size_t i = 0; i < written.size(); ++i)
        texts.push_back({names[i], written[i]});
    for (Text& text : smallWrittenTexts())
        texts.push_back(std::move(text));
    const Figures figures = expectTheReaderReadsWhatTheWalkPasses(listed(texts));
    EXPECT_EQ(figures.passed, texts.size());
    report(figures);
}

TEST(BrepWalkerDifferential, WrittenTextsWithEachIntegerChanged)
{
    std::vector<Text> written = smallWrittenTexts();
    for (Text& part : partsOfEveryKind())
        written.push_back(std::move(part));
    const std::vector<Change> changes = integersChanged(written);
    const Figures figures = expectTheReaderReadsWhatTheWalkPasses(madeBy(changes));
    // Many changes leave a text the reader reads; many make one it cannot.
    EXPECT_GT(figures.passed, figures.texts / 4);
    EXPECT_LT(figures.passed, figures.texts);
    report(figures);
}

TEST(BrepWalkerDifferential, LocationRowsRepeatedSwappedAndComposed)
{
    const std::string placed = test::brepText(placedBoxes(), TopTools_FormatVersion_VERSION_3);
    const LocationTable table(placed);
    ASSERT_GE(table.rows.size(), 5u);
    ASSERT_TRUE(std::any_of(table.rows.begin(), table.rows.end(), [](const std::string& row) { return row[0] == '2'; }));
    const std::vector<Text> texts = locationRowsChanged("placed boxes", placed);
    const Figures figures = expectTheReaderReadsWhatTheWalkPasses(listed(texts));
    EXPECT_GT(figures.passed, texts.size() / 4);
    EXPECT_LT(figures.passed, texts.size());
    report(figures);
}

// A product equal to an earlier location takes no number in the reader, and
// the numbers of the locations after it move. Open CASCADE does not write
// such tables, but reads them; so must the program, placing the box exactly
// where Open CASCADE's own reader places it.
TEST(BrepWalkerDifferential, LocationsAreNumberedAsTheReaderNumbersThem)
{
    const std::string box = test::brepText(BRepPrimAPI_MakeBox(1, 2, 3).Shape(), TopTools_FormatVersion_VERSION_3);
    const std::size_t root = box.rfind("\n+1 0 ");  // the last shape, the solid
    ASSERT_NE(box.find("Locations 0\n"), std::string::npos);
    ASSERT_NE(root, std::string::npos);
    const std::string p1 = "1\n1 0 0 5\n0 1 0 0\n0 0 1 0\n";
    const std::string p2 = "1\n0 -1 0 0\n1 0 0 7\n0 0 1 0\n";
    const std::string p3 = "1\n1 0 0 0\n0 1 0 0\n0 0 1 9\n";
    const struct {
        const char* name;
        std::string table;
        int location;  // of the box
    } cases[] = {
        {"a product equal to an earlier placement", "4\n" + p1 + "2 1 1 0\n" + p2 + "2 2 1 1 1 0\n", 3},
        {"a product equal to an earlier product", "6\n" + p1 + p2 + "2 1 1 2 1 0\n2 1 1 2 1 0\n" + p3 + "2 4 1 1 -1 0\n", 5},
        {"a product that cancels out", "4\n" + p1 + "2 1 1 1 -1 0\n" + p2 + "2 2 2 0\n", 3},
        {"a product whose powers merge into an earlier one", "4\n" + p1 + "2 1 1 1 1 0\n2 1 2 0\n" + p2, 3},
        {"the placement after a repeated one", "3\n" + p1 + "2 1 1 0\n" + p2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = box.substr(0, root) + "\n+1 " + std::to_string(c.location) + " \n";
        text.replace(text.find("Locations 0\n"), 12, "Locations " + c.table);
        EXPECT_TRUE(detail::brepTextFits(text));
        // Open CASCADE's reader alone...
        std::istringstream raw(text);
        TopoDS_Shape expected;
        BRepTools::Read(expected, raw, BRep_Builder());
        ASSERT_FALSE(expected.IsNull());
        ASSERT_FALSE(expected.Location().IsIdentity());
        // ...and the program's.
        std::istringstream in(text);
        const ShapeFileResult result = readBrepStream(in);
        ASSERT_TRUE(result.ok);
        ASSERT_EQ(test::childCount(result.solids), 1);
        GProp_GProps wanted;
        GProp_GProps got;
        BRepGProp::VolumeProperties(expected, wanted);
        BRepGProp::VolumeProperties(result.solids, got);
        EXPECT_NEAR(got.Mass(), wanted.Mass(), 1e-9);
        EXPECT_LT(got.CentreOfMass().Distance(wanted.CentreOfMass()), 1e-9);
    }
}

}  // namespace
}  // namespace xj3d
