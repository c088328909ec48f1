// Shape text stored in a document that Open CASCADE's BREP reader cannot
// finish: it stops at the first failed read instead of looping, and the
// shape comes back empty; whole text still reads.

#include <xj3d/Encodings.h>

#include <TopAbs_ShapeEnum.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ExchangeTestSupport.h"

namespace {

using namespace xj3d;

const char* const kFaceSample = "/usr/share/opencascade/data/occ/face1.brep";

std::string textOf(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample with the type digit of its first edge's first curve
// representation changed from 1 to 3: the reader's edge loop then fails
// its stream and, without a stop, never ends.
std::string damagedFaceSample()
{
    std::string text = textOf(kFaceSample);
    const size_t edge = text.find("\nEd\n");
    const size_t representation = edge == std::string::npos ? edge : text.find('\n', edge + 4);
    if (representation == std::string::npos || text[representation + 1] != '1')
        return std::string();
    text[representation + 1] = '3';
    return text;
}

TEST(DamagedShapeText, StopsAtTheFirstFailedReadWithNoShape)
{
    if (!std::filesystem::exists(kFaceSample))
        GTEST_SKIP() << kFaceSample << " is missing (Debian's occt-misc)";
    const TopoDS_Shape sound = base64ToShape(base64Encode(textOf(kFaceSample)));
    ASSERT_FALSE(sound.IsNull());
    EXPECT_EQ(1, test::countOf(sound, TopAbs_FACE));

    const std::string damaged = damagedFaceSample();
    ASSERT_FALSE(damaged.empty()) << "the sample's first edge is where it was";
    EXPECT_TRUE(base64ToShape(base64Encode(damaged)).IsNull());
}

}  // namespace
