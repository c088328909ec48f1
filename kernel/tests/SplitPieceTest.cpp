// The pieces of a face a tool boolean splits, told apart by what bounds them
// rather than by where they lie or by the order of the operation's history:
// a blend made on one piece stays on it while the tool turns and moves, and
// one model built in several ways numbers each piece alike.

#include <xj3d/BooleanTopoShapeComparer.h>
#include <xj3d/Box.h>
#include <xj3d/Fillet.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/NameList.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "../naming/PieceNumbers.h"
#include "PatternCombination.h"
#include "SolidTestSupport.h"
#include "TwoSlotPlate.h"

#include <orvextest/PatternFamily.h>

namespace xj3d {
namespace {

using test::kPi;
using xjdb::ElementId;
using xjge::Vector2;

// ---- the slot family -----------------------------------------------------------------------
//
// A plate 100 x 100 x 10; a slot 4 wide and 240 long cut 5 up from its bottom
// face along a line through (x, 50) at an angle to X. The slot parts the
// bottom face into an upper-left piece U, which holds (10, 90, 0), and a
// lower-right piece L, which holds (90, 10, 0). A fillet of radius 1 is put
// on every edge of U, picked either as the face U or as its four edges one
// by one; then the slot's sketch lines are moved onto another angle or
// place, the sketch keeping its entities. Whatever the edit, the fillet
// rounds U's edges or fails with one of its own errors; it never rounds
// L's.

// The line the slot runs along: through (x, 50) at `degrees` to X.
struct SlotLine {
    double degrees;
    double x;

    Vector2 along() const { return {std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)}; }
    // Normal to the line, pointing to U's side.
    Vector2 toU() const { return {-along().y(), along().x()}; }
    Vector2 through() const { return {x, 50}; }

    // The slot's corners counter-clockwise about +Z: 120 either way along
    // the line, 2 either side, so that it crosses the whole plate.
    std::array<Vector2, 4> corners() const
    {
        const Vector2 c = through(), d = along() * 120.0, n = toU() * 2.0;
        return {c - d - n, c + d - n, c + d + n, c - d + n};
    }
};

// A row: the slot the fillet is made with, the slot it is then moved to,
// and how U's edges were picked. Every row starts from a document of its
// own made at `made` and takes one edit.
struct SlotEdit {
    SlotLine made;
    SlotLine edited;
    bool byFace;
};

std::string numberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    std::string s(text);
    std::replace(s.begin(), s.end(), '.', '_');
    return s;
}

void PrintTo(const SlotEdit& e, std::ostream* out)
{
    *out << "made at " << e.made.degrees << " deg through (" << e.made.x << ", 50), turned to " << e.edited.degrees
         << " deg through (" << e.edited.x << ", 50), U picked as " << (e.byFace ? "a face" : "edges");
}

std::string rowName(const ::testing::TestParamInfo<SlotEdit>& info)
{
    const SlotEdit& e = info.param;
    return std::string(e.byFace ? "Face" : "Edges") + "Made" + numberText(e.made.degrees) + "At" +
           numberText(e.made.x) + "_Turned" + numberText(e.edited.degrees) + "At" + numberText(e.edited.x);
}

// Made at 20 degrees through (50, 50), turned to each whole degree from 20
// to 45 through (50, 50) and through (60, 50); made at 36.8 and turned to
// 36.9; made at 36.6 and moved sideways to (40, 50) and to (60, 50). Each
// with U picked as a face and as edges.
std::vector<SlotEdit> slotEdits()
{
    std::vector<SlotEdit> rows;
    for (bool byFace : {true, false}) {
        for (double x : {50.0, 60.0}) {
            for (int degrees = 20; degrees <= 45; ++degrees)
                rows.push_back({{20, 50}, {static_cast<double>(degrees), x}, byFace});
        }
        rows.push_back({{36.8, 50}, {36.9, 50}, byFace});
        rows.push_back({{36.6, 50}, {36.6, 40}, byFace});
        rows.push_back({{36.6, 50}, {36.6, 60}, byFace});
    }
    return rows;
}

bool inside(const TopoDS_Shape& shape, const gp_Pnt& p)
{
    BRepClass3d_SolidClassifier classifier(shape, p, 1e-7);
    return classifier.State() == TopAbs_IN;
}

// The fillet's mark on a piece, read from the shape alone. A fillet of
// radius 1 on an edge where two faces meet square takes away every point
// 0.1 from both faces: (0.9, 0.9) from the rounding's axis is 1.27 from it,
// beyond the radius. So each piece gets three probe points, 0.1 above the
// bottom and 0.1 in from one of its edges: from the plate's side x = 0
// (U) or x = 100 (L), from the plate's side y = 100 (U) or y = 0 (L), and
// from the slot's wall beside the point (x, 50). These edges belong to that
// piece at every angle and place of the family (by hand, the walls meet
// x = 0 only below y = 34, x = 100 only above y = 62, y = 100 only right of
// x = 97 and y = 0 only left of x = 13), and each point lies 4 or more from
// every other edge, so no other rounding reaches it. A piece is rounded
// when its three points are gone and untouched when all three are in the
// solid.
std::array<gp_Pnt, 3> probes(const SlotLine& slot, bool upperLeft)
{
    const Vector2 wall = slot.through() + slot.toU() * (upperLeft ? 2.1 : -2.1);
    if (upperLeft)
        return {gp_Pnt(0.1, 90, 0.1), gp_Pnt(10, 99.9, 0.1), gp_Pnt(wall.x(), wall.y(), 0.1)};
    return {gp_Pnt(99.9, 10, 0.1), gp_Pnt(90, 0.1, 0.1), gp_Pnt(wall.x(), wall.y(), 0.1)};
}

// How many of the piece's probe points the solid still holds.
int probesInside(const TopoDS_Shape& shape, const SlotLine& slot, bool upperLeft)
{
    int count = 0;
    for (const gp_Pnt& p : probes(slot, upperLeft))
        count += inside(shape, p) ? 1 : 0;
    return count;
}

// Raw Open CASCADE: the plate less the slot's prism.
TopoDS_Shape rawSlottedPlate(const SlotLine& slot)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (const Vector2& c : slot.corners())
        polygon.Add(gp_Pnt(c.x(), c.y(), 0));
    polygon.Close();
    const TopoDS_Shape prism =
        BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire()).Face(), gp_Vec(0, 0, 5)).Shape();
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(100, 100, 10).Shape(), prism).Shape();
}

class SlotFamily : public test::SolidTest, public ::testing::WithParamInterface<SlotEdit> {
protected:
    // The plate, the slot cut from it and the fillet on U's edges, made with
    // the slot on `slot`, U picked as a face or as its edges.
    void make(const SlotLine& slot, bool byFace)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* outline = newSketch(leaf);
            addRectangle(leaf, outline, 0, 0, 100, 100);
            _plate = extrude(leaf, outline, 10)->getId();
        });
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            const auto c = slot.corners();
            for (size_t i = 0; i < 4; ++i)
                _slotLines.push_back(addLine(leaf, sketch, c[i].x(), c[i].y(), c[(i + 1) % 4].x(),
                                             c[(i + 1) % 4].y())
                                         ->getId());
            Extrusion* cut = nullptr;
            _cut = added(leaf, Extrusion::createCut(&db, sketch, 5, opened<Solid>(leaf, _plate), cut), cut)->getId();
        });
        const TopoDS_Shape slotted = plate()->getShape();
        ASSERT_EQ(errorOf(_cut), 0u);
        ASSERT_NEAR(test::volumeOf(slotted), test::volumeOf(rawSlottedPlate(slot)), 1e-4);

        // U: the face on z = 0 that holds (10, 90, 0); it or its edges by
        // their indices in the solid, as a pick in the view gives them.
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(slotted, TopAbs_FACE, faces);
        TopoDS_Shape upperLeft;
        std::vector<uint32_t> pickedFaces;
        for (int i = 1; i <= faces.Extent(); ++i) {
            const TopoDS_Face face = TopoDS::Face(faces(i));
            if (test::boundsOf(face).zmax < 1e-6 &&
                BRepClass_FaceClassifier(face, gp_Pnt(10, 90, 0), 1e-7).State() == TopAbs_IN) {
                upperLeft = face;
                pickedFaces = {static_cast<uint32_t>(i - 1)};
            }
        }
        ASSERT_FALSE(upperLeft.IsNull());
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(slotted, TopAbs_EDGE, edges);
        TopTools_IndexedMapOfShape bounds;
        TopExp::MapShapes(upperLeft, TopAbs_EDGE, bounds);
        std::vector<uint32_t> picked;
        for (int i = 1; i <= bounds.Extent(); ++i)
            picked.push_back(static_cast<uint32_t>(edges.FindIndex(bounds(i)) - 1));
        // The pieces of the plate's sides x = 0 and x = 100 above the slot,
        // its whole side y = 100 and the slot's wall.
        ASSERT_EQ(picked.size(), 4u);

        inLeaf([&](xjdb::Transaction& leaf) {
            Fillet* fillet = nullptr;
            Solid* solid = opened<Solid>(leaf, _plate);
            const xj::ErrorStatus status = byFace ? Fillet::create(&db, solid, pickedFaces, {}, 1.0, fillet)
                                                  : Fillet::create(&db, solid, {}, picked, 1.0, fillet);
            _fillet = added(leaf, status, fillet)->getId();
        });
        ASSERT_EQ(errorOf(_fillet), 0u);
    }

    // The slot's four sketch lines moved onto `slot`, in one leaf.
    void moveSlot(const SlotLine& slot)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            const auto c = slot.corners();
            for (size_t i = 0; i < 4; ++i) {
                auto* line = opened<SketchLine>(leaf, _slotLines[i]);
                EXPECT_EQ(line->setStartPoint(c[i]), 0);
                EXPECT_EQ(line->setEndPoint(c[(i + 1) % 4]), 0);
            }
        });
    }

    // The fillet on U and not on L, or failed with one of its own errors
    // and L untouched all the same.
    void expectOnUpperLeftOrFailed(const SlotLine& slot)
    {
        const TopoDS_Shape shape = plate()->getShape();
        ASSERT_FALSE(shape.IsNull());
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        EXPECT_EQ(errorOf(_cut), 0u);
        // The slot is where the sketch now puts it.
        const Vector2 c = slot.through();
        EXPECT_FALSE(inside(shape, gp_Pnt(c.x(), c.y(), 2.5)));
        EXPECT_TRUE(inside(shape, gp_Pnt(c.x(), c.y(), 7.5)));

        const unsigned error = errorOf(_fillet);
        const int onL = probesInside(shape, slot, false);
        const int onU = probesInside(shape, slot, true);
        RecordProperty("filletError", static_cast<int>(error));
        RecordProperty("probesLeftOnU", onU);
        RecordProperty("probesLeftOnL", onL);
        EXPECT_EQ(onL, 3) << "the fillet rounds L (error " << error << ")";
        if (error == 0) {
            EXPECT_EQ(onU, 0) << "the fillet leaves U";
        } else {
            EXPECT_TRUE(error == kFilletCodes.invalidData || error == kFilletCodes.missingEdge ||
                        error == kFilletCodes.missingFace || error == kFilletCodes.operationFailed)
                << error;
            EXPECT_EQ(onU, 3);
        }
    }

    const Solid* plate() const { return element<Solid>(_plate); }

    ElementId _plate;
    ElementId _cut;
    ElementId _fillet;
    std::vector<ElementId> _slotLines;
};

TEST_P(SlotFamily, TheFilletStaysOnItsPieceOrFails)
{
    const SlotEdit& row = GetParam();
    make(row.made, row.byFace);
    if (HasFatalFailure())
        return;
    // Where it was made, the fillet rounds U alone.
    {
        SCOPED_TRACE("as made");
        expectOnUpperLeftOrFailed(row.made);
    }
    moveSlot(row.edited);
    SCOPED_TRACE("edited");
    expectOnUpperLeftOrFailed(row.edited);
}

INSTANTIATE_TEST_SUITE_P(SlotEdits, SlotFamily, ::testing::ValuesIn(slotEdits()), rowName);

// ---- one model built in several ways ------------------------------------------------------

// Names every face, then every edge, of `shape` [first, k] with k counted in
// the order of their places from 1: the same names for the same geometry
// however it was built, as a document names its features' faces from its
// own ids rather than from Open CASCADE's enumeration.
void nameByPlace(TopoNaming& naming, const TopoDS_Shape& shape, uint32_t first)
{
    uint32_t k = 0;
    for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE}) {
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(shape, type, map);
        std::map<orvextest::ShapePlace, TopoDS_Shape> byPlace;
        for (int i = 1; i <= map.Extent(); ++i)
            byPlace[orvextest::placeOf(map(i))] = map(i);
        ASSERT_EQ(static_cast<int>(byPlace.size()), map.Extent()) << "two shapes at one place";
        for (const auto& [place, sub] : byPlace)
            naming.setName(sub, {first, ++k});
    }
}

// The two-slot plate of TwoSlotPlate.h in its four ways, as
// TopoNamingComparers.SplitPiecesAreNumberedByPlaceWhateverTheOrderOfTheShapes
// cuts it, but with the plate's and the slots' faces and edges named by
// place, so alike in all four ways. Every face and edge of the result then
// carries the same name in all four ways. The plate's top face and its top
// edges along y = 0 and y = 4 each split into three pieces, at x 0-3, 4-6
// and 7-10: each piece is named after its source with a number of its own,
// and each piece takes the same number in every way.
TEST(SplitPieceNumbers, TwoSlotPlateNamesEveryPieceAlikeInFourWays)
{
    // The split sources by their centres, with their pieces' centres.
    const struct {
        const char* what;
        TopAbs_ShapeEnum type;
        gp_Pnt source;
        std::vector<gp_Pnt> pieces;
    } splits[] = {
        {"top face", TopAbs_FACE, gp_Pnt(5, 2, 2), {gp_Pnt(1.5, 2, 2), gp_Pnt(5, 2, 2), gp_Pnt(8.5, 2, 2)}},
        {"front top edge", TopAbs_EDGE, gp_Pnt(5, 0, 2), {gp_Pnt(1.5, 0, 2), gp_Pnt(5, 0, 2), gp_Pnt(8.5, 0, 2)}},
        {"back top edge", TopAbs_EDGE, gp_Pnt(5, 4, 2), {gp_Pnt(1.5, 4, 2), gp_Pnt(5, 4, 2), gp_Pnt(8.5, 4, 2)}},
    };

    std::map<orvextest::ShapePlace, TopoName> first;  // every result name of the first way
    test::inEveryWay([&](const TopoDS_Shape& plate, const TopoDS_Shape& slots) {
        TopoNaming naming;
        nameByPlace(naming, plate, 2001);
        TopoNaming toolNaming;
        nameByPlace(toolNaming, slots, 4001);
        naming.copyNamesFrom(toolNaming, slots, slots);
        std::vector<TopoName> sourceNames;
        for (const auto& split : splits) {
            sourceNames.push_back(naming.getName(test::subShapeAt(plate, split.type, split.source)));
            ASSERT_EQ(sourceNames.back().size(), 2u) << split.what;
        }

        BRepAlgoAPI_Cut cut(plate, slots);
        ASSERT_TRUE(cut.IsDone());
        ASSERT_TRUE(BRepCheck_Analyzer(cut.Shape()).IsValid());
        BooleanTopoShapeComparer comparer(cut);
        comparer.compare();
        naming.updateNames(&comparer, 3001);
        std::vector<std::string> lines;
        EXPECT_TRUE(naming.check(cut.Shape(), lines)) << lines[0] << " / " << lines[1];

        // Each split source's pieces: its name and a number, three numbers
        // between them, in the range pieces are numbered in.
        for (size_t s = 0; s < std::size(splits); ++s) {
            const auto& split = splits[s];
            std::set<uint32_t> numbers;
            for (const gp_Pnt& at : split.pieces) {
                const TopoDS_Shape piece = test::subShapeAt(cut.Shape(), split.type, at);
                ASSERT_FALSE(piece.IsNull()) << split.what;
                const TopoName name = naming.getName(piece);
                ASSERT_EQ(name.size(), 3u) << split.what;
                EXPECT_TRUE(std::equal(sourceNames[s].begin(), sourceNames[s].end(), name.begin()))
                    << split.what;
                numbers.insert(name.back());
            }
            EXPECT_EQ(numbers.size(), 3u) << split.what;
            for (uint32_t number : numbers) {
                EXPECT_GE(number, detail::kBoundNumberBase) << split.what;
                EXPECT_LT(number, detail::kBoundNumberBase + detail::kBoundNumberSpan) << split.what;
            }
        }

        // Every face and edge, split pieces included, named as in the
        // first way.
        std::map<orvextest::ShapePlace, TopoName> names;
        for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE}) {
            TopTools_IndexedMapOfShape map;
            TopExp::MapShapes(cut.Shape(), type, map);
            const size_t before = names.size();
            for (int i = 1; i <= map.Extent(); ++i)
                names[orvextest::placeOf(map(i))] = naming.getName(map(i));
            ASSERT_EQ(names.size() - before, static_cast<size_t>(map.Extent())) << "two shapes at one place";
        }
        if (first.empty()) {
            first = names;
            return;
        }
        EXPECT_EQ(names.size(), first.size());
        for (const auto& [place, name] : first) {
            const auto it = names.find(place);
            ASSERT_NE(it, names.end()) << orvextest::textOf(place);
            EXPECT_EQ(it->second, name) << orvextest::textOf(place);
        }
    });
}

// ---- the pieces of an edge a square pocket splits ------------------------------------------
//
// A square pocket turned 45 degrees to the axes (a diamond) cut across the
// plate's front top edge parts it into pieces; a fillet of radius 1 is put
// on one of them. Whichever of the pocket's walls happens to cross the edge,
// the pieces are the edge's own: turning or moving the pocket, or editing a
// pattern of it, never hands the fillet to another piece.

// A diamond's corners counter-clockwise from the right one: half-diagonal
// `r` about (x, y), turned by `degrees` beyond the square's diamond
// position. Turned or moved up, the wall from the bottom corner to the
// right one comes to cross the edge where the wall from the right corner to
// the top one did: the walls' names then order the pieces the other way.
std::array<Vector2, 4> diamondCorners(double x, double y, double r, double degrees)
{
    std::array<Vector2, 4> corners;
    for (size_t i = 0; i < 4; ++i) {
        const double a = (degrees + 90.0 * static_cast<double>(i)) * kPi / 180;
        corners[i] = {x + r * std::cos(a), y + r * std::sin(a)};
    }
    return corners;
}

class DiamondTest : public test::SolidTest {
protected:
    // A box primitive of `width` x `depth` x `height` (its edges' names, longer
    // than the sections', do not decide first what meets a piece's ends).
    void makePlate(double width, double depth, double height)
    {
        _height = height;
        inLeaf([&](xjdb::Transaction& leaf) {
            Box* box = nullptr;
            _plate = added(leaf, Box::create(&db, width, depth, height, box), box)->getId();
        });
    }

    void cutDiamond(const std::array<Vector2, 4>& corners, double deep)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch =
                newSketch(leaf, SketchPlane(xjge::Vector3(0, 0, _height), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis));
            for (size_t i = 0; i < 4; ++i)
                _lines.push_back(addLine(leaf, sketch, corners[i].x(), corners[i].y(), corners[(i + 1) % 4].x(),
                                         corners[(i + 1) % 4].y())
                                     ->getId());
            Extrusion* cut = nullptr;
            _cut =
                added(leaf, Extrusion::createCut(&db, sketch, -deep, opened<Solid>(leaf, _plate), cut), cut)->getId();
        });
        ASSERT_EQ(errorOf(_cut), 0u);
    }

    // The diamond's lines moved onto `corners`, with `more` made in the same
    // leaf: one edit, whose errors are the ones it records.
    void moveDiamond(const std::array<Vector2, 4>& corners,
                     const std::function<void(xjdb::Transaction&)>& more = nullptr)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            for (size_t i = 0; i < 4; ++i) {
                auto* line = opened<SketchLine>(leaf, _lines[i]);
                EXPECT_EQ(line->setStartPoint(corners[i]), 0);
                EXPECT_EQ(line->setEndPoint(corners[(i + 1) % 4]), 0);
            }
            if (more)
                more(leaf);
        });
    }

    // A fillet of radius 1 on the piece of the front top edge (y = 0 on the
    // top) that holds x.
    void filletFrontPieceAt(double x)
    {
        const TopoDS_Shape shape = plate()->getShape();
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(shape, TopAbs_EDGE, edges);
        int picked = 0;
        for (int i = 1; i <= edges.Extent(); ++i) {
            const test::Box3 b = test::boundsOf(edges(i));
            if (std::fabs(b.ymin) < 1e-7 && std::fabs(b.ymax) < 1e-7 && std::fabs(b.zmin - _height) < 1e-7 &&
                std::fabs(b.zmax - _height) < 1e-7 && b.xmin < x && x < b.xmax)
                picked = i;
        }
        ASSERT_NE(picked, 0);
        inLeaf([&](xjdb::Transaction& leaf) {
            Fillet* fillet = nullptr;
            _fillet = added(leaf,
                            Fillet::create(&db, opened<Solid>(leaf, _plate), {}, {static_cast<uint32_t>(picked - 1)},
                                           1.0, fillet),
                            fillet)
                          ->getId();
        });
        ASSERT_EQ(errorOf(_fillet), 0u);
    }

    // Whether the fillet rounds the front top edge at x: a point 0.1 in
    // from both faces there is gone.
    bool roundedAt(double x) const { return !inside(plate()->getShape(), gp_Pnt(x, 0.1, _height - 0.1)); }

    // The fillet rounds the edge at `on` and not at any of `off`, or failed
    // with one of its own errors and rounds nothing.
    void expectRounded(double on, const std::vector<double>& off)
    {
        const TopoDS_Shape shape = plate()->getShape();
        ASSERT_FALSE(shape.IsNull());
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        for (double x : off)
            EXPECT_FALSE(roundedAt(x)) << "the fillet rounds the piece at x = " << x;
        const unsigned error = errorOf(_fillet);
        if (error == 0) {
            EXPECT_TRUE(roundedAt(on)) << "the fillet leaves the piece at x = " << on;
        } else {
            EXPECT_TRUE(error == kFilletCodes.invalidData || error == kFilletCodes.missingEdge ||
                        error == kFilletCodes.operationFailed)
                << error;
            EXPECT_FALSE(roundedAt(on));
        }
    }

    const Solid* plate() const { return element<Solid>(_plate); }

    double _height = 0;
    ElementId _plate;
    ElementId _cut;
    ElementId _fillet;
    std::vector<ElementId> _lines;
};

// One pocket: a plate 100 x 60 x 10, the diamond of half-diagonal 8 about
// (50, -2), 3 deep; the edge's pieces run x 0-44 (left) and 56-100 (right),
// and the fillet is on the right one. Then the diamond turned by 5 ... 85
// degrees about its centre, or its centre moved to y = -6 ... 6: the fillet
// stays on the right piece (or fails), never on the left.
struct DiamondEdit {
    double degrees;
    double y;
};

void PrintTo(const DiamondEdit& e, std::ostream* out)
{
    *out << "turned by " << e.degrees << " deg, centre at y = " << e.y;
}

std::string diamondRowName(const ::testing::TestParamInfo<DiamondEdit>& info)
{
    const double y = info.param.y;
    return "Turned" + numberText(info.param.degrees) + "_AtY" + (y < 0 ? "Minus" : "") + numberText(std::fabs(y));
}

std::vector<DiamondEdit> diamondEdits()
{
    std::vector<DiamondEdit> rows;
    for (int degrees = 5; degrees <= 85; degrees += 5)
        rows.push_back({static_cast<double>(degrees), -2});
    for (int y = -6; y <= 6; ++y) {
        if (y != -2)
            rows.push_back({0, static_cast<double>(y)});
    }
    return rows;
}

class DiamondFamily : public DiamondTest, public ::testing::WithParamInterface<DiamondEdit> {};

TEST_P(DiamondFamily, TheFilletStaysOnTheRightPiece)
{
    makePlate(100, 60, 10);
    cutDiamond(diamondCorners(50, -2, 8, 0), 3);
    filletFrontPieceAt(80);
    if (HasFatalFailure())
        return;
    expectRounded(80, {20});
    const DiamondEdit& edit = GetParam();
    moveDiamond(diamondCorners(50, edit.y, 8, edit.degrees));
    SCOPED_TRACE("edited");
    expectRounded(80, {20});
}

INSTANTIATE_TEST_SUITE_P(DiamondEdits, DiamondFamily, ::testing::ValuesIn(diamondEdits()), diamondRowName);

// A row of notches: a plate 60 x 20 x 5, the diamond of half-diagonal 3
// about (5, -1), 2 deep, in a linear pattern of 5 along X spaced 10; the
// fillet on the edge's piece between the third and fourth notch. Each edit
// keeps it on that piece (x = 5 + 2.5 spacing), off its neighbours, in the
// one general operation and with the copies one by one.
struct NotchRowEdit {
    const char* name;
    double degrees;
    double y;
    double halfDiagonal;
    uint32_t count;
    double spacing;
    bool copyByCopy = false;
};

void PrintTo(const NotchRowEdit& e, std::ostream* out) { *out << e.name << (e.copyByCopy ? " copy by copy" : ""); }

std::vector<NotchRowEdit> notchRowEdits()
{
    // Each from the row as made: turned 0, centre y = -1, half-diagonal 3,
    // 5 copies spaced 10.
    const NotchRowEdit edits[] = {
        {"Turned10", 10, -1, 3, 5, 10},  {"Turned25", 25, -1, 3, 5, 10}, {"Turned60", 60, -1, 3, 5, 10},
        {"MovedToY1", 0, 1, 3, 5, 10},   {"Count6", 0, -1, 3, 6, 10},    {"Count4", 0, -1, 3, 4, 10},
        {"Spacing11", 0, -1, 3, 5, 11},  {"HalfDiagonal4", 0, -1, 4, 5, 10},
    };
    std::vector<NotchRowEdit> rows;
    for (bool copyByCopy : {false, true}) {
        for (NotchRowEdit row : edits) {
            row.copyByCopy = copyByCopy;
            rows.push_back(row);
        }
    }
    return rows;
}

class NotchRow : public DiamondTest, public ::testing::WithParamInterface<NotchRowEdit> {
protected:
    void makeRow()
    {
        makePlate(60, 20, 5);
        cutDiamond(diamondCorners(5, -1, 3, 0), 2);
        inLeaf([&](xjdb::Transaction& leaf) {
            LinearPattern* pattern = nullptr;
            _pattern = added(leaf,
                             LinearPattern::create(opened<Solid>(leaf, _plate), element<Solid>(_cut),
                                                   xjge::Vector3::kXAxis, 5, 10, xjge::Vector3::kYAxis, 1, 0, pattern),
                             pattern)
                           ->getId();
        });
        ASSERT_EQ(errorOf(_pattern), 0u);
    }

    ElementId _pattern;
};

TEST_P(NotchRow, TheFilletStaysOnItsPiece)
{
    const NotchRowEdit& edit = GetParam();
    detail::forceCopyByCopy(edit.copyByCopy);
    struct Reset {
        ~Reset() { detail::forceCopyByCopy(false); }
    } reset;
    makeRow();
    if (HasFatalFailure())
        return;
    filletFrontPieceAt(30);
    if (HasFatalFailure())
        return;
    expectRounded(30, {20, 40});
    // The source and the pattern edited in one leaf: a second leaf that
    // changes nothing would record no error of its own, and the fillet's
    // error, where it fails, would not be read.
    moveDiamond(diamondCorners(5, edit.y, edit.halfDiagonal, edit.degrees), [&](xjdb::Transaction& leaf) {
        auto* pattern = LinearPattern::cast(leaf.openElement(_pattern));
        EXPECT_EQ(pattern->setCount1st(edit.count), 0);
        EXPECT_EQ(pattern->setSpacing1st(edit.spacing), 0);
    });
    SCOPED_TRACE("edited");
    EXPECT_EQ(errorOf(_pattern), 0u);
    const double s = edit.spacing;
    expectRounded(5 + 2.5 * s, {5 + 1.5 * s, 5 + 3.5 * s});
}

INSTANTIATE_TEST_SUITE_P(NotchRowEdits, NotchRow, ::testing::ValuesIn(notchRowEdits()),
                         [](const ::testing::TestParamInfo<NotchRowEdit>& info) {
                             return std::string(info.param.name) + (info.param.copyByCopy ? "_CopyByCopy" : "");
                         });

}  // namespace
}  // namespace xj3d
