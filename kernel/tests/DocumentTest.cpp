// Sketches and their entities in documents and copy buffers: every field
// survives a save and a reopen, and data that no setter would accept fails
// the load.

#include <xj3d/SketchCurveImpl.h>
#include <xjdb/MemoryFiler.h>
#include <xjrx/ClassInfo.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EntityFields.h"
#include "KernelTestSupport.h"

namespace xj3d {
namespace {

using test::kInf;
using test::kNaN;
using xjdb::ElementId;
using xjge::Vector2;
using xjge::Vector3;

// Carries sketch data through document files and in-memory filers and compares what comes back.
// One path builds a sketch with its entities in a leaf, saves the database, reads it into a second
// one and compares the fields of each element under the same id. Another writes single elements to
// a filer and reads them into fresh objects. The remaining tests write records by hand, as filer
// values or as document text, and expect the reader to return 302 for a value out of range and 0
// for the sound records beside them. A hand-written record must follow the field order its reader
// expects, so the prefix helpers come before the class's own values.
class TempFile {
public:
    // The process id in the name keeps two test processes running at once off each other's file.
    // Two objects made with the same name in one process share a path. Nothing is created on disk
    // here; the file appears with the first write or save.
    explicit TempFile(const char* name)
        : _path(std::filesystem::temp_directory_path() /
                (std::string("xj3d_") + std::to_string(::getpid()) + "_" + name + ".orvt"))
    {
    }
    // Removing a path that does not exist is no error for std::filesystem, so a test that stops
    // before its save still cleans up.
    ~TempFile() { std::filesystem::remove(_path); }
    std::wstring wide() const { return _path.wstring(); }
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before a caller opens the file for reading. An existing file is replaced.
    void write(const std::string& text) const { std::ofstream(_path) << text; }

private:
    std::filesystem::path _path;
};

class DocumentTest : public test::KernelTest {
protected:
    // A sketch on a tilted plane holding one entity of every kind; values
    // are exact in the document's twelve digits.
    std::vector<ElementId> makeSketchOfEveryKind()
    {
        // Index 0 is the sketch and the entities follow in the order they are made below: 1 the
        // point, 2 the line, up to 8 the fitted spline and 9 the spline given by poles. Callers
        // rely on these positions.
        std::vector<ElementId> ids;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = nullptr;
            // The normal is given with length 2. The tests compare stored fields with reloaded
            // ones, not with these arguments, so it does not matter here how the plane keeps it.
            const SketchPlane plane(Vector3(1.5, -2, 0.25), Vector3(0, 0, 2), Vector3(0, 1, 0));
            added(leaf, Sketch::create(&db, plane, sketch), sketch);
            std::vector<xjdb::Element*> entities;
            SketchPoint* point = nullptr;
            SketchLine* line = nullptr;
            SketchCenterLine* axis = nullptr;
            SketchCircle* circle = nullptr;
            SketchArc* arc = nullptr;
            SketchEllipse* ellipse = nullptr;
            SketchEllipseArc* ellipseArc = nullptr;
            SketchSpline* fitted = nullptr;
            SketchSpline* poles = nullptr;
            entities.push_back(added(leaf, SketchPoint::create(&db, Vector2(0.5, -7.25), point), point));
            entities.push_back(added(leaf, SketchLine::create(&db, Vector2(1, 2), Vector2(3.5, -4), line), line));
            entities.push_back(
                added(leaf, SketchCenterLine::create(&db, Vector2(0, -10), Vector2(0, 10), axis), axis));
            entities.push_back(added(leaf, SketchCircle::create(&db, Vector2(4, 4), 0.125, circle), circle));
            entities.push_back(added(leaf, SketchArc::create(&db, Vector2(-3, 1), 2.5, -0.5, 3.75, arc), arc));
            entities.push_back(
                added(leaf, SketchEllipse::create(&db, Vector2(6, 0), Vector2(2, -2), 0.375, ellipse), ellipse));
            entities.push_back(added(
                leaf, SketchEllipseArc::create(&db, Vector2(-6, 0), Vector2(0, 3), 0.5, 1.25, 5.5, ellipseArc),
                ellipseArc));
            // The first and the last fit point are both (0, 0), which closes the curve; the
            // reopening test checks isClosed on this spline.
            entities.push_back(added(
                leaf, SketchSpline::create(&db, {Vector2(0, 0), Vector2(1, 1), Vector2(2, 0), Vector2(0, 0)}, fitted),
                fitted));
            // Degree 2 with four poles needs knot multiplicities that add up to 4 + 2 + 1 = 7, and
            // 3 + 1 + 3 gives that. Changing the poles or the degree means changing the
            // multiplicities too.
            entities.push_back(added(leaf,
                                     SketchSpline::create(&db, 2, {Vector2(0, 0), Vector2(1, 2), Vector2(2, -1),
                                                                   Vector2(3, 0)},
                                                          {0.0, 0.5, 1.0}, {3u, 1u, 3u}, poles),
                                     poles));
            // The construction flag is set on one entity, so the save has a flag of true to carry
            // as well as the coordinates.
            EXPECT_EQ(line->setConstruction(true), 0);
            ids.push_back(sketch->getId());
            // The entities join the sketch in the order they were created, and each id is appended
            // in the same step, so entity i ends up at ids[i + 1].
            for (xjdb::Element* entity : entities) {
                EXPECT_EQ(sketch->addEntity(SketchEntity::cast(entity)), 0);
                ids.push_back(entity->getId());
            }
        });
        return ids;
    }
};

TEST_F(DocumentTest, SketchOfEveryKindSurvivesSaveAndReopenFieldForField)
{
    const std::vector<ElementId> ids = makeSketchOfEveryKind();
    TempFile file("every_kind");
    ASSERT_EQ(db.xjOut(file.wide()), 0);

    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    // Ids are kept by the document, so one id finds the original in one database and its reloaded
    // counterpart in the other.
    for (const ElementId& id : ids) {
        const test::Fields original = test::fieldsOf(db.getElement(id));
        const test::Fields loaded = test::fieldsOf(reopened.getElement(id));
        EXPECT_EQ(loaded, original);
    }
    // The loaded splines have their curves again once the load's update ran.
    const auto* spline = SketchSpline::cast(reopened.getElement(ids[8]));
    // ids[8] is the fitted spline. The cast gives null for an element of another class, and the
    // checks below would then read through a null pointer, hence the assert.
    ASSERT_NE(spline, nullptr);
    EXPECT_TRUE(spline->isClosed());
    // The start point is compared exactly, without a tolerance, because the fit points survive the
    // text form unchanged.
    EXPECT_EQ(spline->getStartPoint(), static_cast<const SketchSpline*>(db.getElement(ids[8]))->getStartPoint());
}

TEST_F(DocumentTest, CopyBuffersKeepEveryBitOfEveryField)
{
    SketchArc* arc = nullptr;
    SketchEllipseArc* ellipseArc = nullptr;
    inLeaf([&](xjdb::Transaction& leaf) {
        // Thirds, sevenths and the root of 2 have no short decimal form, and 1e-300 is far below
        // any length in use. A buffer that rounded to the document's twelve digits would change
        // them and fail the comparison.
        added(leaf, SketchArc::create(&db, Vector2(1.0 / 3, -2.0 / 7), std::sqrt(2.0), 0.1, 1e-300, arc), arc);
        added(leaf,
              SketchEllipseArc::create(&db, Vector2(1.0 / 3, 0), Vector2(0.1, 0.7), 1.0 / 9, -0.3, 4.0, ellipseArc),
              ellipseArc);
    });
    for (xjdb::Element* element : std::initializer_list<xjdb::Element*>{arc, ellipseArc}) {
        // Each element gets its own filer, which is written first and then read from the start, so
        // the copy sees this element's data and nothing left from the one before.
        xjdb::MemoryFiler filer;
        ASSERT_EQ(element->xjOut(filer), 0);
        // The copy is created from the class info alone and belongs to no database, so the test
        // has to delete it itself.
        xjrx::Object* object = xjrx::newObject(element->getClassInfo());
        auto* copy = xjdb::Element::cast(object);
        ASSERT_EQ(copy->xjIn(filer), 0);
        EXPECT_EQ(test::fieldsOf(copy), test::fieldsOf(element));
        xjrx::deleteObject(object);
    }
}

// ---- data no setter would accept --------------------------------------------

struct DamagedCase {
    const char* name;
    const char* className;
    // Writes the record's values one after the other, in the order the class reads them.
    std::function<void(xjdb::OutFiler&)> write;
    // What xjIn has to return: 302 for refused data, 0 for the sound records that stand beside the
    // damaged ones.
    xj::ErrorStatus status;
};

// The element's own fields and the owner, then for curves the construction flag.
void entityPrefix(xjdb::OutFiler& f)
{
    // The cast picks the stream operator for unsigned short; a plain 0 would be written as an int.
    // The last id is null, so the entity has no owner.
    f << ElementId(1001) << static_cast<unsigned short>(0) << ElementId(0);
}

// Used for every entity record in the table except the points, which have no construction flag and
// start with entityPrefix alone.
void curvePrefix(xjdb::OutFiler& f)
{
    entityPrefix(f);
    f << false;
}

// The count is written as given and no points follow from here. The caller adds them, which lets a
// case announce 0xFFFFFFFF points and supply none.
void splineHead(xjdb::OutFiler& f, int mode, unsigned degree, unsigned count)
{
    curvePrefix(f);
    f << static_cast<int32_t>(mode) << static_cast<uint32_t>(degree) << static_cast<uint32_t>(count);
}

// The X axis is fixed at (1, 0, 0), so a case varies the origin, the normal and the number of
// entity ids. The ids themselves are left to the caller.
void sketchPlane(xjdb::OutFiler& f, const Vector3& origin, const Vector3& normal, unsigned count)
{
    f << ElementId(1001) << static_cast<unsigned short>(0) << ElementId(0);
    f << origin << normal << Vector3(1, 0, 0) << static_cast<uint32_t>(count);
}

const DamagedCase kDamaged[] = {
    {"PointNaN", "xj3d::SketchPoint", [](auto& f) { entityPrefix(f); f << Vector2(kNaN, 0); }, 302},
    {"PointFine", "xj3d::SketchPoint", [](auto& f) { entityPrefix(f); f << Vector2(1e9, 0); }, 0},
    {"PointBeyondStoredRange", "xj3d::SketchPoint", [](auto& f) { entityPrefix(f); f << Vector2(0, -2e9); }, 302},
    {"LineInfinite", "xj3d::SketchLine", [](auto& f) { curvePrefix(f); f << Vector2(0, 0) << Vector2(kInf, 1); }, 302},
    {"CentreLineNaN", "xj3d::SketchCenterLine",
     [](auto& f) { curvePrefix(f); f << Vector2(0, kNaN) << Vector2(0, 1); }, 302},
    {"CircleRadiusZero", "xj3d::SketchCircle", [](auto& f) { curvePrefix(f); f << Vector2(0, 0) << 0.0; }, 302},
    {"CircleRadiusTooLarge", "xj3d::SketchCircle", [](auto& f) { curvePrefix(f); f << Vector2(0, 0) << 2e6; }, 302},
    {"CircleCentreNaN", "xj3d::SketchCircle", [](auto& f) { curvePrefix(f); f << Vector2(kNaN, 0) << 1.0; }, 302},
    {"CircleFine", "xj3d::SketchCircle", [](auto& f) { curvePrefix(f); f << Vector2(0, 0) << 0.001; }, 0},
    {"ArcRadiusTooSmall", "xj3d::SketchArc",
     [](auto& f) { curvePrefix(f); f << Vector2(0, 0) << 0.0005 << 0.0 << 1.0; }, 302},
    {"ArcAngleNaN", "xj3d::SketchArc", [](auto& f) { curvePrefix(f); f << Vector2(0, 0) << 1.0 << kNaN << 1.0; },
     302},
    {"EllipseAxisZero", "xj3d::SketchEllipse",
     [](auto& f) { curvePrefix(f); f << Vector2(0, 0) << Vector2(0, 0) << 0.5; }, 302},
    {"EllipseRatioZero", "xj3d::SketchEllipse",
     [](auto& f) { curvePrefix(f); f << Vector2(0, 0) << Vector2(1, 0) << 0.0; }, 302},
    {"EllipseRatioAboveOneAsEditingLeavesIt", "xj3d::SketchEllipse",
     [](auto& f) { curvePrefix(f); f << Vector2(0, 0) << Vector2(1, 0) << 1.5; }, 0},
    {"EllipseArcEndInfinite", "xj3d::SketchEllipseArc",
     [](auto& f) { curvePrefix(f); f << Vector2(0, 0) << Vector2(1, 0) << 0.5 << 0.0 << kInf; }, 302},
    {"SplineModeZero", "xj3d::SketchSpline", [](auto& f) { splineHead(f, 0, 0, 1); f << Vector2(0, 0); }, 302},
    {"SplineModeThree", "xj3d::SketchSpline", [](auto& f) { splineHead(f, 3, 1, 1); f << Vector2(0, 0); }, 302},
    {"SplineDegreeNine", "xj3d::SketchSpline",
     [](auto& f) { splineHead(f, 1, 9, 2); f << Vector2(0, 0) << Vector2(1, 0); }, 302},
    {"SplineWithoutPoints", "xj3d::SketchSpline", [](auto& f) { splineHead(f, 1, 3, 0); }, 302},
    {"SplinePointNaN", "xj3d::SketchSpline",
     [](auto& f) { splineHead(f, 1, 3, 2); f << Vector2(0, 0) << Vector2(kNaN, 0); }, 302},
    {"SplineKnotNaN", "xj3d::SketchSpline",
     [](auto& f) {
         splineHead(f, 2, 1, 2);
         // After the two poles come the knot count 2 with its knots, then the multiplicity count 2
         // with its multiplicities.
         f << Vector2(0, 0) << Vector2(1, 0) << 2u << 0.0 << kNaN << 2u << 2u << 2u;
     },
     302},
    {"SplineCountBeyondReason", "xj3d::SketchSpline", [](auto& f) { splineHead(f, 1, 3, 0xFFFFFFFFu); }, 302},
    {"SplineFine", "xj3d::SketchSpline",
     [](auto& f) {
         splineHead(f, 2, 1, 2);
         // The same record with a knot of 1.0 in place of NaN. Its multiplicities add up to 2 + 1
         // + 1 = 4, so it is accepted, which pins the refusal above on the NaN.
         f << Vector2(0, 0) << Vector2(1, 0) << 2u << 0.0 << 1.0 << 2u << 2u << 2u;
     },
     0},
    {"SketchNormalZero", "xj3d::Sketch", [](auto& f) { sketchPlane(f, Vector3(), Vector3(), 0); }, 302},
    {"SketchOriginNaN", "xj3d::Sketch",
     [](auto& f) { sketchPlane(f, Vector3(kNaN, 0, 0), Vector3(0, 0, 1), 0); }, 302},
    {"SketchCountBeyondReason", "xj3d::Sketch",
     [](auto& f) { sketchPlane(f, Vector3(), Vector3(0, 0, 1), 0xFFFFFFFFu); }, 302},
    {"SketchFine", "xj3d::Sketch",
     [](auto& f) { sketchPlane(f, Vector3(), Vector3(0, 0, 1), 1); f << ElementId(1002); }, 0},
};

class DamagedData : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedData, IsRefusedWhenRead)
{
    const DamagedCase& c = GetParam();
    xjdb::MemoryFiler filer;
    c.write(filer);
    xjrx::Object* object = xjrx::newObject(c.className);
    // Creation goes by class name here, and a name that is not registered would leave nothing to
    // read into.
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(xjdb::Element::cast(object)->xjIn(filer), c.status);
    xjrx::deleteObject(object);
}

INSTANTIATE_TEST_SUITE_P(Records, DamagedData, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

// The same in a document file: a record that no setter would accept makes
// the load fail with 302.
TEST(DamagedDocument, FailsTheLoad)
{
    struct Case {
        const char* record;
        xj::ErrorStatus status;
    };
    // After the class name come the id 1001, a 0, the owner 0 and, for curves, the construction
    // flag 0. The first circle then has its centre at (1, 2) and radius 0.5 and must load, which
    // shows that the surrounding text is well formed.
    const Case cases[] = {
        {"xj3d::SketchCircle 1001 0 0 0 1 2 0.5", 0},
        {"xj3d::SketchCircle 1001 0 0 0 1 2 0", 302},
        {"xj3d::SketchCircle 1001 0 0 0 1 2 5000000", 302},
        {"xj3d::SketchArc 1001 0 0 0 1 2 0.0001 0 1", 302},
        {"xj3d::SketchEllipse 1001 0 0 0 1 2 0 0 0.5", 302},
        {"xj3d::SketchEllipse 1001 0 0 0 1 2 1 0 200000", 302},
        {"xj3d::SketchSpline 1001 0 0 0 1 3 0", 302},
        {"xj3d::Sketch 1001 0 0 0 0 0 0 0 0 1 0 0 0", 302},
    };
    for (const Case& c : cases) {
        TempFile file("damaged");
        // Header and footer are the same for each case and the record ends with a # mark, so a
        // different result can come from the record alone.
        file.write(std::string("XJORT\n0 9 0\nELEMENTS\n1\n") + c.record + " #\nENDELEMS\nEOF\n");
        xjdb::Database database;
        // The record is printed on failure because the loop runs the cases inside one test.
        EXPECT_EQ(database.xjIn(file.wide()), c.status) << c.record;
    }
}

}  // namespace
}  // namespace xj3d
