// A solid rebuilt from the first member of its chain whose inputs changed,
// the steps before it kept from the last rebuild, must give exactly what a
// rebuild from scratch gives. Each case edits a part step by step (late and
// early edits, additions, removals, undo and redo, on a patterned and on a
// plain part) and after every step compares the part with the same document
// saved and opened in a fresh database, which builds every solid from
// scratch: the same shape (validity, volume, face and edge counts), the
// same name of every face and edge, and the same errors.

#include <xj3d/Chamfer.h>
#include <xj3d/Fillet.h>
#include <xj3d/LinearPattern.h>

#include <xjdb/TransactionManagerImpl.h>

#include <BRepCheck_Analyzer.hxx>
#include <TopExp_Explorer.hxx>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "SolidTestSupport.h"

namespace xj3d::test {
namespace {

using xjdb::ElementId;

constexpr double kThickness = 5;

SketchPlane topPlane(double z = kThickness)
{
    return SketchPlane(xjge::Vector3(0, 0, z), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
}

// What a part shows that a rebuild decides: its shape's measures, the names
// of its faces and edges in order, and the error of each element of it.
struct Outcome {
    bool null = true;
    bool valid = false;
    double volume = 0;
    int faces = 0;
    int edges = 0;
    std::vector<TopoName> names;
    std::map<uint32_t, unsigned int> errors;
};

Outcome outcomeOf(const xjdb::Database& database, const ElementId& plate, const std::vector<ElementId>& ids)
{
    Outcome outcome;
    const Solid* solid = Solid::cast(database.getElement(plate));
    if (!solid)
        return outcome;
    const TopoDS_Shape shape = solid->getShape();
    outcome.null = shape.IsNull();
    if (!outcome.null) {
        outcome.valid = BRepCheck_Analyzer(shape).IsValid();
        GProp_GProps properties;
        BRepGProp::VolumeProperties(shape, properties);
        outcome.volume = properties.Mass();
        TopTools_IndexedMapOfShape faces;
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        TopExp::MapShapes(shape, TopAbs_EDGE, edges);
        outcome.faces = faces.Extent();
        outcome.edges = edges.Extent();
    }
    outcome.names = namesInOrder(namingOf(solid), shape);
    const auto errors = xjdb::DatabaseImpl::of(const_cast<xjdb::Database*>(&database))
                            ->getTransactionManager()
                            ->getElementErrors();
    for (const ElementId& id : ids) {
        const xjdb::Element* element = database.getElement(id);
        if (!element || element->isErased())
            continue;
        auto it = errors.find(id);
        outcome.errors[id.value()] = it == errors.end() ? 0u : it->second;
    }
    return outcome;
}

std::string differences(const Outcome& edited, const Outcome& opened)
{
    std::string text;
    const auto note = [&](bool differs, const std::string& what) {
        if (differs)
            text += what + "; ";
    };
    note(edited.null != opened.null, "null shape");
    note(edited.valid != opened.valid, "validity");
    note(std::fabs(edited.volume - opened.volume) > 1e-9 * std::max(1.0, std::fabs(opened.volume)),
         "volume " + std::to_string(edited.volume) + " against " + std::to_string(opened.volume));
    note(edited.faces != opened.faces,
         "faces " + std::to_string(edited.faces) + " against " + std::to_string(opened.faces));
    note(edited.edges != opened.edges,
         "edges " + std::to_string(edited.edges) + " against " + std::to_string(opened.edges));
    note(edited.names != opened.names, "names");
    for (const auto& [id, code] : opened.errors) {
        auto it = edited.errors.find(id);
        const unsigned int mine = it == edited.errors.end() ? 0u : it->second;
        note(mine != code, "error of " + std::to_string(id) + ": " + std::to_string(mine) + " against " +
                               std::to_string(code));
    }
    return text;
}

class RebuildFromStep : public SolidTest {
protected:
    // A 30 x 14 plate 5 thick with a hole of radius 1 through it at (3, 3),
    // patterned 5 x 2 spacing 4 where `patterned`, a boss of 4 x 4 x 2 on
    // its top at (22, 4), and a chamfer of 0.5 on the top edge along y = 0.
    void buildPart(bool patterned)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* outline = newSketch(leaf);
            addRectangle(leaf, outline, 0, 0, 30, 14);
            plate = extrude(leaf, outline, kThickness)->getId();
        });
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* profile = newSketch(leaf, topPlane());
            holeCircle = addCircle(leaf, profile, 3, 3, 1)->getId();
            Extrusion* cut = nullptr;
            added(leaf, Extrusion::createCut(&db, profile, -kThickness, opened<Solid>(leaf, plate), cut), cut);
            hole = cut->getId();
        });
        if (patterned) {
            inLeaf([&](xjdb::Transaction& leaf) {
                LinearPattern* made = nullptr;
                added(leaf,
                      LinearPattern::create(opened<Solid>(leaf, plate), element<Solid>(hole), xjge::Vector3::kXAxis, 5,
                                            4, xjge::Vector3::kYAxis, 2, 4, made),
                      made);
                pattern = made->getId();
            });
        }
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* profile = newSketch(leaf, topPlane());
            addRectangle(leaf, profile, 22, 4, 26, 8);
            Extrusion* made = extrude(leaf, profile, 2);
            EXPECT_EQ(opened<Solid>(leaf, plate)->addModification(made), 0);
            boss = made->getId();
        });
        chamfer = addChamfer(gp_Pnt(15, 0, kThickness), 0.5);
    }

    ElementId addChamfer(const gp_Pnt& through, double distance)
    {
        const TopoDS_Shape edge = subShapeAt(element<Solid>(plate)->getShape(), TopAbs_EDGE, through);
        EXPECT_FALSE(edge.IsNull());
        const uint32_t index = indexOf(edge, TopAbs_EDGE);
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            Chamfer* made = nullptr;
            added(leaf, Chamfer::create(&db, opened<Solid>(leaf, plate), {}, {index}, distance, made), made);
            id = made->getId();
        });
        return id;
    }

    ElementId addFillet(const gp_Pnt& through, double radius)
    {
        const TopoDS_Shape edge = subShapeAt(element<Solid>(plate)->getShape(), TopAbs_EDGE, through);
        EXPECT_FALSE(edge.IsNull());
        const uint32_t index = indexOf(edge, TopAbs_EDGE);
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            Fillet* made = nullptr;
            added(leaf, Fillet::create(&db, opened<Solid>(leaf, plate), {}, {index}, radius, made), made);
            id = made->getId();
        });
        return id;
    }

    uint32_t indexOf(const TopoDS_Shape& sub, TopAbs_ShapeEnum type) const
    {
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(element<Solid>(plate)->getShape(), type, map);
        return static_cast<uint32_t>(map.FindIndex(sub) - 1);
    }

    std::vector<ElementId> partIds() const
    {
        std::vector<ElementId> ids{plate, hole, boss, chamfer};
        if (!pattern.isNull())
            ids.push_back(pattern);
        for (const ElementId& id : extras)
            ids.push_back(id);
        return ids;
    }

    // The part as edited against the same document opened afresh.
    void expectAsFromScratch(const std::string& step)
    {
        SCOPED_TRACE(step);
        const Outcome edited = outcomeOf(db, plate, partIds());
        EXPECT_FALSE(edited.null);
        TempDocument file(("rebuild_from_step_" + std::to_string(++saves)).c_str());
        ASSERT_EQ(db.xjOut(file.wide()), 0);
        xjdb::Database fresh;
        ASSERT_EQ(fresh.xjIn(file.wide()), 0);
        EXPECT_EQ(differences(edited, outcomeOf(fresh, plate, partIds())), "");
    }

    ElementId plate;
    ElementId hole;
    ElementId holeCircle;
    ElementId pattern;
    ElementId boss;
    ElementId chamfer;
    std::vector<ElementId> extras;
    int saves = 0;
};

// One step of a case: what it does to the part, and its name.
struct Step {
    const char* name;
    std::function<void(RebuildFromStep&)> apply;
};

}  // namespace

// A table of steps on the patterned and on the plain part: each compared
// with the document opened afresh.
class RebuildFromStepCases : public RebuildFromStep, public ::testing::WithParamInterface<bool> {
public:
    void run()
    {
        buildPart(GetParam());
        expectAsFromScratch("built");
        const auto chamferDistance = [this](double distance) {
            inLeaf([&](xjdb::Transaction& leaf) {
                EXPECT_EQ(opened<Chamfer>(leaf, chamfer)->setDistance(distance), 0);
            });
        };
        const Step steps[] = {
            {"the chamfer's size edited (the last member)", [&](RebuildFromStep&) { chamferDistance(0.8); }},
            {"undone", [&](RebuildFromStep&) { EXPECT_EQ(manager().undo(), 0); }},
            {"redone", [&](RebuildFromStep&) { EXPECT_EQ(manager().redo(), 0); }},
            {"edited again after undo and redo", [&](RebuildFromStep&) { chamferDistance(0.6); }},
            {"a fillet added at the end",
             [&](RebuildFromStep&) { extras.push_back(addFillet(gp_Pnt(15, 14, kThickness), 0.7)); }},
            {"the fillet's radius edited",
             [&](RebuildFromStep&) {
                 inLeaf([&](xjdb::Transaction& leaf) {
                     EXPECT_EQ(opened<Fillet>(leaf, extras.back())->setRadius(0.9), 0);
                 });
             }},
            {"the fillet undone", [&](RebuildFromStep&) { EXPECT_EQ(manager().undo(), 0); }},
            {"the fillet's adding undone", [&](RebuildFromStep&) { EXPECT_EQ(manager().undo(), 0); }},
            {"the fillet's adding redone", [&](RebuildFromStep&) { EXPECT_EQ(manager().redo(), 0); }},
            {"the chamfer made too large to build (its error)", [&](RebuildFromStep&) { chamferDistance(40); }},
            {"the chamfer built again", [&](RebuildFromStep&) { chamferDistance(0.5); }},
            {"the boss made taller (a tool in the middle)",
             [&](RebuildFromStep&) {
                 inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened<Extrusion>(leaf, boss)->setDepth(3), 0); });
             }},
            {"the hole made wider (the first tool, and the pattern's source)",
             [&](RebuildFromStep&) {
                 inLeaf([&](xjdb::Transaction& leaf) {
                     EXPECT_EQ(opened<SketchCircle>(leaf, holeCircle)->setRadius(1.2), 0);
                 });
             }},
            {"the plate made thicker (the base)",
             [&](RebuildFromStep&) {
                 inLeaf([&](xjdb::Transaction& leaf) {
                     EXPECT_EQ(opened<Extrusion>(leaf, plate)->setDepth(kThickness + 1), 0);
                 });
             }},
            {"the plate's thickness undone", [&](RebuildFromStep&) { EXPECT_EQ(manager().undo(), 0); }},
            {"the chamfer removed",
             [&](RebuildFromStep&) {
                 inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(chamfer)->erase(true), 0); });
             }},
            {"the removal undone", [&](RebuildFromStep&) { EXPECT_EQ(manager().undo(), 0); }},
            {"the chamfer edited after the undone removal", [&](RebuildFromStep&) { chamferDistance(0.7); }},
        };
        for (const Step& step : steps) {
            step.apply(*this);
            expectAsFromScratch(step.name);
            if (HasFatalFailure())
                return;
        }
    }
};

TEST_P(RebuildFromStepCases, EveryStepAsFromScratch)
{
    run();
}

INSTANTIATE_TEST_SUITE_P(Parts, RebuildFromStepCases, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Patterned" : "Plain";
                         });

// The pattern's edit in the middle of the chain, then the chamfer after it:
// the chamfer's edit starts after the pattern, whose result the kept step
// holds as the rebuild from scratch made it (no boolean after it changed it
// in place).
TEST_F(RebuildFromStep, KeptShapesAreLeftAsTheyWere)
{
    buildPart(true);
    const TopoDS_Shape before = element<Solid>(plate)->getShape();
    GProp_GProps properties;
    BRepGProp::VolumeProperties(before, properties);
    const double volume = properties.Mass();
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened<Chamfer>(leaf, chamfer)->setDistance(0.9), 0); });
    // The chamfer's edit started after the boss: the faces it left alone are
    // the very faces of the result before (a rebuild from the base makes
    // every face anew).
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(before, TopAbs_FACE, faces);
    int shared = 0;
    for (TopExp_Explorer it(element<Solid>(plate)->getShape(), TopAbs_FACE); it.More(); it.Next())
        shared += faces.Contains(it.Current()) ? 1 : 0;
    EXPECT_GT(shared, faces.Extent() / 2);
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened<Extrusion>(leaf, boss)->setDepth(4), 0); });
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened<Chamfer>(leaf, chamfer)->setDistance(0.4), 0); });
    expectAsFromScratch("after edits on both sides of the boss");
    // The first result, which undo brings back, is still whole and valid.
    EXPECT_TRUE(BRepCheck_Analyzer(before).IsValid());
    GProp_GProps again;
    BRepGProp::VolumeProperties(before, again);
    EXPECT_NEAR(again.Mass(), volume, 1e-9 * volume);
    EXPECT_EQ(manager().undo(), 0);
    EXPECT_EQ(manager().undo(), 0);
    EXPECT_EQ(manager().undo(), 0);
    EXPECT_TRUE(element<Solid>(plate)->getShape().IsSame(before));
    expectAsFromScratch("all three undone");
}

}  // namespace xj3d::test
