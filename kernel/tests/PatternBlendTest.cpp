// A chamfer on one copy's piece of a ring whose neighbours overlap: through
// edits of the ring's angle, count and sense it stays on that copy's rim or
// fails with its own error, never landing on a neighbour's rim, whichever
// way the copies are combined and whatever feature placed the source (none,
// Mirror, Rotate or Move).

#include <xj3d/Chamfer.h>
#include <xj3d/CircularPattern.h>
#include <xj3d/EdgeBlendImpl.h>
#include <xj3d/Mirror.h>
#include <xj3d/Move.h>
#include <xj3d/NameList.h>
#include <xj3d/PatternImpl.h>
#include <xj3d/Rotate.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Cone.hxx>
#include <gp_Trsf.hxx>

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
using test::TempDocument;
using test::volumeOf;
using xjdb::ElementId;
using xjge::Vector3;

// A disc of radius 12, 5 thick, about the z axis; round cuts of radius 1.5,
// 1 deep from the top, their centres 5.25 from the axis: neighbours of a
// ring of 12 over a full turn overlap.
constexpr double kDisc = 12;
constexpr double kTop = 5;
constexpr double kRadius = 1.5;
constexpr double kDepth = 1;
constexpr double kRing = 5.25;
constexpr double kChamfer = 0.1;
constexpr uint32_t kCopy = 9;

// Turns the one general operation off for as long as it lives.
class CopyByCopyForced {
public:
    explicit CopyByCopyForced(bool forced) { detail::forceCopyByCopy(forced); }
    ~CopyByCopyForced() { detail::forceCopyByCopy(false); }
};

// How the source comes to stand at (5.25, 0): sketched there; sketched there
// and mirrored in the plane x = 5.25 through its own centre (the same circle,
// in a left-handed frame); sketched at (0, 5.25) and turned a quarter back
// about the z axis; sketched at (3.25, 1) and moved by (2, -1, 0).
enum class Placing { Sketched, Mirrored, MirroredFrame, Turned, Moved };

const char* nameOf(Placing placing)
{
    switch (placing) {
    case Placing::Sketched: return "sketched";
    case Placing::Mirrored: return "mirrored";
    case Placing::MirroredFrame: return "mirrored, sketched in the mirror image of the frame";
    case Placing::Turned: return "turned";
    case Placing::Moved: return "moved";
    }
    return "?";
}

// The ring's settings.
struct Ring {
    uint32_t count;
    double angle;  // radians
    bool clockwise;

    // The turn of copy `k` about the z axis.
    double turnOf(uint32_t k) const
    {
        const double step = angle >= 2 * kPi - 1e-9 ? 2 * kPi / count : angle / (count - 1);
        return (clockwise ? -1 : 1) * step * k;
    }

    gp_Pnt centreOf(uint32_t k) const
    {
        return gp_Pnt(kRing * std::cos(turnOf(k)), kRing * std::sin(turnOf(k)), kTop);
    }
};

class PatternBlendTest : public test::SolidTest {
protected:
    const Solid* host() const { return element<Solid>(hostId); }

    void make(Placing placing, const Ring& ring)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* outline = newSketch(leaf);
            addCircle(leaf, outline, 0, 0, kDisc);
            hostId = extrude(leaf, outline, kTop)->getId();
            // The mirror image of the top's frame in the plane x = 5.25:
            // the mirror brings the sketch back onto the top, its u along x.
            const SketchPlane plane = placing == Placing::MirroredFrame
                                          ? SketchPlane(Vector3(2 * kRing, 0, kTop), Vector3::kZAxis, -Vector3::kXAxis)
                                          : SketchPlane(Vector3(0, 0, kTop), Vector3::kZAxis, Vector3::kXAxis);
            Sketch* sketch = newSketch(leaf, plane);
            switch (placing) {
            case Placing::Sketched:
            case Placing::Mirrored:
            case Placing::MirroredFrame: addCircle(leaf, sketch, kRing, 0, kRadius); break;
            case Placing::Turned: addCircle(leaf, sketch, 0, kRing, kRadius); break;
            case Placing::Moved: addCircle(leaf, sketch, kRing - 2, 1, kRadius); break;
            }
            Extrusion* cut = nullptr;
            added(leaf, Extrusion::createCut(&db, sketch, -kDepth, opened(leaf, host()), cut), cut);
            sourceId = cut->getId();
            switch (placing) {
            case Placing::Sketched: break;
            case Placing::Mirrored:
            case Placing::MirroredFrame: {
                Mirror* mirror = nullptr;
                added(leaf,
                      Mirror::create(&db, cut, SketchPlane(Vector3(kRing, 0, kTop), Vector3::kXAxis, -Vector3::kZAxis),
                                     mirror),
                      mirror);
                break;
            }
            case Placing::Turned: {
                Rotate* rotate = nullptr;
                added(leaf, Rotate::create(&db, cut, Vector3::kZero, Vector3::kZAxis, -kPi / 2, rotate), rotate);
                break;
            }
            case Placing::Moved: {
                Move* move = nullptr;
                added(leaf, Move::create(&db, cut, Vector3(2, -1, 0), move), move);
                break;
            }
            }
        });
        inLeaf([&](xjdb::Transaction& leaf) {
            CircularPattern* made = nullptr;
            patternId = added(leaf,
                              CircularPattern::create(opened(leaf, host()), element<Solid>(sourceId), Vector3::kZero,
                                                      Vector3::kZAxis, ring.angle, ring.count, ring.clockwise, made),
                              made)
                            ->getId();
        });
    }

    void edit(const Ring& ring)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            auto* pattern = CircularPattern::cast(leaf.openElement(patternId));
            EXPECT_EQ(pattern->setInstanceCount(ring.count), 0);
            EXPECT_EQ(pattern->setTotalAngle(ring.angle), 0);
            EXPECT_EQ(pattern->setClockWise(ring.clockwise), 0);
        });
    }

    // The rim edges of copy `k` (at z = 5, on its circle of radius 1.5),
    // the one whose centre of mass lies nearest `near` first.
    std::vector<TopoDS_Shape> rimOf(const Ring& ring, uint32_t k, const gp_Pnt& near) const
    {
        const gp_Pnt centre = ring.centreOf(k);
        std::vector<std::pair<double, TopoDS_Shape>> found;
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(host()->getShape(), TopAbs_EDGE, map);
        for (int i = 1; i <= map.Extent(); ++i) {
            double first = 0, last = 0;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(map(i)), first, last);
            if (curve.IsNull())
                continue;
            bool on = true;
            for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                const gp_Pnt p = curve->Value(first + t * (last - first));
                on = on && std::fabs(p.Z() - kTop) < 1e-7 &&
                     std::fabs(gp_Pnt(p.X(), p.Y(), kTop).Distance(centre) - kRadius) < 1e-7;
            }
            if (!on)
                continue;
            GProp_GProps props;
            BRepGProp::LinearProperties(map(i), props);
            found.emplace_back(props.CentreOfMass().Distance(near), map(i));
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<TopoDS_Shape> edges;
        for (const auto& entry : found)
            edges.push_back(entry.second);
        return edges;
    }

    void addChamfer(const TopoDS_Shape& edge)
    {
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(host()->getShape(), TopAbs_EDGE, map);
        const auto index = static_cast<uint32_t>(map.FindIndex(edge) - 1);
        inLeaf([&](xjdb::Transaction& leaf) {
            Chamfer* chamfer = nullptr;
            chamferId =
                added(leaf, Chamfer::create(&db, opened(leaf, host()), {}, {index}, kChamfer, chamfer), chamfer)
                    ->getId();
        });
    }

    // The host rebuilt again with the copies combined one by one.
    void rebuildCopyByCopy()
    {
        CopyByCopyForced forced(true);
        inLeaf([&](xjdb::Transaction& leaf) {
            static_cast<PatternImpl*>(leaf.openElement(patternId)->getImpl())->markShapeDirty();
        });
        EXPECT_EQ(detail::lastCombinationWay(), detail::CombinationWay::CopyByCopy);
    }

    TopoName chamferEdgeName() const
    {
        const auto* impl = static_cast<const EdgeBlendImpl*>(db.getElement(chamferId)->getImpl());
        std::vector<TopoName> names;
        EXPECT_TRUE(decodeNames(impl->getEdgeNames(), names));
        EXPECT_EQ(names.size(), 1u);
        return names.empty() ? TopoName() : names[0];
    }

    orvextest::PatternOutcome outcome() { return orvextest::outcomeOf(db, hostId, patternId); }

    // The disc with nothing but Open CASCADE: the ring's cuts in one general
    // operation, no chamfer.
    static double rawVolume(const Ring& ring)
    {
        const TopoDS_Shape disc = BRepPrimAPI_MakeCylinder(kDisc, kTop).Shape();
        const TopoDS_Shape hole =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(kRing, 0, kTop - kDepth), gp::DZ()), kRadius, kDepth + 1).Shape();
        TopTools_ListOfShape tools;
        for (uint32_t k = 0; k < ring.count; ++k) {
            gp_Trsf turn;
            turn.SetRotation(gp::OZ(), ring.turnOf(k));
            tools.Append(BRepBuilderAPI_Transform(hole, turn, true).Shape());
        }
        TopTools_ListOfShape arguments;
        arguments.Append(disc);
        BRepAlgoAPI_Cut cut;
        cut.SetArguments(arguments);
        cut.SetTools(tools);
        cut.Build();
        return volumeOf(cut.Shape());
    }

    // The host valid, named once and sound, the chamfer's error 0 or its
    // own; where it stands, its faces are cones about copy kCopy's axis and
    // nowhere else, on the copy's outer rim (their centres further from the
    // ring's axis than the copy's), where it was put, and it takes from the
    // raw disc no more than a chamfer round copy kCopy's whole rim would;
    // where it fails, the host is the raw disc.
    void expectOnItsCopy(const Ring& ring) const
    {
        EXPECT_EQ(errorOf(hostId), 0u);
        EXPECT_EQ(errorOf(patternId), 0u);
        const unsigned error = errorOf(chamferId);
        EXPECT_TRUE(error == 0 || error == kChamferCodes.missingEdge || error == kChamferCodes.operationFailed) << error;
        const TopoDS_Shape shape = host()->getShape();
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        EXPECT_TRUE(checksOut(host()));
        const gp_Pnt own = ring.centreOf(kCopy);
        int cones = 0;
        for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
            const BRepAdaptor_Surface surface(TopoDS::Face(it.Current()));
            if (surface.GetType() == GeomAbs_Plane || surface.GetType() == GeomAbs_Cylinder)
                continue;
            ASSERT_EQ(surface.GetType(), GeomAbs_Cone) << "a face of neither the disc, the cuts nor a chamfer";
            ++cones;
            const gp_Ax1 axis = surface.Cone().Axis();
            EXPECT_TRUE(axis.Direction().IsParallel(gp::DZ(), 1e-9));
            const gp_Pnt at = axis.Location();
            EXPECT_LT(gp_Pnt(at.X(), at.Y(), kTop).Distance(own), 1e-7)
                << "a chamfer about (" << at.X() << ", " << at.Y() << "), not about copy " << kCopy << " at ("
                << own.X() << ", " << own.Y() << ")";
            GProp_GProps props;
            BRepGProp::SurfaceProperties(it.Current(), props);
            const gp_Pnt centre = props.CentreOfMass();
            EXPECT_GT(std::hypot(centre.X(), centre.Y()), kRing)
                << "a chamfer on the copy's inner rim, at (" << centre.X() << ", " << centre.Y() << ")";
        }
        const double raw = rawVolume(ring);
        if (error == 0) {
            EXPECT_GT(cones, 0);
            // Its cross-section d^2 / 2 turned about the axis at 1.5 + d / 3.
            const double wholeRim = kChamfer * kChamfer / 2 * 2 * kPi * (kRadius + kChamfer / 3);
            EXPECT_LT(volumeOf(shape), raw - 1e-9 * raw);
            EXPECT_GT(volumeOf(shape), raw - wholeRim);
        } else {
            EXPECT_EQ(cones, 0);
            EXPECT_NEAR(volumeOf(shape), raw, 1e-7 * raw);
        }
    }

    ElementId hostId;
    ElementId sourceId;
    ElementId patternId;
    ElementId chamferId;
};

void expectSame(const orvextest::PatternOutcome& one, const orvextest::PatternOutcome& other)
{
    std::string text;
    for (const std::string& line : orvextest::differencesBetween(one, other))
        text += "\n  " + line;
    EXPECT_TRUE(text.empty()) << "one operation / copy by copy:" << text;
}

// The first ring: copy 9 at 270 degrees, cut by copies 8 and 10. Its outer
// rim runs between the points where their circles cross it: the centres
// d = 2 5.25 sin 15 apart, the crossings a = acos(d / 3) either side of the
// line between centres, which leaves the outer arc from -(105 - a) to
// 105 - a degrees about the copy's own outward direction. A piece of it
// from the outward direction on, as the circle's seam there cuts it: of
// angle b = 105 - a, its centre of mass 1.5 sin(b / 2) / (b / 2) from the
// copy's centre at b / 2.
double outerRimPieceAngle()
{
    const double d = 2 * kRing * std::sin(kPi / 12);
    return 105 * kPi / 180 - std::acos(d / (2 * kRadius));
}

gp_Pnt outerRimPiece(const Ring& ring)
{
    const double b = outerRimPieceAngle();
    const double out = ring.turnOf(kCopy) + b / 2;
    const double r = kRadius * std::sin(b / 2) / (b / 2);
    const gp_Pnt centre = ring.centreOf(kCopy);
    return gp_Pnt(centre.X() + r * std::cos(out), centre.Y() + r * std::sin(out), kTop);
}

// A chamfer on copy 9's outer rim, then the angle to 90 degrees; the count
// to 13 and the angle to 112.5 degrees in one edit; the sense to clockwise.
// At every step it stands on copy 9's rim or fails with its own error, the
// copies combined in one operation or, at every step, one by one, which
// give the same shape and names; and with the copies one by one all along.
TEST_F(PatternBlendTest, AChamferStaysOnItsCopyOfARingWhoseNeighboursOverlap)
{
    const Ring rings[] = {{12, 2 * kPi, false}, {12, kPi / 2, false}, {13, 112.5 * kPi / 180, false},
                          {13, 112.5 * kPi / 180, true}};
    for (Placing placing : {Placing::MirroredFrame, Placing::Sketched, Placing::Mirrored, Placing::Turned, Placing::Moved}) {
        SCOPED_TRACE(nameOf(placing));
        for (bool forced : {false, true}) {
            SCOPED_TRACE(forced ? "copy by copy all along" : "one operation");
            CopyByCopyForced way(forced);
            make(placing, rings[0]);
            const std::vector<TopoDS_Shape> rim = rimOf(rings[0], kCopy, outerRimPiece(rings[0]));
            ASSERT_FALSE(rim.empty());
            if (placing == Placing::Sketched || placing == Placing::MirroredFrame) {
                // The circle's seam on the copy's outward direction: the
                // piece from it on, as worked out above.
                GProp_GProps props;
                BRepGProp::LinearProperties(rim.front(), props);
                EXPECT_LT(props.CentreOfMass().Distance(outerRimPiece(rings[0])), 1e-6);
                EXPECT_NEAR(props.Mass(), kRadius * outerRimPieceAngle(), 1e-6);
            }
            addChamfer(rim.front());
            EXPECT_EQ(errorOf(chamferId), 0u);
            for (size_t step = 0; step < std::size(rings); ++step) {
                const Ring& ring = rings[step];
                SCOPED_TRACE("step " + std::to_string(step));
                if (step > 0)
                    edit(ring);
                expectOnItsCopy(ring);
                if (forced)
                    continue;
                const orvextest::PatternOutcome fast = outcome();
                rebuildCopyByCopy();
                expectOnItsCopy(ring);
                expectSame(fast, outcome());
            }
        }
    }
}

// The chamfer's piece is a piece of a piece: copy 8 splits copy 9's rim,
// copy 10 splits the piece that holds the chamfer's edge again. Both splits
// are numbered about copy 9 ([.., 0, pattern, base + rank, 0, pattern, base
// + rank]). A document saved with the second split numbered in the world,
// as it was before (the rank alone, either one), finds no piece: the
// chamfer fails with its own error at the build and after the angle edit,
// and cuts nothing.
TEST_F(PatternBlendTest, AStoredPieceOfAPieceNumberedInTheWorldIsNotGuessed)
{
    const Ring rings[] = {{12, 2 * kPi, false}, {12, kPi / 2, false}};
    make(Placing::MirroredFrame, rings[0]);
    addChamfer(rimOf(rings[0], kCopy, outerRimPiece(rings[0])).front());
    expectOnItsCopy(rings[0]);
    const TopoName stored = chamferEdgeName();
    ASSERT_GE(stored.size(), 6u);
    const size_t n = stored.size();
    ASSERT_EQ(stored[n - 3], 0u);
    ASSERT_EQ(stored[n - 2], patternId.value());
    ASSERT_GT(stored[n - 1], detail::kTurnedCopyRankBase);
    ASSERT_EQ(stored[n - 6], 0u);
    ASSERT_EQ(stored[n - 5], patternId.value());
    ASSERT_GT(stored[n - 4], detail::kTurnedCopyRankBase);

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
        {"ranked in the world, first", 1, kChamferCodes.missingEdge},
        {"ranked in the world, second", 2, kChamferCodes.missingEdge},
    };
    for (const Written& c : cases) {
        SCOPED_TRACE(c.what);
        TempDocument file("piece_of_a_piece_chamfer");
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
        for (const Ring& ring : rings) {
            SCOPED_TRACE(ring.angle);
            if (&ring != &rings[0]) {
                xjdb::Transaction* leaf = manager->startTransaction();
                ASSERT_NE(leaf, nullptr);
                EXPECT_EQ(CircularPattern::cast(leaf->openElement(patternId))->setTotalAngle(ring.angle), 0);
                ASSERT_EQ(manager->endTransaction(), 0);
            }
            const auto errors = manager->getElementErrors();
            const auto found = errors.find(chamferId);
            EXPECT_EQ(found == errors.end() ? 0u : found->second, c.error);
            EXPECT_EQ(errors.count(hostId), 0u);
            const TopoDS_Shape shape = Solid::cast(loaded.getElement(hostId))->getShape();
            EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
            const double raw = rawVolume(ring);
            if (c.error == 0)
                EXPECT_LT(volumeOf(shape), raw - 1e-9 * raw);
            else
                EXPECT_NEAR(volumeOf(shape), raw, 1e-7 * raw);
        }
    }
}

}  // namespace
}  // namespace xj3d
