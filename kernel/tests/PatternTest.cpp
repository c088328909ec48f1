// Linear and circular patterns of a host's tool solid: where the copies go,
// their volumes and names, the checks of create, setters and parameters, the
// source's rules, erasure with the source, and a document round trip of every
// transform and pattern class with values only a document can hold.

#include <xj3d/Chamfer.h>
#include <xj3d/CircularPattern.h>
#include <xj3d/CircularPatternImpl.h>
#include <xj3d/Cylinder.h>
#include <xj3d/PrimitiveImpl.h>
#include <xj3d/EdgeBlendImpl.h>
#include <xj3d/Fillet.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/Limits.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/LinearPatternImpl.h>
#include <xj3d/Mirror.h>
#include <xj3d/Move.h>
#include <xj3d/NameList.h>
#include <xj3d/PatternImpl.h>
#include <xj3d/Revolution.h>
#include <xj3d/Rotate.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchArc.h>
#include <xj3d/TopoShapeComparer.h>

#include <xjdb/ParameterValue.h>

#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <vector>

#include "PatternCombination.h"
#include "SolidTestSupport.h"

#include <orvextest/PatternFamily.h>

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

    // The disc of radius 30, 5 thick, with the boss at (20, 0) (or, cut, a
    // hole through it).
    void makeDisc(bool cut = false)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            addCircle(leaf, sketch, 0, 0, 30);
            hostId = extrude(leaf, sketch, 5)->getId();
            sourceId = addBoss(leaf, 20, 0, cut);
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

// ---- all copies in one general operation, against the copies one by one -----------

using detail::CombinationWay;

// Turns the one general operation off for as long as it lives.
class CopyByCopyForced {
public:
    CopyByCopyForced() { detail::forceCopyByCopy(true); }
    ~CopyByCopyForced() { detail::forceCopyByCopy(false); }
};

using Outcome = orvextest::PatternOutcome;

void expectSame(const Outcome& fast, const Outcome& loop)
{
    std::string text;
    for (const std::string& line : orvextest::differencesBetween(fast, loop))
        text += "\n  " + line;
    EXPECT_TRUE(text.empty()) << "one operation / copy by copy:" << text;
}

// Raw Open CASCADE: the host with a cylinder of radius 2 at each centre,
// through it (cut) or standing 5 on it, combined one by one.
double rawVolume(TopoDS_Shape host, const std::vector<gp_Pnt2d>& centres, bool cut)
{
    for (const gp_Pnt2d& c : centres) {
        const gp_Ax2 axis(gp_Pnt(c.X(), c.Y(), cut ? 0 : 5), gp::DZ());
        const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(axis, 2, 5).Shape();
        if (cut)
            host = BRepAlgoAPI_Cut(host, cylinder).Shape();
        else
            host = BRepAlgoAPI_Fuse(host, cylinder).Shape();
    }
    return volumeOf(host);
}

class PatternCombinationTest : public PatternTest {
protected:
    Outcome outcome() { return orvextest::outcomeOf(db, hostId, patternId); }

    // The host rebuilt again, the way it takes.
    Outcome rebuilt()
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            static_cast<PatternImpl*>(leaf.openElement(patternId)->getImpl())->markShapeDirty();
        });
        return outcome();
    }

    // The plate (0, 0)-(100, 20), 5 thick, with a frustum of a cone (base
    // radius 1, top radius `top`, `height` high) standing on it at (5, 10),
    // revolved from a profile whose plane is turned `seam` about its axis.
    void makeFrustumOnPlate(double top, double height, double seam)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* plate = newSketch(leaf);
            addRectangle(leaf, plate, 0, 0, 100, 20);
            hostId = extrude(leaf, plate, 5)->getId();
            // The profile in a vertical plane through (5, 10), its u
            // across the axis, its v along z.
            const Vector3 across(std::cos(seam), std::sin(seam), 0);
            const Vector3 normal(std::sin(seam), -std::cos(seam), 0);
            Sketch* sketch = newSketch(leaf, SketchPlane(Vector3(5, 10, 0), normal, across));
            addLine(leaf, sketch, 0, 5, 1, 5);
            addLine(leaf, sketch, 1, 5, top, 5 + height);
            addLine(leaf, sketch, top, 5 + height, 0, 5 + height);
            addLine(leaf, sketch, 0, 5 + height, 0, 5);
            SketchCenterLine* axis = nullptr;
            added(leaf, SketchCenterLine::create(&db, xjge::Vector2(0, 0), xjge::Vector2(0, 1), axis), axis);
            ASSERT_EQ(sketch->addEntity(axis), 0);
            Revolution* frustum = nullptr;
            sourceId = added(leaf, Revolution::create(&db, sketch, axis, 0, 2 * kPi, frustum), frustum)->getId();
            ASSERT_EQ(opened(leaf, host())->addModification(frustum), 0);
        });
    }

    // The host rebuilt again with the copies combined one by one.
    Outcome rebuiltCopyByCopy()
    {
        CopyByCopyForced forced;
        inLeaf([&](xjdb::Transaction& leaf) {
            static_cast<PatternImpl*>(leaf.openElement(patternId)->getImpl())->markShapeDirty();
        });
        EXPECT_EQ(detail::lastCombinationWay(), CombinationWay::CopyByCopy);
        return outcome();
    }
};

TEST_F(PatternCombinationTest, OneOperationGivesTheShapeNamesAndNewFacesOfTheCopiesOneByOne)
{
    constexpr auto one = CombinationWay::OneOperation;
    const struct {
        const char* what;
        bool ring;  // a circular pattern on the disc, else a linear one on the plate
        bool cut;
        uint32_t count1;
        double spacing1;
        uint32_t count2;
        double spacing2;
        CombinationWay way;
    } cases[] = {
        {"bosses 3 x 2", false, false, 3, 10, 2, 5, one},
        {"holes 4 x 1", false, true, 4, 20, 1, 0, one},
        {"ring of 6 bosses", true, false, 6, 0, 0, 0, one},
        {"ring of 8 holes", true, true, 8, 0, 0, 0, one},
        // Neighbours 0.18 apart: their faces' surfaces cross, the faces do not.
        {"ring of 30 holes", true, true, 30, 0, 0, 0, one},
        // The copies standing past the plate's end miss it: cut, they
        // leave nothing; fused, they stand on their own.
        {"holes past the plate's end", false, true, 4, 40, 1, 0, one},
        {"bosses past the plate's end", false, false, 4, 40, 1, 0, one},
        // Each copy meets the one before it: cut, the names follow from
        // the arrangement the one operation builds.
        {"touching bosses", false, false, 4, 3, 1, 0, one},
        {"touching holes", false, true, 3, 3, 2, 3, one},
        {"ring of 36 touching holes", true, true, 36, 0, 0, 0, one},
        // A copy on the plate's back edge splits that edge in two.
        {"holes across the back edge", false, true, 2, 20, 2, 10, one},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<gp_Pnt2d> centres;
        if (c.ring) {
            makeDisc(c.cut);
            ASSERT_EQ(circular(c.count1, 2 * kPi), 0);
            for (uint32_t k = 0; k < c.count1; ++k)
                centres.emplace_back(20 * std::cos(2 * kPi * k / c.count1), 20 * std::sin(2 * kPi * k / c.count1));
        } else {
            makePlate(c.cut);
            ASSERT_EQ(linear(c.count1, c.spacing1, c.count2, c.spacing2), 0);
            for (uint32_t j = 0; j < c.count2; ++j)
                for (uint32_t i = 0; i < c.count1; ++i)
                    centres.emplace_back(5 + i * c.spacing1, 10 + j * c.spacing2);
        }
        EXPECT_EQ(detail::lastCombinationWay(), c.way);
        const Outcome fast = outcome();
        const TopoDS_Shape bare = c.ring ? BRepPrimAPI_MakeCylinder(30, 5).Shape()
                                         : BRepPrimAPI_MakeBox(100, 20, 5).Shape();
        EXPECT_TRUE(fast.valid);
        EXPECT_NEAR(fast.volume, rawVolume(bare, centres, c.cut), 1e-6 * fast.volume);
        EXPECT_EQ(fast.patternError, 0u);
        EXPECT_TRUE(fast.namedOnce);
        EXPECT_FALSE(fast.newFaces.empty());
        expectSame(fast, rebuiltCopyByCopy());
    }
}

// Frustums of a cone (base radius 1, top radius k, 2 high) revolved on the
// plate and patterned so that each copy's neighbours before it take a part
// of its wall at its foot only: the wall still goes all round above that
// part, and the copy's own fuse keeps its seam, which parts the circle at
// its foot where it meets it. The one operation names the pieces as the
// copies one by one do: as built, with the seam turned to face another
// neighbour, and after the copies are moved and a copy comes and goes.
TEST_F(PatternCombinationTest, FrustumsWhoseFootNeighboursTakeAreNamedAsTheLoopNamesThem)
{
    constexpr double k = 0.5162139938;
    const struct {
        const char* what;
        uint32_t count1;
        double spacing1;
        uint32_t count2;
        double spacing2;
        double seam;  // the turn of the profile's plane about the frustum's axis
        CombinationWay way;
    } cases[] = {
        {"a row of 3", 3, 1.002596956, 1, 0, 0, CombinationWay::OneOperation},
        {"3 x 3", 3, 1.002596956, 3, 1.756983698, 0, CombinationWay::OneOperation},
        // Turned so, the one operation is not taken: both ways must still
        // name alike after the edits.
        {"3 x 3, the seam turned a quarter", 3, 1.002596956, 3, 1.756983698, kPi / 2, CombinationWay::CopyByCopy},
        {"3 x 3, the seam turned 200 degrees", 3, 1.002596956, 3, 1.756983698, 200 * kPi / 180,
         CombinationWay::CopyByCopy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeFrustumOnPlate(k, 2, c.seam);
        ASSERT_EQ(linear(c.count1, c.spacing1, c.count2, c.spacing2), 0);
        EXPECT_EQ(detail::lastCombinationWay(), c.way);
        // Raw Open CASCADE: the frustums fused one by one.
        TopoDS_Shape raw = BRepPrimAPI_MakeBox(100, 20, 5).Shape();
        for (uint32_t j = 0; j < c.count2; ++j) {
            for (uint32_t i = 0; i < c.count1; ++i) {
                const gp_Ax2 axis(gp_Pnt(5 + i * c.spacing1, 10 + j * c.spacing2, 5), gp::DZ());
                raw = BRepAlgoAPI_Fuse(raw, BRepPrimAPI_MakeCone(axis, 1, k, 2).Shape()).Shape();
            }
        }
        const Outcome fast = outcome();
        EXPECT_TRUE(fast.valid);
        EXPECT_NEAR(fast.volume, volumeOf(raw), 1e-6 * fast.volume);
        EXPECT_EQ(fast.patternError, 0u);
        EXPECT_TRUE(fast.namedOnce);
        expectSame(fast, rebuiltCopyByCopy());
        // The copies moved, one more, and back to as many.
        const struct {
            const char* what;
            uint32_t count1;
            double spacing1;
        } edits[] = {
            {"spacing 0.95", c.count1, 0.95},
            {"one copy more", c.count1 + 1, 0.95},
            {"one copy less", c.count1, 0.95},
        };
        for (const auto& e : edits) {
            SCOPED_TRACE(e.what);
            inLeaf([&](xjdb::Transaction& leaf) {
                LinearPattern* pattern = opened<LinearPattern>(leaf, patternId);
                EXPECT_EQ(pattern->setCount1st(e.count1), 0);
                EXPECT_EQ(pattern->setSpacing1st(e.spacing1), 0);
            });
            const Outcome edited = outcome();
            EXPECT_TRUE(edited.valid);
            EXPECT_EQ(edited.patternError, 0u);
            EXPECT_TRUE(edited.namedOnce);
            expectSame(edited, rebuiltCopyByCopy());
        }
    }
}

// A row of frustums (base radius 1, top 0.8, 1.19 high) whose tops stand
// 0.01 apart: a fillet of 0.1 on the middle copy's top circle parts that
// copy's wall, notched at its foot by both neighbours, in two. Each piece
// is named, the two apart, and alike whichever way the copies went and
// whatever order the fillet lists the pieces in.
TEST_F(PatternCombinationTest, AFilletPartingACopysWallNamesEachPiece)
{
    // The face or edge of `shape` nearest to `point`.
    const auto nearest = [](const TopoDS_Shape& shape, TopAbs_ShapeEnum type, const gp_Pnt& point) {
        const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(point).Shape();
        TopoDS_Shape found;
        double best = 1e-3;
        for (TopExp_Explorer e(shape, type); e.More(); e.Next()) {
            BRepExtrema_DistShapeShape distance(vertex, e.Current());
            if (distance.IsDone() && distance.Value() < best) {
                best = distance.Value();
                found = e.Current();
            }
        }
        return found;
    };
    makeFrustumOnPlate(0.8, 1.19, 0);
    ASSERT_EQ(linear(3, 1.61, 1, 0), 0);
    EXPECT_EQ(detail::lastCombinationWay(), CombinationWay::OneOperation);
    const gp_Pnt rim(5 + 1.61, 10 + 0.8, 6.19);
    inLeaf([&](xjdb::Transaction& leaf) {
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(host()->getShape(), TopAbs_EDGE, edges);
        const int index = edges.FindIndex(nearest(host()->getShape(), TopAbs_EDGE, rim));
        ASSERT_GT(index, 0);
        Fillet* fillet = nullptr;
        added(leaf, Fillet::create(&db, opened(leaf, host()), {}, {static_cast<uint32_t>(index - 1)}, 0.1, fillet),
              fillet);
    });
    const Outcome fast = outcome();
    EXPECT_TRUE(fast.valid);
    EXPECT_TRUE(fast.namedOnce);
    // Raw Open CASCADE: the frustums fused one by one and the same fillet.
    TopoDS_Shape raw = BRepPrimAPI_MakeBox(100, 20, 5).Shape();
    for (int i = 0; i < 3; ++i) {
        const gp_Ax2 axis(gp_Pnt(5 + i * 1.61, 10, 5), gp::DZ());
        raw = BRepAlgoAPI_Fuse(raw, BRepPrimAPI_MakeCone(axis, 1, 0.8, 1.19).Shape()).Shape();
    }
    BRepFilletAPI_MakeFillet rawFillet(raw);
    const TopoDS_Shape rawRim = nearest(raw, TopAbs_EDGE, rim);
    ASSERT_FALSE(rawRim.IsNull());
    rawFillet.Add(0.1, TopoDS::Edge(rawRim));
    rawFillet.Build();
    ASSERT_TRUE(rawFillet.IsDone());
    EXPECT_NEAR(fast.volume, volumeOf(rawFillet.Shape()), 1e-6 * fast.volume);
    // The wall comes out of the fillet in two pieces.
    const double radius = 1 - 0.2 * 0.6 / 1.19;
    const TopoDS_Shape rawWall = nearest(raw, TopAbs_FACE, gp_Pnt(5 + 1.61, 10 + radius, 5.6));
    ASSERT_FALSE(rawWall.IsNull());
    EXPECT_EQ(rawFillet.Modified(rawWall).Extent(), 2);
    expectSame(fast, rebuiltCopyByCopy());
}

// ---- copies that meet each other or split the host's faces and edges ----------------

// A host and a tool of it, patterned: the families of parts whose copies
// split the host's faces and edges or meet one another.
using Family = orvextest::PatternFamily;

// Where copy i of a circular family stands, turned about Z.
double familyTurn(const Family& f, uint32_t i)
{
    return f.angle < 2 * kPi - 1e-7 ? f.angle * i / (f.count1 - 1) : 2 * kPi * i / f.count1;
}

// The host and tool of a family built with nothing but Open CASCADE, the
// copies (the first `kept` of them, in the pattern's order) cut or fused in
// one general operation.
double rawFamilyVolume(const Family& f, size_t kept = SIZE_MAX)
{
    const TopoDS_Shape host = f.disc ? BRepPrimAPI_MakeCylinder(f.size, 5).Shape()
                                     : BRepPrimAPI_MakeBox(f.size, f.width, 5).Shape();
    const double z0 = f.cut ? 5 - f.depth : 5;
    const TopoDS_Shape tool =
        f.circle ? BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(f.x0, f.y0, z0), gp::DZ()), f.x1, f.depth).Shape()
                 : BRepPrimAPI_MakeBox(gp_Pnt(f.x0, f.y0, z0), gp_Pnt(f.x1, f.y1, z0 + f.depth)).Shape();
    TopTools_ListOfShape tools;
    tools.Append(tool);
    const gp_Vec d1 = gp_Vec(f.direction1.x(), f.direction1.y(), f.direction1.z()).Normalized();
    const gp_Vec d2 = gp_Vec(f.direction2.x(), f.direction2.y(), f.direction2.z()).Normalized();
    const uint32_t rows = f.disc ? 1 : f.count2;
    const uint32_t columns = f.count1;
    for (uint32_t j = 0; j < rows; ++j) {
        for (uint32_t i = 0; i < columns; ++i) {
            if (i == 0 && j == 0)
                continue;
            if (static_cast<size_t>(tools.Size()) > kept)
                break;
            gp_Trsf move;
            if (f.disc)
                move.SetRotation(gp::OZ(), familyTurn(f, i));
            else
                move.SetTranslation(d1 * (i * f.spacing1) + d2 * (j * f.spacing2));
            tools.Append(BRepBuilderAPI_Transform(tool, move, true).Shape());
        }
    }
    TopTools_ListOfShape arguments;
    arguments.Append(host);
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation;
    if (f.cut)
        operation = std::make_unique<BRepAlgoAPI_Cut>();
    else
        operation = std::make_unique<BRepAlgoAPI_Fuse>();
    operation->SetArguments(arguments);
    operation->SetTools(tools);
    operation->Build();
    return operation->IsDone() ? volumeOf(operation->Shape()) : -1;
}

class PatternFamilyTest : public PatternCombinationTest {
protected:
    void make(const Family& f)
    {
        orvextest::PatternFamilyIds ids;
        inLeaf([&](xjdb::Transaction& leaf) { ids = orvextest::buildFamilyHostAndTool(db, leaf, f); });
        inLeaf([&](xjdb::Transaction& leaf) { ASSERT_EQ(orvextest::addFamilyPattern(db, leaf, f, ids), 0); });
        hostId = ids.hostId;
        sourceId = ids.sourceId;
        patternId = ids.patternId;
    }
};

TEST_F(PatternFamilyTest, CopiesThatSplitOrMeetTakeOneOperationNamedAsTheLoopNamesThem)
{
    const double tangent = 2;          // holes of radius 1 a diameter apart
    const Family families[] = {
        // Slots across the top face: it splits into strips, its front and
        // back edges into pieces.
        {"grille", false, 22, 20, false, 2, -1, 3, 21, true, 2, 9, 2, 1, 0},
        // Notches on the front top edge: that edge splits into pieces.
        {"rack", false, 22, 20, false, 2, -1, 3, 2, true, 2, 9, 2, 1, 0},
        // Notches through the rim: the side face splits into strips, the
        // top and bottom circles into arcs.
        {"gear rim", true, 10, 0, false, 8, -0.5, 11, 0.5, true, 5, 12, 0, 0, 0},
        {"holes a diameter apart", false, 10, 8, true, 2, 2, 1, 0, true, 5, 4, tangent, 3, tangent},
        // Square bosses each sharing a wall with the next, or closer to it
        // than half Open CASCADE's tolerance: the walls they share go, their
        // tops become one face.
        {"a row of square bosses sharing their walls", false, 14, 8, false, 2, 2, 4, 4, false, 5, 5, 2, 1, 0},
        {"a row of square bosses 4e-8 apart", false, 14, 8, false, 2, 2, 4, 4, false, 5, 5, 2 + 4e-8, 1, 0},
        // Square holes corner to corner: each meets the one before it along
        // an edge.
        {"square holes meeting along an edge", false, 12, 12, false, 1, 1, 3, 3, true, 5, 4, std::sqrt(8.0), 1, 0,
         Vector3(1, 1, 0)},
        // Holes cutting into the ones before them.
        {"overlapping holes", false, 12, 8, true, 2, 2, 1, 0, true, 5, 5, 1.5, 3, 1.5},
        // Fused: the bosses' tops become one face; between four bosses the
        // plate's top is left in pieces.
        {"overlapping bosses", false, 16, 13, true, 3, 3, 2, 0, false, 5, 4, 3, 3, 3},
        {"ring of overlapping bosses", true, 10, 0, true, 6, 0, 2, 0, false, 5, 12, 0, 0, 0},
        {"square bosses meeting along an edge", false, 12, 12, false, 1, 1, 3, 3, false, 5, 4, std::sqrt(8.0), 1, 0,
         Vector3(1, 1, 0)},
        // Each cube stands on the corner of the one before it.
        {"cubes meeting at a vertex", false, 12, 12, false, 1, 1, 3, 3, false, 2, 3, std::sqrt(12.0), 1, 0,
         Vector3(1, 1, 1)},
        // Each pocket goes on below the corner of the one before it.
        {"pockets meeting at a vertex", false, 12, 12, false, 1, 1, 3, 3, true, 2, 3, std::sqrt(12.0), 1, 0,
         Vector3(1, 1, -1)},
        // Holes out through the bottom, each touching the next: the bottom
        // circle of each is a closed section curve, cut at its start where
        // the next one touches it.
        {"tangent holes out through the bottom", false, 24, 12, true, 5, 6, 1, 0, true, 6, 3, 2, 1, 0},
        {"tangent holes flush with the bottom", false, 24, 12, true, 5, 6, 1, 0, true, 5, 3, 2, 1, 0},
        // Square bosses each overlapping the next by half: a bar standing
        // over the plate's side.
        {"a bar of square bosses over the side", false, 16, 10, false, -1, 1, 0, 2, false, 2, 8, 0.5, 1, 4},
        // Notches centred on the rim of a large disc, cut through it.
        {"gear rim of 36 round notches", true, 100, 0, true, 100, 0, 2, 0, true, 5, 36, 0, 0, 0},
        // A document of earlier versions kept 12 significant digits: a full
        // turn reopens from it 4e-13 short of one.
        {"gear rim of 36 round notches, its angle as stored", true, 100, 0, true, 100, 0, 2, 0, true, 5, 36, 0, 0, 0,
         Vector3::kXAxis, Vector3::kYAxis, 6.28318530718},
        // Bosses a row within Open CASCADE's tolerance of touching: each
        // side face is cut along the line where its neighbour touches it,
        // and keeps its seam.
        {"a row of bosses 1e-9 from touching", false, 40, 12, true, 4, 4, 2, 0, false, 2, 6, 4 + 4e-9, 1, 0},
        {"a row of holes 1e-9 from touching", false, 40, 12, true, 4, 4, 2, 0, true, 2, 6, 4 + 4e-9, 1, 0},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.what);
        make(f);
        EXPECT_EQ(detail::lastCombinationWay(), CombinationWay::OneOperation);
        const Outcome fast = outcome();
        EXPECT_TRUE(fast.valid);
        EXPECT_NEAR(fast.volume, rawFamilyVolume(f), 1e-6 * fast.volume);
        EXPECT_EQ(fast.patternError, 0u);
        EXPECT_TRUE(fast.namedOnce);
        expectSame(fast, rebuiltCopyByCopy());
        // Pieces of a split keep their numbers from one rebuild to the next.
        expectSame(rebuilt(), fast);
        EXPECT_EQ(detail::lastCombinationWay(), CombinationWay::OneOperation);
    }
}

// Raw Open CASCADE: `tool` cut from or fused into `host` as the source does,
// then placed by each of `moves` but the first (the identity: the source)
// and combined with that in one general operation.
double rawGeneralVolume(const TopoDS_Shape& host, const TopoDS_Shape& tool, const std::vector<gp_Trsf>& moves, bool cut)
{
    TopTools_ListOfShape arguments;
    arguments.Append(cut ? BRepAlgoAPI_Cut(host, tool).Shape() : BRepAlgoAPI_Fuse(host, tool).Shape());
    TopTools_ListOfShape tools;
    for (size_t i = 1; i < moves.size(); ++i)
        tools.Append(BRepBuilderAPI_Transform(tool, moves[i], true).Shape());
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation;
    if (cut)
        operation = std::make_unique<BRepAlgoAPI_Cut>();
    else
        operation = std::make_unique<BRepAlgoAPI_Fuse>();
    operation->SetArguments(arguments);
    operation->SetTools(tools);
    operation->Build();
    return operation->IsDone() ? volumeOf(operation->Shape()) : -1;
}

// The obround in (x0, y0)-(x1, y1) (half circles on the short sides), from
// z0 up by `height`.
TopoDS_Shape rawSlot(double x0, double y0, double x1, double y1, double z0, double height)
{
    const bool alongX = x1 - x0 >= y1 - y0;
    const double r = (alongX ? y1 - y0 : x1 - x0) / 2;
    const gp_Pnt a = alongX ? gp_Pnt(x0 + r, y0 + r, z0) : gp_Pnt(x0 + r, y0 + r, z0);
    const gp_Pnt b = alongX ? gp_Pnt(x1 - r, y0 + r, z0) : gp_Pnt(x0 + r, y1 - r, z0);
    const TopoDS_Shape middle = alongX ? BRepPrimAPI_MakeBox(gp_Pnt(x0 + r, y0, z0), gp_Pnt(x1 - r, y1, z0 + height)).Shape()
                                       : BRepPrimAPI_MakeBox(gp_Pnt(x0, y0 + r, z0), gp_Pnt(x1, y1 - r, z0 + height)).Shape();
    TopoDS_Shape slot = BRepAlgoAPI_Fuse(middle, BRepPrimAPI_MakeCylinder(gp_Ax2(a, gp::DZ()), r, height).Shape()).Shape();
    return BRepAlgoAPI_Fuse(slot, BRepPrimAPI_MakeCylinder(gp_Ax2(b, gp::DZ()), r, height).Shape()).Shape();
}

// Where the one operation's pieces of a copy could differ from those of the
// copy's own combination, seen in generated families (their seeds in the
// differential program):
// - a copy's section curve that the intersection closes on itself or ends
//   and starts again at a point where a later copy then touches it: the
//   copy's own cut splits it there as it comes (radial holes 9e-9 from
//   touching, 10004294);
// - pieces of an ellipse joined after each copy's fuse (a tilted ring of
//   slot bosses sharing their walls, 10003283);
// - a copy's face lying whole on a face of the host, named as the host's
//   piece, among the copy's new faces (a second row of pockets against the
//   plate's back face, 10004049);
// - an edge of the host that a fuse's simplification joins to a copy's,
//   the host's still where a later copy splits an edge that ends on it
//   (rows of bosses sharing their walls, flush with the plate's face,
//   30014535).
// Each takes the one operation with the names and new-face record of the
// copies one by one and the volume of raw Open CASCADE's general operation.
TEST_F(PatternFamilyTest, OneOperationSplitsAndRecordsAsEachCopysOwnCombination)
{
    struct Case {
        Family family;
        std::function<double()> raw;
        // Volumes bounded by faces split along intersection curves of two
        // cylinders integrate to a few parts in 1e6 (a hole's share here is
        // 5e-3).
        double volumeTolerance = 1e-6;
    };
    std::vector<Case> cases;
    {
        Family f{"radial blind holes a ring of 22, 9e-9 from touching", true, 7.0266742148406154, 0, true, 0,
                 4.8711484282329085, 1, 0, true, 2.1325503911978565, 22, 0, 1, 0};
        f.layout = orvextest::FamilyLayout::Circular;
        f.side = orvextest::FamilySide::Tangent;
        f.thickness = 9.742296856465817;
        cases.push_back({f, [f] {
                             const TopoDS_Shape shaft = BRepPrimAPI_MakeCylinder(f.size, f.thickness).Shape();
                             const TopoDS_Shape hole =
                                 BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(f.size - f.depth, 0, f.y0), gp::DX()), f.x1,
                                                          f.depth)
                                     .Shape();
                             std::vector<gp_Trsf> moves(f.count1);
                             for (uint32_t i = 0; i < f.count1; ++i)
                                 moves[i].SetRotation(gp::OZ(), 2 * kPi * i / f.count1);
                             return rawGeneralVolume(shaft, hole, moves, true);
                         },
                         5e-5});
    }
    {
        Family f{"a tilted clockwise ring of 31 slot bosses sharing their walls", true, 13.909961491040576, 0, false,
                 8.4750148054301153, -0.90798718767772479, 9.4750148054301153, 0.90798718767772479, false,
                 3.9467781827243362, 31, 0, 1, 0};
        f.layout = orvextest::FamilyLayout::Circular;
        f.slot = true;
        f.axisDirection = Vector3(0.045580538264349525, -0.025718997791428413, 0.99862953475457383);
        f.clockwise = true;
        cases.push_back({f, [f] {
                             const TopoDS_Shape disc = BRepPrimAPI_MakeCylinder(f.size, 5).Shape();
                             const TopoDS_Shape boss = rawSlot(f.x0, f.y0, f.x1, f.y1, 5, f.depth);
                             const gp_Ax1 axis(gp::Origin(),
                                               gp_Dir(f.axisDirection.x(), f.axisDirection.y(), f.axisDirection.z()));
                             std::vector<gp_Trsf> moves(f.count1);
                             for (uint32_t i = 0; i < f.count1; ++i)
                                 moves[i].SetRotation(axis, -2 * kPi * i / f.count1);
                             return rawGeneralVolume(disc, boss, moves, false);
                         }});
    }
    {
        // The second row stands wholly behind the plate, its pockets' front
        // faces on the plate's back face.
        Family f{"a moved pocket, 5 x 2, the second row against the back face", false, 35.052432240322908,
                 6.7841738990487421, false, 3.6880381925458647, 3.7841738990487421, 6.7567242455220047,
                 5.7841738990487421, true, 5, 5, 5.4002997806672361, 2, 3};
        f.layout = orvextest::FamilyLayout::Linear;
        f.source = orvextest::FamilySource::Moved;
        f.shift = Vector3(-3, 0, 0);
        cases.push_back({f, [f] {
                             const TopoDS_Shape plate = BRepPrimAPI_MakeBox(f.size, f.width, 5).Shape();
                             const TopoDS_Shape pocket =
                                 BRepPrimAPI_MakeBox(gp_Pnt(f.x0, f.y0, 0), gp_Pnt(f.x1, f.y1, 5)).Shape();
                             std::vector<gp_Trsf> moves;
                             for (uint32_t j = 0; j < f.count2; ++j) {
                                 for (uint32_t i = 0; i < f.count1; ++i) {
                                     moves.emplace_back();
                                     moves.back().SetTranslation(gp_Vec(i * f.spacing1, j * f.spacing2, 0));
                                 }
                             }
                             return rawGeneralVolume(plate, pocket, moves, true);
                         }});
    }
    {
        // The fuse's simplification joins the source's right wall to the
        // copies' beside it, and the last column stands flush with the
        // plate's right face: the plate's right top edge meets that joined
        // edge between the rows.
        Family f{"boss rows sharing their walls, 6 x 2, flush with the plate's right face", false, 17.14424088,
                 9.404550924, false, 2.03038672, 3, 4.549362413, 4.5, false, 3, 6, 2.518975693, 2, 2.904550924};
        f.layout = orvextest::FamilyLayout::Linear;
        f.size = f.x0 + 5 * f.spacing1 + (f.x1 - f.x0);
        cases.push_back({f, [f] {
                             const TopoDS_Shape plate = BRepPrimAPI_MakeBox(f.size, f.width, 5).Shape();
                             const TopoDS_Shape boss =
                                 BRepPrimAPI_MakeBox(gp_Pnt(f.x0, f.y0, 5), gp_Pnt(f.x1, f.y1, 5 + f.depth)).Shape();
                             std::vector<gp_Trsf> moves;
                             for (uint32_t j = 0; j < f.count2; ++j) {
                                 for (uint32_t i = 0; i < f.count1; ++i) {
                                     moves.emplace_back();
                                     moves.back().SetTranslation(gp_Vec(i * f.spacing1, j * f.spacing2, 0));
                                 }
                             }
                             return rawGeneralVolume(plate, boss, moves, false);
                         }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.what);
        make(c.family);
        EXPECT_EQ(detail::lastCombinationWay(), CombinationWay::OneOperation);
        const Outcome fast = outcome();
        EXPECT_TRUE(fast.valid);
        EXPECT_NEAR(fast.volume, c.raw(), c.volumeTolerance * fast.volume);
        EXPECT_EQ(fast.patternError, 0u);
        EXPECT_TRUE(fast.namedOnce);
        EXPECT_FALSE(fast.newFaces.empty());
        expectSame(fast, rebuiltCopyByCopy());
    }
}

// Copies apart by about Open CASCADE's tolerance (1e-7) meet or not
// depending on how far each way widens their edges, and the two ways split
// their faces differently (4e-7 apart: the one operation halves the holes'
// bottom circles, the copies one by one keep them whole; square bosses
// 1e-7 apart: the one operation's record leaves out the walls each copy
// brings and the next one covers). Open CASCADE measures solids that close
// as touching; they are told apart all the same. Pockets of a cut lying on
// one another share edges whose names the arrangement cannot tell. All go
// one by one.
TEST_F(PatternFamilyTest, CopiesAgainstEachOtherGoOneByOne)
{
    const Family families[] = {
        {"holes out through the bottom 4e-7 apart", false, 37, 8, true, 2, 4, 2, 0, true, 7.5, 9, 4 + 4e-7, 1, 0},
        {"holes 1e-7 apart", false, 10, 8, true, 2, 2, 1, 0, true, 5, 4, 2 + 1e-7, 3, 2 + 1e-7},
        {"a row of square bosses 1e-7 apart", false, 14, 8, false, 2, 2, 4, 4, false, 5, 5, 2 + 1e-7, 1, 0},
        // Pockets sharing a wall or a floor: whether the later one's cut
        // rebuilds the edges they share decides whose names those take.
        {"pockets sharing their walls", false, 14, 14, false, 2, 2, 4, 4, true, 1, 5, 2, 5, 2},
        {"blind holes sharing a floor", false, 14, 14, true, 3, 3, 1, 0, true, 1, 4, 1.5, 1, 0},
        // Both directions along x: copies (1, 0) and (0, 1) stand 4e-7
        // apart, 12 and more from the source.
        {"a grid folded onto one row", false, 60, 8, true, 2, 4, 2, 0, true, 7.5, 3, 12, 2, 16 + 4e-7,
         Vector3::kXAxis, Vector3::kXAxis},
        // Bosses 1e-9 from touching, the last column centred over the
        // plate's edge: the general fuse leaves an edge 4e-5 long where the
        // two bottom circles lie within the tolerance of each other at that
        // edge, and splits the walls there, where the fuses one by one keep
        // them whole.
        {"bosses 1e-9 from touching over the plate's edge", false, 7, 10.140205130777989, true, 3, 4, 1, 0, false, 5,
         3, 2.00002, 2, 2.0000000020000002},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.what);
        make(f);
        EXPECT_EQ(detail::lastCombinationWay(), CombinationWay::CopyByCopy);
        const Outcome built = outcome();
        EXPECT_TRUE(built.valid);
        EXPECT_NEAR(built.volume, rawFamilyVolume(f), 1e-6 * built.volume);
        EXPECT_EQ(built.patternError, 0u);
        expectSame(built, rebuiltCopyByCopy());
    }
}

// Copies standing all but on one another (a ring that all but closes: the
// last copy 3.5e-6 from the source; bosses 1e-6 apart) are never combined
// with one another one by one, which can run without end inside Open
// CASCADE, as can the simplification of their fuse (bosses flush with a
// disc's rim): a cut takes the one operation; otherwise the copies go one by
// one and the first all but on what went in before it fails as a failed
// boolean does, a ring keeping the copies before it, a row leaving out the
// rest of its copies. So does a rebuild asked to go copy by copy, and a
// single copy all but on its source.
TEST_F(PatternFamilyTest, CopiesAllButOnEachOtherTakeTheOneOperationOrFail)
{
    const double almostATurn = 359.99999 * kPi / 180;
    const Family families[] = {
        {"ring of holes", true, 30, 0, true, 20, 0, 1, 0, true, 5, 12, 0, 0, 0, Vector3::kXAxis, Vector3::kYAxis,
         almostATurn},
        {"ring of pockets sharing their walls", true, 14, 0, false, 6.5, -1.5, 9.5, 1.5, true, 5, 16, 0, 0, 0,
         Vector3::kXAxis, Vector3::kYAxis, almostATurn},
        {"ring of bosses flush with the rim", true, 20.5, 0, true, 20, 0, 0.5, 0, false, 1, 6, 0, 0, 0,
         Vector3::kXAxis, Vector3::kYAxis, almostATurn},
        {"row of bosses 1e-6 apart", false, 20, 10, true, 4, 4, 2, 0, false, 2, 3, 1e-6, 1, 0},
        // A ring of two over all but a turn: its one copy all but on the source.
        {"one boss all but on the source, flush with the rim", true, 20.5, 0, true, 20, 0, 0.5, 0, false, 5, 2, 0,
         0, 0, Vector3::kXAxis, Vector3::kYAxis, almostATurn},
        {"one hole all but on the source", true, 30, 0, true, 20, 0, 1, 0, true, 5, 2, 0, 0, 0, Vector3::kXAxis,
         Vector3::kYAxis, almostATurn},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.what);
        make(f);
        const Outcome built = outcome();
        EXPECT_TRUE(built.valid);
        if (built.patternError == 0) {
            EXPECT_EQ(detail::lastCombinationWay(), CombinationWay::OneOperation);
            EXPECT_NEAR(built.volume, rawFamilyVolume(f), 1e-6 * built.volume);
            EXPECT_TRUE(built.namedOnce);
        } else {
            EXPECT_EQ(built.patternError, 1100u);
            // A ring's last copy comes round to all but the source; a row's
            // first copy stands all but on it.
            const size_t kept = f.disc ? f.count1 - 2 : 0;
            EXPECT_NEAR(built.volume, rawFamilyVolume(f, kept), 1e-6 * built.volume);
        }
        CopyByCopyForced forced;
        expectSame(built, rebuilt());
    }
}

// Copies that cut the whole host away leave no solid, which Open CASCADE
// reports as done: neither way is taken, the pattern fails with 1100 and
// the host keeps its shape before the pattern.
TEST_F(PatternFamilyTest, CopiesThatCutTheWholeHostAwayFail)
{
    for (const bool forcedLoop : {false, true}) {
        SCOPED_TRACE(forcedLoop ? "copy by copy" : "one operation first");
        std::optional<CopyByCopyForced> forced;
        if (forcedLoop)
            forced.emplace();
        // A plate 10 x 10; a pocket over its left half, through it; one copy
        // over its right half.
        make({"the whole plate cut away", false, 10, 10, false, -1, -1, 5, 11, true, 6, 2, 6, 1, 0});
        const Outcome o = outcome();
        EXPECT_EQ(o.patternError, 1100u);
        EXPECT_TRUE(o.valid);
        EXPECT_NEAR(o.volume, 5 * 10 * 5, 1e-9);
    }
}

// No empty, vanished or broken result is passed on: where Open CASCADE
// reports success for a shape with no solid or no volume, or one smaller than
// the host for a fuse, the pattern takes the other way or fails with 1100,
// keeping a sound shape.
class SoundResultTest : public PatternCombinationTest {
protected:
    // The host's volume before the pattern, from raw Open CASCADE.
    double before = 0;

    void expectSound(const char* what)
    {
        SCOPED_TRACE(what);
        const Outcome o = outcome();
        EXPECT_TRUE(o.valid);
        EXPECT_GT(o.faces, 1);
        EXPECT_GE(o.volume, before * (1 - 1e-9));
        EXPECT_TRUE(o.patternError == 0 || o.patternError == 1100u) << o.patternError;
        EXPECT_TRUE(checksOut(host()));
    }

    void setPattern(const std::function<void(CircularPattern*)>& change)
    {
        inLeaf([&](xjdb::Transaction& leaf) { change(CircularPattern::cast(leaf.openElement(patternId))); });
    }
};

TEST_F(SoundResultTest, ARingOfSlotsThatAllButCloses)
{
    // A disc of radius 11, 5 thick; a slot 2.5 long and 1.5 wide centred at
    // (10, 0), its long axis along y, standing 3 on it.
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* outline = newSketch(leaf);
        addCircle(leaf, outline, 0, 0, 11);
        hostId = extrude(leaf, outline, 5)->getId();
        Sketch* sketch = newSketch(leaf, SketchPlane(Vector3(0, 0, 5), Vector3::kZAxis, Vector3::kXAxis));
        addLine(leaf, sketch, 10.75, -0.5, 10.75, 0.5);
        addLine(leaf, sketch, 9.25, 0.5, 9.25, -0.5);
        for (const auto& [y, start] : {std::pair{0.5, 0.0}, std::pair{-0.5, kPi}}) {
            SketchArc* arc = nullptr;
            added(leaf, SketchArc::create(&db, xjge::Vector2(10, y), 0.75, start, start + kPi, arc), arc);
            EXPECT_EQ(sketch->addEntity(arc), 0);
        }
        Extrusion* boss = extrude(leaf, sketch, 3);
        EXPECT_EQ(opened(leaf, host())->addModification(boss), 0);
        sourceId = boss->getId();
    });
    const double slot = 1.5 * 1.0 + kPi * 0.75 * 0.75;
    before = kPi * 121 * 5 + 3 * slot;
    ASSERT_NEAR(volumeOf(host()->getShape()), before, 1e-6 * before);
    ASSERT_EQ(circular(24, 2 * kPi), 0);
    expectSound("24 over a turn");
    setPattern([](CircularPattern* p) { EXPECT_EQ(p->setTotalAngle(359.99999 * kPi / 180), 0); });
    expectSound("359.99999 degrees");
    setPattern([](CircularPattern* p) { EXPECT_EQ(p->setInstanceCount(28), 0); });
    expectSound("28");
    setPattern([](CircularPattern* p) { EXPECT_EQ(p->setClockWise(true), 0); });
    expectSound("clockwise");
}

TEST_F(SoundResultTest, ATiltedRingOfBossesOverADiscsRim)
{
    // Bosses of radius 1, 1 high, centred at radius 3.5495 on a disc of
    // radius 3.0495; a ring of 12 over 359.99999 degrees about an axis
    // tilted 3 degrees: neighbours 1.000001 diameters apart.
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* outline = newSketch(leaf);
        addCircle(leaf, outline, 0, 0, 3.0495);
        hostId = extrude(leaf, outline, 5)->getId();
        Sketch* sketch = newSketch(leaf, SketchPlane(Vector3(0, 0, 5), Vector3::kZAxis, Vector3::kXAxis));
        addCircle(leaf, sketch, 3.5495, 0, 1);
        Extrusion* boss = extrude(leaf, sketch, 1);
        EXPECT_EQ(opened(leaf, host())->addModification(boss), 0);
        sourceId = boss->getId();
    });
    const TopoDS_Shape disc = BRepPrimAPI_MakeCylinder(3.0495, 5).Shape();
    before = volumeOf(
        BRepAlgoAPI_Fuse(disc, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(3.5495, 0, 5), gp::DZ()), 1, 1)).Shape());
    ASSERT_NEAR(volumeOf(host()->getShape()), before, 1e-6 * before);
    const double tilt = 3 * kPi / 180;
    ASSERT_EQ(circular(12, 359.99999 * kPi / 180, false, Vector3(std::sin(tilt), 0, std::cos(tilt))), 0);
    expectSound("at the build");
    setPattern([](CircularPattern* p) { EXPECT_EQ(p->setCenterPoint(Vector3(0.5, -0.5, 0)), 0); });
    expectSound("centre at (0.5, -0.5, 0)");
    setPattern([](CircularPattern* p) { EXPECT_EQ(p->setCenterPoint(Vector3(-0.5, -0.5, 0)), 0); });
    expectSound("centre at (-0.5, -0.5, 0)");
}

// The give-way is measured on the copies as they stand in the world: a
// source moved by a feature or placed as a primitive gives way where the
// same holes cut by an extrusion do. A plate 37 x 8 x 5, holes of radius 2
// out through the bottom, 6 along x 4 + 4e-7 apart.
TEST_F(PatternCombinationTest, APlacedOrMovedSourceGivesWayAsItsExtrusionDoes)
{
    enum class Source { Extrusion, Cylinder, Moved };
    const std::pair<const char*, Source> sources[] = {
        {"extrusion", Source::Extrusion}, {"placed cylinder", Source::Cylinder}, {"moved extrusion", Source::Moved}};
    std::vector<Outcome> outcomes;
    for (const auto& [what, kind] : sources) {
        SCOPED_TRACE(what);
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* outline = newSketch(leaf);
            addRectangle(leaf, outline, 0, 0, 37, 8);
            hostId = extrude(leaf, outline, 5)->getId();
            Solid* plate = opened(leaf, host());
            if (kind == Source::Cylinder) {
                Cylinder* cylinder = nullptr;
                added(leaf, Cylinder::create(&db, 2, 7.5, cylinder), cylinder);
                auto* impl = static_cast<PrimitiveImpl*>(cylinder->getImpl());
                EXPECT_EQ(impl->setPosition(Vector3(4, 4, -2.5)), 0);
                EXPECT_EQ(impl->setCut(true), 0);
                EXPECT_EQ(plate->addModification(cylinder), 0);
                sourceId = cylinder->getId();
                return;
            }
            Sketch* sketch = newSketch(leaf, SketchPlane(Vector3(0, 0, 5), Vector3::kZAxis, Vector3::kXAxis));
            addCircle(leaf, sketch, kind == Source::Moved ? 3.5 : 4, 4, 2);
            Extrusion* hole = nullptr;
            sourceId = added(leaf, Extrusion::createCut(&db, sketch, -7.5, plate, hole), hole)->getId();
            if (kind == Source::Moved) {
                Move* move = nullptr;
                added(leaf, Move::create(&db, hole, Vector3(0.5, 0, 0), move), move);
            }
        });
        ASSERT_EQ(linear(6, 4 + 4e-7), 0);
        EXPECT_EQ(detail::lastCombinationWay(), CombinationWay::CopyByCopy);
        const Outcome built = outcome();
        EXPECT_TRUE(built.valid);
        EXPECT_EQ(built.patternError, 0u);
        // Raw Open CASCADE: the six holes cut one by one.
        std::vector<gp_Pnt2d> centres;
        for (int i = 0; i < 6; ++i)
            centres.emplace_back(4 + i * (4 + 4e-7), 4);
        TopoDS_Shape raw = BRepPrimAPI_MakeBox(37, 8, 5).Shape();
        for (const gp_Pnt2d& c : centres)
            raw = BRepAlgoAPI_Cut(raw, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(c.X(), c.Y(), -2.5), gp::DZ()), 2, 7.5))
                      .Shape();
        EXPECT_NEAR(built.volume, volumeOf(raw), 1e-6 * built.volume);
        EXPECT_EQ(built.edges, countOf(raw, TopAbs_EDGE));
        expectSame(built, rebuiltCopyByCopy());
        outcomes.push_back(built);
    }
    for (const Outcome& o : outcomes) {
        EXPECT_EQ(o.faces, outcomes.front().faces);
        EXPECT_EQ(o.edges, outcomes.front().edges);
    }
}

// ---- features on a copy's edges, through count changes ------------------------------

// A rack: notches x 2..3, y -1..2, 2 deep, every 2 along the front of a
// plate (0, 0)-(40, 20); a fillet on the inner vertical edge of one notch,
// a chamfer on that of another.
class PatternFeaturesTest : public PatternFamilyTest {
protected:
    static constexpr double kFilletX = 8;     // notch 4's left inner edge
    static constexpr double kChamferX = 13;   // notch 6's right inner edge
    static constexpr double kRadius = 0.2;
    static constexpr double kDistance = 0.2;

    static Family rack(uint32_t count) { return {"rack", false, 40, 20, false, 2, -1, 3, 2, true, 2, count, 2, 1, 0}; }

    // The same with nothing but Open CASCADE: one general cut, then the
    // fillet and the chamfer where their notches are.
    static double rawVolume(uint32_t count)
    {
        TopTools_ListOfShape tools;
        for (uint32_t i = 0; i < count; ++i)
            tools.Append(BRepPrimAPI_MakeBox(gp_Pnt(2 + 2.0 * i, -1, 3), gp_Pnt(3 + 2.0 * i, 2, 5)).Shape());
        TopTools_ListOfShape arguments;
        arguments.Append(BRepPrimAPI_MakeBox(40, 20, 5).Shape());
        BRepAlgoAPI_Cut cut;
        cut.SetArguments(arguments);
        cut.SetTools(tools);
        cut.Build();
        TopoDS_Shape shape = cut.Shape();
        if (kFilletX < 3 + 2.0 * (count - 1)) {
            BRepFilletAPI_MakeFillet fillet(shape);
            fillet.Add(kRadius, TopoDS::Edge(test::subShapeAt(shape, TopAbs_EDGE, gp_Pnt(kFilletX, 2, 4))));
            shape = fillet.Shape();
        }
        if (kChamferX < 3 + 2.0 * (count - 1) + 0.5) {
            BRepFilletAPI_MakeChamfer chamfer(shape);
            chamfer.Add(kDistance, TopoDS::Edge(test::subShapeAt(shape, TopAbs_EDGE, gp_Pnt(kChamferX, 2, 4))));
            shape = chamfer.Shape();
        }
        return volumeOf(shape);
    }

    uint32_t edgeIndexAt(double x, double y, double z) const
    {
        const TopoDS_Shape shape = host()->getShape();
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(shape, TopAbs_EDGE, map);
        return static_cast<uint32_t>(map.FindIndex(test::subShapeAt(shape, TopAbs_EDGE, gp_Pnt(x, y, z))) - 1);
    }

    void setCount(uint32_t count)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            EXPECT_EQ(LinearPattern::cast(leaf.openElement(patternId))->setCount1st(count), 0);
        });
    }

    // The fillet's and the chamfer's errors, and whether the host is the raw
    // rack of `count` with the features their notches still hold.
    void expectRack(uint32_t count, unsigned filletError, unsigned chamferError) const
    {
        EXPECT_EQ(errorOf(filletId), filletError);
        EXPECT_EQ(errorOf(chamferId), chamferError);
        EXPECT_EQ(errorOf(hostId), 0u);
        const TopoDS_Shape shape = host()->getShape();
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        EXPECT_NEAR(volumeOf(shape), rawVolume(count), 1e-7 * volumeOf(shape));
        EXPECT_TRUE(checksOut(host()));
    }

    // The one edge name the fillet stores.
    TopoName filletEdgeName() const
    {
        const auto* impl = static_cast<const EdgeBlendImpl*>(db.getElement(filletId)->getImpl());
        std::vector<TopoName> names;
        EXPECT_TRUE(decodeNames(impl->getEdgeNames(), names));
        EXPECT_EQ(names.size(), 1u);
        return names.empty() ? TopoName() : names[0];
    }

    // The document saved with the fillet's edge name `stored` written as
    // `written` opens with the fillet's 1553 and the host's shape of
    // `volume`, without the fillet.
    void expectOpenedWithoutTheFillet(const char* stem, const TopoName& stored, const TopoName& written,
                                      double volume)
    {
        TempDocument file(stem);
        ASSERT_EQ(db.xjOut(file.wide()), 0);
        std::string text = file.read();
        // A list of names is stored as its length in words, then the words:
        // the count of names, and each name's length and values.
        const auto spelled = [](const TopoName& name) {
            std::string out = " " + std::to_string(name.size() + 2) + " 1 " + std::to_string(name.size());
            for (uint32_t value : name)
                out += " " + std::to_string(value);
            return out + " ";
        };
        const size_t at = text.find(spelled(stored));
        ASSERT_NE(at, std::string::npos);
        text.replace(at, spelled(stored).size(), spelled(written));
        file.write(text);
        xjdb::Database loaded;
        ASSERT_EQ(loaded.xjIn(file.wide()), 0);
        const auto errors = xjdb::DatabaseImpl::of(&loaded)->getTransactionManager()->getElementErrors();
        ASSERT_EQ(errors.count(filletId), 1u);
        EXPECT_EQ(errors.at(filletId), 1553u);
        EXPECT_NEAR(volumeOf(Solid::cast(loaded.getElement(hostId))->getShape()), volume, 1e-9 * volume);
    }

    ElementId filletId;
    ElementId chamferId;
};

TEST_F(PatternFeaturesTest, AFilletAndAChamferOnCopiesFollowTheirCopiesOrFailWhenTheyAreGone)
{
    make(rack(8));
    EXPECT_EQ(detail::lastCombinationWay(), CombinationWay::OneOperation);
    inLeaf([&](xjdb::Transaction& leaf) {
        Fillet* fillet = nullptr;
        filletId =
            added(leaf, Fillet::create(&db, opened(leaf, host()), {}, {edgeIndexAt(kFilletX, 2, 4)}, kRadius, fillet),
                  fillet)
                ->getId();
    });
    inLeaf([&](xjdb::Transaction& leaf) {
        Chamfer* chamfer = nullptr;
        chamferId = added(leaf,
                          Chamfer::create(&db, opened(leaf, host()), {}, {edgeIndexAt(kChamferX, 2, 4)}, kDistance,
                                          chamfer),
                          chamfer)
                        ->getId();
    });
    expectRack(8, 0, 0);
    // More copies: both keep their edges.
    setCount(10);
    expectRack(10, 0, 0);
    // The chamfer's notch is gone: it fails with its own error, and acts on
    // no other edge.
    setCount(5);
    expectRack(5, 0, 1503);
    ASSERT_EQ(manager().undo(), 0);
    expectRack(10, 0, 0);
    ASSERT_EQ(manager().redo(), 0);
    expectRack(5, 0, 1503);
    setCount(6);
    expectRack(6, 0, 0);
    setCount(3);
    expectRack(3, 1553, 1503);

    // Saved and read back: the names a document stores find the same edges.
    setCount(7);
    TempDocument file("rack");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    EXPECT_TRUE(xjdb::DatabaseImpl::of(&reopened)->getTransactionManager()->getElementErrors().empty());
    const TopoDS_Shape read = Solid::cast(reopened.getElement(hostId))->getShape();
    EXPECT_NEAR(volumeOf(read), rawVolume(7), 1e-7 * volumeOf(read));
    // Saved with the chamfer's notch gone: read back, the chamfer fails again.
    setCount(5);
    TempDocument shorter("short_rack");
    ASSERT_EQ(db.xjOut(shorter.wide()), 0);
    xjdb::Database again;
    ASSERT_EQ(again.xjIn(shorter.wide()), 0);
    const auto errors = xjdb::DatabaseImpl::of(&again)->getTransactionManager()->getElementErrors();
    EXPECT_EQ(errors.count(filletId), 0u);
    ASSERT_EQ(errors.count(chamferId), 1u);
    EXPECT_EQ(errors.at(chamferId), 1503u);
    const TopoDS_Shape shorterShape = Solid::cast(again.getElement(hostId))->getShape();
    EXPECT_NEAR(volumeOf(shorterShape), rawVolume(5), 1e-7 * volumeOf(shorterShape));
}

// A name a document stored for a piece of a split, numbered in the order of
// a boolean's history as before the pieces were numbered by place, names no
// piece: the fillet on it fails with its own error and takes no other edge.
TEST_F(PatternFeaturesTest, ASplitPieceNamedInTheHistorysOrderIsNotGuessed)
{
    // The grille's slots split the plate's front top edge into pieces.
    const Family grille{"grille", false, 22, 20, false, 2, -1, 3, 21, true, 2, 9, 2, 1, 0};
    make(grille);
    const double before = volumeOf(host()->getShape());
    inLeaf([&](xjdb::Transaction& leaf) {
        Fillet* fillet = nullptr;
        filletId =
            added(leaf, Fillet::create(&db, opened(leaf, host()), {}, {edgeIndexAt(3.5, 0, 5)}, kRadius, fillet),
                  fillet)
                ->getId();
    });
    EXPECT_EQ(errorOf(filletId), 0u);
    EXPECT_LT(volumeOf(host()->getShape()), before);
    // A piece of a split, numbered by place after the pattern: [.., 0, pattern, rank].
    const TopoName piece = filletEdgeName();
    ASSERT_GE(piece.size(), 4u);
    ASSERT_EQ(piece[piece.size() - 2], patternId.value());
    ASSERT_EQ(piece[piece.size() - 3], 0u);
    // The same piece as the history's order named it: the split edge's name,
    // then the piece's number.
    TopoName old(piece.begin(), piece.end() - 3);
    old.push_back(piece.back());
    expectOpenedWithoutTheFillet("old_split_name", piece, old, before);
}

// A bar of square bosses (-1, 1)-(0, 2), 2 high, each overlapping the next
// by half, over the side x = 0 of a plate 16 x 10; further rows 4 apart in
// Y, the third on the plate's back face. A fillet on the bar's base edge
// stays on it whatever the rows, whichever way the pattern goes.
TEST_F(PatternFeaturesTest, AFilletOnABarOfBossesKeepsItsEdgeThroughRowEdits)
{
    constexpr double radius = 0.2;
    const gp_Pnt onBase(1.75, 1, 5);
    const auto raw = [&](uint32_t rows) {
        TopTools_ListOfShape tools;
        for (uint32_t j = 0; j < rows; ++j)
            for (uint32_t i = 0; i < 8; ++i)
                tools.Append(BRepPrimAPI_MakeBox(gp_Pnt(-1 + 0.5 * i, 1 + 4.0 * j, 5), gp_Pnt(0.5 * i, 2 + 4.0 * j, 7))
                                 .Shape());
        TopTools_ListOfShape arguments;
        arguments.Append(BRepPrimAPI_MakeBox(16, 10, 5).Shape());
        BRepAlgoAPI_Fuse fuse;
        fuse.SetArguments(arguments);
        fuse.SetTools(tools);
        fuse.Build();
        fuse.SimplifyResult(true, true, 1e-12);
        BRepFilletAPI_MakeFillet fillet(fuse.Shape());
        fillet.Add(radius, TopoDS::Edge(test::subShapeAt(fuse.Shape(), TopAbs_EDGE, onBase)));
        return volumeOf(fillet.Shape());
    };
    make({"bar", false, 16, 10, false, -1, 1, 0, 2, false, 2, 8, 0.5, 1, 4});
    inLeaf([&](xjdb::Transaction& leaf) {
        Fillet* fillet = nullptr;
        filletId = added(leaf,
                         Fillet::create(&db, opened(leaf, host()), {},
                                        {edgeIndexAt(onBase.X(), onBase.Y(), onBase.Z())}, radius, fillet),
                         fillet)
                       ->getId();
    });
    // The plate, 8 x 1 x 2 of bars per row and the fillet's (1 - pi / 4) r^2 along 3.5.
    const struct {
        uint32_t rows;
        double volume;
    } steps[] = {{1, 809.030}, {3, 827.030}, {1, 809.030}, {2, 818.030}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.rows);
        inLeaf([&](xjdb::Transaction& leaf) {
            EXPECT_EQ(LinearPattern::cast(leaf.openElement(patternId))->setCount2nd(step.rows), 0);
        });
        EXPECT_EQ(errorOf(filletId), 0u);
        EXPECT_EQ(errorOf(hostId), 0u);
        const TopoDS_Shape shape = host()->getShape();
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        EXPECT_NEAR(volumeOf(shape), raw(step.rows), 1e-7 * volumeOf(shape));
        EXPECT_NEAR(volumeOf(shape), step.volume, 1e-3);
        EXPECT_TRUE(checksOut(host()));
    }
}

// The one face of `shape` that `p` lies on, off its edges; null when none.
TopoDS_Shape faceThrough(const TopoDS_Shape& shape, const gp_Pnt& p)
{
    const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(p).Shape();
    TopoDS_Shape found;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        BRepExtrema_DistShapeShape distance(faces.Current(), vertex);
        if (!distance.IsDone() || distance.Value() > 1e-7)
            continue;
        if (!found.IsNull())
            return TopoDS_Shape();
        found = faces.Current();
    }
    return found;
}

// The edge of `shape` from `p` to `q`; null when none.
TopoDS_Shape edgeBetween(const TopoDS_Shape& shape, const gp_Pnt& p, const gp_Pnt& q)
{
    for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next()) {
        TopoDS_Vertex a, b;
        TopExp::Vertices(TopoDS::Edge(edges.Current()), a, b);
        const gp_Pnt pa = BRep_Tool::Pnt(a), pb = BRep_Tool::Pnt(b);
        if ((pa.Distance(p) < 1e-6 && pb.Distance(q) < 1e-6) || (pa.Distance(q) < 1e-6 && pb.Distance(p) < 1e-6))
            return edges.Current();
    }
    return TopoDS_Shape();
}

// A fillet along the base of a row of bosses, running round every copy the
// row joins, ends in short edges between the plate's top and the row's end
// walls, and makes edges between its own faces where the base turns. Each of
// them is named after two or more faces the old shape gave in an order of
// its own, which differs with the way the pattern combined its copies: the
// names must not.
TEST_F(PatternFeaturesTest, AFilletAlongARowOfBossesIsNamedAlikeWhicheverWayThePatternWent)
{
    constexpr double r = 0.2;
    const struct {
        const char* what;
        Family family;
        bool slot;
        gp_Pnt onBase;  // on the base edge of copy 2
    } cases[] = {
        // Squares (2, 3)-(4, 5), 3 high, every 2: each copy's walls are its
        // neighbours'. The fillet runs along y = 3 from x = 2 to x = 12.
        {"squares sharing walls", {"row", false, 16, 10, false, 2, 3, 4, 5, false, 3, 5, 2, 1, 0}, false,
         gp_Pnt(7, 3, 5)},
        // Slots (2, 3)-(6, 5), 3 high, every 8 apart: the fillet goes round
        // the base of copy 2, its straight sides and half circles.
        {"slots apart", {"slots", false, 30, 10, false, 2, 3, 6, 5, false, 3, 3, 8, 1, 0}, true, gp_Pnt(20, 3, 5)},
        // A ring of 8 slots (9, -1)-(13, 1) on a disc of radius 14: copy 2
        // stands a quarter turn on.
        {"ring of slots", {"ring", true, 14, 0, false, 9, -1, 13, 1, false, 3, 8, 0, 1, 0}, true, gp_Pnt(1, 11, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Family family = c.family;
        family.slot = c.slot;
        make(family);
        inLeaf([&](xjdb::Transaction& leaf) {
            Fillet* fillet = nullptr;
            filletId = added(leaf,
                             Fillet::create(&db, opened(leaf, host()), {},
                                            {edgeIndexAt(c.onBase.X(), c.onBase.Y(), c.onBase.Z())}, r, fillet),
                             fillet)
                           ->getId();
        });
        ASSERT_EQ(errorOf(filletId), 0u);
        const Outcome fast = outcome();
        EXPECT_TRUE(fast.valid);
        EXPECT_TRUE(fast.namedOnce);
        const Outcome loop = rebuiltCopyByCopy();
        EXPECT_EQ(errorOf(filletId), 0u);
        expectSame(fast, loop);
        EXPECT_TRUE(checksOut(host()));
        if (c.slot) {
            if (!family.disc)
                continue;
            // Where the fillet along copy 2's straight side x = -1 meets the
            // one round its half circle about (0, 10): a quarter circle in
            // y = 10 from the disc's top to the slot's wall.
            const TopoDS_Shape shape = host()->getShape();
            const TopoDS_Shape edge = edgeBetween(shape, gp_Pnt(-1 - r, 10, 5), gp_Pnt(-1, 10, 5 + r));
            ASSERT_FALSE(edge.IsNull());
            TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
            TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
            const TopTools_ListOfShape& faces = edgeFaces.FindFromKey(edge);
            ASSERT_EQ(faces.Extent(), 2);
            // Each of the two fillet faces is named after its base edge and
            // the fillet; the edge between them after one base edge and the
            // other face. Earlier versions took either; both find the edge,
            // and it is named by the smaller.
            const TopoNaming& naming = namingOf(host());
            const TopoName ending{0, filletId.value()};
            std::vector<TopoName> stored;
            for (const auto& [one, other] :
                 {std::pair(faces.First(), faces.Last()), std::pair(faces.Last(), faces.First())}) {
                const TopoName face = naming.getName(one);
                ASSERT_GT(face.size(), 2u);
                ASSERT_EQ(TopoName(face.end() - 2, face.end()), ending);
                TopoName name(face.begin(), face.end() - 2);
                name.push_back(0);
                const TopoName otherFace = naming.getName(other);
                name.insert(name.end(), otherFace.begin(), otherFace.end());
                name.insert(name.end(), ending.begin(), ending.end());
                stored.push_back(name);
                EXPECT_TRUE(naming.getShape(TopAbs_EDGE, name).IsSame(edge));
            }
            EXPECT_EQ(naming.getName(edge), std::min(stored[0], stored[1]));
            continue;
        }

        // Raw Open CASCADE: the plate and the five boxes in one fuse, the
        // fillet on the base edge through the same point.
        TopTools_ListOfShape tools;
        for (int i = 0; i < 5; ++i)
            tools.Append(BRepPrimAPI_MakeBox(gp_Pnt(2 + 2 * i, 3, 5), gp_Pnt(4 + 2 * i, 5, 8)).Shape());
        TopTools_ListOfShape arguments;
        arguments.Append(BRepPrimAPI_MakeBox(16, 10, 5).Shape());
        BRepAlgoAPI_Fuse fuse;
        fuse.SetArguments(arguments);
        fuse.SetTools(tools);
        fuse.Build();
        fuse.SimplifyResult(true, true, 1e-12);
        BRepFilletAPI_MakeFillet raw(fuse.Shape());
        const TopoDS_Shape base = test::subShapeAt(fuse.Shape(), TopAbs_EDGE, c.onBase);
        ASSERT_FALSE(base.IsNull());
        raw.Add(r, TopoDS::Edge(base));
        const TopoDS_Shape rawShape = raw.Shape();
        const TopoDS_Shape shape = host()->getShape();
        EXPECT_NEAR(volumeOf(shape), volumeOf(rawShape), 1e-7 * volumeOf(shape));

        // The short edges at the row's ends, from y = 3 - r to 3 on the
        // plate's top, where raw Open CASCADE has them too.
        const TopoNaming& naming = namingOf(host());
        for (const double x : {2.0, 12.0}) {
            SCOPED_TRACE(x);
            const gp_Pnt middle(x, 3 - r / 2, 5);
            ASSERT_FALSE(test::subShapeAt(rawShape, TopAbs_EDGE, middle).IsNull());
            const TopoDS_Shape edge = test::subShapeAt(shape, TopAbs_EDGE, middle);
            ASSERT_FALSE(edge.IsNull());
            const TopoName name = naming.getName(edge);
            // Named after the plate's top and the end wall, in either order
            // as a document may have stored it, and found by both.
            const TopoName top = naming.getName(faceThrough(shape, gp_Pnt(x + 1.5, 1, 5)));
            const TopoName wall = naming.getName(faceThrough(shape, gp_Pnt(x, 4, 6.5)));
            ASSERT_FALSE(top.empty());
            ASSERT_FALSE(wall.empty());
            const TopoName ending(name.end() - 3, name.end());
            EXPECT_EQ(ending, TopoName({0, filletId.value(), 1}));
            for (const auto& [first, second] : {std::pair(top, wall), std::pair(wall, top)}) {
                TopoName stored = first;
                stored.push_back(0);
                stored.insert(stored.end(), second.begin(), second.end());
                stored.insert(stored.end(), ending.begin(), ending.end());
                EXPECT_TRUE(stored == name || first > second);
                EXPECT_TRUE(naming.getShape(TopAbs_EDGE, stored).IsSame(edge));
            }
        }
    }
}

// Three holes of radius 1, 6 deep through a plate 5 thick, each touching the
// next: the bottom circle of each is cut where its neighbours touch it.
class TangentHolesTest : public PatternFeaturesTest {
protected:
    static Family holes(uint32_t count) { return {"holes", false, 24, 12, true, 5, 6, 1, 0, true, 6, count, 2, 1, 0}; }
    // The lower half of hole `i`'s bottom circle (0 the source).
    static gp_Pnt lowerHalf(int i) { return gp_Pnt(5 + 2 * i, 6 - 2 / kPi, 0); }
};

// A chamfer on the third hole's half-circle between its neighbours'
// tangencies finds its edge at every count, as the copies one by one find
// it, never losing it when the counts change (Open CASCADE then chamfers it
// or fails with 1505, which may differ between the two ways' shapes).
TEST_F(TangentHolesTest, AChamferOnAHolesHalfCircleFindsItAtEveryCount)
{
    make(holes(3));
    const gp_Pnt third = lowerHalf(2);
    inLeaf([&](xjdb::Transaction& leaf) {
        Chamfer* chamfer = nullptr;
        chamferId = added(leaf,
                          Chamfer::create(&db, opened(leaf, host()), {}, {edgeIndexAt(third.X(), third.Y(), third.Z())},
                                          0.2, chamfer),
                          chamfer)
                        ->getId();
    });
    for (uint32_t count : {3u, 4u, 3u, 5u}) {
        SCOPED_TRACE(count);
        setCount(count);
        const unsigned error = errorOf(chamferId);
        EXPECT_TRUE(error == 0 || error == 1505) << error;
        const double volume = volumeOf(host()->getShape());
        {
            CopyByCopyForced forced;
            inLeaf([&](xjdb::Transaction& leaf) {
                static_cast<PatternImpl*>(leaf.openElement(patternId)->getImpl())->markShapeDirty();
            });
            // Open CASCADE may chamfer one shape and not the other; the
            // edge is found in both.
            EXPECT_TRUE(errorOf(chamferId) == 0 || errorOf(chamferId) == 1505) << errorOf(chamferId);
            if (errorOf(chamferId) == error)
                EXPECT_NEAR(volumeOf(host()->getShape()), volume, 1e-9 * volume);
        }
        const TopoDS_Shape shape = host()->getShape();
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        EXPECT_FALSE(test::subShapeAt(shape, TopAbs_EDGE, third).IsNull());
    }
}

// A document whose fillet names the middle hole's half-circle as a piece of
// the whole circle split later (as the one operation named it before the
// circle was cut at its start like the copy's own cut does) opens with the
// fillet's own error; the fillet lands on no other edge.
TEST_F(TangentHolesTest, AHalfCircleNamedAsALaterSplitIsNotGuessed)
{
    make(holes(3));
    const double before = volumeOf(host()->getShape());
    const gp_Pnt middle = lowerHalf(1);
    inLeaf([&](xjdb::Transaction& leaf) {
        Fillet* fillet = nullptr;
        filletId = added(leaf,
                         Fillet::create(&db, opened(leaf, host()), {}, {edgeIndexAt(middle.X(), middle.Y(), middle.Z())},
                                        0.2, fillet),
                         fillet)
                       ->getId();
    });
    // One of several section edges of one face pair: [.., pattern, base + rank].
    const TopoName piece = filletEdgeName();
    ASSERT_GE(piece.size(), 3u);
    ASSERT_EQ(piece[piece.size() - 2], patternId.value());
    ASSERT_GT(piece.back(), kGeneratedIndexBase);
    // The name the earlier reading gave it: the whole circle, then its
    // piece numbered by place among the later split's.
    TopoName old(piece.begin(), piece.end() - 1);
    old.insert(old.end(), {0, patternId.value(), piece.back() - kGeneratedIndexBase});
    expectOpenedWithoutTheFillet("tangent_holes", piece, old, before);
}

// Radial blind holes along a cylinder, each touching the next or 4e-7 from
// it: combined one by one, Open CASCADE leaves an invalid solid; the pattern
// never keeps it, and takes the valid one operation instead, also where the
// copies gave way to the loop first (4e-7 apart) or the loop was asked for.
TEST_F(PatternCombinationTest, AnInvalidSolidFromTheLoopIsNotKept)
{
    const struct {
        const char* what;
        double spacing;
        bool forced;
    } rows[] = {{"touching, copy by copy asked for", 4, true}, {"4e-7 apart, giving way first", 4 + 4e-7, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* outline = newSketch(leaf);
            addCircle(leaf, outline, 0, 0, 20);
            hostId = extrude(leaf, outline, 40)->getId();
            // On the plane x = 20, u along Z: a circle of radius 2 at z = 4.
            Sketch* sketch = newSketch(leaf, SketchPlane(Vector3(20, 0, 0), Vector3::kXAxis, Vector3::kZAxis));
            addCircle(leaf, sketch, 4, 0, 2);
            Extrusion* hole = nullptr;
            sourceId =
                added(leaf, Extrusion::createCut(&db, sketch, -10, opened(leaf, host()), hole), hole)->getId();
        });
        std::optional<CopyByCopyForced> forced;
        if (row.forced)
            forced.emplace();
        ASSERT_EQ(linear(8, row.spacing, 1, 0, Vector3::kZAxis), 0);
        EXPECT_TRUE(detail::lastLoopWasInvalid());
        EXPECT_EQ(detail::lastCombinationWay(), CombinationWay::OneOperation);
        // Raw Open CASCADE: the cylinder and the eight holes in one general cut.
        TopTools_ListOfShape tools;
        for (int i = 0; i < 8; ++i)
            tools.Append(
                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, 0, 4 + row.spacing * i), gp::DX()), 2, 10).Shape());
        TopTools_ListOfShape arguments;
        arguments.Append(BRepPrimAPI_MakeCylinder(20, 40).Shape());
        BRepAlgoAPI_Cut cut;
        cut.SetArguments(arguments);
        cut.SetTools(tools);
        cut.Build();
        ASSERT_TRUE(BRepCheck_Analyzer(cut.Shape()).IsValid());
        const TopoDS_Shape shape = host()->getShape();
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        EXPECT_NEAR(volumeOf(shape), volumeOf(cut.Shape()), 1e-6 * volumeOf(shape));
        EXPECT_EQ(errorOf(patternId), 0u);
        EXPECT_TRUE(checksOut(host()));
    }
}

// Copies of the source moved by the listed offsets, in rows; the copy
// marked refused is swapped for a square face where it would stand, which
// no fuse or cut of a solid takes.
class ListedCopiesPatternImpl : public PatternImpl {
public:
    struct Placed {
        double dx;
        double dy;
        uint32_t row;
        bool refused;
    };
    std::vector<Placed> placed;

protected:
    ShapeResult makeInstances(const TopoDS_Shape& input, TopoNaming& naming, const TopoDS_Shape& source,
                              const TopoNaming& sourceNaming, bool cut) override
    {
        std::vector<Copy> copies;
        for (size_t i = 0; i < placed.size(); ++i) {
            const Placed& p = placed[i];
            const uint32_t instance = static_cast<uint32_t>(i) + 2;
            if (p.refused) {
                Copy face;
                const gp_Pln plane(gp_Pnt(5 + p.dx, 10 + p.dy, 7.5), gp::DZ());
                face.shape = BRepBuilderAPI_MakeFace(plane, -2, 2, -2, 2).Shape();
                face.naming.nameByEnumeration(face.shape, getId().value() + instance);
                face.row = p.row;
                copies.push_back(face);
            } else {
                gp_Trsf move;
                move.SetTranslation(gp_Vec(p.dx, p.dy, 0));
                copies.push_back(makeCopy(source, sourceNaming, move, {getId().value(), instance}, p.row));
            }
        }
        return combineCopies(input, naming, copies, cut);
    }
};

class ListedCopiesPattern : public Pattern {
    XJRX_INLINE_CLASS(ListedCopiesPattern, Pattern, "xj3dtest::ListedCopiesPattern")

public:
    ListedCopiesPattern() : Pattern(new ListedCopiesPatternImpl) {}
    static ListedCopiesPattern* create(xjdb::Database* database)
    {
        auto* made = new ListedCopiesPattern();
        EXPECT_EQ(made->initForCreate(database), 0);
        return made;
    }
    ListedCopiesPatternImpl* impl() const { return static_cast<ListedCopiesPatternImpl*>(getImpl()); }
};

TEST_F(PatternCombinationTest, ARefusedCopyEndsItsRowWhicheverWayIsTried)
{
    // Row 1 along x, row 2 along x 5 further in y; the second copy of
    // row 1 is refused, so the third is left out and row 2 goes on.
    const std::vector<ListedCopiesPatternImpl::Placed> placed = {
        {20, 0, 1, false}, {40, 0, 1, true}, {60, 0, 1, false}, {0, 5, 2, false}, {20, 5, 2, false}};
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "fused");
        makePlate(cut);
        inLeaf([&](xjdb::Transaction& leaf) {
            ListedCopiesPattern* pattern = ListedCopiesPattern::create(&db);
            pattern->impl()->placed = placed;
            EXPECT_EQ(pattern->impl()->setSource(source()), 0);
            EXPECT_EQ(opened(leaf, host())->addModification(pattern), 0);
            EXPECT_EQ(leaf.addElement(pattern), 0);
            patternId = pattern->getId();
        });
        // The one operation refuses the face as well: the copies go one by one.
        EXPECT_EQ(detail::lastCombinationWay(), CombinationWay::CopyByCopy);
        const Outcome fast = outcome();
        EXPECT_EQ(fast.patternError, 1100u);
        const std::vector<gp_Pnt2d> made = {{5, 10}, {25, 10}, {5, 15}, {25, 15}};
        EXPECT_TRUE(fast.valid);
        EXPECT_NEAR(fast.volume, rawVolume(BRepPrimAPI_MakeBox(100, 20, 5).Shape(), made, cut), 1e-6 * fast.volume);
        const double z = cut ? 2.5 : 7.5;
        EXPECT_EQ(isInside(host()->getShape(), 65, 10, z), cut);
        EXPECT_EQ(isInside(host()->getShape(), 25, 15, z), !cut);
        expectSame(fast, rebuiltCopyByCopy());
    }
}

// ---- the bound on a linear pattern's instances ---------------------------------------

TEST_F(PatternTest, LinearCountsAreRefusedBeyondTheInstanceBound)
{
    makePlate();
    const uint32_t bound = kMaxLinearPatternInstances;
    ASSERT_GE(bound, 1000u);
    ASSERT_LE(bound / 50, 1000u);
    // Counts of 1000 each are each within their own limit, not together.
    EXPECT_EQ(linear(1000, 1, 1000, 1), 30);
    EXPECT_EQ(linear(bound / 50 + 1, 1, 50, 1), 30);
    ASSERT_EQ(linear(1, 10), 0);
    auto* pattern = element<LinearPattern>(patternId);
    // Within one leaf, so that only the last counts are built.
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* opened = LinearPattern::cast(leaf.openElement(patternId));
        EXPECT_EQ(opened->setCount2nd(50), 0);
        EXPECT_EQ(opened->setCount1st(bound / 50 + 1), 30);
        EXPECT_EQ(opened->getCount1st(), 1u);
        EXPECT_EQ(opened->setCount1st(bound / 50), 0);
        EXPECT_EQ(opened->setParameterValue("Count2nd", *ParameterValue::createIntegerUPtr(51)), 30);
        EXPECT_EQ(opened->setParameterValue("Count2nd", *ParameterValue::createIntegerUPtr(-51)), 30);
        EXPECT_EQ(opened->getCount2nd(), 50u);
        EXPECT_EQ(opened->setCount1st(3), 0);
        EXPECT_EQ(opened->setCount2nd(1), 0);
    });
    EXPECT_EQ(pattern->getCount1st(), 3u);
    EXPECT_EQ(errorOf(patternId), 0u);
    EXPECT_TRUE(isValidSolid(host(), 10000 + 60 * kPi, 12));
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
    // then its own fields up to "#". The host goes on with the shape it had
    // before the element: the plate and the disc with their own boss, the
    // block of 10 x 20 x 5 moved or turned.
    const double plate = 10000 + 20 * kPi;
    const double disc = 4500 * kPi + 20 * kPi;
    const struct {
        const char* name;
        const char* className;
        ElementId id;
        std::string fields;
        std::string replacement;
        ElementId hostId;
        double volume;
    } cases[] = {
        {"huge count", "xj3d::LinearPattern", linearId, " 1 0 0 3 10 ", " 1 0 0 4294967295 10 ", plateId, plate},
        // Each count within its own limit, their product beyond the bound.
        {"a million instances", "xj3d::LinearPattern", linearId, " 1 0 0 3 10 0 1 0 2 5 ",
         " 1 0 0 1000 10 0 1 0 1000 5 ", plateId, plate},
        {"zero axis", "xj3d::CircularPattern", circularId, " 0 0 1 6.28", " 0 0 0 6.28", discId, disc},
        {"zero rotate axis", "xj3d::Rotate", rotateId, " 1 0 0 1 0 0 ", " 1 0 0 0 0 0 ", blockId, 1000},
        // The plane's normal, (1, 1, 0) made a unit vector, written in full.
        {"invalid mirror plane", "xj3d::Mirror", mirrorId, " 0.7071067811865475 0.7071067811865475 0 ", " 0 0 0 ",
         blockId, 1000},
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
        EXPECT_EQ(errors.count(c.hostId), 0u);
        const auto* host = Solid::cast(loaded.getElement(c.hostId));
        ASSERT_NE(host, nullptr);
        EXPECT_TRUE(BRepCheck_Analyzer(host->getShape()).IsValid());
        EXPECT_NEAR(volumeOf(host->getShape()), c.volume, 1e-6 * c.volume);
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
