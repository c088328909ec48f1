// Chain update.

#include "TestSupport.h"

#include <xjdb/ChainUpdateSorter.h>
#include <xjdb/ChainUpdaterCallbacksManager.h>
#include <xjdb/ElemChainUpdaterDataPiecesImpl.h>

namespace {

using namespace xjdb;
using namespace xjdbtest;

using T = ElemDataPieceType;

ElemDataPiece P(uint32_t id, T type, const ElemDataPieceXValue& value = ElemDataPieceXValue())
{
    return ElemDataPiece(ElementId(id), type, value);
}

// A string value owns its text, a move empties the source, and assignment replaces the type tag
// along with the content.
TEST(ElemDataPieceXValue, ValueSemantics)
{
    ElemDataPieceXValue text("abc");
    ElemDataPieceXValue copy(text);
    // Compares the pointers, not the text: equal addresses would mean that both values share one
    // buffer.
    EXPECT_NE(text.getString(), copy.getString());
    EXPECT_STREQ("abc", copy.getString());
    ElemDataPieceXValue moved(std::move(copy));
    EXPECT_EQ(nullptr, copy.getString());
    EXPECT_STREQ("abc", moved.getString());
    ElemDataPieceXValue number(5);
    number = text;
    EXPECT_TRUE(number.isString());
    number = ElemDataPieceXValue(2.5);
    EXPECT_TRUE(number.isDouble());
    EXPECT_EQ(2.5, number.getDouble());
    // A null string keeps the string type instead of turning void, and differs from the empty
    // string; the Order test ranks it before "".
    ElemDataPieceXValue nullText(static_cast<const char*>(nullptr));
    EXPECT_TRUE(nullText.isString());
    EXPECT_EQ(nullptr, nullText.getString());
    // The length is passed because construction from a plain char pointer would stop at the zero
    // byte. Read back as a C string, the five bytes end after "ab".
    ElemDataPieceXValue embedded(std::string("ab\0cd", 5));
    EXPECT_STREQ("ab", embedded.getString());
    EXPECT_TRUE(ElemDataPieceXValue::Null.isVoid());
    EXPECT_TRUE(ElemDataPieceXValue(1.5f).isFloat());
    EXPECT_TRUE(ElemDataPieceXValue(3).isInteger());
}

// Each row says whether a sorts before b. Values compare by type tag before content, so integer 5
// precedes float 1.0 although it is larger; text compares by character, so "ab" precedes "b".
TEST(ElemDataPiece, Order)
{
    struct Row {
        ElemDataPiece a, b;
        bool less;
    } rows[] = {
        {P(1, T::Shape, "ab"), P(1, T::Shape, "b"), true},
        {P(1, T::Shape, "b"), P(1, T::Shape, "ab"), false},
        {P(1, T::Shape), P(1, T::Shape), false},
        {P(1, T::Apperance), P(2, T::Shape), true},
        {P(1, T::Shape), P(1, T::Transform), true},
        {P(1, T::Shape, 5), P(1, T::Shape, 1.0f), true},  // tag first
        {P(1, T::Shape, -1), P(1, T::Shape, 1), true},
        {P(1, T::Shape, 0.5), P(1, T::Shape, 0.25), false},
        {P(1, T::Shape), P(1, T::Shape, 0), true},
        {ElemDataPiece(ElementId(1, 9), T::Shape), ElemDataPiece(ElementId(1, 2), T::Shape), false},
        {P(1, T::Shape, static_cast<const char*>(nullptr)), P(1, T::Shape, ""), true},
    };
    for (const Row& row : rows) EXPECT_EQ(row.less, row.a < row.b);
    EXPECT_TRUE(P(1, T::Shape) == P(1, T::Shape));
    EXPECT_TRUE(P(1, T::Shape, "x") == P(1, T::Shape, std::string("x")));
}

// Calls addDataPiece with five inputs down to none, with and without a value, and with a set, then
// reads the result back from the implementation.
TEST(ElemChainUpdaterDataPieces, AllFormsDeclareAndAccumulate)
{
    ElemChainUpdaterDataPiecesImpl report(ElementId(10));
    ElemChainUpdaterDataPieces& r = report;
    auto a = P(1, T::Shape), b = P(2, T::Shape), c = P(3, T::Shape), d = P(4, T::Shape), e = P(5, T::Shape);
    r.addDataPiece(T::UserDefined, 1, a, b, c, d, e);
    r.addDataPiece(T::UserDefined, 2, a, b, c, d);
    r.addDataPiece(T::UserDefined, 3, a, b, c);
    r.addDataPiece(T::UserDefined, 4, a, b);
    r.addDataPiece(T::UserDefined, 5, a);
    r.addDataPiece(T::UserDefined, 6, std::set<ElemDataPiece>{a, b});
    r.addDataPiece(T::UserDefined, 7);
    r.addDataPiece(T::Shape, a, b, c, d, e);
    r.addDataPiece(T::Transform, a, b, c, d);
    r.addDataPiece(T::Level, a, b, c);
    r.addDataPiece(T::Apperance, a, b);
    r.addDataPiece(T::ParamChanged, a);
    r.addDataPiece(T::ParamChanged, std::set<ElemDataPiece>{b, a});  // again: added to, stored once
    r.addDataPiece(T::UserDefined);
    const auto& pieces = report.getPieces();
    // Fourteen calls give thirteen keys: seven UserDefined values, UserDefined without a value,
    // four types declared once, and ParamChanged, whose two calls share a key.
    EXPECT_EQ(13u, pieces.size());
    EXPECT_EQ(5u, pieces.at(P(10, T::UserDefined, 1)).size());
    EXPECT_EQ(1u, pieces.at(P(10, T::UserDefined, 5)).size());
    // A piece declared without inputs still gets an entry, with an empty set.
    EXPECT_TRUE(pieces.at(P(10, T::UserDefined, 7)).empty());
    EXPECT_EQ(5u, pieces.at(P(10, T::Shape)).size());
    EXPECT_EQ((std::set<ElemDataPiece>{a, b}), pieces.at(P(10, T::ParamChanged)));
    EXPECT_TRUE(pieces.at(P(10, T::UserDefined)).empty());
}

// An edge leads from a piece to those that must run after it. With 1 to 2 and 2 to 3, the order
// keeps 1, 2, 3, and the unconnected 4 goes ahead of them.
TEST(ChainUpdateSorter, OrderAndCycles)
{
    ChainUpdateSorter::Graph graph{{P(1, T::Shape), {P(2, T::Shape)}}, {P(2, T::Shape), {P(3, T::Shape)}}};
    std::vector<ElemDataPiece> order;
    std::set<ElemDataPiece> nodes{P(3, T::Shape), P(1, T::Shape), P(2, T::Shape), P(4, T::Shape)};
    ASSERT_TRUE(ChainUpdateSorter(graph, nodes).sort(order));
    EXPECT_EQ((std::vector<ElemDataPiece>{P(4, T::Shape), P(1, T::Shape), P(2, T::Shape), P(3, T::Shape)}), order);

    // No edges: descending piece order.
    ChainUpdateSorter::Graph none;
    ASSERT_TRUE(ChainUpdateSorter(none, nodes).sort(order));
    EXPECT_EQ((std::vector<ElemDataPiece>{P(4, T::Shape), P(3, T::Shape), P(2, T::Shape), P(1, T::Shape)}), order);

    // Pieces 1 and 2 form a loop and 4 points to itself, while 3 merely follows from 2. So
    // findCyclePieces names 1, 2 and 4 but not 3, and downstreamOf includes its starting piece.
    ChainUpdateSorter::Graph cyclic{{P(1, T::Shape), {P(2, T::Shape)}},
                                    {P(2, T::Shape), {P(1, T::Shape), P(3, T::Shape)}},
                                    {P(4, T::Shape), {P(4, T::Shape)}}};
    ChainUpdateSorter sorter(cyclic, nodes);
    EXPECT_FALSE(sorter.sort(order));
    // The vector still held the previous result; a failed sort has to empty it.
    EXPECT_TRUE(order.empty());
    EXPECT_EQ((std::set<ElemDataPiece>{P(1, T::Shape), P(2, T::Shape), P(4, T::Shape)}), sorter.findCyclePieces());
    EXPECT_EQ((std::set<ElemDataPiece>{P(1, T::Shape), P(2, T::Shape), P(3, T::Shape)}),
              sorter.downstreamOf({P(1, T::Shape)}));
}

// Each piece leads to the one below it, so a sorter that recursed once per edge would nest about
// 200000 calls deep. The order must run from the highest id down to 1.
TEST(ChainUpdateSorter, LongChainDoesNotExhaustTheStack)
{
    ChainUpdateSorter::Graph graph;
    std::set<ElemDataPiece> nodes;
    const uint32_t n = 200000;
    for (uint32_t i = 1; i <= n; ++i) {
        nodes.insert(P(i, T::Shape));
        if (i > 1) graph[P(i, T::Shape)].insert(P(i - 1, T::Shape));
    }
    std::vector<ElemDataPiece> order;
    ASSERT_TRUE(ChainUpdateSorter(graph, nodes).sort(order));
    ASSERT_EQ(n, order.size());
    EXPECT_EQ(P(n, T::Shape), order.front());
    EXPECT_EQ(P(1, T::Shape), order.back());
}

class ChainUpdateTest : public DbTest {
protected:
    // Picks one element's entries out of the shared run log in their original order, however other
    // elements are interleaved.
    std::vector<ElemDataPiece> ranFor(const Probe* probe)
    {
        std::vector<ElemDataPiece> out;
        for (const ElemDataPiece& piece : runLog())
            if (piece.getId() == probe->getId()) out.push_back(piece);
        return out;
    }
};

// A new element runs its Shape without being marked by the test. The follower declares Transform
// as computed from its Shape, so that runs too, afterwards. base is just an input of created and
// must not run: updates spread to dependents, not back to inputs.
TEST_F(ChainUpdateTest, CreationRunsShapeAndWhatFollows)
{
    Probe* base = committedProbe();
    runLog().clear();
    leaf();
    Probe* created = Probe::createIn(&db);
    created->setDeps({base->getId()});
    Probe* follower = Probe::createIn(&db);
    follower->extraPieces[{T::Transform, ""}] = {ElemDataPiece(follower->getId(), T::Shape)};
    end();
    EXPECT_EQ(std::vector<ElemDataPiece>{ElemDataPiece(created->getId(), T::Shape)}, ranFor(created));
    EXPECT_EQ((std::vector<ElemDataPiece>{ElemDataPiece(follower->getId(), T::Shape),
                                          ElemDataPiece(follower->getId(), T::Transform)}),
              ranFor(follower));
    EXPECT_TRUE(ranFor(base).empty());
}

// The deps form a chain from a through b to c. Changing a's radius alone must run the parameter
// piece, a's Shape, then the Shapes of b and c in turn.
TEST_F(ChainUpdateTest, ParameterChangeRunsDependentsInOrder)
{
    Probe* a = committedProbe();
    Probe* unaffected = committedProbe();
    leaf();
    Probe* b = Probe::createIn(&db);
    b->setDeps({a->getId()});
    Probe* c = Probe::createIn(&db);
    c->setDeps({b->getId()});
    end();
    runLog().clear();
    leaf();
    open(a)->setRadius(2.0);
    end();
    std::vector<ElemDataPiece> expected{
        P(a->getId().value(), T::ParamChanged, "Radius"),
        P(a->getId().value(), T::Shape),
        P(b->getId().value(), T::Shape),
        P(c->getId().value(), T::Shape),
    };
    EXPECT_EQ(expected, runLog());
    EXPECT_TRUE(ranFor(unaffected).empty());
    // Elements the update ran on are reported with the piece types.
    auto* committed = static_cast<TransactionLeaf*>(tm()->getUndoStack().back());
    EXPECT_EQ(ids({a->getId(), b->getId(), c->getId()}), committed->getOpenedElements());
}

// No element declares UserDefined 77, yet marking it dirty is enough to run it, and nothing else
// runs along.
TEST_F(ChainUpdateTest, DirtyPieceNobodyReportsStillRuns)
{
    Probe* probe = committedProbe();
    runLog().clear();
    leaf();
    open(probe)->markDataPieceDirty(T::UserDefined, 77);
    end();
    EXPECT_EQ(std::vector<ElemDataPiece>{P(probe->getId().value(), T::UserDefined, 77)}, runLog());
}

// a and b depend on each other and downstream on b, so none of the three can be put in order. a
// and b get kDependencyCycle, while downstream is skipped without an error because it lies outside
// the loop.
TEST_F(ChainUpdateTest, CycleRunsWhatIsIndependentAndFlagsTheCycle)
{
    Probe* independent = committedProbe();
    leaf();
    Probe* a = Probe::createIn(&db);
    Probe* b = Probe::createIn(&db);
    Probe* downstream = Probe::createIn(&db);
    end();
    leaf();
    open(a)->setDeps({b->getId()});
    open(b)->setDeps({a->getId()});
    open(downstream)->setDeps({b->getId()});
    open(independent)->setRadius(3.0);
    runLog().clear();
    ASSERT_EQ(0, tm()->endTransaction());  // the commit still succeeds
    EXPECT_TRUE(ranFor(a).empty());
    EXPECT_TRUE(ranFor(b).empty());
    EXPECT_TRUE(ranFor(downstream).empty());
    EXPECT_EQ((std::vector<ElemDataPiece>{P(independent->getId().value(), T::ParamChanged, "Radius"),
                                          P(independent->getId().value(), T::Shape)}),
              ranFor(independent));
    ElementErrors expected{{a->getId(), kDependencyCycle}, {b->getId(), kDependencyCycle}};
    EXPECT_EQ(expected, tm()->getElementErrors());
    EXPECT_EQ(1002u, kDependencyCycle);
}

// The Level piece lists itself as input, a loop of one. It is flagged like a longer loop, and
// other still runs its two pieces, the Radius parameter and Shape.
TEST_F(ChainUpdateTest, PieceComputedFromItself)
{
    Probe* probe = committedProbe();
    Probe* other = committedProbe();
    probe->extraPieces[{T::Level, ""}] = {ElemDataPiece(probe->getId(), T::Level)};
    runLog().clear();
    leaf();
    open(probe)->markDataPieceDirty(T::Level);
    open(other)->setRadius(1.0);
    end();
    EXPECT_TRUE(ranFor(probe).empty());
    EXPECT_EQ(2u, ranFor(other).size());
    EXPECT_EQ((ElementErrors{{probe->getId(), kDependencyCycle}}), tm()->getElementErrors());
}

// setRadius marks pieces before the erase, but they would run at commit, when the element is
// already erased.
TEST_F(ChainUpdateTest, ErasedElementsPieceIsSkipped)
{
    Probe* probe = committedProbe();
    runLog().clear();
    leaf();
    open(probe)->setRadius(5.0);
    probe->erase(true);
    end();
    EXPECT_TRUE(runLog().empty());
}

// skipChainUpdate suppresses the running of pieces, not the report: the reactor still gets one
// note with flags for the probe.
TEST_F(ChainUpdateTest, SkipChainUpdateStillGivesChangeFlags)
{
    Probe* probe = committedProbe();
    RecordingReactor reactor;
    db.addReactor(&reactor);
    runLog().clear();
    leaf();
    currentLeaf()->skipChainUpdate = true;
    open(probe)->setRadius(5.0);
    end();
    EXPECT_TRUE(runLog().empty());
    ASSERT_EQ(1u, reactor.notes.size());
    EXPECT_EQ(16, reactor.notes[0].details.getChangedFlags(probe->getId()));
    // The reactor is a local variable, so it must be unregistered before it goes out of scope.
    db.removeReactor(&reactor);
}

// With no edge between them, pieces run from the highest down; b was created later and has the
// larger id, so it precedes a.
TEST_F(ChainUpdateTest, IndependentPiecesRunInDescendingOrder)
{
    Probe* a = committedProbe();
    Probe* b = committedProbe();
    runLog().clear();
    leaf();
    open(a)->markDataPieceDirty(T::Apperance);
    open(b)->markDataPieceDirty(T::Apperance);
    end();
    EXPECT_EQ((std::vector<ElemDataPiece>{P(b->getId().value(), T::Apperance), P(a->getId().value(), T::Apperance)}),
              runLog());
}

// An element that queues a callback which creates another element.
class Spawner : public Probe {
    XJRX_INLINE_CLASS(Spawner, Probe, "xjdbtest::Spawner")
public:
    static Spawner* createIn(Database* db)
    {
        auto* s = new Spawner();
        EXPECT_EQ(0, s->initForCreate(db));
        db->getTransactionManager()->getCurrentTransaction()->addElement(s);
        return s;
    }
    ElementId spawned;

protected:
    Spawner() = default;
    void executeChainUpdater(ElemDataPieceType type, const ElemDataPieceXValue& value,
                             ChainUpdaterCallbacksManager* callbacks) override
    {
        Probe::executeChainUpdater(type, value, callbacks);
        // Once spawned is set, later Shape runs queue nothing, so the element creates at most one
        // child this way.
        if (type != T::Shape || !spawned.isNull()) return;
        struct Spawn : ChainUpdaterCallback {
            Spawner* owner;
            void execute(TransactionLeaf* leaf) override
            {
                Probe* child = Probe::create(owner->getDatabase());
                leaf->addElement(child);
                owner->spawned = child->getId();
            }
        };
        auto callback = std::make_unique<Spawn>();
        callback->owner = this;
        std::unique_ptr<ChainUpdaterCallback> generic(std::move(callback));
        // The call takes over ownership, which leaves the local pointer null. owner is a plain
        // pointer, so the Spawner has to outlive the callback.
        callbacks->addCallback(std::move(generic));
        EXPECT_EQ(nullptr, generic);
        callbacks->addCallback(nullptr);  // ignored
    }
};

// The first pass runs the Spawner's Shape, then the queued callback creates a Probe in the same
// leaf, and a second pass runs the child's Shape. As both belong to one transaction, the reactor
// sees both as added and a single undo erases the child.
TEST_F(ChainUpdateTest, CallbacksRunAnotherPass)
{
    RecordingReactor reactor;
    db.addReactor(&reactor);
    leaf();
    Spawner* spawner = Spawner::createIn(&db);
    end();
    ASSERT_FALSE(spawner->spawned.isNull());
    std::vector<ElemDataPiece> expected{ElemDataPiece(spawner->getId(), T::Shape),
                                        ElemDataPiece(spawner->spawned, T::Shape)};
    EXPECT_EQ(expected, runLog());
    EXPECT_EQ(ids({spawner->getId(), spawner->spawned}), reactor.notes.back().added);
    auto* committed = static_cast<TransactionLeaf*>(tm()->getUndoStack().back());
    EXPECT_EQ(nullptr, committed->getPass());
    tm()->undo();
    // An undone creation can still be looked up by id, but reads as erased.
    EXPECT_TRUE(db.getElement(spawner->spawned)->isErased());
    db.removeReactor(&reactor);
}

}  // namespace
