// The sample elements Door, Wall and Extrusion.

#include "TestSupport.h"

#include <xjdb/Door.h>
#include <xjdb/ElemChainUpdaterDataPiecesImpl.h>
#include <xjdb/Extrusion.h>
#include <xjdb/ExtrusionImpl.h>
#include <xjdb/Wall.h>

namespace {

using namespace xjdb;
using namespace xjdbtest;

// Fixture for the sample elements. newDoor() and newWall() add to the current transaction, so a
// test must call leaf() before using them.
class SampleTest : public DbTest {
protected:
    Door* newDoor()
    {
        Door* door = nullptr;
        EXPECT_EQ(0, Door::create(&db, door));
        EXPECT_EQ(0, tm()->getCurrentTransaction()->addElement(door));
        return door;
    }
    Wall* newWall()
    {
        Wall* wall = nullptr;
        EXPECT_EQ(0, Wall::create(&db, wall));
        EXPECT_EQ(0, tm()->getCurrentTransaction()->addElement(wall));
        return wall;
    }
    // Lets the element report its chain pieces into a collector made for its id, then returns them
    // as a map from each piece to the set of pieces it is computed from.
    static std::map<ElemDataPiece, std::set<ElemDataPiece>> report(const Element& element)
    {
        ElemChainUpdaterDataPiecesImpl pieces(element.getId());
        ElementAccess::reportChainUpdaterDataPieces(element, pieces);
        return pieces.getPieces();
    }
};

TEST_F(SampleTest, CreateWithoutDatabase)
{
    // The pointers start as non-null junk, which is never dereferenced, to show that a failing
    // create() overwrites its out parameter with null.
    Door* door = reinterpret_cast<Door*>(1);
    Wall* wall = reinterpret_cast<Wall*>(1);
    Extrusion* extrusion = reinterpret_cast<Extrusion*>(1);
    EXPECT_EQ(kNullDatabase, Door::create(nullptr, door));
    EXPECT_EQ(kNullDatabase, Wall::create(nullptr, wall));
    EXPECT_EQ(kNullDatabase, Extrusion::create(nullptr, 1.0, 2.0, extrusion));
    EXPECT_EQ(nullptr, door);
    EXPECT_EQ(nullptr, wall);
    EXPECT_EQ(nullptr, extrusion);
}

TEST_F(SampleTest, ExtrusionCreate)
{
    Extrusion* extrusion = nullptr;
    ASSERT_EQ(0, Extrusion::create(&db, 1.5, 2.5, extrusion));
    EXPECT_EQ(1.5, extrusion->getStartOffset());
    EXPECT_EQ(2.5, extrusion->getEndOffset());
    EXPECT_EQ((std::list<std::string>{"Start Offset", "End Offset"}), extrusion->listParameterNames());
    EXPECT_EQ(nullptr, extrusion->getParameterValue("Start Offset"));
    EXPECT_EQ(kUnknownParameter, extrusion->setParameterValue("Start Offset", DoubleParameterValue(1.0)));
    EXPECT_EQ(1u, extrusion->getId().tableIndex());
    std::any value;
    // Reads the member by its field name. The any_cast throws unless the stored type is exactly
    // double.
    ElementAccess::getFieldValue(*extrusion, "_endOffset", value);
    EXPECT_EQ(2.5, std::any_cast<double>(value));
    // Extrusion adds no piece for its offsets, so the report holds just Shape, Transform and
    // Apperance.
    EXPECT_EQ(3u, report(*extrusion).size());  // the base pieces only
}

TEST_F(SampleTest, ExtrusionSettersRecordAndMark)
{
    leaf();
    Extrusion* extrusion = nullptr;
    ASSERT_EQ(0, Extrusion::create(&db, 1.0, 2.0, extrusion));
    currentLeaf()->addElement(extrusion);
    end();
    // Ending the leaf also ended write access, so a real change is refused until a later leaf
    // upgrades the element.
    EXPECT_EQ(kNotOpenForWrite, extrusion->setStartOffset(3.0));
    EXPECT_EQ(0, extrusion->setStartOffset(1.0));  // equal: nothing to record
    leaf();
    extrusion->upgradeForWrite();
    EXPECT_EQ(0, extrusion->setStartOffset(3.0));
    EXPECT_EQ(0, extrusion->setEndOffset(4.0));
    end();
    // Both setters ran in one leaf, so a single undo takes back both: 3.0 to 1.0 and 4.0 to 2.0.
    // The redo brings both forward again.
    ASSERT_EQ(0, tm()->undo());
    EXPECT_EQ(1.0, extrusion->getStartOffset());
    EXPECT_EQ(2.0, extrusion->getEndOffset());
    ASSERT_EQ(0, tm()->redo());
    EXPECT_EQ(3.0, extrusion->getStartOffset());
    EXPECT_EQ(4.0, extrusion->getEndOffset());
}

// Walks through the status codes of adding and removing hosted doors, checking after refused calls
// that the wall's set is unchanged.
TEST_F(SampleTest, HostingStatusTable)
{
    leaf();
    Wall* wall = newWall();
    Wall* otherWall = newWall();
    Door* door = newDoor();
    Door* hostedElsewhere = newDoor();
    // Gives this door another host first, so that the calls on wall below meet a door that belongs
    // elsewhere.
    ASSERT_EQ(0, otherWall->addHostedElement(hostedElsewhere));

    EXPECT_EQ(kNullElement, wall->addHostedElement(nullptr));
    EXPECT_EQ(0, wall->addHostedElement(door));
    // Adding updates both sides of the link: the wall's set and the door's host id.
    EXPECT_EQ(wall->getId(), door->getHostId());
    EXPECT_EQ(kAlreadyInSet, wall->addHostedElement(door));
    EXPECT_EQ(kFailed, wall->addHostedElement(hostedElsewhere));
    EXPECT_EQ(ids({door->getId()}), wall->getHostedElemens());

    EXPECT_EQ(kNullElement, wall->removeHostedElement(nullptr));
    EXPECT_EQ(kFailed, wall->removeHostedElement(hostedElsewhere));
    EXPECT_EQ(ids({door->getId()}), wall->getHostedElemens());
    EXPECT_EQ(0, wall->removeHostedElement(door));
    // Removing clears both sides as well. Repeating the removal fails instead of passing as a
    // no-op.
    EXPECT_TRUE(door->getHostId().isNull());
    EXPECT_TRUE(wall->getHostedElemens().empty());
    EXPECT_EQ(kFailed, wall->removeHostedElement(door));
    end();
}

TEST_F(SampleTest, DoorSetters)
{
    leaf();
    Door* door = newDoor();
    end();
    EXPECT_EQ(0, door->setThickness(0.0));  // equal
    EXPECT_EQ(kNotOpenForWrite, door->setThickness(1.0));
    // The host id is refused for lack of write access. Id 5000 belongs to no element of this test,
    // and the setter still accepts it once the door is open.
    EXPECT_EQ(kNotOpenForWrite, door->setHostId(ElementId(5000)));
    leaf();
    ASSERT_EQ(0, door->upgradeForWrite());
    EXPECT_EQ(0, door->setThickness(2.0));
    EXPECT_EQ(0, door->setHostId(ElementId(5000)));
    EXPECT_EQ(0, door->setHostId(ElementId(5000, 7)));  // equal by value
    // The comparison is with the whole set, so the two setters together must leave these two
    // pieces dirty and no others.
    std::set<ElemDataPiece> expected{ElemDataPiece(door->getId(), ElemDataPieceType::Shape),
                                     ElemDataPiece(door->getId(), ElemDataPieceType::ParamChanged, "Thickness")};
    EXPECT_EQ(expected, door->getImpl()->getDirtyDataPieces());
    end();
    // Takes back the thickness and the host id together, since both were set in one leaf.
    tm()->undo();
    EXPECT_EQ(0.0, door->getThickness());
    EXPECT_TRUE(door->getHostId().isNull());
}

TEST_F(SampleTest, DependenciesAndResponses)
{
    leaf();
    Wall* wall = newWall();
    Door* door = newDoor();
    Door* other = newDoor();
    wall->addHostedElement(door);
    wall->addHostedElement(other);
    end();
    // The link is reported as a dependency from both ends: the door names its wall, and the wall
    // names its doors.
    std::set<ElementId> deps;
    ElementAccess::reportDependencies(*door, deps);
    EXPECT_EQ(ids({wall->getId()}), deps);
    deps.clear();
    ElementAccess::reportDependencies(*wall, deps);
    EXPECT_EQ(ids({door->getId(), other->getId()}), deps);

    leaf();
    // The responses are called directly here and may change or erase their element, so both are
    // opened for write first.
    ASSERT_EQ(0, door->upgradeForWrite());
    ASSERT_EQ(0, wall->upgradeForWrite());
    // The result tells whether the element reacted. An id it doesn't depend on gives false and
    // leaves the door alive.
    EXPECT_FALSE(ElementAccess::onResponseOfDependencyErased(*door, ids({ElementId(4711)})));
    EXPECT_FALSE(door->isErased());
    EXPECT_TRUE(ElementAccess::onResponseOfDependencyErased(*door, ids({wall->getId()})));
    EXPECT_TRUE(door->isErased());
    EXPECT_FALSE(ElementAccess::onResponseOfDependencyErased(*wall, ids({ElementId(4711)})));
    // A wall survives the loss of a door: it only drops that id from its set, whereas a door goes
    // with its wall.
    EXPECT_TRUE(ElementAccess::onResponseOfDependencyErased(*wall, ids({door->getId()})));
    EXPECT_EQ(ids({other->getId()}), wall->getHostedElemens());
    // The abort must revive the door and also put its id back into the wall's set.
    tm()->abortTransaction();
    EXPECT_FALSE(door->isErased());
    EXPECT_EQ(ids({door->getId(), other->getId()}), wall->getHostedElemens());
}

TEST_F(SampleTest, ChainPieces)
{
    leaf();
    Wall* wall = newWall();
    Door* door = newDoor();
    end();
    const ElementId d = door->getId();
    const ElementId w = wall->getId();
    // The door's Shape is computed from its thickness parameter, and the other three pieces have
    // no inputs.
    std::map<ElemDataPiece, std::set<ElemDataPiece>> expectedDoor{
        {ElemDataPiece(d, ElemDataPieceType::Shape), {ElemDataPiece(d, ElemDataPieceType::ParamChanged, "Thickness")}},
        {ElemDataPiece(d, ElemDataPieceType::Transform), {}},
        {ElemDataPiece(d, ElemDataPieceType::Apperance), {}},
        {ElemDataPiece(d, ElemDataPieceType::ParamChanged, "Thickness"), {}},
    };
    EXPECT_EQ(expectedDoor, report(*door));
    EXPECT_EQ(3u, report(*wall).size());  // no hosted door: base pieces only
    leaf();
    wall->upgradeForWrite();
    door->upgradeForWrite();
    wall->addHostedElement(door);
    end();
    // Once the door is hosted, the wall's Shape takes the door's Shape as input, which lets a door
    // change reach the wall.
    auto wallPieces = report(*wall);
    EXPECT_EQ(std::set<ElemDataPiece>{ElemDataPiece(d, ElemDataPieceType::Shape)},
              wallPieces.at(ElemDataPiece(w, ElemDataPieceType::Shape)));
}

TEST_F(SampleTest, ThicknessChangeRebuildsDoorThenWall)
{
    leaf();
    Wall* wall = newWall();
    Door* door = newDoor();
    wall->addHostedElement(door);
    end();
    // Registered after the setup leaf has ended, so the one expected note is that of the thickness
    // change.
    RecordingReactor reactor;
    db.addReactor(&reactor);
    leaf();
    door->upgradeForWrite();
    door->setThickness(0.2);
    end();
    ASSERT_EQ(1u, reactor.notes.size());
    const Notification& note = reactor.notes[0];
    // Only the door was opened and written. The wall counts as modified because its Shape was
    // rebuilt from the door's.
    EXPECT_EQ(ids({door->getId(), wall->getId()}), note.modified);
    EXPECT_EQ(16 | 1, note.details.getChangedFlags(door->getId()));  // ParamChanged, then its Shape
    EXPECT_EQ(1, note.details.getChangedFlags(wall->getId()));
    // The reactor is a local while db belongs to the fixture and outlives the test body, so it
    // must be unregistered before it goes out of scope.
    db.removeReactor(&reactor);
}

// Only the wall is opened and erased; the door follows while the leaf ends. One undo therefore
// revives both, with the host link intact.
TEST_F(SampleTest, ErasingTheWallErasesItsDoors)
{
    leaf();
    Wall* wall = newWall();
    Door* door = newDoor();
    wall->addHostedElement(door);
    end();
    leaf();
    wall->upgradeForWrite();
    wall->erase(true);
    end();
    EXPECT_TRUE(door->isErased());
    tm()->undo();
    EXPECT_FALSE(door->isErased());
    EXPECT_FALSE(wall->isErased());
    EXPECT_EQ(wall->getId(), door->getHostId());
}

}  // namespace
