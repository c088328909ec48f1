// Linear and circular patterns of a host's tool solid: where the copies go,
// their volumes and names, the checks of create, setters and parameters, the
// source's rules, erasure with the source, and a document round trip of every
// transform and pattern class with values only a document can hold.

#include <xj3d/CircularPattern.h>
#include <xj3d/CircularPatternImpl.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/LinearPatternImpl.h>
#include <xj3d/Mirror.h>
#include <xj3d/Move.h>
#include <xj3d/NameList.h>
#include <xj3d/PatternImpl.h>
#include <xj3d/Rotate.h>

#include <xjdb/ParameterValue.h>

#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>

#include <cmath>
#include <climits>
#include <regex>

#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using test::checksOut;
using test::countOf;
using test::kNaN;
using test::kPi;
using test::namesInOrder;
using test::namingOf;
using test::near3;
using test::TempDocument;
using test::volumeOf;
using xjdb::ElementId;
using xjdb::ParameterValue;
using xjge::Vector3;

bool isInside(const TopoDS_Shape& shape, double x, double y, double z)
{
    BRepClass3d_SolidClassifier classifier(shape, gp_Pnt(x, y, z), 1e-7);
    return classifier.State() == TopAbs_IN;
}

::testing::AssertionResult isValidSolid(const Solid* solid, double volume, int faces = -1)
{
    const TopoDS_Shape shape = solid->getShape();
    if (shape.IsNull() || !BRepCheck_Analyzer(shape).IsValid())
        return ::testing::AssertionFailure() << "no valid shape";
    if (std::fabs(volumeOf(shape) - volume) > 1e-2)
        return ::testing::AssertionFailure() << "volume " << volumeOf(shape) << " instead of " << volume;
    if (faces >= 0 && countOf(shape, TopAbs_FACE) != faces)
        return ::testing::AssertionFailure() << countOf(shape, TopAbs_FACE) << " faces instead of " << faces;
    return checksOut(solid);
}

class PatternTest : public test::SolidTest {
protected:
    const Solid* host() const { return element<Solid>(hostId); }
    const Solid* source() const { return element<Solid>(sourceId); }

    // The plate (0, 0)-(100, 20), 5 thick, with the boss of radius 2 at
    // (5, 10) on its top (or, cut, a hole through it).
    void makePlate(bool cut = false)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            addRectangle(leaf, sketch, 0, 0, 100, 20);
            hostId = extrude(leaf, sketch, 5)->getId();
            sourceId = addBoss(leaf, 5, 10, cut);
        });
    }

    // The disc of radius 30, 5 thick, with the boss at (20, 0).
    void makeDisc()
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            addCircle(leaf, sketch, 0, 0, 30);
            hostId = extrude(leaf, sketch, 5)->getId();
            sourceId = addBoss(leaf, 20, 0, false);
        });
    }

    // A circle of radius 2 on z = 5 extruded up by 5 and fused into the host,
    // or down by 5 and cut from it.
    ElementId addBoss(xjdb::Transaction& leaf, double x, double y, bool cut)
    {
        Sketch* sketch = newSketch(leaf, SketchPlane(Vector3(0, 0, 5), Vector3::kZAxis, Vector3::kXAxis));
        addCircle(leaf, sketch, x, y, 2);
        Solid* solid = opened(leaf, host());
        if (cut) {
            Extrusion* hole = nullptr;
            return added(leaf, Extrusion::createCut(&db, sketch, -5, solid, hole), hole)->getId();
        }
        Extrusion* boss = extrude(leaf, sketch, 5);
        EXPECT_EQ(solid->addModification(boss), 0);
        return boss->getId();
    }

    xj::ErrorStatus linear(double c1, double s1, double c2 = 1, double s2 = 0, const Vector3& d1 = Vector3::kXAxis,
                           const Vector3& d2 = Vector3::kYAxis)
    {
        xj::ErrorStatus status = 0;
        inLeaf([&](xjdb::Transaction& leaf) {
            LinearPattern* made = nullptr;
            status = LinearPattern::create(opened(leaf, host()), source(), d1, c1, s1, d2, c2, s2, made);
            if (made) {
                EXPECT_EQ(leaf.addElement(made), 0);
                patternId = made->getId();
            }
        });
        return status;
    }

    xj::ErrorStatus circular(uint32_t count, double angle, bool clockWise = false,
                             const Vector3& axis = Vector3::kZAxis)
    {
        xj::ErrorStatus status = 0;
        inLeaf([&](xjdb::Transaction& leaf) {
            CircularPattern* made = nullptr;
            status = CircularPattern::create(opened(leaf, host()), source(), Vector3::kZero, axis, angle, count,
                                             clockWise, made);
            if (made) {
                EXPECT_EQ(leaf.addElement(made), 0);
                patternId = made->getId();
            }
        });
        return status;
    }

    xj::ErrorStatus setParameter(const char* name, const ParameterValue& value)
    {
        xj::ErrorStatus status = 0;
        inLeaf([&](xjdb::Transaction& leaf) {
            status = leaf.openElement(patternId)->setParameterValue(name, value);
        });
        return status;
    }

    // The boss, or one of its copies, stands at (x, y).
    bool bossAt(double x, double y) const { return isInside(host()->getShape(), x, y, 7.5); }

    ElementId hostId;
    ElementId sourceId;
    ElementId patternId;
};

TEST_F(PatternTest, LinearCopiesAreFusedOrCutLikeTheirSource)
{
    const double boss = 20 * kPi;  // pi r^2 h
    const struct {
        const char* name;
        bool cut;
        double c1, s1, c2, s2;
        double volume;
        int faces;
        std::vector<std::pair<double, double>> bosses;
    } cases[] = {
        {"row of three", false, 3, 10, 1, 0, 10000 + 3 * boss, 12, {{5, 10}, {15, 10}, {25, 10}}},
        {"two by two", false, 2, 10, 2, 5, 10000 + 4 * boss, 14, {{5, 10}, {15, 10}, {5, 15}, {15, 15}}},
        {"holes", true, 3, 10, 1, 0, 10000 - 3 * boss, 9, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makePlate(c.cut);
        ASSERT_EQ(linear(c.c1, c.s1, c.c2, c.s2), 0);
        EXPECT_EQ(errorOf(patternId), 0u);
        EXPECT_EQ(errorOf(hostId), 0u);
        EXPECT_TRUE(isValidSolid(host(), c.volume, c.faces));
        for (const auto& [x, y] : c.bosses)
            EXPECT_TRUE(bossAt(x, y)) << x << ", " << y;
        EXPECT_FALSE(bossAt(35, 10));
        if (c.cut)
            for (double x : {5.0, 15.0, 25.0})
                EXPECT_FALSE(isInside(host()->getShape(), x, 10, 2.5)) << x;
    }
}

TEST_F(PatternTest, CopiesAreMadeRowByRowAndNamedAfterTheSource)
{
    makePlate();
    ASSERT_EQ(linear(2, 10, 2, 5), 0);
    const uint32_t p = patternId.value();
    // The new faces are recorded copy by copy; each name ends with its key.
    std::vector<std::vector<uint32_t>> names;
    const auto* impl = static_cast<const PatternImpl*>(db.getElement(patternId)->getImpl());
    ASSERT_TRUE(decodeNames(impl->getNewFaces(), names));
    std::vector<TopoName> keys;
    for (const auto& name : names) {
        ASSERT_GE(name.size(), 3u);
        const TopoName key(name.end() - 3, name.end());
        if (keys.empty() || keys.back() != key)
            keys.push_back(key);
    }
    EXPECT_EQ(keys, std::vector<TopoName>({{p, 1, 2}, {p, 2, 1}, {p, 2, 2}}));
    EXPECT_EQ(impl->getNewFaceIndices().size(), names.size());
    // The copy's wall is named as the source's wall, then the key.
    const TopoName sourceWall =
        namingOf(host()).getName(test::subShapeAt(host()->getShape(), TopAbs_FACE, gp_Pnt(5, 10, 7.5)));
    TopoName copyWall = sourceWall;
    copyWall.insert(copyWall.end(), {p, 2, 2});
    EXPECT_EQ(namingOf(host()).getName(test::subShapeAt(host()->getShape(), TopAbs_FACE, gp_Pnt(15, 15, 7.5))),
              copyWall);
}

TEST_F(PatternTest, LinearValuesAreCheckedWhereverTheyEnter)
{
    makePlate();
    const uint32_t next = idCounter() + 1;
    for (double count : {0.9, 0.0, -1.0, 1001.0, kNaN, test::kInf, 1e19, -1e19}) {
        EXPECT_EQ(linear(count, 10), 30) << count;
        EXPECT_EQ(linear(2, 10, count, 5), 30) << count;
    }
    EXPECT_EQ(linear(2, kNaN), 30);
    EXPECT_EQ(linear(2, 10, 1, test::kInf), 30);
    EXPECT_EQ(linear(2, 10, 1, 0, Vector3(0, 0, 1e-11)), 30);
    EXPECT_EQ(linear(2, 10, 1, 0, Vector3::kXAxis, Vector3(kNaN, 1, 0)), 30);
    EXPECT_EQ(db.getElement(ElementId(next)), nullptr);
    EXPECT_EQ(host()->getModifications().size(), 1u);

    // 2.9 counts as 2; a direction is stored as given.
    ASSERT_EQ(linear(2.9, 10, 1, 0, Vector3(5, 0, 0)), 0);
    const auto* pattern = element<LinearPattern>(patternId);
    EXPECT_EQ(pattern->getCount1st(), 2u);
    EXPECT_EQ(pattern->getDirection1st(), Vector3(5, 0, 0));
    EXPECT_TRUE(isValidSolid(host(), 10000 + 40 * kPi));
    EXPECT_TRUE(bossAt(15, 10));

    using P = ParameterValue;
    const struct {
        const char* name;
        std::unique_ptr<ParameterValue> value;
        xj::ErrorStatus code;
    } cases[] = {
        {"Count1st", P::createIntegerUPtr(-4), 0},
        {"Count1st", P::createDoubleUPtr(4.0), 30},
        {"Count1st", P::createIntegerUPtr(INT_MIN), 30},
        {"Count1st", P::createIntegerUPtr(1001), 30},
        {"Count2nd", P::createIntegerUPtr(0), 30},
        {"Spacing1st", P::createDoubleUPtr(kNaN), 30},
        {"Spacing1st", P::createIntegerUPtr(3), 30},
        {"Direction1stX", P::createDoubleUPtr(0), 30},
        {"Direction2ndY", P::createDoubleUPtr(test::kInf), 30},
        {"Source", P::createIntegerUPtr(7), 72},
        {"Angle", P::createDoubleUPtr(1), 71},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setParameter(c.name, *c.value), c.code) << c.name;
    EXPECT_EQ(pattern->getCount1st(), 4u);
    EXPECT_EQ(pattern->getSpacing1st(), 10.0);
    EXPECT_EQ(pattern->getDirection1st(), Vector3(5, 0, 0));
    EXPECT_TRUE(isValidSolid(host(), 10000 + 80 * kPi));

    // A spacing change within 1e-7 records nothing.
    test::FlagRecorder recorder;
    ASSERT_EQ(db.addReactor(&recorder), 0);
    EXPECT_EQ(setParameter("Spacing1st", *P::createDoubleUPtr(10 + 5e-8)), 0);
    EXPECT_EQ(recorder.of(patternId), 0);
    EXPECT_EQ(pattern->getSpacing1st(), 10.0);
    EXPECT_EQ(db.removeReactor(&recorder), 0);

    // Counts (1, 1) add nothing: 101, and the host keeps the source only.
    inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(LinearPattern::cast(leaf.openElement(patternId))->setCount1st(1), 0);
    });
    EXPECT_EQ(errorOf(patternId), 101u);
    EXPECT_TRUE(isValidSolid(host(), 10000 + 20 * kPi, 8));
}

TEST_F(PatternTest, CircularCopiesFollowTheAngleRule)
{
    const double boss = 20 * kPi;
    const struct {
        const char* name;
        uint32_t count;
        double angle;
        bool clockWise;
        std::vector<double> degrees;
    } cases[] = {
        {"full turn", 4, 2 * kPi, false, {0, 90, 180, 270}},
        {"quarter", 4, kPi / 2, false, {0, 30, 60, 90}},
        {"clockwise", 3, 2 * kPi, true, {0, -120, -240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeDisc();
        ASSERT_EQ(circular(c.count, c.angle, c.clockWise), 0);
        EXPECT_EQ(errorOf(patternId), 0u);
        EXPECT_TRUE(isValidSolid(host(), 4500 * kPi + c.count * boss));
        for (double degrees : c.degrees) {
            const double a = degrees * kPi / 180;
            EXPECT_TRUE(bossAt(20 * std::cos(a), 20 * std::sin(a))) << degrees;
        }
    }
    EXPECT_EQ(CircularPatternImpl::stepAngle(2 * kPi - 5e-8, 4, false), 2 * kPi / 4);
    EXPECT_EQ(CircularPatternImpl::stepAngle(2 * kPi - 2e-7, 4, false), (2 * kPi - 2e-7) / 3);
    EXPECT_EQ(CircularPatternImpl::stepAngle(kPi, 3, true), -kPi / 2);
}

TEST_F(PatternTest, CircularValuesAreCheckedWhereverTheyEnter)
{
    makeDisc();
    for (double angle : {0.0, 1e-7, -1.0, kNaN, test::kInf})
        EXPECT_EQ(circular(4, angle), 30) << angle;
    EXPECT_EQ(circular(0, kPi), 30);
    EXPECT_EQ(circular(1001, kPi), 30);
    EXPECT_EQ(circular(4, kPi, false, Vector3(0, 0, 1e-11)), 30);
    EXPECT_EQ(circular(4, kPi, false, Vector3(0, kNaN, 1)), 30);
    EXPECT_EQ(host()->getModifications().size(), 1u);

    ASSERT_EQ(circular(2, 10 * kPi, false, Vector3(0, 0, 2)), 0);
    const auto* pattern = element<CircularPattern>(patternId);
    EXPECT_EQ(pattern->getTotalAngle(), 2 * kPi);
    EXPECT_EQ(pattern->getAxisDirection(), Vector3(0, 0, 2));
    EXPECT_TRUE(bossAt(-20, 0));

    using P = ParameterValue;
    const struct {
        const char* name;
        std::unique_ptr<ParameterValue> value;
        xj::ErrorStatus code;
    } cases[] = {
        {"TotalAngle", P::createDoubleUPtr(720), 0},
        {"TotalAngle", P::createDoubleUPtr(0), 30},
        {"TotalAngle", P::createDoubleUPtr(kNaN), 30},
        {"InstanceCount", P::createIntegerUPtr(-3), 30},
        {"InstanceCount", P::createIntegerUPtr(1001), 30},
        {"InstanceCount", P::createDoubleUPtr(3), 30},
        {"IsClockWise", P::createIntegerUPtr(1), 30},
        {"CenterPointY", P::createDoubleUPtr(kNaN), 30},
        {"AxisDirectionZ", P::createDoubleUPtr(0), 30},
        {"Source", P::createIntegerUPtr(7), 72},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setParameter(c.name, *c.value), c.code) << c.name;
    EXPECT_EQ(pattern->getTotalAngle(), 2 * kPi);
    EXPECT_EQ(pattern->getInstanceCount(), 2u);
    EXPECT_EQ(pattern->getParameterValue("TotalAngle")->asDouble(), 360.0);

    // A count of 1 is taken and adds nothing at rebuild.
    EXPECT_EQ(setParameter("InstanceCount", *P::createIntegerUPtr(1)), 0);
    EXPECT_EQ(errorOf(patternId), 101u);
    EXPECT_TRUE(isValidSolid(host(), 4500 * kPi + 20 * kPi));
}

TEST_F(PatternTest, SourceRules)
{
    makePlate();
    // A tool of an extrusion can be patterned; a free solid cannot.
    EXPECT_TRUE(PatternImpl::isValidSource(source()));
    EXPECT_FALSE(PatternImpl::isValidSource(host()));
    EXPECT_FALSE(PatternImpl::isValidSource(nullptr));
    ASSERT_EQ(linear(3, 10), 0);
    const auto* pattern = element<LinearPattern>(patternId);
    EXPECT_EQ(pattern->getParameterValue("Source")->asInteger(), static_cast<int>(sourceId.value()));
    EXPECT_TRUE(pattern->isParameterReadonly("Source"));
    EXPECT_FALSE(pattern->isParameterReadonly("Count1st"));

    // The source must be the host's own tool.
    ElementId otherId;
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* sketch = newSketch(leaf);
        addRectangle(leaf, sketch, 0, 30, 10, 40);
        otherId = extrude(leaf, sketch, 5)->getId();
        LinearPattern* made = nullptr;
        auto* other = opened(leaf, element<Extrusion>(otherId));
        EXPECT_EQ(LinearPattern::create(other, source(), Vector3::kXAxis, 2, 10, Vector3::kYAxis, 1, 0, made), 30);
        EXPECT_EQ(LinearPattern::create(other, other, Vector3::kXAxis, 2, 10, Vector3::kYAxis, 1, 0, made), 30);
        EXPECT_EQ(LinearPattern::create(nullptr, source(), Vector3::kXAxis, 2, 10, Vector3::kYAxis, 1, 0, made),
                  20);
        // A host not open for write: the new element leaves its table again.
        const uint32_t next = idCounter() + 1;
        CircularPattern* ring = nullptr;
        EXPECT_EQ(CircularPattern::create(const_cast<Solid*>(host()), source(), Vector3::kZero, Vector3::kZAxis, kPi,
                                          3, false, ring),
                  223);
        EXPECT_EQ(ring, nullptr);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(db.getElement(ElementId(next)), nullptr);
    });

    // Erasing the source erases the pattern; undo brings both back.
    const double volume = volumeOf(host()->getShape());
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(sourceId)->erase(true), 0); });
    EXPECT_TRUE(pattern->isErased());
    EXPECT_TRUE(isValidSolid(host(), 10000, 6));
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_FALSE(pattern->isErased());
    EXPECT_EQ(pattern->getParameterValue("Source")->asInteger(), static_cast<int>(sourceId.value()));
    EXPECT_TRUE(isValidSolid(host(), volume, 12));
}

TEST_F(PatternTest, AHostOfAnotherClassLeavesItsShapeAlone)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("xj3d_pattern_" + std::to_string(::getpid()) + "_plate.brep");
    ASSERT_TRUE(BRepTools::Write(BRepPrimAPI_MakeBox(100, 20, 5).Shape(), file.c_str()));
    inLeaf([&](xjdb::Transaction& leaf) {
        ImportedSolid* plate = nullptr;
        hostId = added(leaf, ImportedSolid::create(&db, file.wstring(), plate), plate)->getId();
        sourceId = addBoss(leaf, 5, 10, false);
    });
    EXPECT_FALSE(PatternImpl::isValidSource(source()));
    // Accepted at creation, refused by the rebuild.
    ASSERT_EQ(linear(3, 10), 0);
    EXPECT_EQ(errorOf(patternId), 1001u);
    EXPECT_TRUE(isValidSolid(host(), 10000 + 20 * kPi, 8));
    std::filesystem::remove(file);
}

// A plate with a row of bosses, a disc with a ring of them, and a block
// moved, turned and mirrored, saved and read back.
class PatternDocumentTest : public PatternTest {
protected:
    void SetUp() override
    {
        makePlate();
        plateId = hostId;
        EXPECT_EQ(linear(3, 10, 2, 5), 0);
        linearId = patternId;
        makeDisc();
        discId = hostId;
        EXPECT_EQ(circular(4, 2 * kPi, true), 0);
        circularId = patternId;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            addRectangle(leaf, sketch, 0, 0, 10, 20);
            Extrusion* block = extrude(leaf, sketch, 5);
            blockId = block->getId();
            Move* move = nullptr;
            added(leaf, Move::create(&db, block, Vector3(1, 2, 3), move), move);
            Rotate* rotate = nullptr;
            added(leaf, Rotate::create(&db, block, Vector3(1, 0, 0), Vector3::kXAxis, 0.5, rotate), rotate);
            Mirror* mirror = nullptr;
            added(leaf,
                  Mirror::create(&db, block, SketchPlane(Vector3(0, 0, 1), Vector3(1, 1, 0), Vector3::kZAxis),
                                 mirror),
                  mirror);
        });
        for (const ElementId& id : {plateId, discId, blockId})
            ASSERT_EQ(errorOf(id), 0u);
    }

    static std::vector<std::string> parametersOf(const xjdb::Element* element)
    {
        std::vector<std::string> texts;
        for (const std::string& name : element->listParameterNames()) {
            const auto value = element->getParameterValue(name);
            std::ostringstream text;
            text.precision(10);  // documents keep 12 digits
            text << name << "=" << (value->isDouble() ? value->asDouble() : value->asInteger());
            texts.push_back(text.str());
        }
        return texts;
    }

    ElementId plateId, linearId, discId, circularId, blockId;
};

TEST_F(PatternDocumentTest, RoundTripKeepsFieldsNamesAndVolumes)
{
    TempDocument file("patterns");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    EXPECT_TRUE(xjdb::DatabaseImpl::of(&reopened)->getTransactionManager()->getElementErrors().empty());
    for (const ElementId& id : {plateId, discId, blockId}) {
        const auto* before = element<Solid>(id);
        const auto* after = Solid::cast(reopened.getElement(id));
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->getModifications(), before->getModifications());
        EXPECT_NEAR(volumeOf(after->getShape()), volumeOf(before->getShape()), 1e-2);
        EXPECT_EQ(namesInOrder(namingOf(after), after->getShape()), namesInOrder(namingOf(before), before->getShape()));
        for (const ElementId& member : before->getModifications()) {
            const xjdb::Element* read = reopened.getElement(member);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(&read->getClassInfo(), &db.getElement(member)->getClassInfo());
            EXPECT_EQ(parametersOf(read), parametersOf(db.getElement(member)));
        }
    }
    const auto* mirror = Mirror::cast(reopened.getElement(element<Solid>(blockId)->getModifications()[2]));
    ASSERT_NE(mirror, nullptr);
    EXPECT_TRUE(near3(mirror->getPlane().getNormal(), Vector3(1, 1, 0).normalized()));
    EXPECT_TRUE(CircularPattern::cast(reopened.getElement(circularId))->isClockWise());

    TempDocument again("patterns_again");
    ASSERT_EQ(reopened.xjOut(again.wide()), 0);
    EXPECT_EQ(again.read(), file.read());
}

TEST_F(PatternDocumentTest, ValuesNoSetterTakesGive1001AtOnce)
{
    TempDocument file("bad_patterns");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    const std::string text = file.read();
    const ElementId& rotateId = element<Solid>(blockId)->getModifications()[1];
    const ElementId& mirrorId = element<Solid>(blockId)->getModifications()[2];
    // A record is its class, its id and flags, its owner, a pattern's source,
    // then its own fields up to "#".
    const struct {
        const char* name;
        const char* className;
        ElementId id;
        std::string fields;
        std::string replacement;
    } cases[] = {
        {"huge count", "xj3d::LinearPattern", linearId, " 1 0 0 3 10 ", " 1 0 0 4294967295 10 "},
        {"zero axis", "xj3d::CircularPattern", circularId, " 0 0 1 6.28", " 0 0 0 6.28"},
        {"zero rotate axis", "xj3d::Rotate", rotateId, " 1 0 0 1 0 0 ", " 1 0 0 0 0 0 "},
        {"invalid mirror plane", "xj3d::Mirror", mirrorId, " 0.707106781187 0.707106781187 0 ", " 0 0 0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t start = text.find(std::string(c.className) + " " + std::to_string(c.id.value()) + " ");
        ASSERT_NE(start, std::string::npos);
        const size_t at = text.find(c.fields, start);
        ASSERT_LT(at, text.find('#', start));
        std::string changed = text;
        changed.replace(at, c.fields.size(), c.replacement);
        file.write(changed);
        xjdb::Database loaded;
        ASSERT_EQ(loaded.xjIn(file.wide()), 0);
        const auto errors = xjdb::DatabaseImpl::of(&loaded)->getTransactionManager()->getElementErrors();
        ASSERT_EQ(errors.count(c.id), 1u);
        EXPECT_EQ(errors.at(c.id), 1001u);
    }
}

TEST_F(PatternDocumentTest, NonFiniteFieldsGive1001BeforeAnyBoolean)
{
    // The text of a document cannot hold NaN (its reader refuses the
    // document); a copy buffer or an undo record can.
    const ElementId moveId = element<Solid>(blockId)->getModifications()[0];
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* pattern = LinearPattern::cast(leaf.openElement(linearId));
        pattern->getImpl()->setFieldValue("_spacing1st", std::any(kNaN));
        EXPECT_EQ(pattern->setCount2nd(3), 0);
        auto* move = Move::cast(leaf.openElement(moveId));
        move->getImpl()->setFieldValue("_vector", std::any(Vector3(0, kNaN, 0)));
        EXPECT_EQ(Rotate::cast(leaf.openElement(element<Solid>(blockId)->getModifications()[1]))->setAngle(0.6), 0);
    });
    EXPECT_EQ(errorOf(linearId), 1001u);
    EXPECT_EQ(errorOf(moveId), 1001u);
    EXPECT_EQ(errorOf(plateId), 0u);
    EXPECT_EQ(errorOf(blockId), 0u);
    // The plate keeps its own boss only; the block is not moved.
    EXPECT_TRUE(isValidSolid(element<Solid>(plateId), 10000 + 20 * kPi, 8));
    EXPECT_TRUE(isValidSolid(element<Solid>(blockId), 1000));
}

}  // namespace
}  // namespace xj3d
