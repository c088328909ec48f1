// The naming table and the comparers on real Open CASCADE operations: names
// found by shape and by name, encoded lists, the self-check, merging, and the
// renaming after transforms, booleans and chamfers.

#include <xj3d/BooleanTopoShapeComparer.h>
#include <xj3d/ChamferFilletTopoShapeComparer.h>
#include <xj3d/MoveRotateTopoShapeComparer.h>
#include <xj3d/TopoNaming.h>
#include <xj3d/TopoShapeComparer.h>

#include <xj3d/SketchShapeBuilder.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Circ.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRep_Builder.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>

#include "../naming/PieceNumbers.h"
#include "SolidTestSupport.h"
#include "TwoSlotPlate.h"

namespace xj3d {
namespace {

// Callers may hold a comparer by a pointer to the base and delete it there.
static_assert(std::has_virtual_destructor_v<TopoShapeComparer>);

TopTools_IndexedMapOfShape subShapes(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, type, map);
    return map;
}

TopoDS_Shape box(double x, double y, double z, double dx, double dy, double dz)
{
    return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape();
}

// Every face and edge of the shape, named or not, with its name.
std::vector<TopoName> allNames(const TopoNaming& naming, const TopoDS_Shape& shape)
{
    std::vector<TopoName> names;
    for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE}) {
        const TopTools_IndexedMapOfShape map = subShapes(shape, type);
        for (int i = 1; i <= map.Extent(); ++i)
            names.push_back(naming.getName(map(i)));
    }
    return names;
}

TEST(TopoNamingTable, LookupsByShapeAndByName)
{
    const TopoDS_Shape cube = box(0, 0, 0, 1, 1, 1);
    const TopTools_IndexedMapOfShape faces = subShapes(cube, TopAbs_FACE);
    TopoNaming naming;

    TopoName out{7};
    EXPECT_TRUE(naming.getName(faces(1)).empty());
    EXPECT_FALSE(naming.appendName(faces(1), out));
    EXPECT_EQ(out, TopoName({7}));

    // A name stored for one orientation is found through the other, and the
    // stored orientation comes back from a lookup by name.
    naming.setName(faces(1), {1001, 2});
    const TopoDS_Shape reversed = faces(1).Reversed();
    EXPECT_EQ(naming.getName(reversed), TopoName({1001, 2}));
    const TopoDS_Shape found = naming.getShape(TopAbs_FACE, {1001, 2});
    EXPECT_TRUE(found.IsEqual(faces(1)));
    EXPECT_FALSE(found.IsEqual(reversed));

    TopoName joined;
    EXPECT_TRUE(naming.appendNameWithSeparator(joined, faces(1)));
    EXPECT_EQ(joined, TopoName({1001, 2}));
    EXPECT_TRUE(naming.appendNameWithSeparator(joined, faces(1)));
    EXPECT_EQ(joined, TopoName({1001, 2, 0, 1001, 2}));
    EXPECT_FALSE(naming.appendNameWithSeparator(joined, faces(2)));
    EXPECT_EQ(joined.size(), 5u);

    EXPECT_TRUE(naming.getShape(TopAbs_FACE, {}).IsNull());
    EXPECT_TRUE(naming.getShape(TopAbs_EDGE, {1001, 2}).IsNull());
    EXPECT_TRUE(naming.getShape(TopAbs_FACE, {1001, 3}).IsNull());

    // Storing by length replaces within a table; a removal takes the first
    // table that holds the shape.
    naming.setName(faces(2), {5});
    naming.setName(faces(2), {6});
    naming.setName(faces(3), {1, 2, 3});
    EXPECT_EQ(naming.getName(faces(2)), TopoName({6}));
    EXPECT_TRUE(naming.getShape(TopAbs_FACE, {5}).IsNull());
    EXPECT_EQ(naming.getName(faces(3)), TopoName({1, 2, 3}));
    EXPECT_TRUE(naming.removeName(faces(3)));
    EXPECT_FALSE(naming.removeName(faces(3)));
    EXPECT_FALSE(naming.hasName(faces(3)));

    EXPECT_STREQ(shapeTypeName(TopAbs_FACE), "FACE");
    EXPECT_STREQ(shapeTypeName(static_cast<TopAbs_ShapeEnum>(42)), "UNKNOWN");
}

TEST(TopoNamingTable, EqualNamesResolveToTheFirstStoredShapeWhateverTheRemovals)
{
    const TopoDS_Shape cube = box(0, 0, 0, 1, 1, 1);
    const TopTools_IndexedMapOfShape edges = subShapes(cube, TopAbs_EDGE);
    TopoNaming naming;
    // Many insertions and removals: the visiting order must stay the
    // insertion order, never the hash order.
    for (int round = 0; round < 50; ++round) {
        for (int i = 1; i <= edges.Extent(); ++i)
            naming.setName(edges(i), {static_cast<uint32_t>(2000 + i)});
        for (int i = 1; i <= edges.Extent(); ++i)
            naming.removeName(edges(i));
    }
    naming.setName(edges(7), {1001});
    naming.setName(edges(3), {1001});
    naming.setName(edges(9), {1001});
    EXPECT_TRUE(naming.getShape(TopAbs_EDGE, {1001}).IsSame(edges(7)));
    naming.removeName(edges(7));
    EXPECT_TRUE(naming.getShape(TopAbs_EDGE, {1001}).IsSame(edges(3)));
}

TEST(TopoNamingTable, EnumerationEncodedListsAndCheck)
{
    const TopoDS_Shape cube = box(0, 0, 0, 1, 1, 1);
    TopoNaming naming;
    EXPECT_TRUE(naming.nameByEnumeration(cube, 1001));
    const TopTools_IndexedMapOfShape faces = subShapes(cube, TopAbs_FACE);
    const TopTools_IndexedMapOfShape edges = subShapes(cube, TopAbs_EDGE);
    EXPECT_EQ(naming.getName(faces(1)), TopoName({1001, 1}));
    EXPECT_EQ(naming.getName(faces(6)), TopoName({1001, 6}));
    EXPECT_EQ(naming.getName(edges(1)), TopoName({1001, 7}));
    EXPECT_EQ(naming.getName(edges(12)), TopoName({1001, 18}));

    std::vector<uint32_t> list;
    EXPECT_TRUE(naming.encodeSubShapeNames(cube, TopAbs_FACE, {2, 0}, list));
    EXPECT_EQ(list, std::vector<uint32_t>({2, 2, 1001, 3, 2, 1001, 1}));
    EXPECT_FALSE(naming.encodeSubShapeNames(cube, TopAbs_FACE, {6}, list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(naming.encodeSubShapeNames(cube, TopAbs_FACE, {}, list));

    TopoName name;
    EXPECT_TRUE(naming.getSubShapeName(cube, TopAbs_EDGE, 11, name));
    EXPECT_EQ(name, TopoName({1001, 18}));
    EXPECT_FALSE(naming.getSubShapeName(cube, TopAbs_EDGE, 12, name));
    EXPECT_TRUE(name.empty());

    std::vector<std::string> lines;
    EXPECT_TRUE(naming.check(cube, lines));
    EXPECT_EQ(lines, std::vector<std::string>({"EDGE NamingCount(12) = RealCount(12)",
                                               "FACE NamingCount(6) = RealCount(6)"}));

    TopoNaming missing(naming);
    missing.removeName(faces(4));
    EXPECT_FALSE(missing.encodeSubShapeNames(cube, TopAbs_FACE, {0, 3}, list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(missing.check(cube, lines));
    EXPECT_EQ(lines[1], "FACE NamingCount(5) < RealCount(6)");

    TopoNaming twice(naming);
    twice.setName(faces(1), {1001});
    twice.setName(faces(2), {1001});
    EXPECT_FALSE(twice.check(cube, lines));
    EXPECT_EQ(lines[0], "EDGE NamingCount(12) = RealCount(12)");
    EXPECT_EQ(lines[1], "FACE NamingCount(8) > RealCount(6) *");
}

// Copies of a table share their entries until one of them changes: what
// each table names must be what a table of its own would name after the
// same changes. Tables copied, assigned, moved, changed and dropped in a
// seeded random order (XJ3D_NAMING_COPY_SEEDS seeds from 1, default 40),
// each checked against a plain model of the three tables by length (a name
// of 1, 2, 3 or 4 values goes to the table of its length; a removal takes
// the shape out of the first table that holds it).
TEST(TopoNamingTable, CopiesChangedApartNameWhatTheirOwnChangesGaveThem)
{
    const TopoDS_Shape plate = box(0, 0, 0, 4, 3, 1);
    const TopoDS_Shape cut = BRepAlgoAPI_Cut(plate, box(1, 1, -1, 1, 1, 3)).Shape();
    std::vector<TopoDS_Shape> shapes;
    for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
        const TopTools_IndexedMapOfShape map = subShapes(cut, type);
        for (int i = 1; i <= map.Extent(); ++i)
            shapes.push_back(map(i));
    }
    ASSERT_GT(shapes.size(), 40u);
    const char* env = std::getenv("XJ3D_NAMING_COPY_SEEDS");
    const int seeds = env ? std::max(1, std::atoi(env)) : 40;
    for (int seed = 1; seed <= seeds; ++seed) {
        std::mt19937 random(static_cast<uint32_t>(seed));
        const auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };
        std::vector<TopoNaming> tables(4);
        // Each table's names by shape: [0] one value, [1] two, [2] more.
        using Model = std::map<size_t, std::array<TopoName, 3>>;
        std::vector<Model> expected(4);
        const auto nameIn = [](const Model& model, size_t shape) {
            const auto found = model.find(shape);
            if (found != model.end()) {
                for (const TopoName& name : found->second) {
                    if (!name.empty())
                        return name;
                }
            }
            return TopoName();
        };
        const auto countOf = [](const Model& model) {
            size_t count = 0;
            for (const auto& [shape, names] : model)
                count += static_cast<size_t>(std::count_if(names.begin(), names.end(),
                                                           [](const TopoName& name) { return !name.empty(); }));
            return count;
        };
        for (int step = 0; step < 400; ++step) {
            const size_t t = pick(tables.size());
            const size_t shape = pick(shapes.size());
            switch (pick(8)) {
            case 0: case 1: case 2: {
                TopoName name(1 + pick(4));
                for (uint32_t& value : name)
                    value = static_cast<uint32_t>(1001 + pick(5));
                tables[t].setName(shapes[shape], name);
                expected[t][shape][std::min<size_t>(name.size(), 3) - 1] = name;
                break;
            }
            case 3: {
                bool removed = false;
                for (TopoName& name : expected[t][shape]) {
                    if (!name.empty()) {
                        name.clear();
                        removed = true;
                        break;
                    }
                }
                EXPECT_EQ(tables[t].removeName(shapes[shape]), removed);
                break;
            }
            case 4: {
                const size_t from = pick(tables.size());
                tables[t] = tables[from];
                expected[t] = expected[from];
                break;
            }
            case 5: {
                const size_t from = pick(tables.size());
                TopoNaming copy(tables[from]);
                tables[t] = std::move(copy);
                expected[t] = expected[from];
                break;
            }
            case 6:
                tables.push_back(tables[t]);
                expected.push_back(expected[t]);
                break;
            default:
                if (tables.size() > 2) {
                    tables.erase(tables.begin() + static_cast<std::ptrdiff_t>(t));
                    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(t));
                }
                break;
            }
            if (step % 20 != 19)
                continue;
            for (size_t k = 0; k < tables.size(); ++k) {
                ASSERT_EQ(tables[k].size(), countOf(expected[k])) << "seed " << seed << " step " << step;
                for (size_t i = 0; i < shapes.size(); ++i) {
                    ASSERT_EQ(tables[k].getName(shapes[i]), nameIn(expected[k], i))
                        << "seed " << seed << " step " << step << " table " << k << " shape " << i;
                }
            }
        }
    }
}

TEST(TopoNamingTable, CopyNamesFromMergesOrCopiesByIndex)
{
    const TopoDS_Shape a = box(0, 0, 0, 1, 1, 1);
    const TopoDS_Shape b = box(5, 0, 0, 2, 2, 2);
    TopoNaming tool;
    tool.nameByEnumeration(a, 2001);

    // The same shape on both sides: everything merged, nothing overwritten.
    TopoNaming result;
    const TopoDS_Shape firstFace = subShapes(a, TopAbs_FACE)(1);
    result.setName(firstFace, {7, 7, 7});
    EXPECT_TRUE(result.copyNamesFrom(tool, a, a));
    EXPECT_EQ(result.getName(firstFace), TopoName({7, 7, 7}));
    EXPECT_EQ(result.size(), 18u);
    EXPECT_EQ(result.getName(subShapes(a, TopAbs_EDGE)(3)), TopoName({2001, 9}));

    // Another shape of equal topology: names follow the enumeration.
    TopoNaming copied;
    EXPECT_TRUE(copied.copyNamesFrom(tool, b, a));
    EXPECT_EQ(copied.getName(subShapes(b, TopAbs_FACE)(4)), TopoName({2001, 4}));
    EXPECT_EQ(copied.getName(subShapes(b, TopAbs_EDGE)(5)), TopoName({2001, 11}));

    // Different face counts: nothing copied.
    TopoNaming refused;
    BRep_Builder builder;
    TopoDS_Compound two;
    builder.MakeCompound(two);
    builder.Add(two, a);
    builder.Add(two, b);
    EXPECT_FALSE(refused.copyNamesFrom(tool, two, a));
    EXPECT_TRUE(refused.empty());
}

TEST(TopoNamingComparers, TransformsCarryEveryName)
{
    const TopoDS_Shape cube = box(0, 0, 0, 2, 3, 4);
    const std::vector<gp_Trsf> transforms = [] {
        gp_Trsf identity;
        gp_Trsf move;
        move.SetTranslation(gp_Vec(10, 0, 0));
        gp_Trsf mirror;
        mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
        return std::vector<gp_Trsf>{identity, move, mirror};
    }();
    for (const gp_Trsf& trsf : transforms) {
        TopoNaming naming;
        naming.nameByEnumeration(cube, 1001);
        const std::vector<TopoName> before = allNames(naming, cube);

        BRepBuilderAPI_Transform transform(cube, trsf, false);
        ASSERT_TRUE(transform.IsDone());
        MoveRotateTopoShapeComparer comparer(transform, cube);
        comparer.compare();
        naming.updateNames(&comparer, 3001);

        EXPECT_EQ(allNames(naming, transform.Shape()), before);
        std::vector<std::string> lines;
        EXPECT_TRUE(naming.check(transform.Shape(), lines)) << lines[0] << " / " << lines[1];
        EXPECT_TRUE(naming.encodeNewFaceNames(comparer.faceMatches()).empty());
    }
}

// An operation that changes nothing and reports every shape as modified
// into itself.
class UnchangedShape : public BRepBuilderAPI_MakeShape {
public:
    explicit UnchangedShape(const TopoDS_Shape& shape)
    {
        myShape = shape;
        Done();
    }
    const TopTools_ListOfShape& Modified(const TopoDS_Shape& shape) override
    {
        myGenerated.Clear();
        myGenerated.Append(shape);
        return myGenerated;
    }
};

TEST(TopoNamingComparers, AnOperationThatChangesNothingKeepsEveryName)
{
    const TopoDS_Shape cube = box(0, 0, 0, 2, 3, 4);
    TopoNaming naming;
    naming.nameByEnumeration(cube, 1001);
    const std::vector<TopoName> before = allNames(naming, cube);
    UnchangedShape operation(cube);
    MoveRotateTopoShapeComparer comparer(operation, cube);
    comparer.compare();
    EXPECT_EQ(comparer.faceMatches().same.size(), 6u);
    EXPECT_EQ(comparer.edgeMatches().same.size(), 12u);
    EXPECT_TRUE(comparer.edgeMatches().deleted.empty());
    EXPECT_TRUE(comparer.edgeMatches().fromTwo.empty());
    naming.updateNames(&comparer, 3001);
    EXPECT_EQ(allNames(naming, cube), before);
    EXPECT_EQ(naming.size(), 18u);
}

// A cube cut by two notches across its edge along x at y = 0, z = 0.
struct NotchedCube {
    TopoDS_Shape cube = box(0, 0, 0, 10, 10, 10);
    TopoDS_Shape notches;
    TopoDS_Shape splitEdge;
    NotchedCube()
    {
        BRep_Builder builder;
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        builder.Add(compound, box(3, -1, -1, 1, 2, 2));
        builder.Add(compound, box(6, -1, -1, 1, 2, 2));
        notches = compound;
        const TopTools_IndexedMapOfShape edges = subShapes(cube, TopAbs_EDGE);
        for (int i = 1; i <= edges.Extent(); ++i) {
            TopoDS_Vertex first;
            TopoDS_Vertex last;
            TopExp::Vertices(TopoDS::Edge(edges(i)), first, last);
            const gp_Pnt p = BRep_Tool::Pnt(first);
            const gp_Pnt q = BRep_Tool::Pnt(last);
            if (p.Y() == 0 && q.Y() == 0 && p.Z() == 0 && q.Z() == 0)
                splitEdge = edges(i);
        }
    }
};

TEST(TopoNamingComparers, BooleanSplitAndSectionEdges)
{
    const NotchedCube model;
    ASSERT_FALSE(model.splitEdge.IsNull());
    TopoNaming naming;
    naming.nameByEnumeration(model.cube, 2001);
    naming.removeName(model.splitEdge);
    naming.setName(model.splitEdge, {1001});
    TopoNaming toolNaming;
    toolNaming.nameByEnumeration(model.notches, 4001);
    naming.copyNamesFrom(toolNaming, model.notches, model.notches);

    BRepAlgoAPI_Cut cut(model.cube, model.notches);
    ASSERT_TRUE(cut.IsDone());
    ASSERT_TRUE(BRepCheck_Analyzer(cut.Shape()).IsValid());
    BooleanTopoShapeComparer comparer(cut);
    comparer.compare();
    naming.updateNames(&comparer, 3001);

    // The edge split into three: its name followed by a number of each
    // piece's own, now in the pair table; the old name is gone.
    EXPECT_TRUE(comparer.edgeMatches().deleted.contains(model.splitEdge));
    std::set<TopoName> images;
    for (const auto& entry : comparer.edgeMatches().fromOne) {
        if (entry.value.source.IsSame(model.splitEdge))
            images.insert(naming.getName(entry.key));
    }
    ASSERT_EQ(images.size(), 3u);
    for (const TopoName& image : images) {
        ASSERT_EQ(image.size(), 2u);
        EXPECT_EQ(image[0], 1001u);
        EXPECT_GE(image[1], detail::kBoundNumberBase);
        EXPECT_LT(image[1], detail::kBoundNumberBase + detail::kBoundNumberSpan);
        EXPECT_FALSE(naming.getShape(TopAbs_EDGE, image).IsNull());
    }
    EXPECT_TRUE(naming.getShape(TopAbs_EDGE, {1001}).IsNull());
    EXPECT_TRUE(naming.getShape(TopAbs_EDGE, {1001, 2}).IsNull());

    // A section edge: argument face, 0, tool face, 0, feature id.
    bool sawSection = false;
    for (const auto& entry : comparer.edgeMatches().fromTwo) {
        const TopoName name = naming.getName(entry.key);
        ASSERT_GE(name.size(), 7u);
        EXPECT_EQ(name[0], 2001u);
        EXPECT_EQ(name[2], 0u);
        EXPECT_EQ(name[3], 4001u);
        EXPECT_EQ(name[5], 0u);
        EXPECT_EQ(name[6], 3001u);
        sawSection = true;
    }
    EXPECT_TRUE(sawSection);

    // Every face and edge of the result carries exactly one distinct name.
    std::vector<std::string> lines;
    EXPECT_TRUE(naming.check(cut.Shape(), lines)) << lines[0] << " / " << lines[1];
}

// A plate 10 x 4 x 2 with two slots 1 wide and 1 deep cut across it at x = 3
// and x = 6, made in ways that bring the same geometry with its faces, edges
// and tools in other orders: a box or a prism of a polygon started at
// another corner and wound the other way, the slots in either order. The
// top face and its front edge split into three pieces each, at x 0-3, 4-6
// and 7-10. Without names to tell them by, the pieces are told by where they
// lie: each piece takes the same number in every way, not one that follows
// the order of the operation's history.
TEST(TopoNamingComparers, SplitPiecesAreNumberedByPlaceWhateverTheOrderOfTheShapes)
{
    std::map<uint32_t, std::map<long, uint32_t>> expected;  // per source, of the first way
    test::inEveryWay([&](const TopoDS_Shape& plate, const TopoDS_Shape& slots) {
        TopoNaming naming;
        naming.nameByEnumeration(plate, 2001);
        const TopoDS_Shape top = test::subShapeAt(plate, TopAbs_FACE, gp_Pnt(5, 2, 2));
        const TopoDS_Shape front = test::subShapeAt(plate, TopAbs_EDGE, gp_Pnt(5, 0, 2));
        ASSERT_FALSE(top.IsNull());
        ASSERT_FALSE(front.IsNull());
        naming.removeName(top);
        naming.setName(top, {1001});
        naming.removeName(front);
        naming.setName(front, {1002});
        TopoNaming toolNaming;
        toolNaming.nameByEnumeration(slots, 4001);
        naming.copyNamesFrom(toolNaming, slots, slots);

        BRepAlgoAPI_Cut cut(plate, slots);
        ASSERT_TRUE(cut.IsDone());
        BooleanTopoShapeComparer comparer(cut);
        comparer.compare();
        naming.updateNames(&comparer, 3001);

        // Piece by tenths of its centre's x: its number after the name.
        for (const auto& [source, matches, sourceName] :
             {std::make_tuple(top, &comparer.faceMatches(), uint32_t{1001}),
              std::make_tuple(front, &comparer.edgeMatches(), uint32_t{1002})}) {
            std::map<long, uint32_t> numbers;
            for (const auto& entry : matches->fromOne) {
                if (!entry.value.source.IsSame(source))
                    continue;
                GProp_GProps props;
                if (entry.key.ShapeType() == TopAbs_FACE)
                    BRepGProp::SurfaceProperties(entry.key, props);
                else
                    BRepGProp::LinearProperties(entry.key, props);
                const TopoName name = naming.getName(entry.key);
                ASSERT_EQ(name.size(), 2u);
                EXPECT_EQ(name[0], sourceName);
                numbers[std::lround(props.CentreOfMass().X() * 10)] = name[1];
            }
            std::set<uint32_t> distinct;
            for (const auto& [x, number] : numbers)
                distinct.insert(number);
            EXPECT_EQ(distinct.size(), 3u) << sourceName;
            EXPECT_EQ(numbers.size(), 3u) << sourceName;
            const auto [first, isFirst] = expected.emplace(sourceName, numbers);
            if (!isFirst)
                EXPECT_EQ(numbers, first->second) << sourceName;
        }
        std::vector<std::string> lines;
        EXPECT_TRUE(naming.check(cut.Shape(), lines)) << lines[0] << " / " << lines[1];
    });
}

TEST(TopoNamingComparers, UnionOverACornerNamesEverythingOnce)
{
    const TopoDS_Shape target = box(0, 0, 0, 10, 10, 10);
    const TopoDS_Shape tool = box(8, 8, 8, 5, 5, 5);
    TopoNaming naming;
    naming.nameByEnumeration(target, 2001);
    TopoNaming toolNaming;
    toolNaming.nameByEnumeration(tool, 4001);
    naming.copyNamesFrom(toolNaming, tool, tool);

    BRepAlgoAPI_Fuse fuse(target, tool);
    fuse.SimplifyResult(true, true, 1e-12);
    ASSERT_TRUE(fuse.IsDone());
    BooleanTopoShapeComparer comparer(fuse);
    comparer.compare();
    naming.updateNames(&comparer, 3001);

    std::vector<std::string> lines;
    EXPECT_TRUE(naming.check(fuse.Shape(), lines)) << lines[0] << " / " << lines[1];
    // Faces that the corner does not touch keep their names.
    for (int i = 1; i <= 6; ++i) {
        const TopoDS_Shape face = naming.getShape(TopAbs_FACE, {2001, static_cast<uint32_t>(i)});
        EXPECT_FALSE(face.IsNull()) << i;
    }
    // Six tool faces reach the result: three whole, three trimmed.
    const std::vector<uint32_t> toolFaces = naming.encodeToolFaceNames(comparer.faceMatches(), tool);
    ASSERT_FALSE(toolFaces.empty());
    EXPECT_EQ(toolFaces[0], 6u);
}

TEST(TopoNamingComparers, ToolOutsideTheTargetLeavesTheTargetNamesAlone)
{
    const TopoDS_Shape target = box(0, 0, 0, 1, 1, 1);
    const TopoDS_Shape tool = box(5, 5, 5, 1, 1, 1);
    TopoNaming naming;
    naming.nameByEnumeration(target, 2001);
    TopoNaming toolNaming;
    toolNaming.nameByEnumeration(tool, 4001);
    naming.copyNamesFrom(toolNaming, tool, tool);
    EXPECT_EQ(naming.size(), 36u);

    BRepAlgoAPI_Cut cut(target, tool);
    ASSERT_TRUE(cut.IsDone());
    BooleanTopoShapeComparer comparer(cut);
    comparer.compare();
    naming.updateNames(&comparer, 3001);

    EXPECT_EQ(allNames(naming, cut.Shape()), allNames(naming, target));
    EXPECT_EQ(naming.size(), 18u);  // the merged tool names were removed again
    EXPECT_EQ(naming.encodeToolFaceNames(comparer.faceMatches(), tool), std::vector<uint32_t>({0}));
    EXPECT_TRUE(naming.encodeNewFaceNames(comparer.faceMatches()).empty());
}

TEST(TopoNamingComparers, BooleanWithoutToolThrows)
{
    BRepAlgoAPI_Cut cut;
    TopTools_ListOfShape arguments;
    arguments.Append(box(0, 0, 0, 1, 1, 1));
    cut.SetArguments(arguments);
    cut.Build();
    try {
        BooleanTopoShapeComparer comparer(cut);
        FAIL() << "no exception";
    } catch (const Standard_Failure& failure) {
        EXPECT_STREQ(failure.GetMessageString(), "NCollection_List::First");
    }
}

TEST(TopoNamingComparers, ChamferNamesItsFaceAndEdgesAfterTheEdge)
{
    const TopoDS_Shape cube = box(0, 0, 0, 10, 10, 10);
    TopoNaming naming;
    naming.nameByEnumeration(cube, 1001);
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(cube, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    const TopoDS_Edge edge = TopoDS::Edge(edgeFaces.FindKey(1));
    const TopoDS_Face faceA = TopoDS::Face(edgeFaces(1).First());
    const TopoDS_Face faceB = TopoDS::Face(edgeFaces(1).Last());
    const TopoName edgeName = naming.getName(edge);
    const TopoName nameA = naming.getName(faceA);
    const TopoName nameB = naming.getName(faceB);

    BRepFilletAPI_MakeChamfer chamfer(cube);
    chamfer.Add(1.0, 1.0, edge, faceA);
    chamfer.Build();
    ASSERT_TRUE(chamfer.IsDone());
    ChamferFilletTopoShapeComparer comparer(chamfer, cube);
    comparer.compare();
    naming.updateNames(&comparer, 5001);
    const TopoDS_Shape result = chamfer.Shape();

    const TopoDS_Shape imageA = naming.getShape(TopAbs_FACE, nameA);
    EXPECT_FALSE(imageA.IsNull());
    EXPECT_FALSE(naming.getShape(TopAbs_FACE, nameB).IsNull());
    TopoName chamferName = edgeName;
    chamferName.insert(chamferName.end(), {0, 5001});
    const TopoDS_Shape chamferFace = naming.getShape(TopAbs_FACE, chamferName);
    ASSERT_FALSE(chamferFace.IsNull());
    EXPECT_TRUE(naming.getShape(TopAbs_EDGE, edgeName).IsNull());

    TopoName alongA = edgeName;
    alongA.push_back(0);
    alongA.insert(alongA.end(), nameA.begin(), nameA.end());
    alongA.insert(alongA.end(), {0, 5001});
    const TopoDS_Shape edgeAlongA = naming.getShape(TopAbs_EDGE, alongA);
    ASSERT_FALSE(edgeAlongA.IsNull());
    EXPECT_TRUE(subShapes(imageA, TopAbs_EDGE).Contains(edgeAlongA));

    std::vector<std::string> lines;
    EXPECT_TRUE(naming.check(result, lines)) << lines[0] << " / " << lines[1];
    std::vector<uint32_t> expected{1, static_cast<uint32_t>(chamferName.size())};
    expected.insert(expected.end(), chamferName.begin(), chamferName.end());
    EXPECT_EQ(naming.encodeNewFaceNames(comparer.faceMatches()), expected);
}

// A closed polygon wire through the points, with one record per edge whose
// entity id is taken from `ids` (0 leaves the edge without a record).
ProfileWire polygonSection(const std::vector<gp_Pnt>& points, const std::vector<uint32_t>& ids)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : points)
        polygon.Add(p);
    polygon.Close();
    ProfileWire section{polygon.Wire(), {}};
    const TopTools_IndexedMapOfShape edges = subShapes(section.wire, TopAbs_EDGE);
    for (int i = 1; i <= edges.Extent(); ++i) {
        if (ids[static_cast<size_t>(i - 1)] != 0)
            section.edges.push_back({TopoDS::Edge(edges(i)), ids[static_cast<size_t>(i - 1)], -1});
    }
    if (!section.edges.empty())
        section.edges.back().wireStart = 0;
    return section;
}

std::vector<gp_Pnt> square(double z)
{
    return {gp_Pnt(0, 0, z), gp_Pnt(4, 0, z), gp_Pnt(4, 4, z), gp_Pnt(0, 4, z)};
}

TEST(TopoNamingGenerated, LoftBetweenTwoSquares)
{
    const ProfileWire bottom = polygonSection(square(0), {1101, 1102, 1103, 1104});
    const ProfileWire top = polygonSection(square(10), {1201, 1202, 1203, 1204});
    BRepOffsetAPI_ThruSections loft(true, true);
    loft.AddWire(bottom.wire);
    loft.AddWire(top.wire);
    loft.Build();
    ASSERT_TRUE(loft.IsDone());
    TopoNaming naming;
    ASSERT_TRUE(naming.nameLoftShape({bottom, top}, loft, 9001));

    EXPECT_EQ(naming.getName(loft.FirstShape()), TopoName({9001}));
    EXPECT_EQ(naming.getName(loft.LastShape()), TopoName({9001, 9001}));
    for (const ProfileEdge& record : bottom.edges) {
        const TopoDS_Shape side = naming.getShape(TopAbs_FACE, {record.entityId});
        ASSERT_FALSE(side.IsNull()) << record.entityId;
        EXPECT_TRUE(subShapes(loft.Shape(), TopAbs_FACE).Contains(side));
    }
    // Start cap edges after the first section, end cap edges after the last.
    const TopTools_IndexedMapOfShape startEdges = subShapes(loft.FirstShape(), TopAbs_EDGE);
    const TopTools_IndexedMapOfShape endEdges = subShapes(loft.LastShape(), TopAbs_EDGE);
    EXPECT_EQ(naming.getName(startEdges(2)), TopoName({1102}));
    EXPECT_EQ(naming.getName(endEdges(3)), TopoName({1203}));
    EXPECT_FALSE(naming.getShape(TopAbs_EDGE, {1101, 1102}).IsNull());
    std::vector<std::string> lines;
    EXPECT_TRUE(naming.check(loft.Shape(), lines)) << lines[0] << " / " << lines[1];

    // Fewer than two sections, or no section with records: nothing named.
    TopoNaming refused;
    EXPECT_FALSE(refused.nameLoftShape({bottom}, loft, 9001));
    EXPECT_FALSE(refused.nameLoftShape({ProfileWire{bottom.wire, {}}, ProfileWire{top.wire, {}}}, loft, 9001));
    EXPECT_TRUE(refused.empty());
}

TEST(TopoNamingGenerated, LoftCapOfASingleRecordSectionIsNumbered)
{
    // The last section is a triangle of which only one edge has a record.
    const ProfileWire bottom =
        polygonSection({gp_Pnt(0, 0, 0), gp_Pnt(6, 0, 0), gp_Pnt(3, 6, 0)}, {1101, 1102, 1103});
    const ProfileWire top =
        polygonSection({gp_Pnt(0, 0, 10), gp_Pnt(4, 0, 10), gp_Pnt(2, 4, 10)}, {1300, 0, 0});
    BRepOffsetAPI_ThruSections loft(true, false);
    loft.AddWire(bottom.wire);
    loft.AddWire(top.wire);
    loft.Build();
    ASSERT_TRUE(loft.IsDone());
    TopoNaming naming;
    ASSERT_TRUE(naming.nameLoftShape({bottom, top}, loft, 9001));
    const TopTools_IndexedMapOfShape endEdges = subShapes(loft.LastShape(), TopAbs_EDGE);
    ASSERT_EQ(endEdges.Extent(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(naming.getName(endEdges(i)), TopoName({1300, static_cast<uint32_t>(i)}));
}

TEST(TopoNamingGenerated, PipeAlongOnePathEntity)
{
    const ProfileWire profile = polygonSection(square(0), {1101, 1102, 1103, 1104});
    const TopoDS_Edge pathEdge = BRepBuilderAPI_MakeEdge(gp_Pnt(2, 2, 0), gp_Pnt(2, 2, 10)).Edge();
    const TopoDS_Wire path = BRepBuilderAPI_MakeWire(pathEdge).Wire();
    const std::vector<ProfileEdge> pathRecords{{TopoDS::Edge(subShapes(path, TopAbs_EDGE)(1)), 1500, 0}};
    BRepOffsetAPI_MakePipeShell pipe(path);
    pipe.SetMode(false);
    pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
    pipe.Add(profile.wire, false, false);
    pipe.Build();
    ASSERT_TRUE(pipe.IsDone());
    ASSERT_TRUE(pipe.MakeSolid());
    TopoNaming naming;
    naming.namePipeShape(profile, pipe, pathRecords, profile.edges, 9001);

    EXPECT_EQ(naming.getName(pipe.FirstShape()), TopoName({9001}));
    EXPECT_EQ(naming.getName(pipe.LastShape()), TopoName({9001, 9001}));
    for (const ProfileEdge& record : profile.edges)
        EXPECT_FALSE(naming.getShape(TopAbs_FACE, {record.entityId, 1500}).IsNull()) << record.entityId;
    EXPECT_FALSE(naming.getShape(TopAbs_EDGE, {1101, 1102, 1500}).IsNull());
    EXPECT_FALSE(naming.getShape(TopAbs_EDGE, {1104, 9001}).IsNull());
    std::vector<std::string> lines;
    EXPECT_TRUE(naming.check(pipe.Shape(), lines)) << lines[0] << " / " << lines[1];
}

// The records of a face's edges, in the face's enumeration order.
std::vector<ProfileEdge> faceRecords(const TopoDS_Shape& face, uint32_t firstId)
{
    std::vector<ProfileEdge> records;
    const TopTools_IndexedMapOfShape edges = subShapes(face, TopAbs_EDGE);
    for (int i = 1; i <= edges.Extent(); ++i)
        records.push_back({TopoDS::Edge(edges(i)), firstId + static_cast<uint32_t>(i) - 1, -1});
    records.back().wireStart = 0;
    return records;
}

TEST(TopoNamingGenerated, FullRevolutionHasNoCapNames)
{
    // A rectangle beside the Z axis turned all the way round: a thick ring.
    const TopoDS_Face face =
        BRepBuilderAPI_MakeFace(polygonSection({gp_Pnt(1, 0, 0), gp_Pnt(3, 0, 0), gp_Pnt(3, 0, 2), gp_Pnt(1, 0, 2)},
                                               {1, 1, 1, 1})
                                    .wire)
            .Face();
    const std::vector<ProfileEdge> records = faceRecords(face, 1101);
    BRepPrimAPI_MakeRevol revolution(face, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2 * M_PI, true);
    ASSERT_TRUE(revolution.IsDone());
    TopoNaming naming;
    ASSERT_TRUE(naming.nameSweptShape(face, revolution, records, 9001));
    EXPECT_TRUE(naming.getShape(TopAbs_FACE, {9001}).IsNull());
    EXPECT_TRUE(naming.getShape(TopAbs_FACE, {9001, 9001}).IsNull());
    for (const ProfileEdge& record : records)
        EXPECT_FALSE(naming.getShape(TopAbs_FACE, {record.entityId}).IsNull()) << record.entityId;
    std::vector<std::string> lines;
    EXPECT_TRUE(naming.check(revolution.Shape(), lines)) << lines[0] << " / " << lines[1];
}

TEST(TopoNamingGenerated, SeveralBodiesGiveEachCapItsOwnName)
{
    // Two prisms named into one table, as one extrusion of two profile faces.
    TopoNaming naming;
    std::vector<TopoDS_Shape> caps;
    for (const auto& [x, firstId] : {std::pair<double, uint32_t>{0, 1201}, {10, 1101}}) {
        const TopoDS_Face face = BRepBuilderAPI_MakeFace(
                                     polygonSection({gp_Pnt(x, 0, 0), gp_Pnt(x + 4, 0, 0), gp_Pnt(x + 4, 4, 0),
                                                     gp_Pnt(x, 4, 0)},
                                                    {1, 1, 1, 1})
                                         .wire)
                                     .Face();
        BRepPrimAPI_MakePrism prism(face, gp_Vec(0, 0, 3), true, true);
        ASSERT_TRUE(naming.nameSweptShape(face, prism, faceRecords(face, firstId), 9001, true));
        caps.push_back(prism.FirstShape());
        caps.push_back(prism.LastShape());
    }
    EXPECT_EQ(naming.getName(caps[0]), TopoName({9001, 1201}));
    EXPECT_EQ(naming.getName(caps[1]), TopoName({9001, 9001, 1201}));
    EXPECT_EQ(naming.getName(caps[2]), TopoName({9001, 1101}));
    EXPECT_EQ(naming.getName(caps[3]), TopoName({9001, 9001, 1101}));
}

TEST(TopoNamingRenaming, PostponedEntriesAreRetriedTenTimesAtMost)
{
    // Entry i names shape i after the base and shape i + 1, which only a
    // later entry names: each pass names one more entry from the end.
    const int count = 13;
    std::vector<TopoDS_Shape> shapes;
    for (int i = 0; i <= count; ++i)
        shapes.push_back(BRepBuilderAPI_MakeVertex(gp_Pnt(i, 0, 0)).Shape());
    const TopoDS_Shape base = BRepBuilderAPI_MakeVertex(gp_Pnt(0, 1, 0)).Shape();
    TopoNaming naming;
    naming.setName(base, {1001});
    naming.setName(shapes[count], {1002});
    ShapeMatches matches;
    for (int i = 0; i < count; ++i)
        matches.fromTwo.set(shapes[static_cast<size_t>(i)], {base, shapes[static_cast<size_t>(i) + 1], 0});
    naming.nameNewShapes(matches, 9001, 0);

    // Passes 0 to 10 name entries 12 down to 2; 0 and 1 stay unnamed.
    EXPECT_FALSE(naming.hasName(shapes[0]));
    EXPECT_FALSE(naming.hasName(shapes[1]));
    for (int i = 2; i < count; ++i)
        EXPECT_TRUE(naming.hasName(shapes[static_cast<size_t>(i)])) << i;
    EXPECT_EQ(naming.getName(shapes[count - 1]), TopoName({1001, 0, 1002, 0, 9001}));

    // An entry whose first source is unnamed when it is visited is dropped,
    // even when a later entry of the same pass names that source.
    const TopoDS_Shape orphan = BRepBuilderAPI_MakeVertex(gp_Pnt(0, 2, 0)).Shape();
    const TopoDS_Shape late = BRepBuilderAPI_MakeVertex(gp_Pnt(0, 3, 0)).Shape();
    const TopoDS_Shape generated = BRepBuilderAPI_MakeVertex(gp_Pnt(0, 4, 0)).Shape();
    ShapeMatches lonely;
    lonely.fromTwo.set(orphan, {late, base, 4});
    lonely.fromMany[late].sources.add(base);
    lonely.fromOne.set(generated, {shapes[count], 10000003});
    naming.nameNewShapes(lonely, 9001, 0);
    EXPECT_FALSE(naming.hasName(orphan));
    EXPECT_EQ(naming.getName(late), TopoName({1001, 0, 9001}));
    EXPECT_EQ(naming.getName(generated), TopoName({1002, 0, 9001, 3}));
}

// A shape named after several sources lists them by their names, whatever
// order the operation's history gave them in; a name that lists them in
// another order, as earlier versions stored it, finds the same shape, and no
// other. A shape several entries lead to takes the smallest name they give,
// and the others still find it.
TEST(TopoNamingRenaming, NamesFromSeveralSourcesDoNotDependOnTheirOrder)
{
    std::vector<TopoDS_Shape> v;
    for (int i = 0; i < 12; ++i)
        v.push_back(BRepBuilderAPI_MakeVertex(gp_Pnt(i, 5, 0)).Shape());
    const TopoDS_Shape &a = v[0], &b = v[1], &c = v[2], &d = v[3];
    const TopoDS_Shape &corner = v[4], &edge = v[5], &chosen = v[6];
    const auto named = [&](TopoNaming& naming) {
        naming.setName(a, {1003});
        naming.setName(b, {1001, 7});
        naming.setName(c, {1002});
        naming.setName(d, {1004, 0, 1008, 2});
    };
    const TopoName cornerName{1001, 7, 0, 1002, 0, 1003, 0, 9001, 2};
    const TopoName edgeName{1001, 7, 0, 1003, 0, 9001, 1};
    const TopoName smaller{1001, 7, 0, 1002, 0, 9001};
    const TopoName larger{1003, 0, 1004, 0, 1008, 2, 0, 9001};
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        TopoNaming naming;
        named(naming);
        ShapeMatches matches;
        auto& many = matches.fromMany[corner];
        for (const TopoDS_Shape* source : reversed ? std::vector{&c, &b, &a} : std::vector{&a, &b, &c})
            many.sources.add(*source);
        many.number = 2;
        if (reversed)
            matches.fromTwo.set(edge, {b, a, 1, true});
        else
            matches.fromTwo.set(edge, {a, b, 1, true});
        const ShapeMatches::FromTwo one{a, d, 0};
        const ShapeMatches::FromTwo other{b, c, 0};
        matches.fromTwo.set(chosen, reversed ? other : one);
        matches.fromTwoOthers[chosen].push_back(reversed ? one : other);
        naming.nameNewShapes(matches, 9001, 0);
        EXPECT_EQ(naming.getName(corner), cornerName);
        EXPECT_EQ(naming.getName(edge), edgeName);
        EXPECT_EQ(naming.getName(chosen), smaller);

        // Every order of the corner's sources finds the corner.
        std::vector<TopoName> sources{{1003}, {1001, 7}, {1002}};
        std::sort(sources.begin(), sources.end());
        do {
            TopoName stored;
            for (const TopoName& source : sources) {
                if (!stored.empty())
                    stored.push_back(0);
                stored.insert(stored.end(), source.begin(), source.end());
            }
            stored.insert(stored.end(), {0, 9001, 2});
            EXPECT_TRUE(naming.getShape(TopAbs_VERTEX, stored).IsSame(corner));
        } while (std::next_permutation(sources.begin(), sources.end()));
        EXPECT_TRUE(naming.getShape(TopAbs_VERTEX, {1003, 0, 1001, 7, 0, 9001, 1}).IsSame(edge));
        EXPECT_TRUE(naming.getShape(TopAbs_VERTEX, larger).IsSame(chosen));
        // Another ending, a source short or another, another shape type: nothing.
        EXPECT_TRUE(naming.getShape(TopAbs_VERTEX, {1003, 0, 1002, 0, 1001, 7, 0, 9001, 3}).IsNull());
        EXPECT_TRUE(naming.getShape(TopAbs_VERTEX, {1003, 0, 1002, 0, 9001, 2}).IsNull());
        EXPECT_TRUE(naming.getShape(TopAbs_VERTEX, {1002, 0, 1001, 0, 1003, 0, 9001, 2}).IsNull());
        EXPECT_TRUE(naming.getShape(TopAbs_EDGE, {1003, 0, 1001, 7, 0, 9001, 1}).IsNull());

        // Merged into another table, the corner keeps its other orders.
        TopoNaming copied;
        copied.copyNamesFrom(naming, corner, corner);
        EXPECT_TRUE(copied.getShape(TopAbs_VERTEX, {1002, 0, 1003, 0, 1001, 7, 0, 9001, 2}).IsSame(corner));

        // Renamed or unnamed, the shapes are found by no old order.
        naming.setName(corner, {1234});
        naming.removeName(edge);
        naming.removeName(chosen);
        EXPECT_TRUE(naming.getShape(TopAbs_VERTEX, {1002, 0, 1003, 0, 1001, 7, 0, 9001, 2}).IsNull());
        EXPECT_TRUE(naming.getShape(TopAbs_VERTEX, {1003, 0, 1001, 7, 0, 9001, 1}).IsNull());
        EXPECT_TRUE(naming.getShape(TopAbs_VERTEX, larger).IsNull());
    }
}

// ---- the ranking of a split's pieces by place and size --------------------------------

// A piece of `size` whose centre lies `along` the ranking direction from a
// point off the origin.
detail::SplitMass pieceAt(double along, double size)
{
    const gp_XYZ centre = gp_XYZ(10, -4, 3) + detail::splitOrderDirection() * along;
    return {size, centre * size};
}

// The ranks of `pieces` given in each of their orders, mapped back to the
// pieces' own order (0 where they were not told apart), and whether they
// were told apart.
std::vector<std::pair<bool, std::vector<uint32_t>>> ranksInEveryOrder(const std::vector<detail::SplitMass>& pieces)
{
    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<std::pair<bool, std::vector<uint32_t>>> results;
    do {
        std::vector<detail::SplitMass> given;
        for (size_t i : order)
            given.push_back(pieces[i]);
        std::vector<uint32_t> ranks;
        const bool told = detail::rankPieces(given, ranks);
        std::vector<uint32_t> own(pieces.size());
        for (size_t k = 0; k < order.size(); ++k)
            own[order[k]] = told ? ranks[k] : 0;
        results.emplace_back(told, own);
        if (!told) {
            // A tie: the ranks follow the given order.
            std::vector<uint32_t> inOrder(ranks.size());
            for (size_t k = 0; k < inOrder.size(); ++k)
                inOrder[k] = static_cast<uint32_t>(k + 1);
            EXPECT_EQ(ranks, inOrder);
        }
    } while (std::next_permutation(order.begin(), order.end()));
    return results;
}

TEST(SplitOrder, PiecesAreRankedAlikeInEveryOrderOrReportedAsATie)
{
    // Centres are told apart beyond 1e-6 along the direction, sizes beyond
    // 1e-7 of the larger. Expected ranks by hand: pieces whose centres are
    // that close are compared by size, others by place.
    const struct {
        const char* what;
        std::vector<detail::SplitMass> pieces;
        bool told;
        std::vector<uint32_t> ranks;  // of the pieces in the listed order
    } cases[] = {
        // Each centre 0.6e-6 from the next: the first and the second are
        // close, as are the second and the third, not the first and the
        // third; by pairs the order goes round (3 before 2 before 1 before
        // 3), so the three are ranked by size.
        {"a chain of close centres, sizes 3, 2, 1", {pieceAt(0, 3), pieceAt(0.6e-6, 2), pieceAt(1.2e-6, 1)}, true,
         {3, 2, 1}},
        {"a chain of close centres, equal sizes", {pieceAt(0, 2), pieceAt(0.6e-6, 2), pieceAt(1.2e-6, 2)}, false, {}},
        {"a chain, equal sizes close to each other",
         {pieceAt(0, 2), pieceAt(0.6e-6, 2 + 1e-8), pieceAt(1.2e-6, 2 - 1e-8)}, false, {}},
        // Told apart by place alone: far apart, the size does not count.
        {"centres 2e-6 apart", {pieceAt(4e-6, 1), pieceAt(0, 3), pieceAt(2e-6, 2)}, true, {3, 1, 2}},
        {"centres far apart, equal sizes", {pieceAt(7, 1), pieceAt(-2, 1), pieceAt(3, 1)}, true, {3, 1, 2}},
        // Two in the same place: the smaller first, between the others.
        {"two in the same place", {pieceAt(5, 3), pieceAt(10, 1), pieceAt(5, 2), pieceAt(0, 4)}, true,
         {3, 4, 2, 1}},
        // A chain whose pairs agree: 2 before 1 and 3 by size, 1 before 3
        // by place (1.8e-6 apart).
        {"a chain whose pairs agree", {pieceAt(0, 5), pieceAt(0.9e-6, 1), pieceAt(1.8e-6, 3)}, true, {2, 1, 3}},
        {"the same place and size", {pieceAt(1, 2), pieceAt(0, 5), pieceAt(1 + 1e-7, 2)}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [told, ranks] : ranksInEveryOrder(c.pieces)) {
            EXPECT_EQ(told, c.told);
            if (c.told)
                EXPECT_EQ(ranks, c.ranks);
        }
    }
}

TEST(SplitOrder, PiecesAlikeAlongTheDirectionAreRankedByTheirCentres)
{
    // `across` is normal to the ranking direction: pieces c + across and
    // c - across of one size lie alike along it, a tie for rankPieces. Broken
    // by the centres' x (c - across has the smaller, 10 - 0.4959), every
    // piece then ranks by x: c + 5 d, at 14.0115, comes last.
    const gp_XYZ d = detail::splitOrderDirection();
    const gp_XYZ across(d.Y(), -d.X(), 0);
    const gp_XYZ c(10, -4, 3);
    const auto at = [](const gp_XYZ& centre, double size) { return detail::SplitMass{size, centre * size}; };
    const struct {
        const char* what;
        std::vector<detail::SplitMass> pieces;
        bool told;
        std::vector<uint32_t> ranks;  // of the pieces in the listed order
    } cases[] = {
        {"mirror images across a plane along the direction", {at(c + across, 2), at(c - across, 2), at(c + d * 5, 1)},
         true, {2, 1, 3}},
        {"the same x, told apart by y", {at(c + gp_XYZ(0, 0.1, -0.1 * d.Y() / d.Z()), 2), at(c, 2)}, true, {2, 1}},
        {"the same centre and size", {at(c, 2), at(c + d * 5, 1), at(c, 2)}, false, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<uint32_t> plain;
        EXPECT_FALSE(detail::rankPieces(k.pieces, plain));
        std::vector<size_t> order(k.pieces.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        do {
            std::vector<detail::SplitMass> given;
            for (size_t i : order)
                given.push_back(k.pieces[i]);
            std::vector<uint32_t> ranks;
            EXPECT_EQ(detail::rankPiecesTieBroken(given, ranks), k.told);
            if (!k.told)
                continue;
            std::vector<uint32_t> own(k.pieces.size());
            for (size_t i = 0; i < order.size(); ++i)
                own[order[i]] = ranks[i];
            EXPECT_EQ(own, k.ranks);
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// A tie of place re-ranks only the pieces tied: the others keep the ranks
// place gives them, and tied pieces rank alike in every order they come in.
TEST(SplitOrder, ATieRanksOnlyTheTiedPieces)
{
    const gp_XYZ d = detail::splitOrderDirection();
    const gp_XYZ across(d.Y(), -d.X(), 0);
    const gp_XYZ c(10, -4, 3);
    const auto at = [](const gp_XYZ& centre, double size) { return detail::SplitMass{size, centre * size}; };
    // Ranks of the pieces given in every order, mapped back to the listed
    // order; all must agree.
    const auto ranksOf = [](const std::vector<detail::SplitMass>& pieces) {
        std::vector<size_t> order(pieces.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::vector<uint32_t> first;
        do {
            std::vector<detail::SplitMass> given;
            for (size_t i : order)
                given.push_back(pieces[i]);
            std::vector<uint32_t> ranks;
            detail::rankPiecesTieBroken(given, ranks);
            std::vector<uint32_t> own(pieces.size());
            for (size_t i = 0; i < order.size(); ++i)
                own[order[i]] = ranks[i];
            if (first.empty())
                first = own;
            EXPECT_EQ(own, first);
        } while (std::next_permutation(order.begin(), order.end()));
        return first;
    };

    // A and B mirror images across a plane along the direction, C before
    // them along it and D after: by place C 1, D 4; A and B (tied) 2 and 3
    // by x, B's the smaller (c - across). Moved by 2e-6 along the direction,
    // B lies after A by place: still 2 and 3 between C and D, now B 3.
    const gp_XYZ a = c + across, b = c - across;
    const detail::SplitMass pieceC = at(c - d * 3 + across * 5, 1), pieceD = at(c + d * 4 - across * 2, 1);
    EXPECT_EQ(ranksOf({at(a, 2), at(b, 2), pieceC, pieceD}), (std::vector<uint32_t>{3, 2, 1, 4}));
    EXPECT_EQ(ranksOf({at(a, 2), at(b + d * 2e-6, 2), pieceC, pieceD}), (std::vector<uint32_t>{2, 3, 1, 4}));

    // Three of one size at one place along the direction: x 0, 0.8e-6 and
    // 1.6e-6 apart and y the other way, so that within the tolerances
    // neighbours tie both ways and no order holds: the exact x decides.
    const gp_XYZ step = gp_XYZ(0.8e-6, -0.8e-6 * d.X() / d.Y(), 0);
    std::vector<uint32_t> ranks;
    EXPECT_FALSE(detail::rankPiecesTieBroken({at(c, 1), at(c + step, 1), at(c + step * 2, 1)}, ranks));
    EXPECT_EQ(ranksOf({at(c + step, 1), at(c + step * 2, 1), at(c, 1)}), (std::vector<uint32_t>{2, 3, 1}));
}

// A piece's number is a function of its bounds alone: a sibling that
// appears or vanishes, or pieces given in another order, leave it; place
// only tells pieces alike in their bounds. Numbers lie in their own range,
// below the base a pattern adds and above the ranks pieces once took.
TEST(SplitOrder, ANumberDependsOnlyOnWhatBoundsThePiece)
{
    const auto at = [](double x, double size) { return detail::SplitMass{size, gp_XYZ(x, 0, 0) * size}; };
    detail::FaceBounds wallA, wallB, wallC;
    wallA.otherLumps = {{1005}};
    wallB.otherLumps = {{1003}};
    wallC.otherLumps = {{1003}, {1005}};
    wallA.ownEdges = {{1001, 2}};
    std::vector<uint32_t> all;
    EXPECT_TRUE(detail::numberByBounds({wallA.key(), wallB.key(), wallC.key()}, {at(-5, 1), at(7, 1), at(3, 1)}, all));
    for (uint32_t number : all) {
        EXPECT_GE(number, detail::kBoundNumberBase);
        EXPECT_LT(number, detail::kBoundNumberBase + detail::kBoundNumberSpan);
        EXPECT_LT(number, kGeneratedIndexBase);
    }
    EXPECT_NE(all[0], all[1]);
    EXPECT_NE(all[1], all[2]);
    EXPECT_NE(all[0], all[2]);
    // B vanishes, then comes back after C: A and C keep their numbers.
    std::vector<uint32_t> fewer;
    EXPECT_TRUE(detail::numberByBounds({wallC.key(), wallA.key()}, {at(3, 1), at(-5, 1)}, fewer));
    EXPECT_EQ(fewer, (std::vector<uint32_t>{all[2], all[0]}));
    std::vector<uint32_t> alone;
    EXPECT_TRUE(detail::numberByBounds({wallA.key()}, {at(100, 3)}, alone));
    EXPECT_EQ(alone.front(), all[0]);

    // Pieces alike in their bounds are told by place, whatever order they
    // come in; one of them alone takes the number of none of them.
    std::vector<uint32_t> twins;
    EXPECT_TRUE(detail::numberByBounds({wallB.key(), wallB.key()}, {at(7, 1), at(3, 1)}, twins));
    std::vector<uint32_t> swapped;
    EXPECT_TRUE(detail::numberByBounds({wallB.key(), wallB.key()}, {at(3, 1), at(7, 1)}, swapped));
    EXPECT_NE(twins[0], twins[1]);
    EXPECT_EQ(twins[0], swapped[1]);
    EXPECT_EQ(twins[1], swapped[0]);
    EXPECT_NE(twins[0], all[1]);
    EXPECT_NE(twins[1], all[1]);

    // Edges by their ends, whichever way they run.
    const std::vector<std::vector<uint32_t>> corner{detail::edgeIdentity({1001})};
    const std::vector<std::vector<uint32_t>> wall{detail::sectionIdentity({1002}, {1007})};
    EXPECT_EQ(detail::edgeKey({corner, wall}), detail::edgeKey({wall, corner}));
    EXPECT_NE(detail::edgeKey({corner, wall}), detail::edgeKey({wall, wall}));
}

// An edge piece is keyed by what tells its ends in a sense no edit turns
// round: the same whichever way the edge's curve runs and wherever a closed
// edge's vertex lies. The piece of an arc after a closed edge's vertex is
// marked; the one before it keys as the whole arc.
TEST(SplitOrder, AnEdgePieceIsKeyedByItsEnds)
{
    using Kind = detail::PieceEnd::Kind;
    const auto cut = [](double u, uint32_t lump) {
        detail::PieceEnd end;
        end.kind = Kind::Cut;
        end.parameter = u;
        end.lumps = {{lump}};
        return end;
    };
    const auto own = [](double u, size_t which) {
        detail::PieceEnd end;
        end.kind = Kind::Own;
        end.own = which;
        end.parameter = u;
        return end;
    };
    const auto piece = [](detail::PieceEnd a, detail::PieceEnd b, double inside) {
        detail::EdgePiece p;
        p.ends[0] = a;
        p.ends[1] = b;
        p.inside = inside;
        return p;
    };
    // An open edge 0..100, two tools at 30 and 60: three pieces.
    detail::SplitEdge line;
    line.ends = {{7}, {9}};
    std::vector<size_t> alike;
    const auto three = detail::edgePieceKeys(
        line, {piece(own(0, 0), cut(28, 1), 14), piece(cut(32, 1), cut(58, 2), 45), piece(cut(62, 2), own(100, 1), 81)},
        alike);
    EXPECT_TRUE(alike.empty());
    // The same edge with its curve the other way round (its parameter u is
    // 100 - x), read in the same sense; the right tool moved to x = 99, so
    // that the right piece is gone.
    detail::SplitEdge reversed = line;
    reversed.ends = {{9}, {7}};
    reversed.forward = false;
    const auto two = detail::edgePieceKeys(
        reversed, {piece(own(100, 1), cut(72, 1), 86), piece(cut(68, 1), cut(3, 2), 35)}, alike);
    EXPECT_EQ(two[0], three[0]);
    EXPECT_EQ(two[1], three[1]);

    // A closed edge (period 360) cut by tools 1 and 2: the arc from 1 to 2
    // counter-clockwise, and the arc from 2 to 1, whole or through the
    // vertex at 0.
    detail::SplitEdge circle;
    circle.period = 360;
    detail::PieceEnd vertex;
    vertex.kind = Kind::Closing;
    const auto whole = detail::edgePieceKeys(circle, {piece(cut(30, 1), cut(150, 2), 90), piece(cut(150, 2), cut(30, 1), 270)}, alike);
    detail::PieceEnd atStart = vertex;
    atStart.parameter = 0;
    detail::PieceEnd atEnd = vertex;
    atEnd.parameter = 360;
    // Both tools turned by 215 degrees: the arc from 1 to 2 now runs across
    // the vertex, in two pieces.
    const auto turned = detail::edgePieceKeys(
        circle, {piece(cut(5, 2), cut(245, 1), 125), piece(cut(245, 1), atEnd, 300), piece(atStart, cut(5, 2), 2.5)},
        alike);
    EXPECT_EQ(turned[0], whole[1]);
    EXPECT_EQ(turned[1], whole[0]);  // before the vertex: the arc's own key
    EXPECT_NE(turned[2], whole[0]);  // after it: marked
    EXPECT_TRUE(alike.empty());
}

// Pieces whose keys tie are told by where they lie on the wall they all
// meet, never by where they lie in the world; the number records how many
// tie, so that a tied sibling that vanishes makes a name find nothing
// rather than a neighbour. On a B-spline wall the knot spans their ends lie
// in tell them first, and a sibling's going leaves those numbers.
TEST(SplitOrder, TiedPiecesAreToldWhereTheyLieOnTheirWall)
{
    const detail::BoundKey key{1, 2, 3};
    const std::vector<uint32_t> wall{1007};
    const auto on = [&](double u, double x, std::vector<uint32_t> spans = {}) {
        detail::TiePlace place;
        detail::WallPlace where;
        where.wall = wall;
        where.u = u;
        where.spans = std::move(spans);
        place.walls.push_back(where);
        place.mass = detail::SplitMass{1, gp_XYZ(x, 0, 0)};
        return place;
    };
    std::vector<uint32_t> made;
    EXPECT_TRUE(detail::numberByBounds({key, key}, {on(1, 10), on(4, -10)}, made));
    EXPECT_NE(made[0], made[1]);
    // The tool turned: the pieces trade places in the world, not on the wall.
    std::vector<uint32_t> turned;
    EXPECT_TRUE(detail::numberByBounds({key, key}, {on(4, 10), on(1, -10)}, turned));
    EXPECT_EQ(turned[0], made[1]);
    EXPECT_EQ(turned[1], made[0]);

    // A third tied piece comes: the others' ranks hold what they depend on,
    // so neither keeps its number, nor takes another's.
    std::vector<uint32_t> three;
    EXPECT_TRUE(detail::numberByBounds({key, key, key}, {on(0.5, 0), on(1, 10), on(4, -10)}, three));
    for (uint32_t number : three) {
        EXPECT_NE(number, made[0]);
        EXPECT_NE(number, made[1]);
    }

    // On a B-spline wall, by the spans of their ends: the first piece gone,
    // the others keep their numbers.
    std::vector<uint32_t> spanned;
    EXPECT_TRUE(detail::numberByBounds({key, key, key}, {on(1, 0, {1, 2}), on(3, 0, {3, 4}), on(5, 0, {5, 6})},
                                       spanned));
    std::vector<uint32_t> fewer;
    EXPECT_TRUE(detail::numberByBounds({key, key}, {on(3, 0, {3, 4}), on(5, 0, {5, 6})}, fewer));
    EXPECT_EQ(fewer[0], spanned[1]);
    EXPECT_EQ(fewer[1], spanned[2]);

    // On different walls, by the walls' names, whatever their place.
    detail::TiePlace other = on(4, -10);
    other.walls[0].wall = {1009};
    std::vector<uint32_t> apart;
    EXPECT_TRUE(detail::numberByBounds({key, key}, {on(1, 10), other}, apart));
    std::vector<uint32_t> apartTurned;
    detail::TiePlace otherTurned = on(1, 10);
    otherTurned.walls[0].wall = {1009};
    EXPECT_TRUE(detail::numberByBounds({key, key}, {otherTurned, on(4, -10)}, apartTurned));
    EXPECT_EQ(apartTurned[0], apart[1]);
    EXPECT_EQ(apartTurned[1], apart[0]);

    // Only tied pieces need a place.
    EXPECT_EQ(detail::tiedPieces({key, {9}, key}), (std::vector<size_t>{0, 2}));
}

// A tool's closed edge or face has its seam where its own frame puts it: a
// ring's copy turns it onto the copy's axis of symmetry, where a piece the
// seam halves has its centre found a hair to one side or the other of it,
// as each way of combining the copies splits it. Tied pieces are numbered
// alike either way: on the tool's own circle, and on a cylinder wall.
TEST(SplitOrder, APieceTheSeamHalvesIsNumberedAlikeOnEitherSideOfIt)
{
    const double r = 2;
    const TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp::XOY(), r)).Edge();
    TopoDS_Face wall;
    for (TopExp_Explorer face(BRepPrimAPI_MakeCylinder(r, 5).Shape(), TopAbs_FACE); face.More(); face.Next()) {
        if (BRep_Tool::Surface(TopoDS::Face(face.Current()))->IsUPeriodic())
            wall = TopoDS::Face(face.Current());
    }
    ASSERT_FALSE(wall.IsNull());
    // The arc about the seam (angle 0) and the one opposite it, their
    // centres inside the circle as an arc's centre of mass is.
    const auto centreAt = [&](double angle, double z) {
        return gp_XYZ(0.8 * r * std::cos(angle), 0.8 * r * std::sin(angle), z);
    };
    const detail::BoundKey key{1, 2, 3};
    for (bool onWall : {false, true}) {
        SCOPED_TRACE(onWall ? "on a cylinder wall" : "on the tool's own circle");
        const auto placeAt = [&](double angle) {
            detail::TiePlace place;
            const gp_XYZ centre = centreAt(angle, 1);
            place.walls.push_back(onWall ? detail::placeOnWall(wall, {1007}, centre, {}) : detail::placeOnCurve(circle, centre));
            place.mass = detail::SplitMass{1, centre};
            return place;
        };
        std::vector<uint32_t> after;
        EXPECT_TRUE(detail::numberByBounds({key, key}, {placeAt(1e-7), placeAt(M_PI)}, after));
        std::vector<uint32_t> before;
        EXPECT_TRUE(detail::numberByBounds({key, key}, {placeAt(-1e-7), placeAt(M_PI)}, before));
        EXPECT_NE(after[0], after[1]);
        EXPECT_EQ(before, after);
    }
}

// A pattern copy's lumps are told by which of the copy's lumps they are:
// the same for every copy, whatever part of their names the copy's index
// makes.
TEST(SplitOrder, ACopysLumpsAreToldByWhichOfItsLumpsTheyAre)
{
    const auto second = detail::copyLumps({{1010, 7, 0, 2}, {1004, 7, 0, 2}});
    const auto fifth = detail::copyLumps({{1010, 7, 0, 5}, {1004, 7, 0, 5}});
    EXPECT_EQ(second, fifth);
    EXPECT_NE(second[0], second[1]);
    EXPECT_NE(second[0], detail::wholeShapeLump());
}

}  // namespace
}  // namespace xj3d
