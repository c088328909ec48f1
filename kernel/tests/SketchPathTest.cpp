// Path analysis: the chain order and directions, the codes for branching,
// gaps and closed curves, and the wire a sweep builds from the chain.

#include <xj3d/SketchPath.h>
#include <xj3d/SketchShapeBuilder.h>

#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include "SketchDrawing.h"

namespace xj3d {
namespace {

using test::kPi;
using xjge::Vector2;

// Draws small sketches from two tables and runs SketchPath on each. In the first table check()
// must succeed, and the chain is compared with the drawn curves, then turned into an Open CASCADE
// wire to show that its order and directions are usable. In the second table check() must fail,
// and the error's code and curve ids are compared instead. The drawing functions run inside the
// fixture's draw(), since its helpers need the open transaction. entryOf and exitOf turn a
// BiCurve's direction flag into the points where the walk enters and leaves the curve.
Vector2 entryOf(const BiCurve& c)
{
    return c.forward ? c.curve->getStartPoint() : c.curve->getEndPoint();
}

Vector2 exitOf(const BiCurve& c)
{
    return c.forward ? c.curve->getEndPoint() : c.curve->getStartPoint();
}

class SketchPathTest : public test::SketchDrawingTest {};

TEST_F(SketchPathTest, ChainsRunFromOneFreeEndToTheOther)
{
    struct Case {
        const char* name;
        // Returns the curves in drawing order, because the expected chain refers to them by
        // position in this list.
        std::function<std::vector<SketchCurve*>()> draw;
        // Expected chain as positions in the drawn list, with directions.
        std::vector<std::pair<std::size_t, bool>> chain;
        // Checked twice: on the end points of the chain and on the wire built from it.
        bool closed;
    };
    // The lambdas only describe the drawings. No entity is created until a case is passed through
    // draw(), so building the table needs no open transaction.
    const Case cases[] = {
        {"one line", [&] { return std::vector<SketchCurve*>{line({0, 0}, {1, 0})}; }, {{0, true}}, false},
        {"one circle", [&] { return std::vector<SketchCurve*>{circle({0, 0}, 1)}; }, {{0, true}}, true},
        {"one closed spline",
         [&] { return std::vector<SketchCurve*>{fitSpline({{0, 0}, {2, 0}, {1, 2}, {0, 0}})}; }, {{0, true}}, true},
        {"three lines, the middle one first",
         [&] {
             // The walk is (0,1) -> (1,0) -> (2,0) -> (3,1): left reversed, middle forward, right
             // reversed. The first curve drawn is not at a free end, so the chain has to start
             // elsewhere.
             SketchCurve* middle = line({1, 0}, {2, 0});
             SketchCurve* right = line({3, 1}, {2, 0});  // drawn towards the joint
             SketchCurve* left = line({1, 0}, {0, 1});   // drawn away from it
             return std::vector<SketchCurve*>{middle, right, left};
         },
         {{2, false}, {0, true}, {1, false}}, false},
        {"a rectangle",
         [&] {
             const auto lines = rectangle(0, 0, 2, 1, true);
             return std::vector<SketchCurve*>(lines.begin(), lines.end());
         },
         {{0, true}, {1, true}, {2, true}, {3, true}}, true},
        {"line, arc and spline",
         [&] {
             SketchCurve* a = arc({2, 1}, 1, -kPi / 2, 0);  // (2,0) -> (3,1)
             // The line has the free end (0,0), so it comes before the arc although it is drawn
             // second.
             SketchCurve* l = line({0, 0}, {2, 0});
             SketchCurve* s = spline(2, {{3, 1}, {3, 3}, {5, 3}});
             return std::vector<SketchCurve*>{a, l, s};
         },
         {{1, true}, {0, true}, {2, true}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SketchCurve*> curves;
        // The wrapper lambda keeps the list that the case returns, since draw() takes a function
        // without a result.
        Sketch* sketch = draw([&] { curves = c.draw(); });
        SketchPath path(sketch, 1e-5);
        ASSERT_TRUE(path.check());
        EXPECT_EQ(path.getError(), nullptr);
        const std::vector<BiCurve>& chain = path.getPath();
        // Stops the case on a wrong length, as the loop below indexes the expected chain by the
        // same position.
        ASSERT_EQ(chain.size(), c.chain.size());
        for (std::size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i].curve, curves[c.chain[i].first]) << i;
            EXPECT_EQ(chain[i].forward, c.chain[i].second) << i;
            if (i + 1 < chain.size()) {
                EXPECT_EQ(exitOf(chain[i]), entryOf(chain[i + 1])) << i;
            }
        }
        // For a chain of one curve this compares the curve's own end with its own start, which is
        // how the circle and the closed spline count as closed.
        EXPECT_EQ(exitOf(chain.back()) == entryOf(chain.front()), c.closed);

        // The sweep's wire: every curve an edge, connected in chain order.
        SketchShapeBuilder builder(sketch, true);
        BRepBuilderAPI_MakeWire wireBuilder;
        for (const BiCurve& item : chain) {
            // MakeWire can only add an edge that connects to the wire so far, so the edges must go
            // in by chain order. A curve walked backwards has its edge reversed to match the
            // direction of the walk.
            TopoDS_Edge edge = builder.makeEdge(item.curve);
            ASSERT_FALSE(edge.IsNull());
            if (!item.forward)
                edge.Reverse();
            wireBuilder.Add(edge);
        }
        ASSERT_TRUE(wireBuilder.IsDone());
        const TopoDS_Wire wire = wireBuilder.Wire();
        EXPECT_TRUE(test::isValidShape(wire));
        EXPECT_EQ(BRep_Tool::IsClosed(wire), c.closed);
        std::vector<ProfileEdge> records;
        collectProfileEdges(wire, builder.getCurveMap(), records);
        ASSERT_EQ(records.size(), chain.size());
        // The wire explorer walks the edges connected end to end; they come
        // from the chain's curves in chain order.
        std::size_t i = 0;
        for (BRepTools_WireExplorer explorer(wire); explorer.More(); explorer.Next(), ++i) {
            ASSERT_LT(i, chain.size());
            double first = 0.0;
            double last = 0.0;
            TopLoc_Location location;
            // This overload returns the stored curve and gives the location separately. The curve
            // map is looked up by that handle, which a transformed copy would not match.
            const auto curve = BRep_Tool::Curve(explorer.Current(), location, first, last);
            EXPECT_EQ(builder.getCurveMap().at(curve), chain[i].curve->getId().value()) << i;
        }
        // The explorer stops early when edges are not connected, so the count must be checked as
        // well as the order.
        EXPECT_EQ(i, chain.size());
    }
}

TEST_F(SketchPathTest, FailuresNameTheirCurves)
{
    std::vector<xjdb::ElementId> named;
    // Records the id and hands the curve back, so a drawing call can be wrapped in place.
    const auto name = [&](SketchCurve* c) {
        named.push_back(c->getId());
        return c;
    };
    struct Case {
        const char* name;
        std::function<void()> draw;
        xj::ErrorStatus code;
        std::vector<long> ids;  // positions in `named`; -1 for the null id
    };
    const Case cases[] = {
        {"empty sketch", [] {}, 1162, {}},
        {"construction curves, centre lines and points only",
         [&] {
             line({0, 0}, {1, 0})->setConstruction(true);
             centerLine({0, 0}, {0, 1});
             point({2, 2});
         },
         1162, {}},
        {"two separate lines (a gap)",
         [&] {
             line({0, 0}, {1, 0});
             // The gap of 0.001 is a hundred times the 1e-5 passed to SketchPath, so the ends do
             // not join.
             line({1.001, 0}, {2, 0});
         },
         1163, {-1}},
        {"a circle first, then a separate line",
         [&] {
             name(circle({0, 0}, 1));
             line({5, 0}, {6, 0});
         },
         1163, {0}},
        {"a line first, then a separate circle",
         [&] {
             line({5, 0}, {6, 0});
             // Drawing order matters to the ids: the circle is named when it comes first, but here
             // the error holds the null id.
             circle({0, 0}, 1);
         },
         1163, {-1}},
        {"three lines meeting at one point",
         [&] {
             name(line({0, 0}, {1, 0}));
             name(line({1, 0}, {2, 0}));
             name(line({1, 0}, {1, 1}));
         },
         1151, {0, 1, 2}},
        {"three lines ending at one point",
         [&] {
             name(line({0, 0}, {1, 0}));
             name(line({2, 0}, {1, 0}));
             // The third line ends at the joint and is listed first. In the case above it starts
             // there and is listed last.
             name(line({1, 1}, {1, 0}));
         },
         1151, {2, 0, 1}},
        {"a zero-length line at a joint",
         [&] {
             name(line({0, 0}, {1, 0}));
             // Both ends of this line lie at the joint, so its id appears twice among the four
             // ends meeting there.
             name(line({1, 0}, {1, 0}));
             name(line({1, 0}, {2, 0}));
         },
         1151, {0, 1, 2, 1}},
        {"a closed chain with a curve left over",
         [&] {
             const auto lines = rectangle(0, 0, 1, 1);
             name(lines[0]);
             // The error names the last and the first line of the closed chain, in that order, and
             // not the separate line.
             name(lines[3]);
             line({5, 5}, {6, 6});
         },
         1163, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Positions count from zero in each case, so the ids of the previous case must go before
        // drawing starts.
        named.clear();
        Sketch* sketch = draw(c.draw);
        SketchPath path(sketch, 1e-5);
        EXPECT_FALSE(path.check());
        EXPECT_TRUE(path.getPath().empty());
        ASSERT_NE(path.getError(), nullptr);
        EXPECT_EQ(path.getError()->code, c.code);
        std::vector<xjdb::ElementId> ids;
        for (long position : c.ids)
            ids.push_back(position < 0 ? xjdb::ElementId::kNull : named.at(static_cast<std::size_t>(position)));
        // Comparing whole vectors makes the order and the repeats of ids part of the expected
        // result.
        EXPECT_EQ(path.getError()->ids, ids);
    }
    SketchPath none(nullptr, 1e-5);
    EXPECT_FALSE(none.check());
    // A null sketch fails without an error object, so a caller must test getError() before reading
    // a code.
    EXPECT_EQ(none.getError(), nullptr);
}

}  // namespace
}  // namespace xj3d
