// Two patterns on one host, and a tool that carries a pattern of its own:
// whichever way a pattern combines its copies (all in one general operation,
// or one by one), the host ends with the same shape, the same names place by
// place, and each pattern with the same new-face record, in the same order,
// as the copies combined one by one give them. Copies of both patterns
// making one face together included.

#include <xj3d/CircularPattern.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/PatternImpl.h>

#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PatternCombination.h"
#include "SolidTestSupport.h"

#include <orvextest/PatternFamily.h>

namespace xj3d {
namespace {

using test::kPi;
using test::volumeOf;
using xjdb::ElementId;
using xjge::Vector3;

// The host's shape and names, the new-face record of every pattern on it,
// then those of the tools that carry patterns of their own.
struct Outcome {
    orvextest::PatternOutcome host;
    std::vector<std::vector<uint32_t>> newFaces;
};

std::string textOf(const std::vector<uint32_t>& words)
{
    std::string text;
    for (uint32_t w : words)
        text += (text.empty() ? "" : " ") + std::to_string(w);
    return "[" + text + "]";
}

void expectSame(const Outcome& fast, const Outcome& loop)
{
    std::string text;
    for (const std::string& line : orvextest::differencesBetween(fast.host, loop.host))
        if (line.rfind("new-face", 0) != 0)
            text += "\n  " + line;
    for (size_t p = 0; p < fast.newFaces.size() && p < loop.newFaces.size(); ++p)
        if (fast.newFaces[p] != loop.newFaces[p])
            text += "\n  new faces of record " + std::to_string(p) + ": " + textOf(fast.newFaces[p]) + " / " +
                    textOf(loop.newFaces[p]);
    EXPECT_TRUE(text.empty()) << "as it goes / copy by copy:" << text;
}

// Raw Open CASCADE: `tools` cut from or fused into `host` in one general
// operation.
double rawVolume(const TopoDS_Shape& host, const std::vector<TopoDS_Shape>& tools, bool cut)
{
    TopTools_ListOfShape arguments;
    arguments.Append(host);
    TopTools_ListOfShape list;
    for (const TopoDS_Shape& tool : tools)
        list.Append(tool);
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation;
    if (cut)
        operation = std::make_unique<BRepAlgoAPI_Cut>();
    else
        operation = std::make_unique<BRepAlgoAPI_Fuse>();
    operation->SetArguments(arguments);
    operation->SetTools(list);
    operation->Build();
    return operation->IsDone() ? volumeOf(operation->Shape()) : -1;
}

TopoDS_Shape rawPlate()
{
    return BRepPrimAPI_MakeBox(24, 20, 5).Shape();
}

TopoDS_Shape rawCylinder(double x, double y, double z, double r, double h)
{
    return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, z), gp::DZ()), r, h).Shape();
}

// The flange of radius 2, 2 high, on the plate at (cx, cy), with `count`
// holes of radius 0.4 through it evenly round a circle of radius `at`.
TopoDS_Shape rawFlange(double cx, double cy, double at, uint32_t count)
{
    const TopoDS_Shape flange = rawCylinder(cx, cy, 5, 2, 2);
    std::vector<TopoDS_Shape> holes;
    for (uint32_t k = 0; k < count; ++k) {
        const double turn = 2 * kPi * k / count;
        holes.push_back(rawCylinder(cx + at * std::cos(turn), cy + at * std::sin(turn), 4, 0.4, 3));
    }
    TopTools_ListOfShape arguments;
    arguments.Append(flange);
    TopTools_ListOfShape tools;
    for (const TopoDS_Shape& hole : holes)
        tools.Append(hole);
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(arguments);
    cut.SetTools(tools);
    cut.Build();
    return cut.Shape();
}

class TwoPatternsTest : public test::SolidTest {
protected:
    // The plate 24 x 20 x 5, its corner at the origin.
    void makePlate()
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            addRectangle(leaf, sketch, 0, 0, 24, 20);
            hostId = extrude(leaf, sketch, 5)->getId();
        });
    }

    static SketchPlane planeAt(double z) { return SketchPlane(Vector3(0, 0, z), Vector3::kZAxis, Vector3::kXAxis); }

    // A square pocket of side 2 centred at (x, y), cut 6 down from the top.
    ElementId addPocket(double x, double y)
    {
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf, planeAt(5));
            addRectangle(leaf, sketch, x - 1, y - 1, x + 1, y + 1);
            Extrusion* pocket = nullptr;
            id = added(leaf, Extrusion::createCut(&db, sketch, -6, opened(leaf, host()), pocket), pocket)->getId();
        });
        return id;
    }

    // A round boss of radius r, `height` high, at (x, y) on the plate.
    ElementId addBoss(double x, double y, double r, double height)
    {
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf, planeAt(5));
            addCircle(leaf, sketch, x, y, r);
            Extrusion* boss = extrude(leaf, sketch, height);
            EXPECT_EQ(opened(leaf, host())->addModification(boss), 0);
            id = boss->getId();
        });
        return id;
    }

    // The flange at (x, y) with its holes: one of radius 0.4 at `at` on +X
    // cut 3 down from the flange's top, and a ring of `holes` of it about the
    // flange's axis.
    ElementId addFlange(double x, double y, double at, uint32_t holes)
    {
        const ElementId flange = addBoss(x, y, 2, 2);
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf, planeAt(7));
            addCircle(leaf, sketch, x + at, y, 0.4);
            Extrusion* hole = nullptr;
            added(leaf, Extrusion::createCut(&db, sketch, -3, opened<Solid>(leaf, flange), hole), hole);
            CircularPattern* ring = nullptr;
            added(leaf,
                  CircularPattern::create(opened<Solid>(leaf, flange), hole, Vector3(x, y, 0), Vector3::kZAxis,
                                          2 * kPi, holes, false, ring),
                  ring);
            innerPatterns.push_back(ring->getId());
            tools.push_back(flange);
        });
        return flange;
    }

    ElementId linear(const ElementId& source, const Vector3& direction, uint32_t count, double spacing,
                     uint32_t rows = 1, double rowSpacing = 0)
    {
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            LinearPattern* made = nullptr;
            id = added(leaf,
                       LinearPattern::create(opened(leaf, host()), element<Solid>(source), direction, count, spacing,
                                             Vector3::kYAxis, rows, rowSpacing, made),
                       made)
                     ->getId();
        });
        patterns.push_back(id);
        return id;
    }

    ElementId circular(const ElementId& source, const Vector3& centre, uint32_t count, double angle)
    {
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            CircularPattern* made = nullptr;
            id = added(leaf,
                       CircularPattern::create(opened(leaf, host()), element<Solid>(source), centre, Vector3::kZAxis,
                                               angle, count, false, made),
                       made)
                     ->getId();
        });
        patterns.push_back(id);
        return id;
    }

    template <class T>
    void edit(const ElementId& id, const std::function<void(T&)>& change)
    {
        inLeaf([&](xjdb::Transaction& leaf) { change(*opened<T>(leaf, id)); });
    }

    const Solid* host() const { return element<Solid>(hostId); }

    Outcome outcome()
    {
        Outcome o;
        o.host = orvextest::outcomeOf(db, hostId, patterns.back());
        for (const ElementId& id : patterns)
            o.newFaces.push_back(static_cast<const PatternImpl*>(db.getElement(id)->getImpl())->getNewFaces());
        // A tool's record of the faces it brings to the host, in its faces' order.
        for (const ElementId& id : tools)
            o.newFaces.push_back(static_cast<const SolidImpl*>(db.getElement(id)->getImpl())->getNewFaces());
        return o;
    }

    // The host rebuilt with every pattern's copies combined one by one.
    Outcome rebuiltCopyByCopy()
    {
        struct Forced {
            Forced() { detail::forceCopyByCopy(true); }
            ~Forced() { detail::forceCopyByCopy(false); }
        } forced;
        markPatternsDirty();
        return outcome();
    }

    // Both ways agree on the host as it stands, and its volume is `volume`;
    // the host is left built as it goes.
    void expectBothWaysAlike(double volume)
    {
        const Outcome fast = outcome();
        EXPECT_TRUE(fast.host.valid);
        EXPECT_TRUE(fast.host.namedOnce);
        EXPECT_EQ(fast.host.hostError, 0u);
        for (const ElementId& id : patterns)
            EXPECT_EQ(errorOf(id), 0u);
        EXPECT_NEAR(fast.host.volume, volume, 1e-6 * volume);
        expectSame(fast, rebuiltCopyByCopy());
        markPatternsDirty();
    }

    // Every pattern rebuilt, those of the host's tools first.
    void markPatternsDirty()
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            for (const ElementId& id : innerPatterns)
                static_cast<PatternImpl*>(leaf.openElement(id)->getImpl())->markShapeDirty();
            for (const ElementId& id : patterns)
                static_cast<PatternImpl*>(leaf.openElement(id)->getImpl())->markShapeDirty();
        });
    }

    ElementId hostId;
    std::vector<ElementId> patterns;
    // The host's tools that carry patterns of their own, and those patterns.
    std::vector<ElementId> tools;
    std::vector<ElementId> innerPatterns;
};

TEST_F(TwoPatternsTest, TwoRowsOfPocketsInOnePlaceAreNamedAsTheLoopNamesThem)
{
    constexpr double c = 3.4142;
    const auto volume = [&](uint32_t count, double spacing) {
        std::vector<TopoDS_Shape> pockets;
        for (uint32_t i = 0; i < count; ++i)
            pockets.push_back(BRepPrimAPI_MakeBox(gp_Pnt(c - 1 + i * spacing, c - 1, -1),
                                                  gp_Pnt(c + 1 + i * spacing, c + 1, 5))
                                  .Shape());
        return rawVolume(rawPlate(), pockets, true);
    };
    // The second pocket before the first pattern, or after it.
    for (bool pocketsFirst : {true, false}) {
        SCOPED_TRACE(pocketsFirst ? "both pockets, then both patterns" : "each pocket followed by its pattern");
        patterns.clear();
        makePlate();
        const ElementId first = addPocket(c, c);
        ElementId second = pocketsFirst ? addPocket(c, c) : ElementId();
        const ElementId a = linear(first, Vector3::kXAxis, 4, 2.2627);
        if (!pocketsFirst)
            second = addPocket(c, c);
        const ElementId b = linear(second, Vector3::kXAxis, 4, 2.2627);
        {
            SCOPED_TRACE("built");
            expectBothWaysAlike(volume(4, 2.2627));
        }
        edit<LinearPattern>(a, [](LinearPattern& p) { EXPECT_EQ(p.setCount1st(5), 0); });
        {
            SCOPED_TRACE("A's count 5");
            expectBothWaysAlike(volume(5, 2.2627));
        }
        edit<LinearPattern>(b, [](LinearPattern& p) { EXPECT_EQ(p.setCount1st(5), 0); });
        {
            SCOPED_TRACE("B's count 5");
            expectBothWaysAlike(volume(5, 2.2627));
        }
        inLeaf([&](xjdb::Transaction& leaf) {
            EXPECT_EQ(opened<LinearPattern>(leaf, a)->setSpacing1st(1.6971), 0);
            EXPECT_EQ(opened<LinearPattern>(leaf, b)->setSpacing1st(1.6971), 0);
        });
        {
            SCOPED_TRACE("both spacings 1.6971, overlapping");
            expectBothWaysAlike(volume(5, 1.6971));
        }
    }
}

TEST_F(TwoPatternsTest, CrossingRowsOfBossesAreNamedAsTheLoopNamesThem)
{
    makePlate();
    const ElementId first = addBoss(3, 3, 1, 1);
    const ElementId second = addBoss(2.8, 0.9215, 0.8, 1);
    linear(first, Vector3::kXAxis, 4, 2);
    const Vector3 along(0.5, 0.866, 0);
    linear(second, along, 3, 2.4);
    std::vector<TopoDS_Shape> bosses;
    for (int i = 0; i < 4; ++i)
        bosses.push_back(rawCylinder(3 + 2 * i, 3, 5, 1, 1));
    const double length = std::hypot(0.5, 0.866);
    for (int k = 0; k < 3; ++k)
        bosses.push_back(rawCylinder(2.8 + k * 2.4 * 0.5 / length, 0.9215 + k * 2.4 * 0.866 / length, 5, 0.8, 1));
    expectBothWaysAlike(rawVolume(rawPlate(), bosses, false));
}

TEST_F(TwoPatternsTest, AToolWithItsOwnPatternIsRecordedAsTheLoopRecordsIt)
{
    const struct {
        const char* what;
        double holesAt;      // the holes' distance from the flange's axis
        uint32_t holes;
        bool ring;           // a ring about (ringX, 10), else rows along -X and +Y
        double ringX;
        uint32_t count;
        double spacingOrAngle;
        uint32_t rows = 1;
    } cases[] = {
        {"6 holes apart, a row of 3 apart", 1.4, 6, false, 0, 3, 4.5},
        {"6 holes apart, a row of 3 overlapping", 1.4, 6, false, 0, 3, 3},
        {"6 holes apart, a row of 4 tangent", 1.4, 6, false, 0, 4, 4},
        {"6 holes apart, a ring of 3", 1.4, 6, true, 12, 3, 2 * kPi},
        {"6 holes apart, a ring of 4 over a half turn", 1.4, 6, true, 12, 4, kPi},
        // Neighbouring holes overlap: the flange's faces come in another
        // order from its ring in one operation than from its holes one by one.
        {"8 overlapping holes, a row of 3 overlapping", 1, 8, false, 0, 3, 3},
        {"8 overlapping holes, 2 rows of 3 apart", 1, 8, false, 0, 3, 4.5, 2},
        {"8 overlapping holes, a ring of 3", 1, 8, true, 12, 3, 2 * kPi},
        {"8 overlapping holes, a ring of 5 overlapping", 1, 8, true, 15, 5, 2 * kPi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        patterns.clear();
        tools.clear();
        innerPatterns.clear();
        makePlate();
        const ElementId flange = addFlange(19.2, 10, c.holesAt, c.holes);
        std::vector<TopoDS_Shape> flanges;
        for (uint32_t j = 0; j < c.rows; ++j) {
            for (uint32_t i = 0; i < c.count; ++i) {
                gp_Trsf move;
                if (c.ring)
                    move.SetRotation(gp_Ax1(gp_Pnt(c.ringX, 10, 0), gp::DZ()),
                                     c.spacingOrAngle < 2 * kPi - 1e-9 ? c.spacingOrAngle * i / (c.count - 1)
                                                                       : 2 * kPi * i / c.count);
                else
                    move.SetTranslation(gp_Vec(-c.spacingOrAngle * i, 4.2 * j, 0));
                flanges.push_back(
                    BRepBuilderAPI_Transform(rawFlange(19.2, 10, c.holesAt, c.holes), move, true).Shape());
            }
        }
        if (c.ring)
            circular(flange, Vector3(c.ringX, 10, 0), c.count, c.spacingOrAngle);
        else
            linear(flange, Vector3(-1, 0, 0), c.count, c.spacingOrAngle, c.rows, 4.2);
        expectBothWaysAlike(rawVolume(rawPlate(), flanges, false));
    }
}

}  // namespace
}  // namespace xj3d
