// Shape text that Open CASCADE's BREP reader cannot finish, stored in a
// document, in a BREP file or on a stream: it stops at the first failed read
// instead of looping, and the shape comes back empty; whole text still reads.

#include <xj3d/Encodings.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/ImportedSolidImpl.h>
#include <xj3d/ShapeFile.h>
#include <xjdb/Database.h>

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

TEST(DamagedShapeText, BrepFilesAndStreamsStopAtTheFirstFailedRead)
{
    if (!std::filesystem::exists(kFaceSample))
        GTEST_SKIP() << kFaceSample << " is missing (Debian's occt-misc)";
    const std::string damaged = damagedFaceSample();
    ASSERT_FALSE(damaged.empty());
    test::TempFolder folder;
    folder.write("damaged.brep", damaged);
    const ShapeFileResult fromFile = readBrepFile(folder.file("damaged.brep").c_str());
    EXPECT_FALSE(fromFile.ok);
    EXPECT_TRUE(fromFile.solids.IsNull());
    EXPECT_FALSE(loadShapeFile(folder.wide("damaged.brep")).ok);
    std::istringstream stream(damaged);
    EXPECT_FALSE(readBrepStream(stream).ok);

    // The sound sample through the same entries: its one face.
    const ShapeFileResult sound = readBrepFile(kFaceSample);
    ASSERT_TRUE(sound.ok);
    EXPECT_EQ(1, test::countOf(sound.others, TopAbs_FACE));
    std::istringstream soundStream(textOf(kFaceSample));
    const ShapeFileResult soundFromStream = readBrepStream(soundStream);
    ASSERT_TRUE(soundFromStream.ok);
    EXPECT_EQ(1, test::countOf(soundFromStream.others, TopAbs_FACE));
}

// An imported solid whose stored shape is the damaged sample: the document
// opens, the solid holding no shape, as for any unreadable token.
TEST(DamagedShapeText, InADocumentOpensWithAnEmptyImportedSolid)
{
    if (!std::filesystem::exists(kFaceSample))
        GTEST_SKIP() << kFaceSample << " is missing (Debian's occt-misc)";
    const std::string damaged = damagedFaceSample();
    ASSERT_FALSE(damaged.empty());
    const std::string document = "XJORT\n0 9 0\nELEMENTS\n1\nxj3d::ImportedSolid 1001 0 0 0 0 " +
                                 wstringToBase64(L"/tmp/face1.brep") + " " + base64Encode(damaged) +
                                 " #\nENDELEMS\nEOF\n";
    test::TempFolder folder;
    folder.write("damaged.orvt", document);
    xjdb::Database db;
    ASSERT_EQ(db.xjIn(folder.wide("damaged.orvt")), 0);
    const auto* solid = ImportedSolid::cast(db.getElement(xjdb::ElementId(1001u)));
    ASSERT_NE(solid, nullptr);
    EXPECT_TRUE(static_cast<const ImportedSolidImpl*>(solid->getImpl())->getInitShape().IsNull());
}

}  // namespace
