// Replays the fuzzer's seed corpus (fuzz/corpus/document) through the
// document reader in every test run: each file loads into a fresh database
// without crashing and ends with 0, 302 or 303; a failed load leaves the
// database empty and fresh.

#include "../src/DocumentFile.h"

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/ErrorCodes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace xjdb {
namespace {

namespace fs = std::filesystem;

// The source tree: ORVEX_SOURCE_DIR from the environment when set (a copied
// build), else the compile definition of that name, else two folders above
// this file.
fs::path sourceDir()
{
    if (const char* dir = std::getenv("ORVEX_SOURCE_DIR"); dir && *dir)
        return dir;
#ifdef ORVEX_SOURCE_DIR
    return ORVEX_SOURCE_DIR;
#else
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
#endif
}

std::vector<fs::path> corpusFiles()
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(sourceDir() / "fuzz" / "corpus" / "document", ec)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(CorpusReplay, EveryCorpusFileLoadsWithoutCrashAndWithAKnownStatus)
{
    const std::vector<fs::path> files = corpusFiles();
    ASSERT_FALSE(files.empty()) << "no corpus found under " << sourceDir();
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream stream(file, std::ios::binary);
        ASSERT_TRUE(stream.is_open());
        Database database;
        const xj::ErrorStatus status = readDocument(*database.getImpl(), stream);
        EXPECT_TRUE(status == kOk || status == kBadDocument || status == kNewerDocument) << status;
        if (status != kOk) {
            EXPECT_TRUE(database.newIterator()->done());
            EXPECT_EQ(database.getImpl()->getLargestIdValue(), 0u);
            EXPECT_TRUE(database.getImpl()->isFresh());
        } else {
            EXPECT_GE(database.getImpl()->getIdCounter(), DatabaseImpl::kIdCounterStart);
            EXPECT_GE(database.getImpl()->getIdCounter(), database.getImpl()->getLargestIdValue());
        }
    }
}

}  // namespace
}  // namespace xjdb
