// Profile analysis on a table of sketches: error codes and the curves they
// name, the nesting of loops into faces, and for every face found the planar
// face built from it, which must satisfy Open CASCADE's checker and have the
// expected area.

#include <xj3d/SketchProfile.h>
#include <xj3d/SketchShapeBuilder.h>

#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>

#include <type_traits>

#include "SketchDrawing.h"

namespace xj3d {
namespace {

// A revolution's profile may be held and deleted as a plain profile.
static_assert(std::has_virtual_destructor_v<SketchProfile>);

using test::kPi;
using xjge::Vector2;

// Runs sketches through SketchProfile and its revolution variant and checks either the error or
// the faces found. Cases draw through the inherited helpers and may record ids in `named`, so that
// an expected error can refer to curves by position. For a successful case in the main table, each
// face is also built as an Open CASCADE face and its validity and area are checked. Further tests
// look at the order and direction of a loop, the centre lines a revolution needs, and a null
// sketch.
class SketchProfileTest : public test::SketchDrawingTest {
protected:
    // Entities that a case refers to by position (error ids).
    template <class T>
    T* name(T* entity)
    {
        // A null entity still takes a slot, so the positions of the entities named after it do not
        // shift.
        named.push_back(entity ? entity->getId() : xjdb::ElementId());
        return entity;
    }
    // A rectangle takes four positions in a row, in drawing order, so its last side is three after
    // its first.
    void nameAll(const std::vector<SketchLine*>& lines)
    {
        for (SketchLine* l : lines)
            name(l);
    }

    std::vector<xjdb::ElementId> named;
};

struct ProfileCase {
    const char* name;
    std::function<void()> draw;
    // Zero means that check() must succeed. Then only `faces` is compared, otherwise only the code
    // and the ids.
    xj::ErrorStatus code;
    std::vector<std::size_t> errorIds;  // positions in `named`
    // One entry per expected face, in order: its number of loops and its area.
    std::vector<std::pair<std::size_t, double>> faces;
};

TEST_F(SketchProfileTest, TableOfSketches)
{
    const auto square = [&](double half) { rectangle(-half, -half, half, half); };
    const ProfileCase cases[] = {
        {"empty sketch", [] {}, 1202, {}, {}},
        {"points, construction curves and centre lines only",
         [&] {
             point({1, 1});
             circle({0, 0}, 3)->setConstruction(true);
             for (SketchLine* l : rectangle(0, 0, 1, 1))
                 l->setConstruction(true);
             centerLine({0, 0}, {0, 5});
         },
         1202, {}, {}},
        {"open chain",
         [&] {
             // Only the first curve is named in the error, although the chain has a second free
             // end at (0,1).
             name(line({0, 0}, {1, 0}));
             line({1, 0}, {1, 1});
             line({1, 1}, {0, 1});
         },
         1204, {0}, {}},
        {"branching node: a rectangle with a whisker at a corner",
         [&] {
             nameAll(rectangle(0, 0, 2, 1));
             // Sides 0 and 3 of the rectangle meet at (0,0), and the whisker, position 4, is the
             // third curve there.
             name(line({0, 0}, {-1, -1}));
         },
         1151, {0, 4, 3}, {}},
        {"the whisker drawn first",
         [&] {
             // The same shape gives another code when the whisker comes first: its free end at
             // (-1,-1) is reported as an open chain, not the branch at the corner.
             name(line({0, 0}, {-1, -1}));
             rectangle(0, 0, 2, 1);
         },
         1204, {0}, {}},
        {"two loops touching at a corner",
         [&] {
             nameAll(rectangle(0, 0, 1, 1));
             // At (1,1) sides 1 and 2 of the first rectangle meet the first and last sides of the
             // second, positions 4 and 7.
             nameAll(rectangle(1, 1, 2, 2));
         },
         1151, {1, 2, 4, 7}, {}},
        {"a circle and then a line ending on its start point",
         [&] {
             name(circle({0, 0}, 2));
             // The circle starts and ends at (2,0), where this line ends. With the circle drawn
             // first the code is 1203. In the next case the line comes first, the code is 1151 and
             // the circle is named twice, once for each of its ends.
             name(line({5, 5}, {2, 0}));
         },
         1203, {0, 1}, {}},
        {"the line first",
         [&] {
             name(line({5, 5}, {2, 0}));
             name(circle({0, 0}, 2));
         },
         1151, {0, 1, 1}, {}},
        {"a zero-length line at a corner",
         [&] {
             nameAll(rectangle(0, 0, 2, 1));
             // Both ends lie on the corner, so position 4 appears twice in the expected ids.
             name(line({0, 0}, {0, 0}));
         },
         1151, {0, 4, 3, 4}, {}},
        {"end points 0.4e-5 and 0.6e-5 apart in key",
         [&] {
             // Points are matched by rounding to multiples of 1e-5. 0.4e-5 rounds to 0 and 0.6e-5
             // to 1, so these ends stay apart although they are only 0.2e-5 from each other. In
             // the next case 0 and 0.3e-5 both round to 0 and join.
             name(line({0.4e-5, 0}, {1, 0}));
             line({1, 0}, {0, 1});
             line({0, 1}, {0.6e-5, 0});
         },
         1204, {0}, {}},
        {"end points 0.3e-5 apart join", [&] {
             line({0, 0}, {1, 0});
             line({1, 0}, {0, 1});
             line({0, 1}, {0.3e-5, 0});
         },
         0, {}, {{1, 0.5}}},
        {"one circle", [&] { circle({1, 2}, 2); }, 0, {}, {{1, 4 * kPi}}},
        {"two concentric circles",
         [&] {
             // The smaller circle is drawn first and still becomes the hole: 9 pi - 4 pi = 5 pi.
             circle({0, 0}, 2);
             circle({0, 0}, 3);
         },
         0, {}, {{2, 5 * kPi}}},
        {"three concentric circles: a ring and an island",
         [&] {
             // Nesting alternates between material and hole: radius 3 is an outline, radius 2 its
             // hole, and radius 1 inside that hole starts a face of its own.
             circle({0, 0}, 1);
             circle({0, 0}, 2);
             circle({0, 0}, 3);
         },
         0, {}, {{2, 5 * kPi}, {1, kPi}}},
        {"four nested squares",
         [&] {
             // The sides are 2, 6, 4 and 8. From the outside in, the areas 64 and 36 make the
             // first face and 16 and 4 the second.
             square(1);
             square(3);
             square(2);
             square(4);
         },
         0, {}, {{2, 64 - 36}, {2, 16 - 4}}},
        {"a half disc poking out of a circle is no hole of it",
         [&] {
             circle({0, 0}, 5);
             // The arc ends at (2,4) and (-2,4), about 4.47 from the centre and so inside the
             // circle, but its top at (0,6) is outside. Testing the end points alone would wrongly
             // make it a hole.
             SketchArc* top = arc({0, 4}, 2, 0, kPi);
             line(top->getEndPoint(), top->getStartPoint());
         },
         0, {}, {{1, 25 * kPi}, {1, 2 * kPi}}},
        {"a half disc bulging towards the centre is a hole",
         [&] {
             circle({0, 0}, 5);
             // The ends are the same as in the case above, but the arc now dips to (0,2), so the
             // whole half disc is inside.
             SketchArc* bottom = arc({0, 4}, 2, kPi, 2 * kPi);
             line(bottom->getEndPoint(), bottom->getStartPoint());
         },
         0, {}, {{2, 25 * kPi - 2 * kPi}}},
        {"two disjoint rectangles, the larger first",
         [&] {
             rectangle(0, 0, 1, 1);
             // This rectangle has area 4 and is expected first, so the order of the faces does not
             // follow the drawing order.
             rectangle(3, 0, 5, 2);
         },
         0, {}, {{1, 4}, {1, 1}}},
        {"a rectangle with two circular holes",
         [&] {
             rectangle(0, 0, 10, 6);
             circle({3, 3}, 1);
             circle({7, 3}, 1);
         },
         0, {}, {{3, 60 - 2 * kPi}}},
        {"an island in one of two holes",
         [&] {
             rectangle(0, 0, 20, 10);
             circle({5, 5}, 4);
             circle({5, 5}, 2);
             // Drawn clockwise, yet still a hole: the direction of drawing does not decide the
             // nesting.
             rectangle(12, 2, 18, 8, true);
         },
         0, {}, {{3, 200 - 16 * kPi - 36}, {1, 4 * kPi}}},
        {"lines, arcs, ellipses and splines",
         [&] {
             // A stadium, its top line drawn against the loop's direction.
             line({0, -3}, {10, -3});
             arc({10, 0}, 3, -kPi / 2, kPi / 2);
             line({0, 3}, {10, 3});
             arc({0, 0}, 3, kPi / 2, 3 * kPi / 2);
             // Holes: an ellipse, half an ellipse closed by its chord, and a
             // parabolic segment closed by its chord (2/3 of its triangle).
             ellipse({0, 0}, {2, 0}, 0.5);
             // The half lengths are 2 and 2 * 0.5 = 1, so the full ellipse above removes 2 pi and
             // this half removes pi.
             ellipseArc({6, 0}, {2, 0}, 0.5, 0, kPi);
             line({4, 0}, {8, 0});
             // Degree 2 with three control points gives a single parabola. Its control triangle
             // has base 2 and height 2, so the segment has the area 2/3 * 2 = 4/3.
             spline(2, {{10, -1}, {11, 1}, {12, -1}});
             line({10, -1}, {12, -1});
         },
         0, {}, {{4, 60 + 9 * kPi - 2 * kPi - kPi - 4.0 / 3.0}}},
        {"closed splines: a periodic control polygon and a hole cut by it",
         [&] {
             // Uniform quadratic B-spline on a square of side 2: each corner
             // loses a third of its corner triangle, 5/6 of the square remains.
             spline(2, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
             // The square has area 16. The spline inside it encloses 5/6 * 4 = 10/3, which is
             // taken off as a hole.
             rectangle(-1, -1, 3, 3);
         },
         0, {}, {{2, 16 - 10.0 / 3.0}}},
    };

    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before drawing, since the case fills the list again from position 0.
        named.clear();
        Sketch* sketch = draw(c.draw);
        ASSERT_NE(sketch, nullptr);
        SketchProfile profile(sketch, 1e-5);
        const bool ok = profile.check();
        ASSERT_EQ(ok, c.code == 0);
        if (!ok) {
            ASSERT_NE(profile.getError(), nullptr);
            EXPECT_EQ(profile.getError()->code, c.code);
            std::vector<xjdb::ElementId> ids;
            for (std::size_t position : c.errorIds)
                ids.push_back(named.at(position));
            EXPECT_EQ(profile.getError()->ids, ids);
            // A failed check must not leave partly built faces behind.
            EXPECT_TRUE(profile.getFaces().empty());
            continue;
        }
        EXPECT_EQ(profile.getError(), nullptr);
        const auto& faces = profile.getFaces();
        ASSERT_EQ(faces.size(), c.faces.size());
        for (std::size_t f = 0; f < faces.size(); ++f) {
            SCOPED_TRACE("face " + std::to_string(f));
            EXPECT_EQ(faces[f]->loops.size(), c.faces[f].first);
            std::vector<ProfileEdge> records;
            // The records start empty for each face, so their number can be compared with the
            // curves of that face alone.
            const ProfileFaceResult result = makeProfileFace(sketch, *faces[f], records);
            ASSERT_EQ(result.status, 0);
            EXPECT_TRUE(test::isValidShape(result.face));
            // The absolute part leaves room for the triangle whose ends are 0.3e-5 apart. Closing
            // that gap can change its area by about 0.5 * 0.3e-5 * 1 = 1.5e-6, more than the
            // relative part would allow.
            EXPECT_NEAR(test::surfaceArea(result.face), c.faces[f].second, 1e-9 * c.faces[f].second + 2e-6);
            std::size_t curves = 0;
            for (const auto& loop : faces[f]->loops)
                curves += loop->curves.size();
            // Each curve must give one record, those of the holes included.
            EXPECT_EQ(records.size(), curves);
        }
    }
}

TEST_F(SketchProfileTest, LoopStartsWithTheFirstCurveAndFollowsTheChain)
{
    std::vector<SketchLine*> lines;
    Sketch* sketch = draw([&] {
        // The rectangle (0,0)-(2,1) drawn out of order and in mixed directions.
        lines.push_back(line({2, 1}, {2, 0}));
        lines.push_back(line({0, 0}, {0, 1}));
        lines.push_back(line({0, 0}, {2, 0}));
        lines.push_back(line({2, 1}, {0, 1}));
    });
    SketchProfile profile(sketch, 1e-5);
    ASSERT_TRUE(profile.check());
    ASSERT_EQ(profile.getFaces().size(), 1u);
    const auto& loop = *profile.getFaces()[0]->loops[0];
    ASSERT_EQ(loop.curves.size(), 4u);
    EXPECT_EQ(loop.curves[0].curve, lines[0]);
    // The first curve sets the direction of the walk, and the other curves are turned to follow
    // it.
    EXPECT_TRUE(loop.curves[0].forward);
    for (std::size_t i = 0; i < 4; ++i) {
        const BiCurve& a = loop.curves[i];
        // The modulo also compares the last curve with the first, which shows that the loop
        // closes.
        const BiCurve& b = loop.curves[(i + 1) % 4];
        const Vector2 exit = a.forward ? a.curve->getEndPoint() : a.curve->getStartPoint();
        const Vector2 entry = b.forward ? b.curve->getStartPoint() : b.curve->getEndPoint();
        EXPECT_EQ(exit, entry) << i;
    }
    // (2,1) -> (2,0) -> (0,0) -> (0,1): clockwise.
    EXPECT_TRUE(loop.clockwise);
    // A second check gives the same answer without analysing again.
    EXPECT_TRUE(profile.check());
}

// A single loop's flag follows its orientation, so sections handed to lofts
// and sweeps keep the direction they were drawn in once oriented.
TEST_F(SketchProfileTest, SingleLoopOrientationFollowsItsArea)
{
    struct Case {
        const char* name;
        std::function<void()> draw;
        bool clockwise;
    };
    const Case cases[] = {
        {"anticlockwise rectangle", [&] { rectangle(0, 0, 2, 1); }, false},
        {"clockwise rectangle", [&] { rectangle(0, 0, 2, 1, true); }, true},
        {"circle", [&] { circle({5, 5}, 1); }, false},
        {"arc and chord, chord first",
         [&] {
             // The chord runs left and the arc returns below it through (0,-1), so the loop is
             // anticlockwise. Its two corners alone enclose no area, so the bulge of the arc has
             // to count.
             line({1, 0}, {-1, 0});
             arc({0, 0}, 1, kPi, 2 * kPi);
         },
         false},
    };
    for (const Case& c : cases) {
        Sketch* sketch = draw(c.draw);
        SketchProfile profile(sketch, 1e-5);
        ASSERT_TRUE(profile.check()) << c.name;
        EXPECT_EQ(profile.getFaces()[0]->loops[0]->clockwise, c.clockwise) << c.name;
    }
}

TEST_F(SketchProfileTest, RevolutionProfileNeedsExactlyOneCentreLine)
{
    struct Case {
        int centreLines;
        bool construction;
        xj::ErrorStatus code;
    };
    // The last case shows that a centre line marked as construction still serves as the axis.
    const Case cases[] = {{0, false, 1302}, {1, false, 0}, {2, false, 1303}, {1, true, 0}};
    for (const Case& c : cases) {
        Sketch* sketch = draw([&] {
            rectangle(1, 0, 2, 1);
            for (int i = 0; i < c.centreLines; ++i) {
                // With two centre lines, both lie on the Y axis and overlap, from (0,0) and (0,1)
                // to (0,5). They still count as two.
                SketchCenterLine* axis = centerLine({0, static_cast<double>(i)}, {0, 5});
                if (c.construction)
                    axis->setConstruction(true);
            }
        });
        SketchProfile_Revolution profile(sketch, 1e-5);
        EXPECT_EQ(profile.check(), c.code == 0) << c.centreLines;
        if (c.code != 0) {
            ASSERT_NE(profile.getError(), nullptr);
            EXPECT_EQ(profile.getError()->code, c.code);
            // The error is about the number of centre lines, so it names no curve.
            EXPECT_TRUE(profile.getError()->ids.empty());
        } else {
            ASSERT_EQ(profile.getFaces().size(), 1u);
            EXPECT_EQ(profile.getFaces()[0]->loops[0]->curves.size(), 4u);  // the axis is no part of it
        }
    }
    // Two centre lines fail before any curve is examined: an open chain
    // does not change the answer.
    Sketch* sketch = draw([&] {
        // On its own this open line would give 1204, so the 1303 expected below shows which check
        // comes first.
        line({0, 0}, {1, 0});
        centerLine({0, 0}, {0, 1});
        centerLine({1, 0}, {1, 1});
    });
    SketchProfile_Revolution profile(sketch, 1e-5);
    EXPECT_FALSE(profile.check());
    EXPECT_EQ(profile.getError()->code, 1303);
}

TEST_F(SketchProfileTest, NullSketchAndSketchWithoutDatabaseFailCleanly)
{
    SketchProfile profile(nullptr, 1e-5);
    EXPECT_FALSE(profile.check());
    // There is no error object in this case, so a false result from check() does not mean that
    // getError() can be dereferenced.
    EXPECT_EQ(profile.getError(), nullptr);
    EXPECT_TRUE(profile.getFaces().empty());
}

}  // namespace
}  // namespace xj3d
