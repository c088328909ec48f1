// The DXF regression seeds (fuzz/regressions/dxf) read by the importer in a
// child process of their own with bounded memory: each one is read or
// refused, never hangs, never fails an allocation and never takes more than
// a few hundred megabytes. The files crafted with long lines or counts the
// file cannot hold are refused.

#include "commands/DxfSketchImporter.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchPlane.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Headroom the child may take beyond what it holds when the import starts.
constexpr long long kAddressSpaceHeadroom = 768ll << 20;
constexpr long long kLargestResidentGrowth = 256ll << 20;
// A guard against a hang; a healthy read of a seed takes well under a second.
constexpr unsigned kHangSeconds = 60;

enum ChildExit { kImported = 10, kRefused = 11, kAllocationFailed = 12, kGrewTooMuch = 13, kNoSketch = 14 };

std::vector<fs::path> seeds()
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(ORVEX_SOURCE_DIR) / "fuzz/regressions/dxf", error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A field of /proc/self/status in kB, -1 when missing.
long long statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stoll(line.substr(field.size() + 1));
    return -1;
}

[[noreturn]] void failedAllocation()
{
    _exit(kAllocationFailed);
}

// In the child: the import as the command runs it, with the address space
// limited and every failed allocation ending the child.
[[noreturn]] void importInChild(const fs::path& path)
{
    alarm(kHangSeconds);
    const long long size = statusKilobytes("VmSize");
    const long long peak = statusKilobytes("VmHWM");
    if (size > 0) {
        const rlimit limit{static_cast<rlim_t>(size * 1024 + kAddressSpaceHeadroom),
                           static_cast<rlim_t>(size * 1024 + kAddressSpaceHeadroom)};
        setrlimit(RLIMIT_AS, &limit);
    }
    std::set_new_handler(failedAllocation);
    bool imported = false;
    {
        xjdb::Database database;
        auto& manager = *xjdb::DatabaseImpl::of(&database)->getTransactionManager();
        xjdb::Transaction* leaf = manager.startTransaction();
        xj3d::Sketch* sketch = nullptr;
        if (!leaf || xj3d::Sketch::create(&database, xj3d::SketchPlane(), sketch) != 0)
            _exit(kNoSketch);
        leaf->addElement(sketch);
        imported = DxfSketchImporter().importSketch(leaf, sketch, path.wstring());
        if (imported)
            manager.endTransaction();
        else
            SketchImporter::discardImport(&manager, sketch);
    }
    if (statusKilobytes("VmHWM") * 1024 > peak * 1024 + kLargestResidentGrowth)
        _exit(kGrewTooMuch);
    _exit(imported ? kImported : kRefused);
}

// The child's exit code, or -signal when a signal ended it.
int importedInChild(const fs::path& path)
{
    const pid_t child = fork();
    if (child == 0)
        importInChild(path);
    if (child < 0)
        return -1000;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1001;
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

TEST(DxfHostileFiles, SeedsAreReadOrRefusedWithBoundedMemory)
{
    // The crafted files: lines longer than dxflib's buffer, counts the file
    // cannot hold, an unsupported degree and numbers that are no numbers,
    // each the only entity of its drawing.
    const std::map<std::string, int> crafted = {
        {"long_text_value.dxf", kRefused},
        {"long_layer_name.dxf", kRefused},
        {"spline_control_point_count_1e8.dxf", kRefused},
        {"spline_knot_count_1e9.dxf", kRefused},
        {"spline_degree_100.dxf", kRefused},
        {"lwpolyline_vertex_count_1e8.dxf", kRefused},
        {"lwpolyline_vertex_count_2p27.dxf", kRefused},
        {"lwpolyline_vertex_count_2p31.dxf", kRefused},
        {"unreadable_numbers.dxf", kRefused},
        // Of a kind the import does not keep: dropped silently, never read.
        {"leader_vertex_count_1e8.dxf", kImported},
    };
    const std::vector<fs::path> files = seeds();
    size_t found = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const int result = importedInChild(file);
        EXPECT_TRUE(result == kImported || result == kRefused) << result;
        const auto expected = crafted.find(file.filename().string());
        if (expected != crafted.end()) {
            ++found;
            EXPECT_EQ(result, expected->second);
        }
    }
    EXPECT_EQ(found, crafted.size());
}

}  // namespace
