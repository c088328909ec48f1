// A blend or a shell put on one piece of an edge or a face that a tool
// splits, then the tool edited so that a sibling piece appears or vanishes,
// the tool crosses a closed edge's vertex or a row of copies runs the other
// way: the blend stays on its piece or fails with one of its own errors. It
// never lands on another piece without an error, in the document as edited
// and in the document saved and opened again.
//
// Where the pieces lie is worked out from the sketches alone: the edge is
// sampled, and a sample inside a tool's outline (or inside a neighbouring
// copy) is gone. A piece is blended when a witness point a little inside both
// faces at its middle is no longer in the solid.

#include <xj3d/Chamfer.h>
#include <xj3d/CircularPattern.h>
#include <xj3d/Fillet.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/Mirror.h>
#include <xj3d/Move.h>
#include <xj3d/NameList.h>
#include <xj3d/PatternImpl.h>
#include <xj3d/Rotate.h>
#include <xj3d/Shell.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchSpline.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PatternCombination.h"
#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using test::kPi;
using xjdb::ElementId;
using xjge::Vector2;
using xjge::Vector3;

double radians(double degrees) { return degrees * kPi / 180; }

// A polygon's corners counter-clockwise.
using Outline = std::vector<Vector2>;

// A rectangle of half-sizes `halfU` by `halfV` about (x, y), turned by
// `degrees` about its centre.
Outline rectangle(double x, double y, double halfU, double halfV, double degrees = 0)
{
    const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    Outline corners;
    for (const auto& [u, v] : {std::pair{-halfU, -halfV}, {halfU, -halfV}, {halfU, halfV}, {-halfU, halfV}})
        corners.emplace_back(x + u * c - v * s, y + u * s + v * c);
    return corners;
}

// Whether the point lies strictly inside the polygon (the crossing rule).
bool holds(const Outline& outline, const Vector2& p)
{
    bool in = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vector2 &a = outline[i], &b = outline[j];
        if ((a.y() > p.y()) != (b.y() > p.y()) &&
            p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            in = !in;
    }
    return in;
}

// A piece of an edge, between two of its parameters (a length along a
// straight edge, degrees about a circle's centre).
struct Piece {
    double from, to;
    double length;
    double middle() const { return (from + to) / 2; }
    bool holds(double t, bool closed) const
    {
        for (double turn : closed ? std::vector<double>{-360, 0, 360} : std::vector<double>{0})
            if (t + turn > from && t + turn < to)
                return true;
        return false;
    }
};

// The pieces left of an edge run over [t0, t1], or of a whole circle
// (degrees), where `gone` is false; `unit` the length of one parameter unit.
std::vector<Piece> piecesLeft(double t0, double t1, bool closed, double unit, const std::function<bool(double)>& gone)
{
    const int n = 20000;
    std::vector<bool> cut(n);
    for (int i = 0; i < n; ++i)
        cut[i] = gone(t0 + (t1 - t0) * (i + 0.5) / n);
    std::vector<Piece> pieces;
    for (int i = 0; i < n;) {
        if (cut[i]) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && !cut[j])
            ++j;
        pieces.push_back({t0 + (t1 - t0) * i / n, t0 + (t1 - t0) * j / n, 0});
        i = j;
    }
    // The piece running across a closed edge's start.
    if (closed && pieces.size() > 1 && !cut.front() && !cut.back()) {
        pieces.front().from = pieces.back().from - 360;
        pieces.pop_back();
    }
    for (Piece& piece : pieces)
        piece.length = (piece.to - piece.from) * unit;
    return pieces;
}

// How far in from both faces a witness point stands, in blend sizes. Across
// a square edge a fillet of radius r takes away every point nearer than
// r (1 - 1/sqrt 2) = 0.29 r to both faces, a chamfer of d every point whose
// two distances add up to less than d.
constexpr double kIn = 0.2;

// The witness point of the piece the blend was put on, and those of the other
// pieces it must not reach. Across a concave edge (`fills`) a blend adds
// material: a witness point in the air by the edge comes to lie in the solid.
struct Witnesses {
    gp_Pnt intended;
    std::vector<gp_Pnt> others;
    bool fills = false;
};

bool inside(const TopoDS_Shape& shape, const gp_Pnt& p)
{
    BRepClass3d_SolidClassifier classifier(shape, p, 1e-7);
    return classifier.State() == TopAbs_IN;
}

// "kept": the intended piece blended and no other; "error": the blend failed
// with one of its own codes and blends nothing. Anything else is a failure:
// "moved" (another piece blended, not the intended one, no error), "both",
// "none", an error that is not the blend's or one that leaves another piece
// blended.
std::string outcomeOf(const TopoDS_Shape& shape, unsigned error, const Witnesses& witnesses, const DressUpCodes& codes)
{
    if (shape.IsNull())
        return "no shape";
    const auto blended = [&](const gp_Pnt& p) { return inside(shape, p) == witnesses.fills; };
    const bool onIntended = blended(witnesses.intended);
    int onOthers = 0;
    for (const gp_Pnt& p : witnesses.others)
        onOthers += blended(p) ? 1 : 0;
    if (error != 0) {
        const bool own = error == codes.invalidData || error == codes.missingEdge || error == codes.missingFace ||
                         error == codes.operationFailed;
        if (!own)
            return "error " + std::to_string(error) + ", not the blend's";
        if (onIntended || onOthers > 0)
            return "error " + std::to_string(error) + " with a piece blended";
        return "error";
    }
    if (onIntended)
        return onOthers > 0 ? "both" : "kept";
    return onOthers > 0 ? "moved" : "none";
}

enum class Tool { Cut, Lug, Boss };  // cut down, fused down (standing out in front), fused up

class SplitEditTest : public test::SolidTest {
protected:
    static SketchPlane top(double z) { return SketchPlane(Vector3(0, 0, z), Vector3::kZAxis, Vector3::kXAxis); }

    // A rectangle from the origin extruded `height`.
    void makePlate(double length, double width, double height)
    {
        _height = height;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* outline = newSketch(leaf);
            addRectangle(leaf, outline, 0, 0, length, width);
            _host = extrude(leaf, outline, height)->getId();
        });
    }

    // A circle about the origin extruded `height`.
    void makeDisc(double radius, double height)
    {
        _height = height;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* outline = newSketch(leaf);
            addCircle(leaf, outline, 0, 0, radius);
            _host = extrude(leaf, outline, height)->getId();
        });
    }

    // The outlines and circles (x, y, r) sketched on the host's top, in one
    // sketch, cut `depth` down or fused `depth` down or up.
    void addTool(const std::vector<Outline>& outlines, const std::vector<std::array<double, 3>>& circles, Tool tool,
                 double depth)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf, top(_height));
            for (const Outline& outline : outlines) {
                _outlines.emplace_back();
                for (size_t i = 0; i < outline.size(); ++i) {
                    const Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
                    _outlines.back().push_back(addLine(leaf, sketch, a.x(), a.y(), b.x(), b.y())->getId());
                }
            }
            for (const auto& c : circles)
                _circles.push_back(addCircle(leaf, sketch, c[0], c[1], c[2])->getId());
            if (tool == Tool::Cut) {
                Extrusion* cut = nullptr;
                _tool = added(leaf, Extrusion::createCut(&db, sketch, -depth, opened<Solid>(leaf, _host), cut), cut)
                            ->getId();
            } else {
                Extrusion* fused = extrude(leaf, sketch, tool == Tool::Lug ? -depth : depth);
                EXPECT_EQ(opened<Solid>(leaf, _host)->addModification(fused), 0);
                _tool = fused->getId();
            }
        });
        ASSERT_EQ(errorOf(_tool), 0u);
    }

    // An ellipse about (x, y) of semi-axes `a`, turned by `degrees`, and
    // `b`, sketched on the host's top and cut `depth` down.
    void addEllipseCut(double x, double y, double a, double b, double degrees, double depth)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf, top(_height));
            SketchEllipse* ellipse = nullptr;
            added(leaf, SketchEllipse::create(&db, Vector2(x, y), majorAxis(a, degrees), b / a, ellipse), ellipse);
            EXPECT_EQ(sketch->addEntity(ellipse), 0);
            _curve = ellipse->getId();
            Extrusion* cut = nullptr;
            _tool = added(leaf, Extrusion::createCut(&db, sketch, -depth, opened<Solid>(leaf, _host), cut), cut)
                        ->getId();
        });
        ASSERT_EQ(errorOf(_tool), 0u);
    }

    static Vector2 majorAxis(double a, double degrees)
    {
        return Vector2(std::cos(radians(degrees)), std::sin(radians(degrees))) * a;
    }

    void turnEllipse(double a, double degrees)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            EXPECT_EQ(opened<SketchEllipse>(leaf, _curve)->setMajorAxis(majorAxis(a, degrees)), 0);
        });
    }

    // A spline through `points`, closed by a line from its last point back
    // to its first, sketched on the host's top and cut `depth` down.
    void addSplineCut(const std::vector<Vector2>& points, double depth)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf, top(_height));
            SketchSpline* spline = nullptr;
            added(leaf, SketchSpline::create(&db, points, spline), spline);
            EXPECT_EQ(sketch->addEntity(spline), 0);
            _curve = spline->getId();
            addLine(leaf, sketch, points.back().x(), points.back().y(), points.front().x(), points.front().y());
            Extrusion* cut = nullptr;
            _tool = added(leaf, Extrusion::createCut(&db, sketch, -depth, opened<Solid>(leaf, _host), cut), cut)
                        ->getId();
        });
        ASSERT_EQ(errorOf(_tool), 0u);
    }

    void reshapeSpline(const std::vector<Vector2>& points)
    {
        inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened<SketchSpline>(leaf, _curve)->setPoints(points), 0); });
    }

    // The tool's outlines moved, in the open leaf; the sketch keeps its lines.
    void reshape(xjdb::Transaction& leaf, const std::vector<Outline>& outlines)
    {
        ASSERT_EQ(outlines.size(), _outlines.size());
        for (size_t k = 0; k < outlines.size(); ++k) {
            const Outline& outline = outlines[k];
            for (size_t i = 0; i < outline.size(); ++i) {
                auto* line = opened<SketchLine>(leaf, _outlines[k][i]);
                EXPECT_EQ(line->setStartPoint(outline[i]), 0);
                EXPECT_EQ(line->setEndPoint(outline[(i + 1) % outline.size()]), 0);
            }
        }
    }

    void reshape(const std::vector<Outline>& outlines)
    {
        inLeaf([&](xjdb::Transaction& leaf) { reshape(leaf, outlines); });
    }

    // The index of the host's edge or face through `p`, as a pick in the
    // view gives it.
    uint32_t indexThrough(TopAbs_ShapeEnum type, const gp_Pnt& p) const
    {
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(element<Solid>(_host)->getShape(), type, map);
        const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(p);
        std::optional<uint32_t> found;
        double nearest = 1e-6;
        for (int i = 1; i <= map.Extent(); ++i) {
            BRepExtrema_DistShapeShape distance(vertex, map(i));
            if (distance.IsDone() && distance.Value() <= nearest) {
                nearest = distance.Value();
                found = static_cast<uint32_t>(i - 1);
            }
        }
        EXPECT_TRUE(found.has_value()) << "nothing through (" << p.X() << ", " << p.Y() << ", " << p.Z() << ")";
        return found.value_or(0);
    }

    // A fillet (or chamfer) of `size` on the edge through `p`.
    void blendEdgeThrough(const gp_Pnt& p, double size, bool chamfer = false)
    {
        const uint32_t edge = indexThrough(TopAbs_EDGE, p);
        _codes = chamfer ? &kChamferCodes : &kFilletCodes;
        inLeaf([&](xjdb::Transaction& leaf) {
            Solid* host = opened<Solid>(leaf, _host);
            if (chamfer) {
                Chamfer* made = nullptr;
                _blend = added(leaf, Chamfer::create(&db, host, {}, {edge}, size, made), made)->getId();
            } else {
                Fillet* made = nullptr;
                _blend = added(leaf, Fillet::create(&db, host, {}, {edge}, size, made), made)->getId();
            }
        });
    }

    // A shell `thickness` inward, the face through `p` open.
    void shellOpenThrough(const gp_Pnt& p, double thickness)
    {
        const uint32_t face = indexThrough(TopAbs_FACE, p);
        _codes = &kShellCodes;
        inLeaf([&](xjdb::Transaction& leaf) {
            Shell* made = nullptr;
            _blend = added(leaf, Shell::create(&db, opened<Solid>(leaf, _host), {face}, thickness,
                                               ShellDirection::Inward, made),
                           made)
                         ->getId();
        });
    }

    std::string outcome(const Witnesses& witnesses) const
    {
        return outcomeOf(element<Solid>(_host)->getShape(), errorOf(_blend), witnesses, *_codes);
    }

    // The document saved and opened in a new database, its outcome there.
    std::string reopenedOutcome(const Witnesses& witnesses)
    {
        test::TempDocument file("split_edit");
        if (db.xjOut(file.wide()) != 0)
            return "not saved";
        xjdb::Database again;
        if (again.xjIn(file.wide()) != 0)
            return "not opened";
        const auto* host = Solid::cast(again.getElement(_host));
        if (!host)
            return "no host";
        const auto errors = xjdb::DatabaseImpl::of(&again)->getTransactionManager()->getElementErrors();
        const auto it = errors.find(_blend);
        return outcomeOf(host->getShape(), it == errors.end() ? 0u : it->second, witnesses, *_codes);
    }

    // The blend on its piece or failed with its own error, here and in the
    // document saved and opened again; `expected` where the requirement
    // decides which: kept where the piece stays and the tool's lumps keep
    // their places, an error where the piece is gone.
    void expectOnItsPiece(const Witnesses& witnesses, const std::string& expected = "")
    {
        const std::string live = outcome(witnesses);
        RecordProperty("outcome", live);
        RecordProperty("blendError", static_cast<int>(errorOf(_blend)));
        EXPECT_TRUE(live == "kept" || live == "error") << live;
        const std::string reopened = reopenedOutcome(witnesses);
        RecordProperty("reopened", reopened);
        EXPECT_TRUE(reopened == "kept" || reopened == "error") << "reopened: " << reopened;
        if (!expected.empty()) {
            EXPECT_EQ(live, expected);
            EXPECT_EQ(reopened, expected) << "reopened";
        }
    }

    double _height = 0;
    ElementId _host;
    ElementId _tool;
    ElementId _blend;
    ElementId _pattern;
    ElementId _curve;
    std::vector<std::vector<ElementId>> _outlines;
    std::vector<ElementId> _circles;
    const DressUpCodes* _codes = &kFilletCodes;
};

// ---- pieces of a plate's front top edge ----------------------------------------------------
//
// A plate 100 x 60 x 10; tools sketched on its top across the front top
// edge (y = 0, z = 10), cut 3 deep or fused 3 down as lugs standing out in
// front. A fillet of radius 0.5 on the piece holding `at`.

constexpr double kLength = 100, kWidth = 60, kHeight = 10, kDeep = 3, kRadius = 0.5;

// Two notches 4 wide and 10 long centred on the edge at x1 and x2.
std::vector<Outline> twoNotches(double x1, double x2) { return {rectangle(x1, 0, 2, 5), rectangle(x2, 0, 2, 5)}; }

// A square pocket of half-width 5 centred at (x, 0) and a notch 4 wide at 40.
std::vector<Outline> cornerAndNotch(double x) { return {rectangle(x, 0, 5, 5), rectangle(40, 0, 2, 5)}; }

struct FrontEdit {
    std::string name;
    Tool tool;
    std::vector<Outline> made, edited;
    double at, atEdited;  // a place on the edge in the intended piece, as made and edited
};

void PrintTo(const FrontEdit& e, std::ostream* out) { *out << e.name; }

std::vector<FrontEdit> frontEdits()
{
    std::vector<FrontEdit> rows;
    for (Tool tool : {Tool::Cut, Tool::Lug}) {
        const std::string kind = tool == Tool::Cut ? "Notches" : "Lugs";
        // The left piece (x 0 to 28), the notch at 60 moved over the end.
        for (double x2 : {99.0, 100.0})
            rows.push_back({kind + "_Left_X2To" + std::to_string(static_cast<int>(x2)), tool, twoNotches(30, 60),
                            twoNotches(30, x2), 14, 14});
        // The middle piece (x 32 to 58), either notch moved over its end.
        for (double x1 : {0.0, 1.0})
            rows.push_back({kind + "_Middle_X1To" + std::to_string(static_cast<int>(x1)), tool, twoNotches(30, 60),
                            twoNotches(x1, 60), 45, (x1 + 60) / 2});
        for (double x2 : {99.0, 100.0})
            rows.push_back({kind + "_Middle_X2To" + std::to_string(static_cast<int>(x2)), tool, twoNotches(30, 60),
                            twoNotches(30, x2), 45, (30 + x2) / 2});
    }
    // The piece between the corner pocket and the notch (x 5 to 38); the
    // pocket moved off the corner, a piece appearing before it.
    for (double x : {6.0, 9.0, 12.0})
        rows.push_back({"CornerPocket_Middle_CentreTo" + std::to_string(static_cast<int>(x)), Tool::Cut,
                        cornerAndNotch(0), cornerAndNotch(x), 21.5, (x + 5 + 38) / 2});
    return rows;
}

// The witnesses of the front top edge's pieces left by `outlines`, the
// intended one the piece holding x = `at`.
Witnesses frontWitnesses(const std::vector<Outline>& outlines, double at)
{
    const auto gone = [&](double x) {
        for (const Outline& outline : outlines)
            if (holds(outline, Vector2(x, 0)))
                return true;
        return false;
    };
    const double in = kIn * kRadius;
    Witnesses witnesses;
    bool found = false;
    for (const Piece& piece : piecesLeft(0, kLength, false, 1, gone)) {
        const gp_Pnt p(piece.middle(), in, kHeight - in);
        if (piece.holds(at, false)) {
            witnesses.intended = p;
            found = true;
        } else if (piece.length > 0.6) {
            witnesses.others.push_back(p);
        }
    }
    EXPECT_TRUE(found) << "no piece holds x = " << at;
    return witnesses;
}

class FrontEdgeEdits : public SplitEditTest, public ::testing::WithParamInterface<FrontEdit> {};

TEST_P(FrontEdgeEdits, TheFilletStaysOnItsPieceOrFails)
{
    const FrontEdit& row = GetParam();
    makePlate(kLength, kWidth, kHeight);
    addTool(row.made, {}, row.tool, kDeep);
    if (HasFatalFailure())
        return;
    blendEdgeThrough(gp_Pnt(row.at, 0, kHeight), kRadius);
    ASSERT_EQ(outcome(frontWitnesses(row.made, row.at)), "kept");

    reshape(row.edited);
    SCOPED_TRACE("edited");
    EXPECT_EQ(errorOf(_tool), 0u);
    expectOnItsPiece(frontWitnesses(row.edited, row.atEdited));
}

INSTANTIATE_TEST_SUITE_P(SplitEdits, FrontEdgeEdits, ::testing::ValuesIn(frontEdits()),
                         [](const ::testing::TestParamInfo<FrontEdit>& info) { return info.param.name; });

// A document of tests/data.
std::filesystem::path dataFile(const char* name)
{
    std::filesystem::path source = ORVEX_SOURCE_DIR;
    if (const char* dir = std::getenv("ORVEX_SOURCE_DIR"); dir && *dir)
        source = dir;
    return source / "kernel" / "tests" / "data" / name;
}

// The two notches cut, the fillet on the left piece, in a document saved by
// the release before pieces were numbered by what bounds them: the plate is
// element 1006, the notches' lines 1008-1011 (x = 30) and 1012-1015
// (x = 60), their cut 1016 and the fillet 1017. Opened now, the fillet
// stands on the left piece or fails with its own error, as made and with
// the notch at 60 moved to 99.
TEST_F(SplitEditTest, ADocumentSavedBeforeKeepsTheFilletOnItsPieceOrFails)
{
    ASSERT_EQ(db.xjIn(dataFile("two_notch_plate_before.orvt").wstring()), 0);
    _host = ElementId(1006);
    _tool = ElementId(1016);
    _blend = ElementId(1017);
    _outlines = {{ElementId(1008), ElementId(1009), ElementId(1010), ElementId(1011)},
                 {ElementId(1012), ElementId(1013), ElementId(1014), ElementId(1015)}};
    ASSERT_NE(element<Fillet>(_blend), nullptr);
    {
        SCOPED_TRACE("opened");
        EXPECT_EQ(errorOf(_tool), 0u);
        expectOnItsPiece(frontWitnesses(twoNotches(30, 60), 14));
    }
    reshape(twoNotches(30, 99));
    SCOPED_TRACE("edited");
    EXPECT_EQ(errorOf(_tool), 0u);
    expectOnItsPiece(frontWitnesses(twoNotches(30, 99), 14));
}

// ---- a closed edge's vertex --------------------------------------------------------------
//
// A disc of radius 20, 5 thick; two radial notches 4 long and 3 wide centred
// on the rim at 30 and 150 degrees, cut 2 deep; a fillet of radius 0.5 on
// the rim's arc from 30 to 150 degrees counter-clockwise. Both notches are
// then turned about the axis, the arc between them coming to run across the
// rim's vertex or a notch coming to stand on it.

constexpr double kDisc = 20, kDiscHeight = 5;

std::vector<Outline> rimNotches(double turn)
{
    std::vector<Outline> outlines;
    for (double a : {30 + turn, 150 + turn})
        outlines.push_back(rectangle(kDisc * std::cos(radians(a)), kDisc * std::sin(radians(a)), 2, 1.5, a));
    return outlines;
}

// The witnesses of a fillet on the disc's top rim, on the arc left at `at`
// degrees, where the rim's points for which `gone` holds are cut away; the
// rim keeps one other arc.
Witnesses rimArcWitnesses(double at, const std::function<bool(double)>& gone)
{
    const double in = kIn * kRadius;
    const auto witness = [&](double degrees) {
        return gp_Pnt((kDisc - in) * std::cos(radians(degrees)), (kDisc - in) * std::sin(radians(degrees)),
                      kDiscHeight - in);
    };
    Witnesses witnesses;
    for (const Piece& piece : piecesLeft(0, 360, true, radians(1) * kDisc, gone)) {
        if (piece.holds(at, true))
            witnesses.intended = witness(piece.middle());
        else if (piece.length > 0.6)
            witnesses.others.push_back(witness(piece.middle()));
    }
    EXPECT_EQ(witnesses.others.size(), 1u);
    return witnesses;
}

Witnesses rimWitnesses(double turn)
{
    const std::vector<Outline> outlines = rimNotches(turn);
    const auto gone = [&](double degrees) {
        const Vector2 p(kDisc * std::cos(radians(degrees)), kDisc * std::sin(radians(degrees)));
        for (const Outline& outline : outlines)
            if (holds(outline, p))
                return true;
        return false;
    };
    return rimArcWitnesses(90 + turn, gone);
}

class RimEdits : public SplitEditTest, public ::testing::WithParamInterface<double> {};

TEST_P(RimEdits, TheFilletStaysOnItsArcOrFails)
{
    makeDisc(kDisc, kDiscHeight);
    addTool(rimNotches(0), {}, Tool::Cut, 2);
    if (HasFatalFailure())
        return;
    blendEdgeThrough(gp_Pnt(0, kDisc, kDiscHeight), kRadius);
    ASSERT_EQ(outcome(rimWitnesses(0)), "kept");

    reshape(rimNotches(GetParam()));
    SCOPED_TRACE("turned");
    EXPECT_EQ(errorOf(_tool), 0u);
    expectOnItsPiece(rimWitnesses(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(SplitEdits, RimEdits, ::testing::Values(215.0, 225.0, 255.0, 285.0, 315.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "TurnedBy" + std::to_string(static_cast<int>(info.param));
                         });

// ---- copies whose neighbours overlap -------------------------------------------------------

// The witnesses of the rim pieces of round copies of radius `r` about
// `centres`, at height `z`, what a neighbouring copy or the outside of
// [xmin, xmax] takes away gone: the intended one copy `copy`'s piece holding
// the direction `degrees` about its centre. Solid material lies outside the
// circles (holes) or inside them (bosses).
Witnesses copyWitnesses(const std::vector<Vector2>& centres, double r, double z, double xmin, double xmax, size_t copy,
                  double degrees, bool holes, double in)
{
    Witnesses witnesses;
    bool found = false;
    for (size_t k = 0; k < centres.size(); ++k) {
        const auto at = [&](double a, double radius) {
            return centres[k] + Vector2(std::cos(radians(a)), std::sin(radians(a))) * radius;
        };
        const auto gone = [&](double a) {
            const Vector2 p = at(a, r);
            if (p.x() <= xmin || p.x() >= xmax)
                return true;
            for (size_t j = 0; j < centres.size(); ++j)
                if (j != k && (p - centres[j]).length() < r)
                    return true;
            return false;
        };
        for (const Piece& piece : piecesLeft(0, 360, true, radians(1) * r, gone)) {
            const Vector2 p = at(piece.middle(), holes ? r + in : r - in);
            const gp_Pnt witness(p.x(), p.y(), z - in);
            if (k == copy && piece.holds(degrees, true)) {
                witnesses.intended = witness;
                found = true;
            } else if (piece.length > 0.6) {
                witnesses.others.push_back(witness);
            }
        }
    }
    EXPECT_TRUE(found) << "copy " << copy << " has no piece at " << degrees << " degrees";
    return witnesses;
}

// A plate 24 x 20 x 5; a round hole of radius 0.8, 1 deep, at (2.8, 2.8) in
// a row of 5 along x spaced 0.8, neighbours overlapping; a fillet of
// radius 0.1 on the top rim's arc of the copy at x = 5.2 (the fourth) on its
// +y side, between its neighbours. Then the row runs the other way, or the
// source's circle moves by (-1, 0).
constexpr double kHole = 0.8, kRowSpacing = 0.8, kRowFillet = 0.1;
constexpr uint32_t kRowCount = 5;
constexpr size_t kRowCopy = 3;

struct RowEdit {
    const char* name;
    bool reversed;
    double sourceX;
};

void PrintTo(const RowEdit& e, std::ostream* out) { *out << e.name; }

Witnesses rowWitnesses(const RowEdit& edit)
{
    std::vector<Vector2> centres;
    for (uint32_t k = 0; k < kRowCount; ++k)
        centres.emplace_back(edit.sourceX + (edit.reversed ? -1.0 : 1.0) * kRowSpacing * k, 2.8);
    return copyWitnesses(centres, kHole, 5, 0, 24, kRowCopy, 90, true, kIn * kRowFillet);
}

class RowEdits : public SplitEditTest, public ::testing::WithParamInterface<RowEdit> {};

TEST_P(RowEdits, TheFilletStaysOnItsCopysArcOrFails)
{
    makePlate(24, 20, 5);
    addTool({}, {{2.8, 2.8, kHole}}, Tool::Cut, 1);
    if (HasFatalFailure())
        return;
    inLeaf([&](xjdb::Transaction& leaf) {
        LinearPattern* made = nullptr;
        _pattern = added(leaf,
                         LinearPattern::create(opened<Solid>(leaf, _host), element<Solid>(_tool), Vector3::kXAxis,
                                               kRowCount, kRowSpacing, Vector3::kYAxis, 1, 0, made),
                         made)
                       ->getId();
    });
    ASSERT_EQ(errorOf(_pattern), 0u);
    blendEdgeThrough(gp_Pnt(5.2, 2.8 + kHole, 5), kRowFillet);
    ASSERT_EQ(outcome(rowWitnesses({"made", false, 2.8})), "kept");

    const RowEdit& edit = GetParam();
    inLeaf([&](xjdb::Transaction& leaf) {
        if (edit.reversed)
            EXPECT_EQ(opened<LinearPattern>(leaf, _pattern)->setDirection1st(-Vector3::kXAxis), 0);
        EXPECT_EQ(opened<SketchCircle>(leaf, _circles[0])->setCenter(Vector2(edit.sourceX, 2.8)), 0);
    });
    SCOPED_TRACE("edited");
    EXPECT_EQ(errorOf(_pattern), 0u);
    expectOnItsPiece(rowWitnesses(edit));
}

INSTANTIATE_TEST_SUITE_P(SplitEdits, RowEdits,
                         ::testing::Values(RowEdit{"Reversed", true, 2.8}, RowEdit{"SourceMovedBack1", false, 1.8}),
                         [](const ::testing::TestParamInfo<RowEdit>& info) { return info.param.name; });

// A disc of radius 20, 5 thick; a round boss of radius 3, 3 high, at radius
// 12 on the +x axis, in a ring of 19 over a full turn (neighbours overlap);
// a chamfer of 0.2 on the outer top arc of copy 18, the last. Then the
// count edited.
constexpr double kBoss = 3, kBossRing = 12, kBossTop = 8, kBossChamfer = 0.2;
constexpr size_t kBossCopy = 18;

Witnesses ringWitnesses(uint32_t count)
{
    std::vector<Vector2> centres;
    for (uint32_t k = 0; k < count; ++k) {
        const double a = 2 * kPi * k / count;
        centres.emplace_back(kBossRing * std::cos(a), kBossRing * std::sin(a));
    }
    return copyWitnesses(centres, kBoss, kBossTop, -kDisc, kDisc, kBossCopy, 360.0 * kBossCopy / count, false,
                      kIn * kBossChamfer);
}

// The disc with the ring of 19 bosses about its axis, a circular pattern.
class BossRingTest : public SplitEditTest {
protected:
    void makeBossRing()
    {
        makeDisc(kDisc, kDiscHeight);
        addTool({}, {{kBossRing, 0, kBoss}}, Tool::Boss, kBossTop - kDiscHeight);
        if (HasFatalFailure())
            return;
        inLeaf([&](xjdb::Transaction& leaf) {
            CircularPattern* made = nullptr;
            _pattern = added(leaf,
                             CircularPattern::create(opened<Solid>(leaf, _host), element<Solid>(_tool), Vector3::kZero,
                                                     Vector3::kZAxis, 2 * kPi, 19, false, made),
                             made)
                           ->getId();
        });
        ASSERT_EQ(errorOf(_pattern), 0u);
    }
};

class RingEdits : public BossRingTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RingEdits, TheChamferStaysOnItsCopysArcOrFails)
{
    makeBossRing();
    if (HasFatalFailure())
        return;
    const double a = 2 * kPi * kBossCopy / 19;
    blendEdgeThrough(gp_Pnt((kBossRing + kBoss) * std::cos(a), (kBossRing + kBoss) * std::sin(a), kBossTop),
                     kBossChamfer, true);
    ASSERT_EQ(outcome(ringWitnesses(19)), "kept");

    inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(opened<CircularPattern>(leaf, _pattern)->setInstanceCount(GetParam()), 0);
    });
    SCOPED_TRACE("count edited");
    EXPECT_EQ(errorOf(_pattern), 0u);
    expectOnItsPiece(ringWitnesses(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(SplitEdits, RingEdits, ::testing::Values(20u, 23u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "Count" + std::to_string(info.param);
                         });

// ---- pieces of a face ----------------------------------------------------------------------
//
// A plate 60 x 20 x 10 whose top is cut into three strips (x 0-18, 22-38,
// 42-60) by two slots 4 wide and 3 deep running across it in one sketch; a
// shell 1 thick inward with the middle strip's top open. One slot is moved
// over the plate's end, its end strip vanishing, and then back: the shell
// opens the middle strip (a point just under its top is out of the solid,
// one under the other strips' tops in the wall) or fails with its own error.

std::vector<Outline> slots(double x1, double x2) { return {rectangle(x1, 10, 2, 15), rectangle(x2, 10, 2, 15)}; }

Witnesses stripWitnesses(double x1, double x2)
{
    const auto witness = [](double x) { return gp_Pnt(x, 10, 9.5); };
    Witnesses witnesses{witness((x1 + x2) / 2), {}};
    if (x1 - 2 > 0.6)
        witnesses.others.push_back(witness((x1 - 2) / 2));
    if (60 - (x2 + 2) > 0.6)
        witnesses.others.push_back(witness((x2 + 2 + 60) / 2));
    return witnesses;
}

struct SlotMove {
    const char* name;
    double x1, x2;  // the slots' centres once moved
};

void PrintTo(const SlotMove& e, std::ostream* out) { *out << e.name; }

class StripEdits : public SplitEditTest, public ::testing::WithParamInterface<SlotMove> {};

TEST_P(StripEdits, TheShellOpensItsStripOrFails)
{
    makePlate(60, 20, 10);
    addTool(slots(20, 40), {}, Tool::Cut, 3);
    if (HasFatalFailure())
        return;
    shellOpenThrough(gp_Pnt(30, 10, 10), 1);
    ASSERT_EQ(outcome(stripWitnesses(20, 40)), "kept");

    const SlotMove& move = GetParam();
    reshape(slots(move.x1, move.x2));
    {
        SCOPED_TRACE("slot moved over the end");
        EXPECT_EQ(errorOf(_tool), 0u);
        expectOnItsPiece(stripWitnesses(move.x1, move.x2));
    }
    reshape(slots(20, 40));
    SCOPED_TRACE("slot moved back");
    expectOnItsPiece(stripWitnesses(20, 40));
}

INSTANTIATE_TEST_SUITE_P(SplitEdits, StripEdits,
                         ::testing::Values(SlotMove{"RightSlotOverTheEnd", 20, 59},
                                           SlotMove{"LeftSlotOverTheEnd", 1, 40}),
                         [](const ::testing::TestParamInfo<SlotMove>& info) { return info.param.name; });

// ---- pieces a tool tells apart only by where they lie on it --------------------------------
//
// Pieces whose ends all meet one wall of the tool: told apart by where they
// lie on that wall, which turns with the tool, never by a direction fixed in
// the world; a sibling that comes or goes moves no blend.

// A disc of radius 20, 5 thick; an ellipse of semi-axes 30 and 15 about the
// axis, cut 2 deep, crosses the rim four times and leaves two arcs, both
// between the one elliptic wall; a fillet of radius 0.5 on the arc at 90
// degrees. The ellipse turned by `degrees`: the fillet on the arc at
// 90 + degrees, or its own error.
constexpr double kEllipseA = 30, kEllipseB = 15;

Witnesses ellipseRimWitnesses(double degrees)
{
    const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    const auto gone = [&](double a) {
        const double x = kDisc * std::cos(radians(a)), y = kDisc * std::sin(radians(a));
        const double u = x * c + y * s, v = -x * s + y * c;
        return (u * u) / (kEllipseA * kEllipseA) + (v * v) / (kEllipseB * kEllipseB) < 1;
    };
    return rimArcWitnesses(90 + degrees, gone);
}

class EllipseRimEdits : public SplitEditTest, public ::testing::WithParamInterface<double> {};

TEST_P(EllipseRimEdits, TheFilletStaysOnItsArcOrFails)
{
    makeDisc(kDisc, kDiscHeight);
    addEllipseCut(0, 0, kEllipseA, kEllipseB, 0, 2);
    if (HasFatalFailure())
        return;
    blendEdgeThrough(gp_Pnt(0, kDisc, kDiscHeight), kRadius);
    ASSERT_EQ(outcome(ellipseRimWitnesses(0)), "kept");

    turnEllipse(kEllipseA, GetParam());
    SCOPED_TRACE("turned");
    EXPECT_EQ(errorOf(_tool), 0u);
    expectOnItsPiece(ellipseRimWitnesses(GetParam()), "kept");
}

INSTANTIATE_TEST_SUITE_P(SplitEdits, EllipseRimEdits,
                         ::testing::Values(10.0, 30.0, 33.0, 35.0, 38.0, 60.0, -10.0, -35.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             const int d = static_cast<int>(info.param);
                             return std::string("TurnedBy") + (d < 0 ? "Minus" : "") + std::to_string(std::abs(d));
                         });

// A plate 100 x 60 x 10; a spline through (20, 8), (26, -3), (33, 3), (40,
// -3), (47, 3), (54, -3), (61, 3), (68, -3), (75, 8), closed by a line, cut
// 3 deep: it dips across the front top edge four times, leaving three pieces
// between dips, each with both ends on the spline's wall; a fillet on the
// middle one (about x = 47). The first dip raised so that it no longer
// reaches the edge: the fillet stays on the piece about x = 47.
std::vector<Vector2> dips(double firstDip)
{
    return {{20, 8}, {26, firstDip}, {33, 3}, {40, -3}, {47, 3}, {54, -3}, {61, 3}, {68, -3}, {75, 8}};
}

// The crests' pieces hold x = 33, 47 and 61; the ends' pieces x = 10 and 90.
Witnesses dipWitnesses()
{
    const double in = kIn * kRadius;
    const auto witness = [&](double x) { return gp_Pnt(x, in, kHeight - in); };
    return {witness(47), {witness(10), witness(33), witness(61), witness(90)}};
}

class SplineDipEdits : public SplitEditTest, public ::testing::WithParamInterface<double> {};

TEST_P(SplineDipEdits, TheFilletStaysOnItsPieceOrFails)
{
    makePlate(kLength, kWidth, kHeight);
    addSplineCut(dips(-3), kDeep);
    if (HasFatalFailure())
        return;
    blendEdgeThrough(gp_Pnt(47, 0, kHeight), kRadius);
    ASSERT_EQ(outcome(dipWitnesses()), "kept");

    reshapeSpline(dips(GetParam()));
    SCOPED_TRACE("first dip raised");
    EXPECT_EQ(errorOf(_tool), 0u);
    expectOnItsPiece(dipWitnesses(), "kept");
}

INSTANTIATE_TEST_SUITE_P(SplitEdits, SplineDipEdits, ::testing::Values(-2.0, 2.0, 4.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             const int y = static_cast<int>(info.param);
                             return std::string("FirstDipTo") + (y < 0 ? "Minus" : "") + std::to_string(std::abs(y));
                         });

// A plate 100 x 60 x 10; a comb of five teeth 4 wide in one profile, their
// spine in front of the plate, cut through it from y = -5 to 10; a shell 1
// thick inward with the front face's piece between the teeth at 40 and 60
// open. A tooth moved off the plate, or onto it: the shell opens that piece
// or fails with its own error.
std::vector<Outline> comb(const std::array<double, 5>& teeth)
{
    Outline outline{{teeth[0] - 2, -8}, {teeth[4] + 2, -8}};
    for (size_t i = 5; i-- > 0;) {
        outline.emplace_back(teeth[i] + 2, i == 4 ? 10 : -5);
        if (i < 4)
            outline.emplace_back(teeth[i] + 2, 10);
        outline.emplace_back(teeth[i] - 2, 10);
        if (i > 0)
            outline.emplace_back(teeth[i] - 2, -5);
    }
    return {outline};
}

Witnesses combWitnesses(const std::array<double, 5>& teeth)
{
    const auto gone = [&](double x) {
        return std::any_of(teeth.begin(), teeth.end(), [&](double t) { return std::fabs(x - t) < 2; });
    };
    Witnesses witnesses;
    for (const Piece& piece : piecesLeft(0, kLength, false, 1, gone)) {
        const gp_Pnt p(piece.middle(), 0.5, kHeight / 2);
        if (piece.holds(50, false))
            witnesses.intended = p;
        else if (piece.length > 1.5)
            witnesses.others.push_back(p);
    }
    return witnesses;
}

struct CombEdit {
    const char* name;
    std::array<double, 5> teeth;
};

void PrintTo(const CombEdit& e, std::ostream* out) { *out << e.name; }

class CombEdits : public SplitEditTest, public ::testing::WithParamInterface<CombEdit> {};

TEST_P(CombEdits, TheShellOpensItsPieceOrFails)
{
    const std::array<double, 5> made{-10, 20, 40, 60, 80};
    makePlate(kLength, kWidth, kHeight);
    addTool(comb(made), {}, Tool::Cut, kHeight);
    if (HasFatalFailure())
        return;
    shellOpenThrough(gp_Pnt(50, 0, kHeight / 2), 1);
    ASSERT_EQ(outcome(combWitnesses(made)), "kept");

    reshape(comb(GetParam().teeth));
    SCOPED_TRACE("tooth moved");
    EXPECT_EQ(errorOf(_tool), 0u);
    expectOnItsPiece(combWitnesses(GetParam().teeth), "kept");
}

INSTANTIATE_TEST_SUITE_P(SplitEdits, CombEdits,
                         ::testing::Values(CombEdit{"ToothOneOffThePlate", {-10, -5, 40, 60, 80}},
                                           CombEdit{"ToothNoughtOntoThePlate", {8, 20, 40, 60, 80}}),
                         [](const ::testing::TestParamInfo<CombEdit>& info) { return info.param.name; });

// A plate 100 x 60 x 10 with a round pocket of radius 15, 5 deep, about
// (50, 30); a bar 40 x 6, 5 high, fused standing on the pocket's floor and
// turned about the pocket's centre. Each long side of the bar meets the
// pocket's wall in two vertical section edges, one at each end of the bar;
// a fillet of radius 0.5 on the one at the bar's +y side and +x end. The
// bar turned by `degrees`: the fillet stays on that edge (it adds material
// in the corner of air between the bar and the wall) or fails.
constexpr double kPocket = 15, kBarHalfLength = 20, kBarHalfWidth = 3;

Witnesses barWitnesses(double degrees)
{
    const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    const double along = std::sqrt(kPocket * kPocket - kBarHalfWidth * kBarHalfWidth);
    const auto witness = [&](double sx, double sy) {
        // In the bar's frame: the corner on the wall, the way into the air
        // along the bar's side and along the wall away from the bar.
        const Vector2 corner(sx * along, sy * kBarHalfWidth);
        Vector2 wall(-corner.y() / kPocket, corner.x() / kPocket);
        if (wall.y() * sy < 0)
            wall = wall * -1.0;
        Vector2 way = Vector2(-sx, 0) + wall;
        way = way * (1.0 / way.length());
        const Vector2 p = corner + way * 0.1;
        return gp_Pnt(50 + p.x() * c - p.y() * s, 30 + p.x() * s + p.y() * c, 7.5);
    };
    Witnesses witnesses{witness(1, 1), {witness(-1, 1), witness(1, -1), witness(-1, -1)}, true};
    return witnesses;
}

class BarInPocketEdits : public SplitEditTest, public ::testing::WithParamInterface<double> {};

TEST_P(BarInPocketEdits, TheFilletStaysOnItsSectionEdgeOrFails)
{
    makePlate(kLength, kWidth, kHeight);
    addTool({}, {{50, 30, kPocket}}, Tool::Cut, 5);
    if (HasFatalFailure())
        return;
    _height = 5;
    addTool({xj3d::rectangle(50, 30, kBarHalfLength, kBarHalfWidth)}, {}, Tool::Boss, 5);
    _height = kHeight;
    if (HasFatalFailure())
        return;
    const double along = std::sqrt(kPocket * kPocket - kBarHalfWidth * kBarHalfWidth);
    blendEdgeThrough(gp_Pnt(50 + along, 30 + kBarHalfWidth, 7.5), kRadius);
    ASSERT_EQ(outcome(barWitnesses(0)), "kept");

    reshape({xj3d::rectangle(50, 30, kBarHalfLength, kBarHalfWidth, GetParam())});
    SCOPED_TRACE("turned");
    EXPECT_EQ(errorOf(_tool), 0u);
    expectOnItsPiece(barWitnesses(GetParam()), "kept");
}

INSTANTIATE_TEST_SUITE_P(SplitEdits, BarInPocketEdits,
                         ::testing::Values(30.0, 125.0, 130.0, 140.0, 160.0, -62.0, -70.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             const int d = static_cast<int>(info.param);
                             return std::string("TurnedBy") + (d < 0 ? "Minus" : "") + std::to_string(std::abs(d));
                         });

// A plate 100 x 60 x 10 with a through slot 10 x 20 about (50, 30); a
// groove 120 long and 6 wide along x about the same centre, cut 5 deep. The
// slot splits each of the groove's long walls into two pieces alike in what
// bounds them. The groove is then placed by a feature of its own: turned
// about the slot's axis, mirrored in a vertical plane through it, or moved.
// Each piece keeps its name wherever the feature put it, as edited and as
// opened again: a blend or shell on it stays on it. The same of a row's copy
// of such a groove, in both ways of combining the copies.
enum class Placed { Turned, Mirrored, Moved };

struct PlacedEdit {
    const char* name;
    Placed by;
    double value;  // degrees turned, the mirror's normal in degrees from x, or a move along y
    // The groove about (50, 15) instead, the source of a row of two 20 apart
    // along y, the slot 50 long: the copy's pieces are read.
    bool patterned = false;
};

void PrintTo(const PlacedEdit& e, std::ostream* out) { *out << e.name; }

// Where the groove's point (dx, dy) from its centre in its own sketch stands
// once placed (in the copy, for a row).
gp_Pnt placedPoint(const PlacedEdit& edit, double dx, double dy, double z)
{
    const Vector2 centre(50, edit.patterned ? 15 : 30);
    Vector2 p(dx, dy);
    const double c = std::cos(radians(edit.value)), s = std::sin(radians(edit.value));
    switch (edit.by) {
    case Placed::Turned:
        p = Vector2(p.x() * c - p.y() * s, p.x() * s + p.y() * c);
        break;
    case Placed::Mirrored: {
        const Vector2 n(c, s);
        p = p - n * (2 * (p.x() * n.x() + p.y() * n.y()));
        break;
    }
    case Placed::Moved:
        p = p + Vector2(0, edit.value);
        break;
    }
    const double copy = edit.patterned ? 20 : 0;
    return gp_Pnt(centre.x() + p.x(), centre.y() + copy + p.y(), z);
}

// Where each feature first places the groove.
constexpr double kPlacedAtFirst[] = {10, 10, 0};

class PlacedToolEdits : public SplitEditTest, public ::testing::WithParamInterface<PlacedEdit> {
protected:
    static SketchPlane mirrorPlane(double degrees, double y)
    {
        const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
        return SketchPlane(Vector3(50, y, 0), Vector3(c, s, 0), Vector3::kZAxis);
    }

    // The name of the host's face through `p`, in `database`'s host.
    TopoName faceNameThrough(const gp_Pnt& p, const xjdb::Database& database) const
    {
        const auto* host = Solid::cast(database.getElement(_host));
        if (!host)
            return {};
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(host->getShape(), TopAbs_FACE, faces);
        const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(p);
        for (int i = 1; i <= faces.Extent(); ++i) {
            BRepExtrema_DistShapeShape distance(vertex, faces(i));
            if (distance.IsDone() && distance.Value() <= 1e-6)
                return static_cast<const SolidImpl*>(host->getImpl())->getTopoNaming()->getName(faces(i));
        }
        return {};
    }
};

TEST_P(PlacedToolEdits, EachPieceOfTheWallKeepsItsName)
{
    const PlacedEdit& edit = GetParam();
    const PlacedEdit made{"made", edit.by, kPlacedAtFirst[static_cast<int>(edit.by)], edit.patterned};
    const double y = edit.patterned ? 15 : 30;
    makePlate(kLength, kWidth, kHeight);
    addTool({xj3d::rectangle(50, 30, 5, edit.patterned ? 25 : 10)}, {}, Tool::Cut, kHeight);
    if (HasFatalFailure())
        return;
    addTool({xj3d::rectangle(50, y, 60, 3)}, {}, Tool::Cut, 5);
    if (HasFatalFailure())
        return;
    ElementId placement;
    inLeaf([&](xjdb::Transaction& leaf) {
        Solid* groove = opened<Solid>(leaf, _tool);
        switch (edit.by) {
        case Placed::Turned: {
            Rotate* rotate = nullptr;
            placement = added(leaf, Rotate::create(&db, groove, Vector3(50, y, 0), Vector3::kZAxis, radians(made.value), rotate),
                              rotate)
                            ->getId();
            break;
        }
        case Placed::Mirrored: {
            Mirror* mirror = nullptr;
            placement = added(leaf, Mirror::create(&db, groove, mirrorPlane(made.value, y), mirror), mirror)->getId();
            break;
        }
        case Placed::Moved: {
            Move* move = nullptr;
            placement = added(leaf, Move::create(&db, groove, Vector3(0, made.value, 0), move), move)->getId();
            break;
        }
        }
    });
    ASSERT_EQ(errorOf(placement), 0u);
    if (edit.patterned) {
        inLeaf([&](xjdb::Transaction& leaf) {
            LinearPattern* row = nullptr;
            _pattern = added(leaf,
                             LinearPattern::create(opened<Solid>(leaf, _host), element<Solid>(_tool), Vector3::kYAxis,
                                                   2, 20, Vector3::kXAxis, 1, 0, row),
                             row)
                           ->getId();
        });
        ASSERT_EQ(errorOf(_pattern), 0u);
    }
    // The two pieces of the -y wall, 18 either side of the groove's centre.
    const auto pieceNames = [&](const PlacedEdit& at, const xjdb::Database& database) {
        return std::make_pair(faceNameThrough(placedPoint(at, -18, -3, 7.5), database),
                              faceNameThrough(placedPoint(at, 18, -3, 7.5), database));
    };
    const auto before = pieceNames(made, db);
    ASSERT_FALSE(before.first.empty());
    ASSERT_FALSE(before.second.empty());
    ASSERT_NE(before.first, before.second);

    inLeaf([&](xjdb::Transaction& leaf) {
        switch (edit.by) {
        case Placed::Turned:
            EXPECT_EQ(opened<Rotate>(leaf, placement)->setAngle(radians(edit.value)), 0);
            break;
        case Placed::Mirrored:
            EXPECT_EQ(opened<Mirror>(leaf, placement)->setPlane(mirrorPlane(edit.value, y)), 0);
            break;
        case Placed::Moved:
            EXPECT_EQ(opened<Move>(leaf, placement)->setVector(Vector3(0, edit.value, 0)), 0);
            break;
        }
    });
    EXPECT_EQ(errorOf(placement), 0u);
    EXPECT_EQ(errorOf(_tool), 0u);
    EXPECT_EQ(pieceNames(edit, db), before);
    if (edit.patterned) {
        detail::forceCopyByCopy(true);
        inLeaf([&](xjdb::Transaction& leaf) {
            static_cast<PatternImpl*>(leaf.openElement(_pattern)->getImpl())->markShapeDirty();
        });
        detail::forceCopyByCopy(false);
        EXPECT_EQ(detail::lastCombinationWay(), detail::CombinationWay::CopyByCopy);
        EXPECT_EQ(pieceNames(edit, db), before) << "copy by copy";
    }

    test::TempDocument file("placed_tool");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    xjdb::Database again;
    ASSERT_EQ(again.xjIn(file.wide()), 0);
    EXPECT_EQ(pieceNames(edit, again), before) << "reopened";
}

INSTANTIATE_TEST_SUITE_P(SplitEdits, PlacedToolEdits,
                         ::testing::Values(PlacedEdit{"TurnedBy30", Placed::Turned, 30},
                                           PlacedEdit{"TurnedBy125", Placed::Turned, 125},
                                           PlacedEdit{"TurnedBy130", Placed::Turned, 130},
                                           PlacedEdit{"TurnedBy180", Placed::Turned, 180},
                                           PlacedEdit{"TurnedByMinus62", Placed::Turned, -62},
                                           PlacedEdit{"TurnedByMinus70", Placed::Turned, -70},
                                           PlacedEdit{"MirroredAcross20", Placed::Mirrored, 20},
                                           PlacedEdit{"MirroredAcross60", Placed::Mirrored, 60},
                                           PlacedEdit{"MirroredAcross100", Placed::Mirrored, 100},
                                           PlacedEdit{"MovedBy5", Placed::Moved, 5},
                                           PlacedEdit{"ACopyTurnedBy125", Placed::Turned, 125, true},
                                           PlacedEdit{"ACopyTurnedBy180", Placed::Turned, 180, true},
                                           PlacedEdit{"ACopyMirroredAcross100", Placed::Mirrored, 100, true}),
                         [](const ::testing::TestParamInfo<PlacedEdit>& info) { return info.param.name; });

// Two notches 4 wide and 10 long in one sketch at x = 30 and 60, a fillet
// on the front top edge's piece between them; both turned together about
// (45, 0) by `degrees`. At 180 the geometry is the one made, the notches
// having changed places: the fillet stays on the middle piece or fails with
// its own error.
std::vector<Outline> turnedNotches(double degrees)
{
    const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    std::vector<Outline> outlines;
    for (double dx : {-15.0, 15.0})
        outlines.push_back(rectangle(45 + dx * c, dx * s, 2, 5, degrees));
    return outlines;
}

std::vector<FrontEdit> turnedPairEdits()
{
    std::vector<FrontEdit> rows;
    for (int degrees : {165, 170, 175, 180, 185, 190, 195})
        rows.push_back({"TwoNotches_Middle_TurnedBy" + std::to_string(degrees), Tool::Cut, twoNotches(30, 60),
                        turnedNotches(degrees), 45, 45});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(SplitEditsTurned, FrontEdgeEdits, ::testing::ValuesIn(turnedPairEdits()),
                         [](const ::testing::TestParamInfo<FrontEdit>& info) { return info.param.name; });

// ---- a pattern's copies edited -------------------------------------------------------------

// The ring of 19 bosses (above), a chamfer on the source's outer top arc or
// on the last copy's, the count edited: the chamfer stays on that copy's
// arc, or fails with its own error where the copy is gone.
struct RingCountEdit {
    const char* name;
    size_t copy;
    uint32_t count;
};

void PrintTo(const RingCountEdit& e, std::ostream* out) { *out << e.name; }

class RingCountEdits : public BossRingTest, public ::testing::WithParamInterface<RingCountEdit> {};

TEST_P(RingCountEdits, TheChamferStaysOnItsCopysArcOrFails)
{
    const RingCountEdit& edit = GetParam();
    makeBossRing();
    if (HasFatalFailure())
        return;
    const auto witnessesOf = [&](uint32_t count) {
        std::vector<Vector2> centres;
        for (uint32_t k = 0; k < count; ++k)
            centres.emplace_back(kBossRing * std::cos(2 * kPi * k / count), kBossRing * std::sin(2 * kPi * k / count));
        if (edit.copy < count)
            return copyWitnesses(centres, kBoss, kBossTop, -kDisc, kDisc, edit.copy, 360.0 * edit.copy / count, false,
                                 kIn * kBossChamfer);
        // The copy is gone: no piece is its, every piece another's.
        Witnesses gone = copyWitnesses(centres, kBoss, kBossTop, -kDisc, kDisc, 0, 0, false, kIn * kBossChamfer);
        gone.others.push_back(gone.intended);
        gone.intended = gp_Pnt(0, 0, kDiscHeight / 2);
        return gone;
    };
    const double a = 2 * kPi * static_cast<double>(edit.copy) / 19;
    blendEdgeThrough(gp_Pnt((kBossRing + kBoss) * std::cos(a), (kBossRing + kBoss) * std::sin(a), kBossTop),
                     kBossChamfer, true);
    ASSERT_EQ(outcome(witnessesOf(19)), "kept");

    inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(opened<CircularPattern>(leaf, _pattern)->setInstanceCount(edit.count), 0);
    });
    SCOPED_TRACE("count edited");
    EXPECT_EQ(errorOf(_pattern), 0u);
    expectOnItsPiece(witnessesOf(edit.count), edit.copy < edit.count ? "kept" : "error");
}

INSTANTIATE_TEST_SUITE_P(SplitEdits, RingCountEdits,
                         ::testing::Values(RingCountEdit{"Source_Count17", 0, 17}, RingCountEdit{"Source_Count20", 0, 20},
                                           RingCountEdit{"Source_Count23", 0, 23}, RingCountEdit{"Last_Count17", 18, 17}),
                         [](const ::testing::TestParamInfo<RingCountEdit>& info) { return info.param.name; });

// A plate 60 x 20 x 5; a diamond notch of half-diagonal 3 about (5, -1),
// 2 deep, in a row of 5 along x spaced 10; a fillet of radius 0.5 on the
// front top edge's piece between the third and fourth notch (x = 30). The
// source turned about its centre or moved: the fillet stays on that piece
// or fails with its own error, in the one operation and copy by copy.
Outline diamond(double x, double y, double r, double degrees)
{
    Outline corners;
    for (int i = 0; i < 4; ++i) {
        const double a = radians(degrees + 90.0 * i);
        corners.emplace_back(x + r * std::cos(a), y + r * std::sin(a));
    }
    return corners;
}

struct NotchRowEdit {
    std::string name;
    double degrees, y;
    bool copyByCopy;
};

void PrintTo(const NotchRowEdit& e, std::ostream* out) { *out << e.name; }

std::vector<NotchRowEdit> notchRowEdits()
{
    std::vector<NotchRowEdit> rows;
    for (bool copyByCopy : {false, true}) {
        const std::string way = copyByCopy ? "_CopyByCopy" : "";
        for (int degrees : {10, 25, 60})
            rows.push_back({"Turned" + std::to_string(degrees) + way, static_cast<double>(degrees), -1, copyByCopy});
        rows.push_back({"MovedToY1" + way, 0, 1, copyByCopy});
    }
    return rows;
}

Witnesses notchRowWitnesses(double degrees, double y)
{
    std::vector<Outline> copies;
    for (int k = 0; k < 5; ++k)
        copies.push_back(diamond(5 + 10 * k, y, 3, degrees));
    const auto gone = [&](double x) {
        return std::any_of(copies.begin(), copies.end(), [&](const Outline& o) { return holds(o, Vector2(x, 0)); });
    };
    const double in = kIn * kRadius;
    Witnesses witnesses;
    for (const Piece& piece : piecesLeft(0, 60, false, 1, gone)) {
        const gp_Pnt p(piece.middle(), in, 5 - in);
        if (piece.holds(30, false))
            witnesses.intended = p;
        else if (piece.length > 0.6)
            witnesses.others.push_back(p);
    }
    return witnesses;
}

class NotchRowEdits : public SplitEditTest, public ::testing::WithParamInterface<NotchRowEdit> {};

TEST_P(NotchRowEdits, TheFilletStaysOnItsPieceOrFails)
{
    const NotchRowEdit& edit = GetParam();
    detail::forceCopyByCopy(edit.copyByCopy);
    struct Reset {
        ~Reset() { detail::forceCopyByCopy(false); }
    } reset;
    makePlate(60, 20, 5);
    addTool({diamond(5, -1, 3, 0)}, {}, Tool::Cut, 2);
    if (HasFatalFailure())
        return;
    inLeaf([&](xjdb::Transaction& leaf) {
        LinearPattern* made = nullptr;
        _pattern = added(leaf,
                         LinearPattern::create(opened<Solid>(leaf, _host), element<Solid>(_tool), Vector3::kXAxis, 5,
                                               10, Vector3::kYAxis, 1, 0, made),
                         made)
                       ->getId();
    });
    ASSERT_EQ(errorOf(_pattern), 0u);
    blendEdgeThrough(gp_Pnt(30, 0, 5), kRadius);
    ASSERT_EQ(outcome(notchRowWitnesses(0, -1)), "kept");

    reshape({diamond(5, edit.y, 3, edit.degrees)});
    SCOPED_TRACE("source edited");
    EXPECT_EQ(errorOf(_pattern), 0u);
    expectOnItsPiece(notchRowWitnesses(edit.degrees, edit.y), "kept");
}

INSTANTIATE_TEST_SUITE_P(SplitEdits, NotchRowEdits, ::testing::ValuesIn(notchRowEdits()),
                         [](const ::testing::TestParamInfo<NotchRowEdit>& info) { return info.param.name; });

}  // namespace
}  // namespace xj3d
