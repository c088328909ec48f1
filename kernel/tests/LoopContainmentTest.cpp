// Whether one sketch loop lies inside another: the winding test, the
// samplers, and the circle, ellipse and polygon tests on real sketch curves.

#include <xj3d/LoopContainment.h>
#include <xj3d/SketchCurveGraph.h>

#include "SketchDrawing.h"

namespace xj3d {
namespace {

using test::kPi;
using test::near2;
using xjge::Vector2;

TEST(WindingTest, InsideOutsideAndOnTheBoundary)
{
    const std::vector<Vector2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    std::vector<Vector2> clockwise(square.rbegin(), square.rend());
    struct Case {
        Vector2 point;
        int expected;
    };
    const Case cases[] = {
        {{1, 1}, 1}, {{3, 1}, -1}, {{-1e-3, 1}, -1}, {{1, 0}, 0}, {{2, 2}, 0}, {{0, 1}, 0},
        // Beyond the end of an edge's line: not on the edge.
        {{3, 0}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windingTest(square, c.point, 1e-9), c.expected) << c.point.x() << ", " << c.point.y();
        EXPECT_EQ(windingTest(clockwise, c.point, 1e-9), c.expected) << "clockwise";
    }
    // The tolerance applies to edge length times distance: 1e-3 off an edge
    // of length 2 is a cross product of 2e-3.
    EXPECT_EQ(windingTest(square, Vector2(1, -1e-3), 1e-3), -1);
    EXPECT_EQ(windingTest(square, Vector2(1, -1e-3), 2.1e-3), 0);
    // Too few vertices decide nothing.
    EXPECT_EQ(windingTest({{0, 0}, {1, 1}}, Vector2(0.5, 0.5), 1e-9), 0);
}

TEST(Samplers, EndsAndSpacing)
{
    std::vector<Vector2> points;
    sampleArc(Vector2(1, 1), 2, 0, kPi / 2, 3, points);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_TRUE(near2(points[0], Vector2(3, 1)));
    EXPECT_TRUE(near2(points[1], Vector2(1 + std::sqrt(2.0), 1 + std::sqrt(2.0))));
    EXPECT_TRUE(near2(points[2], Vector2(1, 3)));

    points.clear();
    sampleCircle(Vector2(0, 0), 1, 4, points);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_TRUE(near2(points[0], Vector2(1, 0)));
    EXPECT_TRUE(near2(points[3], Vector2(0, -1)));

    // The major axis turned by 90 degrees: parameter 0 on it, a quarter turn
    // on the minor axis to its left.
    points.clear();
    sampleEllipse(Vector2(0, 0), Vector2(0, 2), 0.5, 4, points);
    EXPECT_TRUE(near2(points[0], Vector2(0, 2)));
    EXPECT_TRUE(near2(points[1], Vector2(-1, 0)));

    // Polar angles, not parameters: the arc from polar angle pi/4 starts on
    // the diagonal, at parameter atan2(2, 1).
    points.clear();
    sampleEllipseArc(Vector2(0, 0), Vector2(2, 0), 0.5, kPi / 4, kPi / 2, 2, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].x(), points[0].y(), 1e-12);
    const double t = std::atan2(2.0, 1.0);
    EXPECT_TRUE(near2(points[0], Vector2(2 * std::cos(t), std::sin(t))));
    EXPECT_TRUE(near2(points[1], Vector2(0, 1)));

    // An arc across angle 0 is sampled the short way round.
    points.clear();
    sampleEllipseArc(Vector2(0, 0), Vector2(1, 0), 1.0, -0.1, 0.1, 3, points);
    EXPECT_TRUE(near2(points[1], Vector2(1, 0)));

    points.clear();
    sampleCurve(opencascade::handle<Geom2d_BSplineCurve>(), 10, points);
    EXPECT_TRUE(points.empty());
}

TEST(Samplers, ArcAnglesAreReducedIntoOneTurn)
{
    double start = -kPi / 2;
    double end = kPi / 2;
    reduceArcAngles(start, end);
    EXPECT_DOUBLE_EQ(start, 3 * kPi / 2);
    EXPECT_DOUBLE_EQ(end, 5 * kPi / 2);
    start = 7 * kPi;
    end = 0.5;
    reduceArcAngles(start, end);
    EXPECT_NEAR(start, kPi, 1e-12);
    EXPECT_NEAR(end, 0.5 + 2 * kPi, 1e-12);
}

class LoopContainmentTest : public test::SketchDrawingTest {
protected:
    // Each group of curves is one closed loop; the graph finds the loops in
    // the order of their first curves (closed curves first).
    bool inside(const std::vector<SketchCurve*>& outer, const std::vector<SketchCurve*>& inner)
    {
        std::vector<const SketchCurve*> curves(outer.begin(), outer.end());
        curves.insert(curves.end(), inner.begin(), inner.end());
        SketchCurveGraph_Profile graph(curves, 1e-5);
        EXPECT_TRUE(graph.isValid());
        EXPECT_TRUE(graph.findLoops());
        if (graph.getLoops().size() != 2) {
            ADD_FAILURE() << "expected two loops, found " << graph.getLoops().size();
            return false;
        }
        auto loopOf = [&](const SketchCurve* curve) {
            for (const auto& loop : graph.getLoops()) {
                for (const auto& element : loop->elements) {
                    if (graph.getCurves()[element.curve] == curve)
                        return loop;
                }
            }
            return std::shared_ptr<SketchCurveGraph_Profile::CurveLoop>();
        };
        const auto outerLoop = loopOf(outer.front());
        const auto innerLoop = loopOf(inner.front());
        return graph.isLoopInside(*outerLoop, *innerLoop, 1e-7);
    }

    std::vector<SketchCurve*> box(double x0, double y0, double x1, double y1)
    {
        const std::vector<SketchLine*> lines = rectangle(x0, y0, x1, y1);
        return std::vector<SketchCurve*>(lines.begin(), lines.end());
    }

    // A half disc: the arc from `start` over half a turn and its chord.
    std::vector<SketchCurve*> halfDisc(const Vector2& c, double r, double start)
    {
        SketchArc* a = arc(c, r, start, start + kPi);
        SketchLine* chord = line(a->getEndPoint(), a->getStartPoint());
        return {a, chord};
    }
};

TEST_F(LoopContainmentTest, CircleTest)
{
    struct Case {
        const char* name;
        std::function<std::vector<SketchCurve*>()> inner;
        bool expected;
    };
    const Case cases[] = {
        {"small concentric circle", [&] { return std::vector<SketchCurve*>{circle({0, 0}, 2)}; }, true},
        // Touching on the far side from the start points, which would share a node.
        {"circle touching from inside", [&] { return std::vector<SketchCurve*>{circle({-3, 0}, 2)}; }, true},
        {"circle crossing", [&] { return std::vector<SketchCurve*>{circle({4, 0}, 2)}; }, false},
        {"rectangle with corners inside", [&] { return box(-3, -3, 3, 3); }, true},
        {"rectangle with a corner outside", [&] { return box(-3, -3, 3, 4.1); }, false},
        // Arc centre straight above the circle's centre: the arc's top is the
        // point farthest from it.
        {"arc bulging out through the circle", [&] { return halfDisc({0, 4}, 2, 0); }, false},
        {"arc bulging towards the centre", [&] { return halfDisc({0, 4}, 2, kPi); }, true},
        {"arc bulging out, centre to the left", [&] { return halfDisc({-4, 0}, 2, kPi / 2); }, false},
        {"arc bulging in, centre to the left", [&] { return halfDisc({-4, 0}, 2, -kPi / 2); }, true},
        {"ellipse inside", [&] { return std::vector<SketchCurve*>{ellipse({1, 0}, {3, 0}, 0.5)}; }, true},
        {"ellipse poking out", [&] { return std::vector<SketchCurve*>{ellipse({1, 0}, {4.5, 0}, 0.5)}; }, false},
        {"spline loop", [&] {
             SketchSpline* s = spline(2, {{-1, 0}, {0, 1}, {1, 0}});
             return std::vector<SketchCurve*>{s, line({1, 0}, {-1, 0})};
         },
         false},
    };
    for (const Case& c : cases) {
        bool result = false;
        draw([&] {
            SketchCircle* outer = circle({0, 0}, 5);
            result = inside({outer}, c.inner());
        });
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST_F(LoopContainmentTest, EllipseTest)
{
    struct Case {
        const char* name;
        std::function<std::vector<SketchCurve*>()> inner;
        bool expected;
    };
    // Outer ellipse: semi-axes 6 along u and 3 along v.
    const Case cases[] = {
        {"circle inside the inscribed circle", [&] { return std::vector<SketchCurve*>{circle({0, 0}, 2)}; }, true},
        {"circle in the long end", [&] { return std::vector<SketchCurve*>{circle({4, 0}, 1)}; }, true},
        {"circle out of the long end", [&] { return std::vector<SketchCurve*>{circle({5.5, 0}, 1)}; }, false},
        {"rectangle along the major axis", [&] { return box(-5, -1, 5, 1); }, true},
        {"rectangle too tall", [&] { return box(-1, -3.5, 1, 1); }, false},
        {"spline loop", [&] {
             SketchSpline* s = spline(2, {{-1, 0}, {0, 1}, {1, 0}});
             return std::vector<SketchCurve*>{s, line({1, 0}, {-1, 0})};
         },
         false},
    };
    for (const Case& c : cases) {
        bool result = false;
        draw([&] {
            SketchEllipse* outer = ellipse({0, 0}, {6, 0}, 0.5);
            result = inside({outer}, c.inner());
        });
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST_F(LoopContainmentTest, PolygonTest)
{
    struct Case {
        const char* name;
        std::function<std::vector<SketchCurve*>()> outer;
        std::function<std::vector<SketchCurve*>()> inner;
        bool expected;
    };
    const Case cases[] = {
        {"square in square", [&] { return box(0, 0, 10, 10); }, [&] { return box(2, 2, 4, 4); }, true},
        {"square along an edge", [&] { return box(0, 0, 10, 10); }, [&] { return box(0, 2, 4, 4); }, true},
        {"square beside", [&] { return box(0, 0, 10, 10); }, [&] { return box(11, 2, 14, 4); }, false},
        {"circle in the notch of an L", [&] {
             std::vector<SketchCurve*> l;
             const std::vector<Vector2> p{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
             for (std::size_t i = 0; i < p.size(); ++i)
                 l.push_back(line(p[i], p[(i + 1) % p.size()]));
             return l;
         },
         [&] { return std::vector<SketchCurve*>{circle({7, 7}, 1)}; }, false},
        {"circle in the arm of an L", [&] {
             std::vector<SketchCurve*> l;
             const std::vector<Vector2> p{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
             for (std::size_t i = 0; i < p.size(); ++i)
                 l.push_back(line(p[i], p[(i + 1) % p.size()]));
             return l;
         },
         [&] { return std::vector<SketchCurve*>{circle({7, 2}, 1.5)}; }, true},
        // A circle whose box corners stick out of a slot but whose samples
        // stay inside.
        {"circle filling a stadium", [&] {
             std::vector<SketchCurve*> slot;
             slot.push_back(line({0, -2}, {6, -2}));
             slot.push_back(arc({6, 0}, 2, -kPi / 2, kPi / 2));
             slot.push_back(line({6, 2}, {0, 2}));
             slot.push_back(arc({0, 0}, 2, kPi / 2, 3 * kPi / 2));
             return slot;
         },
         [&] { return std::vector<SketchCurve*>{circle({6, 0}, 1.9)}; }, true},
        {"spline loop in a square", [&] { return box(-5, -5, 5, 5); },
         [&] {
             SketchSpline* s = spline(2, {{-1, 0}, {0, 1}, {1, 0}});
             return std::vector<SketchCurve*>{s, line({1, 0}, {-1, 0})};
         },
         true},
    };
    for (const Case& c : cases) {
        bool result = false;
        draw([&] { result = inside(c.outer(), c.inner()); });
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace xj3d
