// The golden documents of tests/data, one per kind of kernel element: each
// loads, saves again to the same text byte for byte, and holds the elements
// it was made with. A change of any class's record shows here first.

#include <xj3d/Chamfer.h>
#include <xj3d/ChamferImpl.h>
#include <xj3d/DatumPlane.h>
#include <xj3d/Draft.h>
#include <xj3d/DraftImpl.h>
#include <xj3d/Fillet.h>
#include <xj3d/FilletImpl.h>
#include <xj3d/Helix.h>
#include <xj3d/HelixImpl.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/ImportedSolidImpl.h>
#include <xj3d/Loft.h>
#include <xj3d/Revolution.h>
#include <xj3d/Shell.h>
#include <xj3d/ShellImpl.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/TransactionManagerImpl.h>

#include <BRep_Tool.hxx>
#include <TopoDS_Vertex.hxx>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "EntityFields.h"
#include "SolidTestSupport.h"

namespace xj3d {
namespace {

namespace fs = std::filesystem;

using test::Fields;
using test::isSolid;
using test::near3;
using xjdb::ElementId;
using xjge::Vector3;

// Looks for the data under the source directory compiled into the program, unless the environment
// variable of the same name points elsewhere, so a built test can run against a moved source tree.
fs::path dataFile(const char* name)
{
    fs::path source = ORVEX_SOURCE_DIR;
    // An empty variable counts as unset: taking it would leave a path relative to the working
    // directory.
    if (const char* dir = std::getenv("ORVEX_SOURCE_DIR"); dir && *dir)
        source = dir;
    return source / "kernel" / "tests" / "data" / name;
}

// Binary mode keeps line endings as they are on disk, without which the byte for byte comparison
// would mean nothing. A file that cannot be opened gives an empty string, not an error, so the
// test checks the golden text for emptiness itself.
std::string readFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

const xjdb::Element* elementOf(const xjdb::Database& db, uint32_t id)
{
    return db.getElement(ElementId(id));
}

// Looks an element up by the number it has in the golden document and casts it to the expected
// class. The numbers are part of the stored text, so a regenerated document must keep them or the
// checks below must follow.
template <class T>
const T* as(const xjdb::Database& db, uint32_t id)
{
    return T::cast(elementOf(db, id));
}

// A sketch on the plane y = -2 holding one entity of every kind: id, erased,
// hidden, owner, construction flag for curves, then the geometry.
void checkSketchOfEveryKind(const xjdb::Database& db)
{
    const auto* sketch = as<Sketch>(db, 1001);
    ASSERT_NE(sketch, nullptr);
    // After id, erased, hidden and owner come three triples: the origin (1.5, -2, 0.25), the
    // normal (0, 1, 0) and a direction in the plane, (1, 0, 0). The ids of the nine entities
    // follow in order.
    EXPECT_EQ(test::fieldsOf(sketch),
              (Fields{"xj3d::Sketch", {1001, 0, 0, 0, 1.5, -2, 0.25, 0, 1, 0, 1, 0, 0, 1002, 1003, 1004, 1005,
                                       1006, 1007, 1008, 1009, 1010}}));
    // In the last row, degree 2 and 4 points are followed by 3 knots 0, 0.5, 1 with multiplicities
    // 3, 1, 3; these add up to 7 = 4 + 2 + 1, as a B-spline needs. The row before it has no knots,
    // only a closing 0.
    const Fields entities[] = {
        {"xj3d::SketchPoint", {1002, 0, 0, 1001, 0.5, -7.25}},
        {"xj3d::SketchLine", {1003, 0, 0, 1001, 1, 1, 2, 3.5, -4}},
        {"xj3d::SketchCenterLine", {1004, 0, 0, 1001, 0, 0, -10, 0, 10}},
        {"xj3d::SketchCircle", {1005, 0, 0, 1001, 0, 4, 4, 0.125}},
        {"xj3d::SketchArc", {1006, 0, 0, 1001, 0, -3, 1, 2.5, -0.5, 3.75}},
        {"xj3d::SketchEllipse", {1007, 0, 0, 1001, 0, 6, 0, 2, -2, 0.375}},
        {"xj3d::SketchEllipseArc", {1008, 0, 0, 1001, 0, -6, 0, 0, 3, 0.5, 1.25, 5.5}},
        {"xj3d::SketchSpline", {1009, 0, 0, 1001, 0, 1, 3, 4, 0, 0, 1, 1, 2, 0, 0, 0, 0}},
        {"xj3d::SketchSpline", {1010, 0, 0, 1001, 0, 2, 2, 4, 0, 0, 1, 2, 2, -1, 3, 0, 3, 0, 0.5, 1, 3, 1, 3}},
    };
    // The first value of a row is the id to look up, so the rows need not follow the order of the
    // document.
    for (const Fields& expected : entities)
        EXPECT_EQ(test::fieldsOf(elementOf(db, static_cast<uint32_t>(expected.values[0]))), expected);
    // The four points of this spline are (0, 0), (1, 1), (2, 0) and (0, 0) again; the last repeats
    // the first, so it must report itself closed.
    const auto* fitted = SketchSpline::cast(elementOf(db, 1009));
    ASSERT_NE(fitted, nullptr);
    EXPECT_TRUE(fitted->isClosed());
}

// A 10 x 20 x 5 block with a pocket of radius 2 and depth 3 cut from its top.
void checkExtrusionAndCut(const xjdb::Database& db)
{
    const auto* block = as<Extrusion>(db, 1006);
    const auto* cut = as<Extrusion>(db, 1009);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(cut, nullptr);
    EXPECT_FALSE(block->isCut());
    EXPECT_EQ(block->getSketch(), ElementId(1001));
    EXPECT_EQ(block->getDepth(), 5.0);
    EXPECT_EQ(block->getModifications(), std::vector<ElementId>{ElementId(1009)});
    EXPECT_TRUE(cut->isCut());
    EXPECT_EQ(cut->getOwner(), ElementId(1006));
    EXPECT_EQ(cut->getSketch(), ElementId(1007));
    EXPECT_EQ(cut->getDepth(), 3.0);
    EXPECT_EQ(cut->getStartOffset(), 0.0);
    // The block has 10 * 20 * 5 = 1000 and the pocket takes pi * 2^2 * 3 = 12 pi. To the box's 6
    // faces the pocket adds a wall and a floor; to its 12 edges, two circles and the seam of the
    // wall.
    EXPECT_TRUE(isSolid(block->getShape(), 1000 - 12 * test::kPi, 8, 15));
    const auto* top = as<Sketch>(db, 1007);
    ASSERT_NE(top, nullptr);
    // The normal of the pocket's sketch points down into the block, so a positive depth with no
    // start offset cuts into the material.
    EXPECT_TRUE(near3(top->getPlane().getNormal(), Vector3(0, 0, -1), 0));
}

void checkDatumPlanes(const xjdb::Database& db)
{
    // The normal crossed with the x direction gives each plane's y direction: for FRONT, (0, -1,
    // 0) x (1, 0, 0) = (0, 0, 1), so up in the sketch is up in space. A flipped sign in either
    // vector would mirror sketches, hence the tolerance of 0 below.
    const struct {
        const char* name;
        Vector3 origin;
        Vector3 normal;
        Vector3 xDir;
    } planes[] = {{"TOP", Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)},
                  {"RIGHT", Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)},
                  {"FRONT", Vector3(0, 0, 0), Vector3(0, -1, 0), Vector3(1, 0, 0)},
                  {"Shelf", Vector3(0, 0, 7.5), Vector3(0, 0, -1), Vector3(0, 1, 0)}};
    // The planes have consecutive ids from 1001, so the rows above must stay in the order of the
    // document.
    uint32_t id = 1001;
    for (const auto& expected : planes) {
        const auto* plane = as<DatumPlane>(db, id++);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->getName(), expected.name);
        EXPECT_TRUE(near3(plane->getPlane().getOrigin(), expected.origin, 0));
        EXPECT_TRUE(near3(plane->getPlane().getNormal(), expected.normal, 0));
        EXPECT_TRUE(near3(plane->getPlane().getXDir(), expected.xDir, 0));
    }
}

// A 2 x 3 x 4 box read from a shape file that the document no longer needs.
void checkImportedBox(const xjdb::Database& db)
{
    const auto* solid = as<ImportedSolid>(db, 1001);
    ASSERT_NE(solid, nullptr);
    const auto* impl = static_cast<const ImportedSolidImpl*>(solid->getImpl());
    EXPECT_EQ(impl->getFilePath(), L"/tmp/orvex-golden/box.brep");
    // The stored shape has to be enough by itself: the path is only kept as text, and nothing here
    // creates a file there.
    EXPECT_FALSE(impl->needsReload());
    EXPECT_TRUE(isSolid(impl->getInitShape(), 24, 6, 12));
    EXPECT_TRUE(isSolid(solid->getShape(), 24, 6, 12));
}

// Three 10 mm cubes: the first with a chamfer and a fillet of 1 on two
// vertical edges, the second with its front drafted by 0.1 rad about the
// bottom (pulled down, along the bottom's outward normal, so the front leans
// out), the third shelled outward by 1 with its top open.
void checkDressUpFeatures(const xjdb::Database& db)
{
    const auto* chamfer = as<Chamfer>(db, 1007);
    const auto* fillet = as<Fillet>(db, 1008);
    const auto* draft = as<Draft>(db, 1015);
    const auto* shell = as<Shell>(db, 1022);
    // All four are checked together before their implementations are downcast below, since a
    // static_cast would not notice a wrong class.
    ASSERT_TRUE(chamfer && fillet && draft && shell);
    using Words = std::vector<uint32_t>;
    const auto* chamferImpl = static_cast<const ChamferImpl*>(chamfer->getImpl());
    EXPECT_EQ(chamferImpl->getEdgeNames(), (Words{1, 2, 1005, 1002}));
    EXPECT_TRUE(chamferImpl->getFaceNames().empty());
    EXPECT_EQ(chamfer->getDistance(), 1.0);
    EXPECT_EQ(static_cast<const FilletImpl*>(fillet->getImpl())->getEdgeNames(), (Words{1, 2, 1002, 1003}));
    EXPECT_EQ(fillet->getRadius(), 1.0);
    const auto* draftImpl = static_cast<const DraftImpl*>(draft->getImpl());
    EXPECT_EQ(draftImpl->getNeutralFaceName(), Words{1014});
    EXPECT_EQ(draftImpl->getFaceNames(), (Words{1, 1, 1010}));
    EXPECT_EQ(draft->getAngle(), 0.1);
    EXPECT_EQ(static_cast<const ShellImpl*>(shell->getImpl())->getFaceNames(), (Words{1, 2, 1021, 1021}));
    EXPECT_EQ(shell->getThickness(), 1.0);
    EXPECT_EQ(shell->getDirection(), ShellDirection::Outward);
    const auto volume = [](const Solid* solid) { return test::volumeOf(solid->getShape()); };
    // The chamfer takes a prism of 1 * 1 / 2 * 10 = 5, and the fillet the corner outside a quarter
    // circle, (1 - pi / 4) * 10, about 2.146.
    EXPECT_NEAR(volume(as<Extrusion>(db, 1006)), 1000 - 5 - 10 * (1 - test::kPi / 4), 1e-6);
    // Leaning out by 0.1 rad over a height of 10 adds a wedge of section 10 * 10 * tan(0.1) / 2,
    // times the width 10: about 50.17.
    EXPECT_NEAR(volume(as<Extrusion>(db, 1014)), 1000 + 500 * std::tan(0.1), 1e-6);
    // Walls of 1 on the four sides and the bottom, with no wall on top, make the outside 12 x 12 x
    // 11 = 1584; the hollow is the original 1000.
    EXPECT_NEAR(volume(as<Extrusion>(db, 1021)), 584, 1e-6);
}

// A quarter turn of the rectangle x 2..4, y 0..1 about the y axis; a cone of
// radius 5 and height 10 lofted from a circle to a point; a reversed helix of
// two turns about a circle of radius 5; a ring cut by a full turn from a
// 10 x 10 x 5 block.
void checkRevolutionLoftHelix(const xjdb::Database& db)
{
    const auto* quarter = as<Revolution>(db, 1007);
    const auto* loft = as<Loft>(db, 1012);
    const auto* helix = as<Helix>(db, 1015);
    const auto* ring = as<Revolution>(db, 1028);
    ASSERT_TRUE(quarter && loft && helix && ring);
    EXPECT_EQ(quarter->getSketch(), ElementId(1001));
    EXPECT_EQ(quarter->getAxis(), ElementId(1006));
    EXPECT_EQ(quarter->getStartAngle(), 0.0);
    // The document holds pi / 2 cut to eleven decimals, so the exact comparison is with that
    // literal; kPi / 2 would differ by about 5e-12.
    EXPECT_EQ(quarter->getEndAngle(), 1.57079632679);
    EXPECT_FALSE(quarter->isCut());
    // A quarter of the ring between radii 2 and 4 with height 1: pi * (16 - 4) / 4 = 3 pi.
    EXPECT_NEAR(test::volumeOf(quarter->getShape()), 3 * test::kPi, 1e-4);
    EXPECT_TRUE(test::checksOut(quarter));
    EXPECT_EQ(loft->getProfiles(), (std::vector<ElementId>{ElementId(1008), ElementId(1010)}));
    EXPECT_NEAR(test::volumeOf(loft->getShape()), 250 * test::kPi / 3, 1e-4);
    EXPECT_TRUE(test::checksOut(loft));
    EXPECT_EQ(helix->getSketch(), ElementId(1013));
    EXPECT_EQ(helix->getPitch(), 10.0);
    EXPECT_EQ(helix->getTurns(), 2.0);
    EXPECT_FALSE(helix->isClockWise());
    EXPECT_TRUE(helix->isReversed());
    const TopoDS_Edge& edge = static_cast<const HelixImpl*>(helix->getImpl())->getEdge();
    ASSERT_FALSE(edge.IsNull());
    TopoDS_Vertex first;
    TopoDS_Vertex last;
    // The last argument makes the vertices follow the edge's orientation, so first is where the
    // helix starts.
    TopExp::Vertices(edge, first, last, true);
    EXPECT_LT(BRep_Tool::Pnt(first).Distance(gp_Pnt(5, 0, 0)), 1e-7);
    // Two turns of pitch 10 climb 20, downwards because the helix is reversed; whole turns bring
    // it back over its start.
    EXPECT_LT(BRep_Tool::Pnt(last).Distance(gp_Pnt(5, 0, -20)), 1e-7);
    EXPECT_TRUE(ring->isCut());
    EXPECT_EQ(ring->getOwner(), ElementId(1021));
    const auto* block = as<Extrusion>(db, 1021);
    ASSERT_NE(block, nullptr);
    // The cut is measured on the block that owns it: 10 * 10 * 5 = 500 less the 6 pi the ring
    // takes away.
    EXPECT_NEAR(test::volumeOf(block->getShape()), 500 - 6 * test::kPi, 1e-4);
    EXPECT_TRUE(test::checksOut(block));
}

// One row of the test: a file name in the data folder, and the check to run on the database loaded
// from it.
struct GoldenCase {
    const char* file;
    std::function<void(const xjdb::Database&)> check;
};

// To add a golden document, add its file and a row here. Stems must stay different once their
// underscores are removed, as they become the test names.
const GoldenCase kGolden[] = {
    {"sketch_every_kind.orvt", checkSketchOfEveryKind},
    {"extrusion_and_cut.orvt", checkExtrusionAndCut},
    {"datum_planes.orvt", checkDatumPlanes},
    {"imported_box.orvt", checkImportedBox},
    {"dress_up_features.orvt", checkDressUpFeatures},
    {"revolution_loft_helix.orvt", checkRevolutionLoftHelix},
};

class GoldenDocumentTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenDocumentTest, LoadsSavesUnchangedAndHoldsItsElements)
{
    const fs::path golden = dataFile(GetParam().file);
    const std::string text = readFile(golden);
    ASSERT_FALSE(text.empty()) << golden;

    xjdb::Database db;
    ASSERT_EQ(db.xjIn(golden.wstring()), 0);
    // A load can succeed while single elements failed to rebuild, so their errors are asked for
    // separately.
    EXPECT_TRUE(xjdb::DatabaseImpl::of(&db)->getTransactionManager()->getElementErrors().empty());
    // An ASSERT that fails inside a check returns from the check only; the comparison of the saved
    // text below still runs.
    GetParam().check(db);

    // The process id and the file name keep test processes running side by side from writing over
    // each other's files.
    const fs::path resaved =
        fs::temp_directory_path() / ("xj3d_golden_" + std::to_string(::getpid()) + "_" + GetParam().file);
    ASSERT_EQ(db.xjOut(resaved.wstring()), 0);
    const std::string written = readFile(resaved);
    // Removed before the comparison, so a mismatch leaves nothing behind in the temporary folder.
    fs::remove(resaved);
    EXPECT_EQ(written, text);
}

INSTANTIATE_TEST_SUITE_P(Kernel, GoldenDocumentTest, ::testing::ValuesIn(kGolden),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so the extension has to go: sketch_every_kind.orvt becomes
                             // sketcheverykind.
                             std::string name = fs::path(info.param.file).stem().string();
                             name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                             return name;
                         });

}  // namespace
}  // namespace xj3d
