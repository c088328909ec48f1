// Helices rebuilt in the chain update: the edge about the sketch's circle,
// the flags and start angle, what a helix sketch may hold, create's checks,
// the sketch's life, documents, and failures of the edge's construction.

#include <xj3d/Curve.h>
#include <xj3d/CurveImpl.h>
#include <xj3d/Helix.h>
#include <xj3d/HelixImpl.h>
#include <xj3d/ParamNames.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>

#include <xjdb/ParameterValue.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <regex>

#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using test::kNaN;
using test::kPi;
using test::TempDocument;
using xjdb::ElementId;

gp_Pnt pointOf(const TopoDS_Vertex& vertex)
{
    return BRep_Tool::Pnt(vertex);
}

::testing::AssertionResult at(const gp_Pnt& p, double x, double y, double z)
{
    // 1e-7 is also Open CASCADE's usual tolerance for points that coincide.
    if (p.Distance(gp_Pnt(x, y, z)) <= 1e-7)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.X() << ", " << p.Y() << ", " << p.Z() << ") is not (" << x
                                         << ", " << y << ", " << z << ")";
}

// The first and last points of the edge, along its orientation.
std::pair<gp_Pnt, gp_Pnt> endsOf(const TopoDS_Edge& edge)
{
    TopoDS_Vertex first;
    TopoDS_Vertex last;
    TopExp::Vertices(edge, first, last, true);
    return {pointOf(first), pointOf(last)};
}

// The fixture for helices: makeHelix and change each work in a leaf transaction of their own, and
// the tests look at the edge after it has closed, when the chain update has rebuilt it.
class HelixTest : public test::SolidTest {
public:
    // For the tables of cases, whose functions take the fixture.
    using test::SolidTest::addCircle;
    using test::SolidTest::addLine;
    using test::SolidTest::added;
    using test::SolidTest::db;
    using test::SolidTest::newSketch;

protected:
    // A circle of radius 5 about the origin of the plane z = 0.
    void makeHelix(double pitch = 10, double turns = 2, double start = 0)
    {
        // Sketch, circle and helix go into one leaf, so the helix is first built with its circle
        // already in place.
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            sketchId = sketch->getId();
            addCircle(leaf, sketch, 0, 0, 5);
            Helix* helix = nullptr;
            helixId = added(leaf, Helix::create(&db, sketch, pitch, turns, start, helix), helix)->getId();
        });
    }

    const Helix* helix() const { return element<Helix>(helixId); }
    // The edge is kept by the base CurveImpl, so this needs nothing specific to helices.
    const TopoDS_Edge& edge() const { return static_cast<const CurveImpl*>(helix()->getImpl())->getEdge(); }

    void change(const std::function<void(Helix&)>& body)
    {
        inLeaf([&](xjdb::Transaction& leaf) { body(*opened(leaf, helix())); });
    }

    // Ids are kept instead of pointers: helix() and edge() look the element up anew at every call,
    // also after an undo or a change.
    ElementId sketchId;
    ElementId helixId;
};

TEST_F(HelixTest, WindsAboutTheCircleFromTheStartAngle)
{
    // Every case starts from makeHelix's defaults, radius 5, pitch 10, two turns from angle 0, and
    // changes only what it names. The clockwise quarter turns by -pi / 2 to (0, -5) and climbs
    // 0.25 * 10 = 2.5.
    const struct {
        const char* what;
        std::function<void(Helix&)> setUp;
        gp_Pnt start;
        gp_Pnt end;
        // The ends alone cannot tell a quarter turn one way from three quarters the other way; the
        // middle can, at -pi / 4 or pi / 4 and a height of 1.25.
        gp_Pnt middle;  // half way along
    } cases[] = {
        {"two turns up", [](Helix&) {}, {5, 0, 0}, {5, 0, 20}, {5, 0, 10}},
        {"reversed", [](Helix& h) { EXPECT_EQ(h.setReversed(true), 0); }, {5, 0, 0}, {5, 0, -20}, {5, 0, -10}},
        {"clockwise quarter",
         [](Helix& h) {
             EXPECT_EQ(h.setClockWise(true), 0);
             // After whole turns both directions end at the same point, so the turns are cut to a
             // quarter to make the direction visible.
             EXPECT_EQ(h.setTurns(0.25), 0);
         },
         {5, 0, 0},
         {0, -5, 2.5},
         {5 * std::cos(kPi / 4), -5 * std::sin(kPi / 4), 1.25}},
        {"counter-clockwise quarter", [](Helix& h) { EXPECT_EQ(h.setTurns(0.25), 0); }, {5, 0, 0}, {0, 5, 2.5},
         {5 * std::cos(kPi / 4), 5 * std::sin(kPi / 4), 1.25}},
        {"start angle 90 degrees",
         [](Helix& h) {
             // The parameter takes degrees while setStartAngle takes radians: 90 here puts the
             // start at (0, 5), and -kPi / 2 in the next case puts it at (0, -5).
             EXPECT_EQ(h.getImpl()->setParameterValue(ParamNames::HELIX_START_ANGLE, xjdb::DoubleParameterValue(90)),
                       0);
         },
         {0, 5, 0},
         {0, 5, 20},
         {0, 5, 10}},
        {"start angle -pi/2", [](Helix& h) { EXPECT_EQ(h.setStartAngle(-kPi / 2), 0); }, {0, -5, 0}, {0, -5, 20},
         {0, -5, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeHelix();
        change(c.setUp);
        EXPECT_EQ(errorOf(helixId), 0u);
        ASSERT_FALSE(edge().IsNull());
        const auto [first, last] = endsOf(edge());
        EXPECT_TRUE(at(first, c.start.X(), c.start.Y(), c.start.Z()));
        EXPECT_TRUE(at(last, c.end.X(), c.end.Y(), c.end.Z()));
        const BRepAdaptor_Curve curve(edge());
        // Half the parameter range is half the way here, as a helix advances evenly with its
        // parameter. The middle is the same whichever way the edge is oriented.
        const gp_Pnt middle = curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2);
        EXPECT_TRUE(at(middle, c.middle.X(), c.middle.Y(), c.middle.Z()));
    }
}

TEST_F(HelixTest, ParametersReadAndWriteTheFields)
{
    makeHelix();
    change([](Helix& h) {
        xjdb::ElementImpl* impl = h.getImpl();
        EXPECT_EQ(impl->setParameterValue(ParamNames::HELIX_PITCH, xjdb::DoubleParameterValue(4)), 0);
        EXPECT_EQ(impl->setParameterValue(ParamNames::HELIX_TURNS, xjdb::DoubleParameterValue(3)), 0);
        EXPECT_EQ(impl->setParameterValue(ParamNames::HELIX_IS_CLOCKWISE, xjdb::BooleanParameterValue(true)), 0);
        // Writing the value a parameter already has succeeds as well.
        EXPECT_EQ(impl->setParameterValue(ParamNames::HELIX_IS_CLOCKWISE, xjdb::BooleanParameterValue(true)), 0);
        // Values are not converted between types: a number for a flag, or a flag for a number, is
        // refused with 30, as are NaN and infinity.
        EXPECT_EQ(impl->setParameterValue(ParamNames::HELIX_IS_REVERSED, xjdb::DoubleParameterValue(1)), 30);
        EXPECT_EQ(impl->setParameterValue(ParamNames::HELIX_PITCH, xjdb::BooleanParameterValue(true)), 30);
        EXPECT_EQ(impl->setParameterValue(ParamNames::HELIX_PITCH, xjdb::DoubleParameterValue(kNaN)), 30);
        EXPECT_EQ(impl->setParameterValue(ParamNames::HELIX_TURNS, xjdb::DoubleParameterValue(kNaN)), 30);
        EXPECT_EQ(impl->setParameterValue(ParamNames::HELIX_START_ANGLE, xjdb::DoubleParameterValue(kNaN)), 30);
        // A name the helix does not have gives 71, which tells it apart from a bad value for a
        // known name.
        EXPECT_EQ(impl->setParameterValue("Depth", xjdb::DoubleParameterValue(1)), 71);
        EXPECT_EQ(h.setStartAngle(test::kInf), 30);
    });
    // The refused writes must have left the earlier ones in place: pitch 4, turns 3, and the start
    // angle and reversed flag as created.
    EXPECT_EQ(helix()->getPitch(), 4.0);
    EXPECT_EQ(helix()->getTurns(), 3.0);
    EXPECT_EQ(helix()->getStartAngle(), 0.0);
    EXPECT_TRUE(helix()->isClockWise());
    EXPECT_FALSE(helix()->isReversed());
    const auto [first, last] = endsOf(edge());
    // Three turns of pitch 4 end at height 12, over the start although the helix now winds
    // clockwise.
    EXPECT_TRUE(at(last, 5, 0, 12));
    const auto names = helix()->getImpl()->listParameterNames();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()),
              (std::vector<std::string>{"Pitch", "Turns", "StartAngle", "IsClockWise", "IsReversed"}));
}

TEST_F(HelixTest, SketchMustHoldOneCircleBesideCentreAndConstructionLines)
{
    // The error is the one recorded for the helix by the chain update: create accepts all these
    // sketches, and their content is judged only when the edge is built.
    const struct {
        const char* what;
        std::function<void(HelixTest&, xjdb::Transaction&, Sketch*)> add;
        unsigned int error;
    } cases[] = {
        {"circle and centre line",
         [](HelixTest& t, xjdb::Transaction& leaf, Sketch* s) {
             t.addCircle(leaf, s, 0, 0, 5);
             SketchCenterLine* line = nullptr;
             t.added(leaf, SketchCenterLine::create(&t.db, xjge::Vector2(0, 0), xjge::Vector2(0, 1), line), line);
             EXPECT_EQ(s->addEntity(line), 0);
         },
         0},
        {"circle and construction line",
         [](HelixTest& t, xjdb::Transaction& leaf, Sketch* s) {
             t.addCircle(leaf, s, 0, 0, 5);
             // Only the construction flag makes this line acceptable beside the circle.
             EXPECT_EQ(t.addLine(leaf, s, 0, 0, 9, 9)->setConstruction(true), 0);
         },
         0},
        {"circle and arc",
         [](HelixTest& t, xjdb::Transaction& leaf, Sketch* s) {
             t.addCircle(leaf, s, 0, 0, 5);
             SketchArc* arc = nullptr;
             t.added(leaf, SketchArc::create(&t.db, xjge::Vector2(20, 0), 2, 0, 1, arc), arc);
             EXPECT_EQ(s->addEntity(arc), 0);
         },
         1702},
        {"two circles",
         [](HelixTest& t, xjdb::Transaction& leaf, Sketch* s) {
             t.addCircle(leaf, s, 0, 0, 5);
             t.addCircle(leaf, s, 20, 0, 5);
         },
         1702},
        {"arc alone",
         [](HelixTest& t, xjdb::Transaction& leaf, Sketch* s) {
             SketchArc* arc = nullptr;
             t.added(leaf, SketchArc::create(&t.db, xjge::Vector2(0, 0), 5, 0, 1, arc), arc);
             EXPECT_EQ(s->addEntity(arc), 0);
         },
         1702},
    };
    for (const auto& c : cases) {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            c.add(*this, leaf, sketch);
            Helix* h = nullptr;
            helixId = added(leaf, Helix::create(&db, sketch, 10, 2, 0, h), h)->getId();
        });
        // Read after the leaf has closed, since the error is not known before the rebuild.
        EXPECT_EQ(errorOf(helixId), c.error) << c.what;
        // The edge must be missing exactly when an error is reported, so a refused sketch leaves
        // no partial curve.
        EXPECT_EQ(edge().IsNull(), c.error != 0) << c.what;
    }
}

TEST_F(HelixTest, CreateRefusesValuesOutOfRangeAndAddsNothing)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* sketch = newSketch(leaf);
        addCircle(leaf, sketch, 0, 0, 5);
        // This sketch is given to another helix first, so that the create further down meets a
        // sketch that already has an owner.
        Sketch* owned = newSketch(leaf);
        addCircle(leaf, owned, 0, 0, 5);
        Helix* other = nullptr;
        added(leaf, Helix::create(&db, owned, 1, 1, 0, other), other);
        // Taken after the set-up has used its ids; a refused create must not use up any, which the
        // comparison after the refusals shows.
        const uint32_t ids = idCounter();
        // Each row breaks one rule: pitch too small or above 1e5, turns zero or above 1000, then
        // values that are not finite. The limits themselves are allowed, as the create with 1e5
        // and 1000 below shows.
        const struct {
            double pitch, turns, start;
        } refused[] = {{0.0005, 1, 0}, {1e5 + 1, 1, 0}, {1, 0, 0}, {1, 1001, 0},
                       {kNaN, 1, 0},   {1, kNaN, 0},    {1, 1, kNaN}, {1, 1, test::kInf}};
        Helix* result = nullptr;
        for (const auto& r : refused) {
            EXPECT_EQ(Helix::create(&db, sketch, r.pitch, r.turns, r.start, result), 30) << r.pitch << " " << r.turns;
            EXPECT_EQ(result, nullptr);
        }
        // An owned sketch counts as a bad value, 30; a null sketch gives 20 and a null database
        // 22.
        EXPECT_EQ(Helix::create(&db, owned, 1, 1, 0, result), 30);
        EXPECT_EQ(Helix::create(&db, nullptr, 1, 1, 0, result), 20);
        EXPECT_EQ(Helix::create(nullptr, sketch, 1, 1, 0, result), 22);
        EXPECT_EQ(idCounter(), ids);
        // A refused create must not have claimed the sketch either, or the valid create that
        // follows would fail.
        EXPECT_TRUE(sketch->getOwner().isNull());
        ASSERT_EQ(Helix::create(&db, sketch, 1e5, 1000, 0, result), 0);
        EXPECT_EQ(leaf.addElement(result), 0);
        EXPECT_EQ(sketch->getOwner(), result->getId());
        EXPECT_FALSE(result->isClockWise());
        EXPECT_FALSE(result->isReversed());
        // The setters hold to the same range as create, and a refused value leaves the old one
        // standing.
        EXPECT_EQ(result->setPitch(1e5 + 1), 30);
        EXPECT_EQ(result->setTurns(0.0005), 30);
        EXPECT_EQ(result->getPitch(), 1e5);
    });
}

TEST_F(HelixTest, ErasingTheSketchErasesTheHelix)
{
    makeHelix();
    // The helix lists its sketch as a child, yet erasing that child takes the helix along, since
    // it has nothing left to wind about.
    EXPECT_EQ(helix()->getChildren(), std::vector<ElementId>({sketchId}));
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(sketchId)->erase(true), 0); });
    EXPECT_TRUE(helix()->isErased());
    // An erased helix can still be read from the database, and its reference to the sketch has
    // been cleared.
    EXPECT_TRUE(helix()->getSketch().isNull());
    // One undo has to bring back both elements, the link between them and the edge.
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_FALSE(helix()->isErased());
    EXPECT_EQ(helix()->getSketch(), sketchId);
    EXPECT_TRUE(at(endsOf(edge()).second, 5, 0, 20));
}

TEST_F(HelixTest, RoundTripKeepsFieldsAndEnds)
{
    // 2.5, 1.75 and 0.5 are exact in binary, so they can be compared with EQ after a trip through
    // text. Neither whole turns nor a zero start angle is used, so the far end depends on all
    // three fields.
    makeHelix(2.5, 1.75, 0.5);
    change([](Helix& h) { EXPECT_EQ(h.setReversed(true), 0); });
    // The ends are copied as points here, to be compared with the edge of another database.
    const auto ends = endsOf(edge());
    TempDocument file("helix");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    const auto* copy = Helix::cast(reopened.getElement(helixId));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSketch(), sketchId);
    EXPECT_EQ(copy->getPitch(), 2.5);
    EXPECT_EQ(copy->getTurns(), 1.75);
    EXPECT_EQ(copy->getStartAngle(), 0.5);
    EXPECT_TRUE(copy->isReversed());
    const TopoDS_Edge& copied = static_cast<const CurveImpl*>(copy->getImpl())->getEdge();
    ASSERT_FALSE(copied.IsNull());
    EXPECT_TRUE(at(endsOf(copied).first, ends.first.X(), ends.first.Y(), ends.first.Z()));
    EXPECT_TRUE(at(endsOf(copied).second, ends.second.X(), ends.second.Y(), ends.second.Z()));
    TempDocument again("helix_again");
    ASSERT_EQ(reopened.xjOut(again.wide()), 0);
    // Saving the reopened document must give the same text, which also covers fields not compared
    // above.
    EXPECT_EQ(again.read(), file.read());
}

TEST_F(HelixTest, StoredValuesNoSetterTakesLoadAndReportInvalidData)
{
    makeHelix();
    TempDocument file("bad_helix");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    const std::string text = file.read();
    // The record ends with the sketch id, pitch, turns, start angle and flags.
    const std::regex record("(xj3d::Helix [^#]* )10 2 0 0 #");
    // Without this check a changed record layout would leave the pattern unmatched, and the
    // replacements below would quietly load the unchanged, valid text.
    ASSERT_TRUE(std::regex_search(text, record)) << text;
    // The group is written with two digits because $1 followed by 10 would be read as group 11. So
    // "$010 2 0 0 #" is the captured text followed by pitch 0, and "$0110 0 0 0 #" gives pitch 10
    // with 0 turns. The other two exceed the limits of 1e5 for the pitch and 1000 for the turns.
    for (const char* replacement : {"$010 2 0 0 #", "$0110 0 0 0 #", "$01200000 2 0 0 #",
                                    "$0110 5000 0 0 #"}) {
        file.write(std::regex_replace(text, record, replacement));
        xjdb::Database loaded;
        // The document itself loads with status 0: bad values cost the helix its edge and earn it
        // an error, but do not stop the rest from opening.
        ASSERT_EQ(loaded.xjIn(file.wide()), 0) << replacement;
        const auto* copy = Helix::cast(loaded.getElement(helixId));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(static_cast<const CurveImpl*>(copy->getImpl())->getEdge().IsNull()) << replacement;
        const auto errors = xjdb::DatabaseImpl::of(&loaded)->getTransactionManager()->getElementErrors();
        ASSERT_EQ(errors.count(helixId), 1u) << replacement;
        EXPECT_EQ(errors.at(helixId), 1001u) << replacement;
    }
}

// A curve whose construction fails inside Open CASCADE.
class FailingCurveImpl : public CurveImpl {
public:
    TopoDS_Edge makeEdge() override { throw Standard_Failure("no edge"); }
};

// A curve element around the failing implementation. It has no create function, so bind gives the
// test a way to attach it to a database before it is added.
class FailingCurve : public Curve {
public:
    FailingCurve() : Curve(new FailingCurveImpl()) {}
    xj::ErrorStatus bind(xjdb::Database* database) { return initForCreate(database); }
};

TEST_F(HelixTest, EdgeThatOpenCascadeCannotBuildIsReportedAndLeftNull)
{
    ElementId id;
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* curve = new FailingCurve();
        // An ASSERT in here leaves only the lambda. The id would then stay null, and the check of
        // the looked-up curve below is there to stop the test.
        ASSERT_EQ(curve->bind(&db), 0);
        ASSERT_EQ(leaf.addElement(curve), 0);
        id = curve->getId();
    });
    const auto* curve = Curve::cast(db.getElement(id));
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(static_cast<const CurveImpl*>(curve->getImpl())->getEdge().IsNull());
    // 1100 stands for a failure while building the edge, as opposed to the 1001 that out of range
    // stored values give. The exception must end as this code and not escape from the transaction.
    EXPECT_EQ(errorOf(id), 1100u);
}

}  // namespace
}  // namespace xj3d
