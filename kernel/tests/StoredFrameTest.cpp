// Planes read back from a document keep the frame as it was written: a
// document on tilted planes that is opened and saved without an edit is
// written again byte for byte.

#include <xj3d/DatumPlane.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "KernelTestSupport.h"

namespace xj3d {
namespace {

using xjge::Vector2;
using xjge::Vector3;

// Binary mode stops line-end translation from hiding a difference. A file that cannot be opened
// yields an empty string, not an error.
std::string bytesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class StoredFrameTest : public test::KernelTest {};

// A frame turned 23 degrees about x and then 37 degrees about z: none of its
// numbers is exact in twelve digits.
SketchPlane tiltedAboutTwoAxes()
{
    const double a = 23.0 * M_PI / 180.0;
    const double b = 37.0 * M_PI / 180.0;
    // The z axis turned by a about x is (0, -sin a, cos a); turning that by b about z gives this
    // normal, about (0.235, -0.312, 0.921). The x direction gets the second turn only, so the two
    // are perpendicular up to rounding.
    const Vector3 normal(std::sin(a) * std::sin(b), -std::sin(a) * std::cos(b), std::cos(a));
    const Vector3 xDir(std::cos(b), std::sin(b), 0.0);
    return SketchPlane(Vector3(1.25, -3.5, 7.0), normal, xDir);
}

TEST_F(StoredFrameTest, TiltedPlanesSurviveTwentyOpenAndSaveCyclesByteForByte)
{
    const SketchPlane tilted = tiltedAboutTwoAxes();
    inLeaf([&](xjdb::Transaction& leaf) {
        DatumPlane* datum = nullptr;
        added(leaf, DatumPlane::create(&db, tilted, datum), datum);
        EXPECT_EQ(datum->setName("Tilted"), 0);
        Sketch* sketch = nullptr;
        added(leaf, Sketch::create(&db, SketchPlane::offset(tilted, 2.5), sketch), sketch);
        SketchLine* line = nullptr;
        added(leaf, SketchLine::create(&db, Vector2(1, 2), Vector2(3.5, -4), line), line);
        EXPECT_EQ(sketch->addEntity(line), 0);
    });
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    // The process id keeps test runs that share the temporary folder out of each other's files.
    const std::string stem = "xj3d_frame_" + std::to_string(::getpid()) + "_";
    std::filesystem::path previous = folder / (stem + "0.orvt");
    ASSERT_EQ(db.xjOut(previous.wstring()), 0);
    const std::string first = bytesOf(previous);
    // Finding the name shows that the first file was written with content. Without this, two empty
    // strings could compare equal below.
    ASSERT_NE(first.find("Tilted"), std::string::npos);
    // Each cycle reads the file the cycle before it wrote, but compares with the very first one. A
    // change in the last digit per cycle would therefore add up and show, not pass as a small step
    // between neighbours.
    for (int cycle = 1; cycle <= 20; ++cycle) {
        SCOPED_TRACE(cycle);
        xjdb::Database reopened;
        ASSERT_EQ(reopened.xjIn(previous.wstring()), 0);
        const std::filesystem::path next = folder / (stem + std::to_string(cycle) + ".orvt");
        ASSERT_EQ(reopened.xjOut(next.wstring()), 0);
        EXPECT_EQ(first, bytesOf(next));
        // The old file goes only after its successor is written, as it is the input of this cycle.
        std::filesystem::remove(previous);
        previous = next;
    }
    std::filesystem::remove(previous);
}

TEST_F(StoredFrameTest, OnlyAFrameThatIsOrthonormalAlreadyIsKeptAsRead)
{
    struct Case {
        const char* name;
        Vector3 normal;
        Vector3 xDir;
        bool keptAsRead;
    };
    const double s = std::sqrt(0.5);
    // In twelve digits the second frame's vectors are about 6e-13 too long, which still counts as
    // orthonormal. In the last case the dot product of normal and x direction is s * 1e-6, about
    // 7e-7, which does not.
    const Case cases[] = {
        {"axis-aligned", Vector3(0, 0, 1), Vector3(1, 0, 0), true},
        {"tilted, twelve digits", Vector3(0.707106781187, 0, 0.707106781187), Vector3(0.707106781187, 0, -0.707106781187),
         true},
        {"normal of length 2", Vector3(0, 0, 2), Vector3(1, 0, 0), false},
        {"x direction 1e-6 off the plane", Vector3(s, 0, s), Vector3(s, 0, -s + 1e-6), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 origin(1, 2, 3);
        const SketchPlane read = SketchPlane::fromStoredFrame(origin, c.normal, c.xDir);
        const SketchPlane made(origin, c.normal, c.xDir);
        // Both vectors must match the input for a frame to count as kept. Kept or not, the result
        // must agree with the plane the constructor makes from the same input to within 1e-9.
        EXPECT_EQ(c.keptAsRead, read.getNormal() == c.normal && read.getXDir() == c.xDir);
        EXPECT_LT((read.getNormal() - made.getNormal()).length(), 1e-9);
        EXPECT_LT((read.getXDir() - made.getXDir()).length(), 1e-9);
        EXPECT_TRUE(read.getOrigin() == origin);
    }
}

}  // namespace
}  // namespace xj3d
