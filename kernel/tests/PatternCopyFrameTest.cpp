// The pieces a turned copy of a circular pattern splits, numbered where they
// lie about the copy: a fillet on one of the two edges between the same pair
// of faces stays on its edge when a count edit turns the copy, and the entry
// and exit edges of a through hole keep their names, whichever way the
// copies are combined. A name stored with the pieces ranked in the world
// finds none of them: the fillet fails with its own error. Copies only
// moved keep the world's numbers.

#include <xj3d/CircularPattern.h>
#include <xj3d/EdgeBlendImpl.h>
#include <xj3d/Fillet.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/NameList.h>
#include <xj3d/PatternImpl.h>
#include <xj3d/Rotate.h>
#include <xj3d/TopoShapeComparer.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../naming/PieceNumbers.h"
#include "PatternCombination.h"
#include "SolidTestSupport.h"

#include <orvextest/PatternFamily.h>

namespace xj3d {
namespace {

using test::checksOut;
using test::kPi;
using test::namingOf;
using test::TempDocument;
using test::volumeOf;
using xjdb::ElementId;
using xjge::Vector3;

constexpr unsigned kEdgeNotFound = 1553;

// The edges of `shape` whose centres of mass lie within `within` of `p`.
std::vector<TopoDS_Shape> edgesAt(const TopoDS_Shape& shape, const gp_Pnt& p, double within)
{
    std::vector<TopoDS_Shape> found;
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, TopAbs_EDGE, map);
    for (int i = 1; i <= map.Extent(); ++i) {
        GProp_GProps props;
        BRepGProp::LinearProperties(map(i), props);
        if (props.CentreOfMass().Distance(p) < within)
            found.push_back(map(i));
    }
    return found;
}

gp_Pnt turned(const gp_Pnt& p, const gp_Ax1& axis, double angle)
{
    gp_Trsf turn;
    turn.SetRotation(axis, angle);
    return p.Transformed(turn);
}

// Copies of a ring of `count` over a full turn, counter-clockwise.
double turnOf(uint32_t copy, uint32_t count)
{
    return 2 * kPi * copy / count;
}

// Turns the one general operation off for as long as it lives.
class CopyByCopyForced {
public:
    explicit CopyByCopyForced(bool forced) { detail::forceCopyByCopy(forced); }
    ~CopyByCopyForced() { detail::forceCopyByCopy(false); }
};

class PatternCopyFrameTest : public test::SolidTest {
protected:
    const Solid* host() const { return element<Solid>(hostId); }

    // A ring of `count` copies of the cut `hole` about the z axis through
    // `centre`.
    void ring(const ElementId& hole, const Vector3& centre, uint32_t count)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            CircularPattern* made = nullptr;
            patternId = added(leaf,
                              CircularPattern::create(opened(leaf, host()), element<Solid>(hole), centre,
                                                      Vector3::kZAxis, 2 * kPi, count, false, made),
                              made)
                            ->getId();
        });
    }

    void setCount(uint32_t count)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            EXPECT_EQ(CircularPattern::cast(leaf.openElement(patternId))->setInstanceCount(count), 0);
        });
    }

    orvextest::PatternOutcome outcome() { return orvextest::outcomeOf(db, hostId, patternId); }

    // The host rebuilt again with the copies combined one by one.
    void rebuildCopyByCopy()
    {
        CopyByCopyForced forced(true);
        inLeaf([&](xjdb::Transaction& leaf) {
            static_cast<PatternImpl*>(leaf.openElement(patternId)->getImpl())->markShapeDirty();
        });
        EXPECT_EQ(detail::lastCombinationWay(), detail::CombinationWay::CopyByCopy);
    }

    ElementId hostId;
    ElementId patternId;
    ElementId filletId;
};

void expectSame(const orvextest::PatternOutcome& one, const orvextest::PatternOutcome& other)
{
    std::string text;
    for (const std::string& line : orvextest::differencesBetween(one, other))
        text += "\n  " + line;
    EXPECT_TRUE(text.empty()) << "one operation / copy by copy:" << text;
}

// ---- a hole crossing a big hole's wall --------------------------------------------------

// A plate 24 x 20 x 5 with a through hole of radius 5 at (12, 10); a hole of
// radius 1 at (16.5, 10), 4 deep, crosses its wall along two vertical edges
// between the same two faces; a ring of the small hole about (12, 10).
class PatternCopyWallHolesTest : public PatternCopyFrameTest {
protected:
    static constexpr double kRadius = 0.1;
    static constexpr uint32_t kCopy = 5;

    // Where the two walls meet, about the source (z 1 to 5): the circles of
    // radius 5 about (12, 10) and 1 about (16.5, 10) cross at 12 + a, where
    // a = (4.5^2 + 5^2 - 1^2) / (2 4.5), and 10 -+ sqrt(5^2 - a^2).
    static gp_Pnt wallEdge(bool below)
    {
        const double a = (4.5 * 4.5 + 25 - 1) / 9;
        const double h = std::sqrt(25 - a * a);
        return gp_Pnt(12 + a, below ? 10 - h : 10 + h, 3);
    }

    // That edge of copy kCopy in a ring of `count`.
    static gp_Pnt copyEdge(bool below, uint32_t count)
    {
        return turned(wallEdge(below), gp_Ax1(gp_Pnt(12, 10, 0), gp::DZ()), turnOf(kCopy, count));
    }

    // The plate and the small hole; `turn` turns the hole about its own
    // axis by a Rotate feature (the same solid, placed turned).
    ElementId makePlate(double turn = 0)
    {
        ElementId hole;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* outline = newSketch(leaf);
            addRectangle(leaf, outline, 0, 0, 24, 20);
            addCircle(leaf, outline, 12, 10, 5);
            hostId = extrude(leaf, outline, 5)->getId();
            Sketch* sketch = newSketch(leaf, SketchPlane(Vector3(0, 0, 5), Vector3::kZAxis, Vector3::kXAxis));
            addCircle(leaf, sketch, 16.5, 10, 1);
            Extrusion* cut = nullptr;
            hole = added(leaf, Extrusion::createCut(&db, sketch, -4, opened(leaf, host()), cut), cut)->getId();
            if (turn != 0) {
                Rotate* rotate = nullptr;
                added(leaf, Rotate::create(&db, cut, Vector3(16.5, 10, 0), Vector3::kZAxis, turn, rotate), rotate);
            }
        });
        return hole;
    }

    void make(uint32_t count) { ring(makePlate(), Vector3(12, 10, 0), count); }

    void addFillet(const gp_Pnt& on)
    {
        const TopoDS_Shape shape = host()->getShape();
        const std::vector<TopoDS_Shape> edges = edgesAt(shape, on, 1e-5);
        ASSERT_EQ(edges.size(), 1u);
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(shape, TopAbs_EDGE, map);
        const auto index = static_cast<uint32_t>(map.FindIndex(edges[0]) - 1);
        inLeaf([&](xjdb::Transaction& leaf) {
            Fillet* fillet = nullptr;
            filletId = added(leaf, Fillet::create(&db, opened(leaf, host()), {}, {index}, kRadius, fillet), fillet)
                           ->getId();
        });
    }

    // The plate with nothing but Open CASCADE: both holes, the ring cut in
    // one general operation, then, unless `bare`, the fillet on copy
    // kCopy's edge below.
    static double rawVolume(uint32_t count, bool bare)
    {
        const TopoDS_Shape wall = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(12, 10, -1), gp::DZ()), 5, 7).Shape();
        TopoDS_Shape plate = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(24, 20, 5).Shape(), wall).Shape();
        const TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(16.5, 10, 1), gp::DZ()), 1, 4).Shape();
        TopTools_ListOfShape tools;
        for (uint32_t i = 0; i < count; ++i) {
            gp_Trsf turn;
            turn.SetRotation(gp_Ax1(gp_Pnt(12, 10, 0), gp::DZ()), turnOf(i, count));
            tools.Append(BRepBuilderAPI_Transform(hole, turn, true).Shape());
        }
        TopTools_ListOfShape arguments;
        arguments.Append(plate);
        BRepAlgoAPI_Cut cut;
        cut.SetArguments(arguments);
        cut.SetTools(tools);
        cut.Build();
        TopoDS_Shape shape = cut.Shape();
        if (!bare) {
            const std::vector<TopoDS_Shape> edges = edgesAt(shape, copyEdge(true, count), 1e-5);
            if (edges.size() != 1)
                return -1;
            BRepFilletAPI_MakeFillet fillet(shape);
            fillet.Add(kRadius, TopoDS::Edge(edges[0]));
            shape = fillet.Shape();
        }
        return volumeOf(shape);
    }

    // The fillet's error, and the host: valid, named once, of the raw
    // volume, with copy kCopy's edge above still there and, where the
    // fillet stands, the one below gone under it (else still there too).
    void expectFillet(uint32_t count, unsigned filletError) const
    {
        EXPECT_EQ(errorOf(filletId), filletError);
        EXPECT_EQ(errorOf(hostId), 0u);
        const TopoDS_Shape shape = host()->getShape();
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        EXPECT_TRUE(checksOut(host()));
        const bool filleted = filletError == 0;
        EXPECT_NEAR(volumeOf(shape), rawVolume(count, !filleted), 1e-7 * volumeOf(shape));
        EXPECT_EQ(edgesAt(shape, copyEdge(false, count), 1e-5).size(), 1u) << "the edge above";
        EXPECT_EQ(edgesAt(shape, copyEdge(true, count), 1e-5).size(), filleted ? 0u : 1u) << "the edge below";
    }

    TopoName filletEdgeName() const
    {
        const auto* impl = static_cast<const EdgeBlendImpl*>(db.getElement(filletId)->getImpl());
        std::vector<TopoName> names;
        EXPECT_TRUE(decodeNames(impl->getEdgeNames(), names));
        EXPECT_EQ(names.size(), 1u);
        return names.empty() ? TopoName() : names[0];
    }
};

// The issue's numbers: at 8, copy 5 stands at 225 degrees, its edge below
// through (7.8806, 7.1662, 3); at 10 it turns to 180 degrees and the edge
// lies at (7.0833, 10.9091, 3), the other one at (7.0833, 9.0909, 3).
TEST_F(PatternCopyWallHolesTest, TheEdgeIsWhereTheIssueSaysItIs)
{
    EXPECT_LT(copyEdge(true, 8).Distance(gp_Pnt(7.8806, 7.1662, 3)), 1e-4);
    EXPECT_LT(copyEdge(true, 10).Distance(gp_Pnt(7.0833, 10.9091, 3)), 1e-4);
    EXPECT_LT(copyEdge(false, 10).Distance(gp_Pnt(7.0833, 9.0909, 3)), 1e-4);
}

// Counts 8, 10, 7 (copy 5 at 225, 180, 257.14 degrees) and back to 8: the
// fillet stays on the edge below of copy 5, the pattern rebuilt as it goes
// (the one operation, whatever follows) or, at every step,
// rebuilt copy by copy, which give the same shape and names; and with the
// copies one by one all along.
TEST_F(PatternCopyWallHolesTest, AFilletStaysOnItsEdgeOfATurnedCopyThroughCountEdits)
{
    const uint32_t counts[] = {8, 10, 7, 8};
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "copy by copy all along" : "one operation");
        CopyByCopyForced way(forced);
        make(counts[0]);
        addFillet(copyEdge(true, counts[0]));
        for (uint32_t count : counts) {
            SCOPED_TRACE(count);
            setCount(count);
            // The fillet after the pattern leaves it its way.
            EXPECT_EQ(detail::lastCombinationWay(),
                      forced ? detail::CombinationWay::CopyByCopy : detail::CombinationWay::OneOperation);
            expectFillet(count, 0);
            if (forced)
                continue;
            const orvextest::PatternOutcome fast = outcome();
            rebuildCopyByCopy();
            expectFillet(count, 0);
            expectSame(fast, outcome());
        }
    }
}

// A document saved with the fillet on copy 5, read back and rebuilt at 10
// and 7: the fillet follows its edge. Saved with the name as the pieces
// ranked in the world gave it (which of the two edges was first along the
// ranking direction: either number), it finds neither edge: the fillet
// fails with its own error at every count and rounds nothing.
TEST_F(PatternCopyWallHolesTest, AStoredFilletFindsItsOwnEdgeOrFailsWithItsOwnError)
{
    make(8);
    addFillet(copyEdge(true, 8));
    expectFillet(8, 0);
    const TopoName stored = filletEdgeName();
    // A section edge of the pattern: [.., 0, pattern, number].
    ASSERT_GE(stored.size(), 3u);
    ASSERT_EQ(stored[stored.size() - 2], patternId.value());
    ASSERT_EQ(stored[stored.size() - 3], 0u);

    // A list of names is stored as its length in words, then the words: the
    // count of names, and each name's length and values.
    const auto spelled = [](const TopoName& name) {
        std::string out = " " + std::to_string(name.size() + 2) + " 1 " + std::to_string(name.size());
        for (uint32_t value : name)
            out += " " + std::to_string(value);
        return out + " ";
    };
    struct Written {
        const char* what;
        uint32_t number;  // 0: as saved
        unsigned error;
    };
    const Written cases[] = {
        {"as saved", 0, 0},
        {"ranked in the world, first", kGeneratedIndexBase + 1, kEdgeNotFound},
        {"ranked in the world, second", kGeneratedIndexBase + 2, kEdgeNotFound},
    };
    for (const Written& c : cases) {
        SCOPED_TRACE(c.what);
        TempDocument file("copy_frame_fillet");
        ASSERT_EQ(db.xjOut(file.wide()), 0);
        if (c.number != 0) {
            std::string text = file.read();
            TopoName written = stored;
            written.back() = c.number;
            const size_t at = text.find(spelled(stored));
            ASSERT_NE(at, std::string::npos);
            text.replace(at, spelled(stored).size(), spelled(written));
            file.write(text);
        }
        xjdb::Database loaded;
        ASSERT_EQ(loaded.xjIn(file.wide()), 0);
        auto* manager = xjdb::DatabaseImpl::of(&loaded)->getTransactionManager();
        for (uint32_t count : {8u, 10u, 7u}) {
            SCOPED_TRACE(count);
            if (count != 8) {
                xjdb::Transaction* leaf = manager->startTransaction();
                ASSERT_NE(leaf, nullptr);
                EXPECT_EQ(CircularPattern::cast(leaf->openElement(patternId))->setInstanceCount(count), 0);
                ASSERT_EQ(manager->endTransaction(), 0);
            }
            const auto errors = manager->getElementErrors();
            const auto found = errors.find(filletId);
            EXPECT_EQ(found == errors.end() ? 0u : found->second, c.error);
            EXPECT_EQ(errors.count(hostId), 0u);
            const TopoDS_Shape shape = Solid::cast(loaded.getElement(hostId))->getShape();
            EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
            const bool filleted = c.error == 0;
            EXPECT_NEAR(volumeOf(shape), rawVolume(count, !filleted), 1e-7 * volumeOf(shape));
            EXPECT_EQ(edgesAt(shape, copyEdge(false, count), 1e-5).size(), 1u) << "the edge above";
            EXPECT_EQ(edgesAt(shape, copyEdge(true, count), 1e-5).size(), filleted ? 0u : 1u) << "the edge below";
        }
    }
}

// Copies only moved keep the numbers their pieces' bounds give them, even
// when the source itself stands turned: a row of the small hole turned a quarter about its own axis, its
// copy 9 along -X crossing the wall on the other side, at (7.0833, 10 -+
// 0.9091), then 9.2 along it; a second row 2.5 along Y, its holes crossing
// the wall too, so that the copies can go in one operation. The fillet on
// the edge below stores a number after the pattern's base, in the range of
// numbers told by bounds, and keeps its edge when the spacing changes, in
// both ways.
TEST_F(PatternCopyWallHolesTest, ACopyOnlyMovedKeepsTheNumbersOfItsPieces)
{
    const ElementId hole = makePlate(kPi / 2);
    inLeaf([&](xjdb::Transaction& leaf) {
        LinearPattern* row = nullptr;
        patternId = added(leaf,
                          LinearPattern::create(opened(leaf, host()), element<Solid>(hole), Vector3(-1, 0, 0), 2, 9,
                                                Vector3::kYAxis, 2, 2.5, row),
                          row)
                        ->getId();
    });
    // The copy at (16.5 - spacing, 10) meets the wall where the circles of
    // radius 5 about (12, 10) and 1 about it, d apart, cross: at 12 - a,
    // a = (d^2 + 5^2 - 1^2) / (2 d), and 10 -+ sqrt(5^2 - a^2).
    const auto edge = [](double spacing, bool below) {
        const double d = spacing - 4.5;
        const double a = (d * d + 25 - 1) / (2 * d);
        const double h = std::sqrt(25 - a * a);
        return gp_Pnt(12 - a, below ? 10 - h : 10 + h, 3);
    };
    addFillet(edge(9, true));
    const TopoName stored = filletEdgeName();
    ASSERT_GE(stored.size(), 3u);
    EXPECT_EQ(stored[stored.size() - 2], patternId.value());
    EXPECT_GE(stored.back(), kGeneratedIndexBase + detail::kBoundNumberBase);
    EXPECT_LT(stored.back(), kGeneratedIndexBase + detail::kBoundNumberBase + detail::kBoundNumberSpan);
    for (double spacing : {9.0, 9.2}) {
        SCOPED_TRACE(spacing);
        inLeaf([&](xjdb::Transaction& leaf) {
            EXPECT_EQ(LinearPattern::cast(leaf.openElement(patternId))->setSpacing1st(spacing), 0);
        });
        for (bool loop : {false, true}) {
            SCOPED_TRACE(loop ? "copy by copy" : "one operation");
            if (loop)
                rebuildCopyByCopy();
            else  // the fillet after the pattern leaves it the one operation
                EXPECT_EQ(detail::lastCombinationWay(), detail::CombinationWay::OneOperation);
            EXPECT_EQ(errorOf(filletId), 0u);
            const TopoDS_Shape shape = host()->getShape();
            EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
            EXPECT_EQ(edgesAt(shape, edge(spacing, false), 1e-5).size(), 1u) << "the edge above";
            EXPECT_EQ(edgesAt(shape, edge(spacing, true), 1e-5).size(), 0u) << "the edge below";
        }
    }
}

// ---- radial holes through a tube -----------------------------------------------------

// A tube about the z axis, radius 10 outside and 6 inside, 10 high; a hole
// of radius 1 at height 5 along the radius at 10 degrees, through both walls
// (from x = 11 on its plane to 11 beyond the axis); a ring of `count` of it.
// Each hole enters the outside face on its near side and leaves it on the
// far side: two edges between the same two faces.
class PatternCopyTubeHolesTest : public PatternCopyFrameTest {
protected:
    // Clear of the seams of the tube's faces at 0 degrees, at counts 5
    // and 7.
    static constexpr double kAt = 10 * kPi / 180;

    void make(uint32_t count)
    {
        ElementId hole;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* outline = newSketch(leaf);
            addCircle(leaf, outline, 0, 0, 10);
            addCircle(leaf, outline, 0, 0, 6);
            hostId = extrude(leaf, outline, 10)->getId();
            const Vector3 radial(std::cos(kAt), std::sin(kAt), 0);
            Sketch* sketch =
                newSketch(leaf, SketchPlane(radial * 11, radial, Vector3(-std::sin(kAt), std::cos(kAt), 0)));
            addCircle(leaf, sketch, 0, 5, 1);
            Extrusion* cut = nullptr;
            hole = added(leaf, Extrusion::createCut(&db, sketch, -22, opened(leaf, host()), cut), cut)->getId();
        });
        ring(hole, Vector3::kZero, count);
    }

    // The names of the edges where copy `copy` of a ring of `count` crosses
    // the outside face on its near or far side: those whose centres lie
    // within 1 of the outside face on the hole's axis (the crossing's
    // pieces, cut where the hole's seam meets it).
    std::vector<TopoName> crossing(uint32_t copy, uint32_t count, bool near) const
    {
        const double angle = kAt + turnOf(copy, count) + (near ? 0 : kPi);
        const gp_Pnt on(10 * std::cos(angle), 10 * std::sin(angle), 5);
        std::vector<TopoName> names;
        for (const TopoDS_Shape& edge : edgesAt(host()->getShape(), on, 1))
            names.push_back(namingOf(host()).getName(edge));
        std::sort(names.begin(), names.end());
        return names;
    }

    // The tube with nothing but Open CASCADE, the holes cut in one general
    // operation.
    static double rawVolume(uint32_t count)
    {
        const TopoDS_Shape bore = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp::DZ()), 6, 12).Shape();
        const TopoDS_Shape tube = BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(10, 10).Shape(), bore).Shape();
        const gp_Dir radial(std::cos(kAt), std::sin(kAt), 0);
        const TopoDS_Shape hole =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-11 * radial.X(), -11 * radial.Y(), 5), radial), 1, 22).Shape();
        TopTools_ListOfShape tools;
        for (uint32_t i = 0; i < count; ++i) {
            gp_Trsf turn;
            turn.SetRotation(gp::OZ(), turnOf(i, count));
            tools.Append(BRepBuilderAPI_Transform(hole, turn, true).Shape());
        }
        TopTools_ListOfShape arguments;
        arguments.Append(tube);
        BRepAlgoAPI_Cut cut;
        cut.SetArguments(arguments);
        cut.SetTools(tools);
        cut.Build();
        return preciseVolume(cut.Shape());
    }

    // Integrated closely enough for shapes with faces split differently to
    // agree (the default leaves 0.1 between the two).
    static double preciseVolume(const TopoDS_Shape& shape)
    {
        GProp_GProps props;
        BRepGProp::VolumeProperties(shape, props, 1e-9);
        return props.Mass();
    }
};

// Counts 5, 7, 5: copy 2 turns from 154 to 112.9 degrees, across the place
// where its entry and exit lie alike along the ranking direction; every
// copy's entry and exit edges keep their names, the copies combined in one
// operation or, at every step, one by one, which give the same shape and
// names; and with the copies one by one all along.
TEST_F(PatternCopyTubeHolesTest, EntryAndExitEdgesKeepTheirNamesThroughACountEdit)
{
    const uint32_t counts[] = {5, 7, 5};
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "copy by copy all along" : "one operation");
        CopyByCopyForced way(forced);
        make(counts[0]);
        std::vector<std::vector<TopoName>> first[2];
        const auto expectCrossings = [&](uint32_t count) {
            EXPECT_EQ(errorOf(patternId), 0u);
            EXPECT_EQ(errorOf(hostId), 0u);
            const TopoDS_Shape shape = host()->getShape();
            EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
            EXPECT_TRUE(checksOut(host()));
            EXPECT_NEAR(preciseVolume(shape), rawVolume(count), 1e-7 * preciseVolume(shape));
            for (uint32_t copy = 0; copy < 5; ++copy) {
                SCOPED_TRACE(copy);
                const std::vector<TopoName> entry = crossing(copy, count, true);
                const std::vector<TopoName> exit = crossing(copy, count, false);
                EXPECT_FALSE(entry.empty());
                EXPECT_FALSE(exit.empty());
                EXPECT_NE(entry, exit);
                if (first[0].size() <= copy) {
                    first[0].push_back(entry);
                    first[1].push_back(exit);
                } else {
                    EXPECT_EQ(entry, first[0][copy]) << "entry";
                    EXPECT_EQ(exit, first[1][copy]) << "exit";
                }
            }
        };
        for (uint32_t count : counts) {
            SCOPED_TRACE(count);
            setCount(count);
            EXPECT_EQ(detail::lastCombinationWay(),
                      forced ? detail::CombinationWay::CopyByCopy : detail::CombinationWay::OneOperation);
            expectCrossings(count);
            if (forced)
                continue;
            const orvextest::PatternOutcome fast = outcome();
            rebuildCopyByCopy();
            expectCrossings(count);
            expectSame(fast, outcome());
        }
    }
}

// ---- bosses on a plate's edge -----------------------------------------------------------

// A plate (0, 0)-(4, 12), 5 thick; a boss 1.5 x 2, 2.31 high, centred on
// the plate's side x = 0, in two rows of 7 copies 0.375 apart along x and 3
// apart along y. Copies' edges lie from end to end on edges of the host (the
// source boss's among them) while those stand whole, and the copies'
// booleans keep them as the host's. Where the plate's top edge at x = 0 is
// cut, such edges meet it; its pieces, the one between the rows among them,
// are named alike, the copies combined in one operation or one by one.
TEST_F(PatternCopyFrameTest, AnEdgeOfTheHostACopysEdgeLiesOnStaysTheHostsAtLaterCuts)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* outline = newSketch(leaf);
        addRectangle(leaf, outline, 0, 0, 4, 12);
        hostId = extrude(leaf, outline, 5)->getId();
        Sketch* sketch = newSketch(leaf, SketchPlane(Vector3(0, 0, 5), Vector3::kZAxis, Vector3::kXAxis));
        addRectangle(leaf, sketch, -0.75, 3.75, 0.75, 5.75);
        Extrusion* boss = extrude(leaf, sketch, 2.31);
        Solid* plate = opened(leaf, host());
        ASSERT_EQ(plate->addModification(boss), 0);
        LinearPattern* made = nullptr;
        patternId = added(leaf, LinearPattern::create(plate, boss, Vector3::kXAxis, 7, 0.375, Vector3::kYAxis, 2, 3, made),
                          made)
                        ->getId();
    });
    EXPECT_EQ(errorOf(patternId), 0u);
    EXPECT_EQ(detail::lastCombinationWay(), detail::CombinationWay::OneOperation);
    const orvextest::PatternOutcome fast = outcome();
    EXPECT_TRUE(fast.valid);
    // The plate, 4 x 12 x 5, and two rows 3.75 x 2 (x -0.75 to 3), 2.31 high.
    const double volume = 4 * 12 * 5 + 2 * 3.75 * 2 * 2.31;
    EXPECT_NEAR(fast.volume, volume, 1e-9 * volume);
    // The plate's top edge at x = 0 between the rows.
    const TopoDS_Shape between = test::subShapeAt(host()->getShape(), TopAbs_EDGE, gp_Pnt(0, 6.25, 5));
    ASSERT_FALSE(between.IsNull());
    rebuildCopyByCopy();
    expectSame(fast, outcome());
}

}  // namespace
}  // namespace xj3d
