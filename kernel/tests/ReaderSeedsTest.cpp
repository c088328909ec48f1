// Replays the inputs the fuzz targets found faults with (fuzz/regressions)
// through the same entries, without sanitizers: whole documents through the
// document reader with every kernel class registered, and shape text through
// the STEP and BREP stream readers and base64ToShape. Each input reads or
// is refused, and nothing crashes or hangs.

#include <xj3d/Encodings.h>
#include <xj3d/ShapeFile.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExchangeTestSupport.h"

namespace xj3d {
namespace {

namespace fs = std::filesystem;

fs::path regressionFolder(const char* target)
{
    fs::path source = ORVEX_SOURCE_DIR;
    if (const char* dir = std::getenv("ORVEX_SOURCE_DIR"); dir && *dir)
        source = dir;
    return source / "fuzz" / "regressions" / target;
}

// The target's seeds, in name order; none when the folder is missing.
std::vector<fs::path> seedsOf(const char* target)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(regressionFolder(target), error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ReaderSeeds, DocumentsLoadOrAreRefusedLeavingNothing)
{
    for (const fs::path& seed : seedsOf("document")) {
        SCOPED_TRACE(seed.filename().string());
        xjdb::Database db;
        const xj::ErrorStatus status = db.xjIn(seed.wstring());
        EXPECT_TRUE(status == 0 || status == 302 || status == 303) << status;
        if (status != 0) {
            EXPECT_TRUE(db.newIterator()->done());
            EXPECT_TRUE(db.getImpl()->isFresh());
        }
    }
}

// The first byte picks the reader as in the fuzz target: "S" STEP, "B" BREP
// on the rest; otherwise the whole input is a stored shape token.
TEST(ReaderSeeds, ShapeTextReadsOrIsRefused)
{
    for (const fs::path& seed : seedsOf("shape")) {
        SCOPED_TRACE(seed.filename().string());
        const std::string input = bytesOf(seed);
        if (!input.empty() && (input[0] == 'S' || input[0] == 'B')) {
            std::istringstream in(input.substr(1));
            const ShapeFileResult result = input[0] == 'S' ? readStepStream(in) : readBrepStream(in);
            EXPECT_EQ(result.ok, !result.solids.IsNull());
            continue;
        }
        try {
            const TopoDS_Shape shape = base64ToShape(input);
            if (!shape.IsNull())
                EXPECT_FALSE(base64ToShape(shapeToBase64(shape)).IsNull());
        } catch (const std::runtime_error&) {
            // not a Base64 token
        }
    }
}

}  // namespace
}  // namespace xj3d
