// The solid base and the modification base: the chain applied in order, what
// a failing member does to its owner, owners and erasure, new-face names and
// their face indices, and the solid's document record.

#include <xj3d/BooleanTopoShapeComparer.h>
#include <xj3d/MoveRotateTopoShapeComparer.h>
#include <xj3d/NameList.h>
#include <xj3d/SolidModification.h>
#include <xj3d/SolidModificationImpl.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Standard_Failure.hxx>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using test::isSolid;
using test::namesInOrder;
using test::namingOf;
using xjdb::ElementId;

// A modification that moves the running shape along x, renaming through the
// transform's history; it can be told to report failure or to throw.
class ShiftImpl : public SolidModificationImpl {
public:
    ShapeResult modify(const TopoDS_Shape& input, TopoNaming& naming) override
    {
        // Counted before the throw, so the tests can tell a run that failed from one that was
        // never started.
        ++calls;
        if (throwing)
            throw Standard_Failure("shift failed");
        gp_Trsf move;
        move.SetTranslation(gp_Vec(dx, 0, 0));
        // The last argument asks for no copy of the geometry. The transform object must outlive
        // the comparer, which reads from it how each input shape maps to its moved one.
        BRepBuilderAPI_Transform transform(input, move, false);
        MoveRotateTopoShapeComparer comparer(transform, input);
        comparer.compare();
        // The comparison has to be complete before the names are carried over. The modification's
        // own id goes along with the update.
        naming.updateNames(&comparer, getId().value());
        clearNewFaces();
        // Comes after the move and the renaming, so a failing run still returns a moved shape with
        // names that fit it; only the success flag differs.
        if (failing)
            recordRebuildError(1555);
        return {!failing, transform.Shape()};
    }

    double dx = 0.0;
    bool failing = false;
    bool throwing = false;
    int calls = 0;
};

// The database element around ShiftImpl, reduced to what the chain needs: creation and access to
// the test switches.
class Shift : public SolidModification {
public:
    // Returns null when initialisation fails, after deleting the half-made object. On success the
    // caller must still add the element to a transaction and then to a solid.
    static Shift* create(xjdb::Database* database, double dx)
    {
        auto* shift = new Shift();
        if (shift->initForCreate(database) != 0) {
            delete shift;
            return nullptr;
        }
        shift->impl()->dx = dx;
        return shift;
    }
    // The cast needs no check, because the constructor installs a ShiftImpl.
    ShiftImpl* impl() const { return static_cast<ShiftImpl*>(getImpl()); }

protected:
    Shift() : SolidModification(new ShiftImpl()) {}
};

// Tests start from one block, hang shifts on it with addShift and look at the rebuilt result.
// Shifts suit this because each leaves its mark in the bounds while volume and topology stay the
// same.
class SolidChainTest : public test::SolidTest {
protected:
    // The block measures 10 by 20 by 5, so its volume is 1000, and it spans x from 0 to 10. Tests
    // that check bounds or volume rely on these numbers.
    void makeBlock()
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            lines = addRectangle(leaf, sketch, 0, 0, 10, 20);
            blockId = extrude(leaf, sketch, 5)->getId();
        });
    }
    const Extrusion* block() const { return element<Extrusion>(blockId); }

    ElementId addShift(double dx, const std::function<void(ShiftImpl&)>& setUp = nullptr)
    {
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            Shift* shift = Shift::create(&db, dx);
            // A failed assertion leaves only the lambda, so addShift would then return a default
            // id.
            ASSERT_NE(shift, nullptr);
            EXPECT_EQ(leaf.addElement(shift), 0);
            // Runs before the host receives the shift, so no rebuild that includes the shift can
            // happen before its flags are set.
            if (setUp)
                setUp(*shift->impl());
            EXPECT_EQ(opened(leaf, block())->addModification(shift), 0);
            id = shift->getId();
        });
        return id;
    }
    ShiftImpl* shiftImpl(const ElementId& id) const
    {
        return static_cast<ShiftImpl*>(db.getElement(id)->getImpl());
    }

    ElementId blockId;
    std::vector<ElementId> lines;
};

TEST_F(SolidChainTest, ModificationsApplyInOrderAndCarryTheNames)
{
    makeBlock();
    // Taken before any shift exists, to be compared with the names after both moves.
    const std::vector<TopoName> names = namesInOrder(namingOf(block()), block()->getShape());
    const ElementId first = addShift(100);
    const ElementId second = addShift(-50);
    // Translations give the same sum in either order, so the bounds below show only that both were
    // applied; the order itself is checked here.
    EXPECT_EQ(block()->getModifications(), std::vector<ElementId>({first, second}));
    // The sketch comes first among the children, followed by the chain in its order.
    EXPECT_EQ(block()->getChildren(), std::vector<ElementId>({block()->getSketch(), first, second}));
    EXPECT_EQ(db.getElement(first)->getOwner(), blockId);
    // The block starts at x 0 to 10; adding 100 and then -50 puts it at 50 to 60.
    const test::Box3 box = test::boundsOf(block()->getShape());
    EXPECT_NEAR(box.xmin, 50, 1e-7);
    EXPECT_NEAR(box.xmax, 60, 1e-7);
    EXPECT_TRUE(isSolid(block()->getShape(), 1000, 6, 12));
    EXPECT_EQ(namesInOrder(namingOf(block()), block()->getShape()), names);
    EXPECT_TRUE(test::checksOut(block()));
}

TEST_F(SolidChainTest, AFailingModificationStillHandsItsShapeOn)
{
    makeBlock();
    const ElementId failing = addShift(100, [](ShiftImpl& shift) { shift.failing = true; });
    addShift(1);
    // The error stays with the modification that reported it, and the owner counts as built.
    EXPECT_EQ(errorOf(failing), 1555u);
    EXPECT_EQ(errorOf(blockId), 0u);
    // Both moves count: 0 + 100 + 1. If the failing member's shape were dropped, the value would
    // be 1.
    EXPECT_NEAR(test::boundsOf(block()->getShape()).xmin, 101, 1e-7);
}

TEST_F(SolidChainTest, AnOpenCascadeFailureEndsTheRebuildWithError1100)
{
    makeBlock();
    const ElementId throwing = addShift(100, [](ShiftImpl& shift) { shift.throwing = true; });
    // Unlike a reported failure, an exception is charged to the owner, which loses its shape and
    // its names together.
    EXPECT_EQ(errorOf(blockId), 1100u);
    EXPECT_TRUE(block()->getShape().IsNull());
    EXPECT_TRUE(namingOf(block()).empty());

    // Put right, the next rebuild succeeds again.
    shiftImpl(throwing)->throwing = false;
    // Clearing the flag goes straight to the implementation and triggers nothing, so a change of
    // depth is what brings the rebuild. The new volume is 10 * 20 * 6 = 1200.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened(leaf, block())->setDepth(6), 0); });
    EXPECT_EQ(errorOf(blockId), 0u);
    EXPECT_TRUE(isSolid(block()->getShape(), 1200, 6, 12));
}

TEST_F(SolidChainTest, NullBaseShapeAppliesNoChainMember)
{
    makeBlock();
    const ElementId shift = addShift(100);
    // Taken after the shift's own rebuilds, so any further call would raise it.
    const int calls = shiftImpl(shift)->calls;
    // A sketch that no longer bounds a region: the base is null.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(lines[0])->erase(true), 0); });
    EXPECT_EQ(errorOf(blockId), 1204u);
    EXPECT_TRUE(block()->getShape().IsNull());
    EXPECT_TRUE(namingOf(block()).empty());
    // Shows that the chain was not entered at all, which the null shape alone would not prove.
    EXPECT_EQ(shiftImpl(shift)->calls, calls);
}

TEST_F(SolidChainTest, ModificationsBelongToOneSolidAndDieWithIt)
{
    makeBlock();
    const ElementId shift = addShift(1);
    inLeaf([&](xjdb::Transaction& leaf) {
        Extrusion* host = opened(leaf, block());
        auto* modification = SolidModification::cast(leaf.openElement(shift));
        // The cast gives the null pointer its type. It is refused with 20, while a modification
        // that already has an owner is refused with 30.
        EXPECT_EQ(host->addModification(static_cast<SolidModification*>(nullptr)), 20);
        EXPECT_EQ(host->addModification(modification), 30);  // owned already
        Shift* free = Shift::create(&db, 2);
        EXPECT_EQ(leaf.addElement(free), 0);
        EXPECT_EQ(host->addModification(free), 0);
        EXPECT_EQ(host->addModification(free), 30);
        // The shift from before and the free one; the refused calls added nothing.
        EXPECT_EQ(host->getModifications().size(), 2u);
    });
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(blockId)->erase(true), 0); });
    EXPECT_TRUE(db.getElement(shift)->isErased());
    // Erasing the host also clears the link back to it, and the undo has to restore both the
    // element and the link.
    EXPECT_TRUE(db.getElement(shift)->getOwner().isNull());
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_FALSE(db.getElement(shift)->isErased());
    EXPECT_EQ(db.getElement(shift)->getOwner(), blockId);

    // Erasing the modification leaves the chain and rebuilds the host.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(shift)->erase(true), 0); });
    EXPECT_EQ(block()->getModifications().size(), 1u);
    // Only the shift by 2 is left. With the erased one still in effect the block would begin at 3.
    EXPECT_NEAR(test::boundsOf(block()->getShape()).xmin, 2, 1e-7);
}

TEST(NameLists, DecodeRefusesEveryMalformedList)
{
    struct Case {
        std::vector<uint32_t> list;
        bool ok;
    };
    // A list holds the number of names, then for each name its length and its words: {2, 1, 5, 2,
    // 6, 7} is two names, {5} and {6, 7}. Refused are an empty list, a count or length of zero, a
    // length running past the end, words left over and fewer names than promised.
    for (const Case& c : {Case{{}, false}, Case{{0}, false}, Case{{1, 0}, false}, Case{{1, 3, 1, 2}, false},
                          Case{{1, 1, 5, 9}, false}, Case{{2, 1, 5}, false}, Case{{1, 1, 5}, true},
                          Case{{2, 1, 5, 2, 6, 7}, true}}) {
        // The entry already present shows that decoding appends on success and leaves the output
        // alone on refusal.
        std::vector<std::vector<uint32_t>> names{{42}};
        EXPECT_EQ(decodeNames(c.list, names), c.ok) << c.list.size();
        if (!c.ok) {
            EXPECT_EQ(names.size(), 1u);
        }
    }
    std::vector<std::vector<uint32_t>> names{{42}};
    ASSERT_TRUE(decodeNames({2, 1, 5, 2, 6, 7}, names));
    EXPECT_EQ(names, (std::vector<std::vector<uint32_t>>{{42}, {5}, {6, 7}}));
}

TEST_F(SolidChainTest, NewFacesMapToFaceIndicesOfTheOwner)
{
    makeBlock();
    // A shift by zero leaves the block in place and serves to carry the lists under test.
    const ElementId shift = addShift(0);
    const uint32_t F = blockId.value();
    const uint32_t L1 = lines[0].value();
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(block()->getShape(), TopAbs_FACE, faces);
    auto indexOf = [&](const TopoName& name) {
        // FindIndex counts from 1, while the face indices count from 0, hence the subtraction.
        return static_cast<uint32_t>(faces.FindIndex(namingOf(block()).getShape(TopAbs_FACE, name)) - 1);
    };

    struct Case {
        std::vector<uint32_t> list;
        std::vector<uint32_t> indices;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{0}, {}},
        {{2, 1, F}, {}},                                    // promises two names
        {{1, 1, F, 7}, {}},                                 // a word left over
        {{2, 1, F, 1, L1}, {indexOf({F}), indexOf({L1})}},  // bottom cap and a side
        {{2, 1, L1, 1, L1}, {indexOf({L1})}},               // one face named twice
        {{2, 1, 999999, 1, L1}, {indexOf({L1})}},           // a name that finds nothing
    };
    for (const Case& c : cases) {
        inLeaf([&](xjdb::Transaction& leaf) {
            // Malformed lists are accepted for storage too; they yield no indices when they are
            // looked up.
            EXPECT_EQ(static_cast<ShiftImpl*>(leaf.openElement(shift)->getImpl())->setNewFaces(c.list), 0);
        });
        EXPECT_EQ(shiftImpl(shift)->getNewFaceIndices(), c.indices) << c.list.size();
        // The free function must give the same answer as the modification, which finds its solid
        // through its owner.
        EXPECT_EQ(findFaceIndices(&db, c.list, blockId), c.indices);
    }
    // The list must name faces of a solid.
    EXPECT_TRUE(findFaceIndices(&db, {1, 1, L1}, block()->getSketch()).empty());
    // An id with no element behind it gives an empty result, as do the sketch above and the null
    // database below.
    EXPECT_TRUE(findFaceIndices(&db, {1, 1, L1}, ElementId(424242)).empty());
    EXPECT_TRUE(findFaceIndices(nullptr, {1, 1, L1}, blockId).empty());
}

TEST_F(SolidChainTest, ToolFacesAreAppendedToTheNewFaces)
{
    makeBlock();
    const ElementId shift = addShift(0);
    const TopoDS_Shape target = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape();
    // Overlaps the target only in the corner from 8 to 10. Three tool faces lie wholly outside the
    // target and the other three keep an L-shaped part, so all six leave a face in the fused
    // solid.
    const TopoDS_Shape inside = BRepPrimAPI_MakeBox(gp_Pnt(8, 8, 8), 5, 5, 5).Shape();
    const TopoDS_Shape outside = BRepPrimAPI_MakeBox(gp_Pnt(50, 0, 0), 1, 1, 1).Shape();
    TopoNaming naming;
    naming.nameByEnumeration(target, 2001);
    TopoNaming toolNaming;
    toolNaming.nameByEnumeration(inside, 3001);
    // The tool's names must be in the same naming as the target's before the update, or the faces
    // it contributes would have no source names to carry on.
    naming.copyNamesFrom(toolNaming, inside, inside);
    BRepAlgoAPI_Fuse fuse(target, inside);
    BooleanTopoShapeComparer comparer(fuse);
    comparer.compare();
    naming.updateNames(&comparer, 4001);
    const std::vector<uint32_t> toolFaces = naming.encodeToolFaceNames(comparer.faceMatches(), inside);
    ASSERT_EQ(toolFaces[0], 6u);

    inLeaf([&](xjdb::Transaction& leaf) {
        auto* impl = static_cast<ShiftImpl*>(leaf.openElement(shift)->getImpl());
        // A tool that left no face in the result changes nothing.
        EXPECT_EQ(impl->appendToolFaces(comparer, naming, outside), 0);
        EXPECT_TRUE(impl->getNewFaces().empty());
        EXPECT_EQ(impl->appendToolFaces(comparer, naming, inside), 0);
        EXPECT_EQ(impl->getNewFaces(), toolFaces);
        EXPECT_EQ(impl->appendToolFaces(comparer, naming, inside), 0);
        // Appending joins the bodies and rewrites the leading count: 6 + 6 = 12. Each copy
        // therefore starts at begin() + 1, past its own count.
        std::vector<uint32_t> twice{12};
        twice.insert(twice.end(), toolFaces.begin() + 1, toolFaces.end());
        twice.insert(twice.end(), toolFaces.begin() + 1, toolFaces.end());
        EXPECT_EQ(impl->getNewFaces(), twice);
        // The base modification keeps none.
        EXPECT_EQ(impl->SolidModificationImpl::modify(target, naming).success, true);
        // The qualified call above runs the base version instead of the override in ShiftImpl, so
        // the clearing seen here is the base's own.
        EXPECT_TRUE(impl->getNewFaces().empty());
    });
}

TEST_F(SolidChainTest, OldDocumentsHaveNoSolidFlags)
{
    // The process id keeps test runs that go on at the same time from sharing the file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("xj3d_solid_flags_" + std::to_string(::getpid()) + ".orvt");
    struct Case {
        const char* version;
        const char* fields;
        bool cut;
    };
    // The first record has five fields; from version 0 3 1 on, one more stands in front of them
    // and holds the cut flag. Without it the extrusion loads as not cut.
    for (const Case& c : {Case{"0 3 0", "0 0 0 2.5 -1", false}, Case{"0 3 1", "1 0 0 0 2.5 -1", true},
                          Case{"0 9 0", "1 0 0 0 2.5 -1", true}}) {
        // The temporary stream is closed at the end of the statement, so the document is complete
        // on disk before it is loaded.
        std::ofstream(path) << "XJORT\n" << c.version << "\nELEMENTS\n1\nxj3d::Extrusion 1001 0 " << c.fields
                            << " #\nENDELEMS\nEOF\n";
        xjdb::Database loaded;
        ASSERT_EQ(loaded.xjIn(path.wstring()), 0) << c.version;
        const auto* e = Extrusion::cast(loaded.getElement(ElementId(1001)));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->isCut(), c.cut) << c.version;
        EXPECT_TRUE(e->getOwner().isNull());
        EXPECT_TRUE(e->getSketch().isNull());
        // Depth and offset come last in the record, so reading one field too many or too few
        // before them would show up here.
        EXPECT_EQ(e->getDepth(), 2.5) << c.version;
        EXPECT_EQ(e->getStartOffset(), -1.0) << c.version;
        // Without a sketch there is nothing to build.
        EXPECT_EQ(xjdb::DatabaseImpl::of(&loaded)->getTransactionManager()->getElementErrors().at(ElementId(1001)),
                  1201u);
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace xj3d
