// Datum planes (the three a new document starts with included), the
// transform component, the axis frame of a sketch plane, and the registered
// records of the solid, modification and datum classes.

#include <xj3d/Datum.h>
#include <xj3d/DatumPlane.h>
#include <xj3d/DatumPlaneImpl.h>
#include <xj3d/Extrusion.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPlaneToAx2.h>
#include <xj3d/Solid.h>
#include <xj3d/SolidModification.h>
#include <xj3d/TransformComp.h>

#include <xjdb/MemoryFiler.h>
#include <xjrx/ClassInfo.h>

#include <Standard_ConstructionError.hxx>
#include <gp_Ax2.hxx>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "KernelTestSupport.h"

namespace xj3d {
namespace {

using test::kNaN;
using test::near3;
using xjdb::ElementId;
using xjge::Vector3;

// Builds a path in the temporary directory from the process id and a name, so parallel runs do not
// collide, while two objects with one name in the same process would share a file. The constructor
// creates nothing on disk; whatever file is there when the object goes out of scope is deleted.
class TempPath {
public:
    explicit TempPath(const char* name)
        : _path(std::filesystem::temp_directory_path() /
                (std::string("xj3d_datum_") + std::to_string(::getpid()) + "_" + name + ".orvt"))
    {
    }
    ~TempPath() { std::filesystem::remove(_path); }
    std::wstring wide() const { return _path.wstring(); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a following xjIn opens the path.
    void write(const std::string& text) const { std::ofstream(_path) << text; }

private:
    std::filesystem::path _path;
};

class DatumPlaneTest : public test::KernelTest {
protected:
    // The pointer is const: a test that wants to change the plane passes it through opened() with
    // a running transaction first.
    const DatumPlane* plane(const ElementId& id) const { return DatumPlane::cast(db.getElement(id)); }
};

TEST_F(DatumPlaneTest, CreateRefusesPlanesWithoutADirection)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        // Starts as a non-null pointer that is never dereferenced, so the null checks below prove
        // that create() resets its output when it refuses.
        DatumPlane* result = reinterpret_cast<DatumPlane*>(this);
        EXPECT_EQ(DatumPlane::create(nullptr, SketchPlane(), result), 22);
        EXPECT_EQ(result, nullptr);
        // Three kinds of bad plane: a zero normal with a good origin, the invalid constant, and
        // good directions with a NaN in the origin.
        for (const SketchPlane& bad : {SketchPlane(Vector3(1, 2, 3), Vector3::kZero, Vector3::kXAxis),
                                       SketchPlane::kInvalid,
                                       SketchPlane(Vector3(kNaN, 0, 0), Vector3::kZAxis, Vector3::kXAxis)}) {
            // The id a newly made element would take, read afresh on each pass. Finding nothing
            // under it after the refusal shows that create() registered no half-made plane.
            const uint32_t next = idCounter() + 1;
            EXPECT_EQ(DatumPlane::create(&db, bad, result), 30);
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(db.getElement(ElementId(next)), nullptr);  // no trace of it
        }
        ASSERT_EQ(DatumPlane::create(&db, SketchPlane(Vector3(0, 0, 4), Vector3::kYAxis, Vector3::kXAxis), result),
                  0);
        EXPECT_EQ(leaf.addElement(result), 0);
        EXPECT_TRUE(near3(result->getPlane().getOrigin(), Vector3(0, 0, 4)));
        EXPECT_TRUE(result->getName().empty());
    });
}

TEST_F(DatumPlaneTest, SettersRecordOnlyWhatChanges)
{
    ElementId id;
    inLeaf([&](xjdb::Transaction& leaf) {
        DatumPlane* created = nullptr;
        added(leaf, DatumPlane::create(&db, SketchPlane(), created), created);
        id = created->getId();
    });
    // Attached after the creating transaction has ended, so the flags it holds for the plane come
    // from the later changes alone.
    test::FlagRecorder recorder;
    ASSERT_EQ(db.addReactor(&recorder), 0);
    inLeaf([&](xjdb::Transaction& leaf) {
        DatumPlane* open = opened(leaf, plane(id));
        // The plane was created with this same default value, so the call succeeds but marks no
        // data piece dirty.
        EXPECT_EQ(open->setPlane(SketchPlane()), 0);
        EXPECT_TRUE(open->getImpl()->getDirtyDataPieces().empty());
        // Refused with 30, the code create() gives for a bad plane. The rename is then the only
        // change left in this transaction, which is why the recorder can be compared with exactly
        // 8 afterwards.
        EXPECT_EQ(open->setPlane(SketchPlane::kInvalid), 30);
        EXPECT_EQ(open->setName("Base"), 0);
    });
    // A rename is an appearance change only: nothing is rebuilt.
    EXPECT_EQ(recorder.of(id), 8);
    EXPECT_EQ(plane(id)->getName(), "Base");

    inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(opened(leaf, plane(id))->setPlane(SketchPlane(Vector3(1, 1, 1), Vector3::kXAxis,
                                                                Vector3::kYAxis)),
                  0);
    });
    // Only the lowest bit is tested, so other flags recorded beside it do not matter.
    EXPECT_EQ(recorder.of(id) & 1, 1);
    // One undo takes back the last transaction alone: the normal returns from X to Z, while the
    // name set in the transaction before stays "Base".
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_TRUE(near3(plane(id)->getPlane().getNormal(), Vector3::kZAxis));
    // The recorder is a local object, so it is detached before the test ends and the database is
    // left with no pointer to it.
    EXPECT_EQ(db.removeReactor(&recorder), 0);

    // Outside a transaction nothing can be written.
    DatumPlane* closed = const_cast<DatumPlane*>(plane(id));
    // The const_cast skips the opening step on purpose, to reach the setter with no transaction
    // running. It must answer 223 and leave the name as it was.
    EXPECT_EQ(closed->setName("Other"), 223);
    EXPECT_EQ(plane(id)->getName(), "Base");
}

TEST_F(DatumPlaneTest, DefaultPlanesRoundTripThroughADocument)
{
    // Only the normal and the X direction are listed; the Y direction is checked as their cross
    // product. For FRONT, (0,-1,0) x (1,0,0) gives (0,0,1).
    struct Row {
        const char* name;
        Vector3 normal;
        Vector3 xDir;
    };
    const Row rows[] = {{"TOP", Vector3(0, 0, 1), Vector3(1, 0, 0)},
                        {"RIGHT", Vector3(1, 0, 0), Vector3(0, 1, 0)},
                        {"FRONT", Vector3(0, -1, 0), Vector3(1, 0, 0)}};
    // As a new document makes them: one transaction that leaves no undo step.
    xjdb::Transaction* leaf = manager().startTransaction();
    ASSERT_NE(leaf, nullptr);
    for (const Row& row : rows) {
        DatumPlane* created = nullptr;
        ASSERT_EQ(DatumPlane::create(&db, SketchPlane(Vector3::kZero, row.normal, row.xDir), created), 0);
        EXPECT_EQ(created->setName(row.name), 0);
        // This flag is what makes the erase further down fail with 3.
        created->getImpl()->enableFlag(xjdb::ElementImplFlag::EraseLocked);
        EXPECT_EQ(leaf->addElement(created), 0);
    }
    ASSERT_EQ(manager().endTransactionWithoutRecord(), 0);
    EXPECT_FALSE(manager().canUndo());

    inLeaf([&](xjdb::Transaction& open) {
        // The three planes take the ids 1001 to 1003 in the order of the rows, so this is TOP.
        EXPECT_EQ(open.openElement(ElementId(1001))->erase(true), 3);
    });
    EXPECT_FALSE(plane(ElementId(1001))->isErased());

    TempPath file("defaults");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    // Ids survive the save, so row i is read back as element 1001 + i.
    for (uint32_t i = 0; i < 3; ++i) {
        const auto* read = DatumPlane::cast(reopened.getElement(ElementId(1001 + i)));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->getName(), rows[i].name);
        EXPECT_TRUE(near3(read->getPlane().getNormal(), rows[i].normal));
        EXPECT_TRUE(near3(read->getPlane().getXDir(), rows[i].xDir));
        EXPECT_TRUE(near3(read->getPlane().getYDir(), rows[i].normal.cross(rows[i].xDir)));
    }
    EXPECT_TRUE(xjdb::DatabaseImpl::of(&reopened)->getTransactionManager()->getElementErrors().empty());
}

TEST_F(DatumPlaneTest, DocumentPlanesAreNormalisedAndBadOnesReported)
{
    TempPath file("planes");
    // A normal of length 2, an empty name, and a plane without a normal.
    file.write("XJORT\n0 9 0\nELEMENTS\n3\n"
               "xj3d::DatumPlane 1001 0 1 2 3 0 0 2 1 0 0 Tilted #\n"
               "xj3d::DatumPlane 1002 0 0 0 0 0 1 0 1 0 0 \"\" #\n"
               "xj3d::DatumPlane 1003 0 0 0 0 0 0 0 1 0 0 Broken #\n"
               "ENDELEMS\nEOF\n");
    // Loading succeeds although the third record is bad: its element is kept with an invalid plane
    // and listed among the errors, and the other two load normally.
    ASSERT_EQ(db.xjIn(file.wide()), 0);
    // The stored normal (0,0,2) comes back as (0,0,1).
    EXPECT_TRUE(near3(plane(ElementId(1001))->getPlane().getNormal(), Vector3::kZAxis));
    EXPECT_TRUE(near3(plane(ElementId(1001))->getPlane().getOrigin(), Vector3(1, 2, 3)));
    EXPECT_EQ(plane(ElementId(1001))->getName(), "Tilted");
    EXPECT_TRUE(plane(ElementId(1002))->getName().empty());
    EXPECT_FALSE(plane(ElementId(1003))->getPlane().isValid());
    const auto errors = manager().getElementErrors();
    EXPECT_EQ(errors.count(ElementId(1001)), 0u);
    EXPECT_EQ(errors.count(ElementId(1002)), 0u);
    ASSERT_EQ(errors.count(ElementId(1003)), 1u);
    // The 1001u is the error value reported for element 1003; it has nothing to do with the first
    // plane's id.
    EXPECT_EQ(errors.at(ElementId(1003)), 1001u);

    // An empty name survives a save and a reopen.
    TempPath again("planes_again");
    // Saving again checks the text the database writes itself, where the input above was written
    // by hand.
    ASSERT_EQ(db.xjOut(again.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(again.wide()), 0);
    EXPECT_TRUE(DatumPlane::cast(reopened.getElement(ElementId(1002)))->getName().empty());
    EXPECT_EQ(DatumPlane::cast(reopened.getElement(ElementId(1001)))->getName(), "Tilted");
}

TEST_F(DatumPlaneTest, NonFiniteNumbersFromACopyNeverReachThePlane)
{
    ElementId id;
    inLeaf([&](xjdb::Transaction& leaf) {
        DatumPlane* created = nullptr;
        added(leaf, DatumPlane::create(&db, SketchPlane(), created), created);
        id = created->getId();
    });
    xjdb::MemoryFiler filer;
    // The record in the order xjIn reads it: id, a 16-bit zero, origin, normal, X direction, name.
    // The NaN lands in the origin's x, so both directions are sound and the origin alone spoils
    // the plane.
    filer << id << static_cast<uint16_t>(0);
    for (double v : {kNaN, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0})
        filer << v;
    filer << std::string("Copy");
    filer.rewind();
    auto* copy = xjdb::Element::cast(xjrx::newObject("xj3d::DatumPlane"));
    ASSERT_NE(copy, nullptr);
    // Reading reports success even so, and the name after the numbers still arrives, so a bad
    // number does not cut the record short.
    EXPECT_EQ(copy->xjIn(filer), 0);
    EXPECT_FALSE(DatumPlane::cast(copy)->getPlane().isValid());
    EXPECT_EQ(DatumPlane::cast(copy)->getName(), "Copy");
    // The copy was never added to a database, so the test deletes it itself.
    delete copy;
}

TEST(TransformComp, FieldsAndRecord)
{
    auto* component = static_cast<TransformComp*>(xjrx::newObject("xj3d::TransformComp"));
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->getClassInfo().isDerivedFrom(xjdb::Component::desc()));
    // A component is not an element, so it is handled here without a database or a transaction.
    EXPECT_FALSE(component->getClassInfo().isDerivedFrom(xjdb::Element::desc()));
    EXPECT_EQ(component->getPosition(), Vector3::kZero);
    EXPECT_EQ(component->setPosition(Vector3(1, 2, 3)), 0);
    EXPECT_EQ(component->setRotation(Vector3(0.5, 0, -0.25)), 0);

    std::any value;
    EXPECT_TRUE(component->getFieldValue("_rotation", value));
    EXPECT_EQ(std::any_cast<Vector3>(value), Vector3(0.5, 0, -0.25));
    // An unknown field name is answered with false, whereas a known field given a value of the
    // wrong type throws, as the next line shows.
    EXPECT_FALSE(component->getFieldValue("_scale", value));
    EXPECT_THROW(component->setFieldValue("_position", std::any(1.0)), std::bad_any_cast);
    EXPECT_TRUE(component->setFieldValue("_position", std::any(Vector3(4, 5, 6))));
    EXPECT_FALSE(component->setFieldValue("_scale", std::any(Vector3(4, 5, 6))));

    xjdb::MemoryFiler filer;
    EXPECT_EQ(component->xjOut(filer), 0);
    filer.rewind();
    double numbers[6];
    for (double& n : numbers)
        filer >> n;
    // Position comes before rotation. The 4, 5, 6 are from setFieldValue, which replaced the 1, 2,
    // 3 set earlier; the rotation is still the one from setRotation.
    EXPECT_EQ(std::vector<double>(numbers, numbers + 6), std::vector<double>({4, 5, 6, 0.5, 0, -0.25}));
    // Rewound a second time, so the same six numbers feed a fresh object.
    filer.rewind();
    auto* read = static_cast<TransformComp*>(xjrx::newObject("xj3d::TransformComp"));
    EXPECT_EQ(read->xjIn(filer), 0);
    EXPECT_EQ(read->getPosition(), Vector3(4, 5, 6));
    EXPECT_EQ(read->getRotation(), Vector3(0.5, 0, -0.25));
    xjrx::deleteObject(component);
    xjrx::deleteObject(read);
}

TEST(SketchPlaneFrame, FollowsThePlaneAndRefusesAPlaneWithoutDirections)
{
    // Neither direction has unit length, and the frame must still come out normalised. Its Y
    // direction is normal x X: (0,0,1) x (1,1,0) = (-1,1,0).
    const SketchPlane plane(Vector3(1, 2, 3), Vector3(0, 0, 2), Vector3(1, 1, 0));
    const gp_Ax2 frame = sketchPlaneToAx2(plane);
    EXPECT_TRUE(frame.Location().IsEqual(gp_Pnt(1, 2, 3), 1e-12));
    EXPECT_TRUE(frame.Direction().IsEqual(gp_Dir(0, 0, 1), 1e-12));
    EXPECT_TRUE(frame.XDirection().IsEqual(gp_Dir(1, 1, 0), 1e-12));
    EXPECT_TRUE(frame.YDirection().IsEqual(gp_Dir(-1, 1, 0), 1e-12));
    EXPECT_THROW(sketchPlaneToAx2(SketchPlane::kInvalid), Standard_ConstructionError);
}

// The expected registration of one class: its name, its direct parent's name and the table index
// its implementation reports.
struct ClassCase {
    const char* name;
    const char* parent;
    uint16_t table;
};

class SolidClassRegistry : public ::testing::TestWithParam<ClassCase> {};

TEST_P(SolidClassRegistry, IsRegisteredWithItsParentTableAndFactory)
{
    const ClassCase& c = GetParam();
    const xjrx::ClassInfo* info = xjrx::getClassInfo(c.name);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->parent(), nullptr);
    EXPECT_EQ(info->parent()->className(), c.parent);
    xjrx::Object* object = xjrx::newObject(c.name);
    ASSERT_NE(object, nullptr);
    // Compares addresses: the factory must make an object of exactly this class, since an object
    // of the parent class would carry another ClassInfo.
    EXPECT_EQ(&object->getClassInfo(), info);
    auto* element = xjdb::Element::cast(object);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getImpl()->tableIndex(), c.table);
    xjrx::deleteObject(object);
}

// A class may share its parent's table or have its own: both pattern kinds stay in 32 with
// Pattern, while Extrusion reports 20 under a Solid in 1.
INSTANTIATE_TEST_SUITE_P(Solids, SolidClassRegistry,
                         ::testing::Values(ClassCase{"xj3d::Solid", "xj3d::Feature", 1},
                                           ClassCase{"xj3d::Extrusion", "xj3d::Solid", 20},
                                           ClassCase{"xj3d::SolidModification", "xj3d::Feature", 1},
                                           ClassCase{"xj3d::Move", "xj3d::SolidModification", 1},
                                           ClassCase{"xj3d::Rotate", "xj3d::SolidModification", 1},
                                           ClassCase{"xj3d::Mirror", "xj3d::SolidModification", 1},
                                           ClassCase{"xj3d::Pattern", "xj3d::SolidModification", 32},
                                           ClassCase{"xj3d::LinearPattern", "xj3d::Pattern", 32},
                                           ClassCase{"xj3d::CircularPattern", "xj3d::Pattern", 32},
                                           ClassCase{"xj3d::Datum", "xj3d::Feature", 1},
                                           ClassCase{"xj3d::DatumPlane", "xj3d::Datum", 9}),
                         [](const ::testing::TestParamInfo<ClassCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the prefix with its colons is cut: "xj3d::Move" runs as
                             // "Move".
                             return std::string(info.param.name).substr(std::strlen("xj3d::"));
                         });

}  // namespace
}  // namespace xj3d
