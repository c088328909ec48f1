// Randomized history test: thousands of random edits (create, change, erase,
// hide, host and unhost, nested groups, merges, aborts, local and top-level
// undo and redo) from a fixed seed. Every state the history can return to is
// remembered as its saved document plus the fields documents do not carry;
// undo and redo must reproduce those states byte for byte, and every
// notification must name exactly the elements that appeared and vanished.

#include <xjdb/Database.h>
#include <xjdb/DatabaseChangedDetails.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/DatabaseReactor.h>
#include <xjdb/Door.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ElemDataPiece.h>
#include <xjdb/Element.h>
#include <xjdb/ElementImpl.h>
#include <xjdb/InFiler.h>
#include <xjdb/Iterator.h>
#include <xjdb/OutFiler.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionGroup.h>
#include <xjdb/TransactionManagerImpl.h>
#include <xjdb/Utf8.h>
#include <xjdb/Wall.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace historytest {

using xjdb::ElementId;

// A value that feeds the value of another: `_derived` is `_value` plus the
// source's `_derived`, recomputed by the chain update. When its source is
// erased the item either follows it (`_cascade`) or drops the reference.
class Item;

class ItemImpl : public xjdb::ElementImpl {
public:
    uint16_t tableIndex() const override { return 7; }
};

class Item : public xjdb::Element {
public:
    XJRX_DECLARE_CLASS(Item);

    // Leaves out null unless initialization succeeds, and deletes the half-made item on failure. A
    // successful caller still has to pass the item to the open leaf with addElement().
    static xj::ErrorStatus create(xjdb::Database* db, Item*& out)
    {
        out = nullptr;
        auto* item = new Item();
        const xj::ErrorStatus status = item->initForCreate(db);
        if (status != 0) {
            delete item;
            return status;
        }
        out = item;
        return 0;
    }

    int value() const { return _value; }
    int derived() const { return _derived; }
    ElementId source() const { return _source; }

    // The pattern for every setter here: an equal value returns early, leaving no undo record and
    // no dirty mark. Otherwise the old value is recorded before the assignment, and an error from
    // recording leaves the field as it was.
    xj::ErrorStatus setValue(int v)
    {
        if (v == _value) return 0;
        if (const auto s = recordUndoField("_value")) return s;
        _value = v;
        // "Value" is the input that reportChainUpdaterDataPieces() names for the Shape piece, so
        // this mark is what gets _derived recomputed.
        markDataPieceDirty(xjdb::ElemDataPieceType::ParamChanged, "Value");
        return 0;
    }
    // Nothing is computed from the label, so no piece is marked dirty and the undo record is the
    // only trace. checkCommitNotice() still expects such an element in modified, because its saved
    // record differs.
    xj::ErrorStatus setLabel(const std::string& label)
    {
        if (label == _label) return 0;
        if (const auto s = recordUndoField("_label")) return s;
        _label = label;
        return 0;
    }
    xj::ErrorStatus setWeight(double w)
    {
        if (w == _weight) return 0;
        if (const auto s = recordUndoField("_weight")) return s;
        _weight = w;
        markDataPieceDirty(xjdb::ElemDataPieceType::Apperance);
        return 0;
    }
    xj::ErrorStatus setSource(const ElementId& id)
    {
        if (id == _source) return 0;
        if (const auto s = recordUndoField("_source")) return s;
        _source = id;
        // A new source changes the result without changing the item's own value, so Shape is
        // marked directly instead of through "Value".
        markDataPieceDirty(xjdb::ElemDataPieceType::Shape);
        return 0;
    }
    // The flag is read only when the source is erased, so switching it needs no recomputation.
    xj::ErrorStatus setCascade(bool on)
    {
        if (on == _cascade) return 0;
        if (const auto s = recordUndoField("_cascade")) return s;
        _cascade = on;
        return 0;
    }

    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override
    {
        if (const auto s = Element::xjOut(filer)) return s;
        // The order here is the record format, and xjIn() must read the same fields in the same
        // order. _derived and _cascade are written too, so a wrong undo of either shows up when
        // documents are compared.
        filer << _value << _label << _weight << _source << _derived << _cascade;
        return 0;
    }
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override
    {
        if (const auto s = Element::xjIn(filer)) return s;
        filer >> _value >> _label >> _weight >> _source >> _derived >> _cascade;
        return 0;
    }

protected:
    Item() : Element(new ItemImpl()) {}

    // The keys must match the names passed to recordUndoField(). A new field needs a branch here
    // and in setFieldValue(); a key unknown to this class goes to the base.
    void getFieldValue(const std::string& key, std::any& value) const override
    {
        if (key == "_value") value = _value;
        else if (key == "_label") value = _label;
        else if (key == "_weight") value = _weight;
        else if (key == "_source") value = _source;
        else if (key == "_derived") value = _derived;
        else if (key == "_cascade") value = _cascade;
        else Element::getFieldValue(key, value);
    }
    // Each any_cast must name exactly the type that getFieldValue() stored, or it throws
    // std::bad_any_cast.
    void setFieldValue(const std::string& key, const std::any& value) override
    {
        if (key == "_value") _value = std::any_cast<int>(value);
        else if (key == "_label") _label = std::any_cast<std::string>(value);
        else if (key == "_weight") _weight = std::any_cast<double>(value);
        else if (key == "_source") _source = std::any_cast<ElementId>(value);
        else if (key == "_derived") _derived = std::any_cast<int>(value);
        else if (key == "_cascade") _cascade = std::any_cast<bool>(value);
        else Element::setFieldValue(key, value);
    }
    void reportDependencies(std::set<ElementId>& ids) const override
    {
        if (!_source.isNull()) ids.insert(_source);
    }
    // Returns false when this item's source is not among the erased ids, so unrelated erasures
    // leave it alone. With _cascade the item erases itself; otherwise setSource() drops the
    // reference and marks Shape dirty, so _derived falls back to _value.
    bool onResponseOfDependencyErased(const std::set<ElementId>& erased) override
    {
        if (_source.isNull() || !erased.count(_source)) return false;
        if (_cascade) erase(true);
        else setSource(ElementId());
        return true;
    }
    // Declares two inputs for the item's Shape: its own "Value" and the Shape of its source. The
    // second one carries a change along a chain: if A has value 3 and B has value 2 with source A,
    // B derives 5, and raising A to 4 makes B 6.
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override
    {
        using T = xjdb::ElemDataPieceType;
        Element::reportChainUpdaterDataPieces(pieces);
        pieces.addDataPiece(T::ParamChanged, xjdb::ElemDataPieceXValue("Value"));
        pieces.addDataPiece(T::Shape, xjdb::ElemDataPiece(getId(), T::ParamChanged, xjdb::ElemDataPieceXValue("Value")));
        if (!_source.isNull()) pieces.addDataPiece(T::Shape, xjdb::ElemDataPiece(_source, T::Shape));
    }
    void executeChainUpdater(xjdb::ElemDataPieceType type, const xjdb::ElemDataPieceXValue& value,
                             xjdb::ChainUpdaterCallbacksManager* callbacks) override
    {
        // ParamChanged is only a trigger; the Shape piece is the one with work to do.
        if (type != xjdb::ElemDataPieceType::Shape) return;
        int derived = _value;
        if (!_source.isNull()) {
            const auto* source = Item::cast(getDatabase()->getElement(_source));
            // Reads the source's _derived, not its _value, so the source must have been updated
            // first; the declared dependency on its Shape expresses that order. An erased source
            // adds nothing.
            if (source && !source->isErased()) derived += source->_derived;
        }
        // Returning early avoids an undo record for a recomputation that changes nothing.
        if (derived == _derived) return;
        if (recordUndoField("_derived") == 0) _derived = derived;
    }

private:
    int _value = 0;
    std::string _label;
    double _weight = 0.0;
    ElementId _source;
    int _derived = 0;
    bool _cascade = false;
};

// The registered name has to contain "::", because capture() recognizes element records by it.
XJRX_DEFINE_CLASS(Item, xjdb::Element, "xjdbtest::Item")

// What a reactor was told.
struct Notice {
    std::set<ElementId> added, modified, erased;
    std::map<ElementId, unsigned short> details;
};

class Recorder : public xjdb::DatabaseReactor {
public:
    void onDatabaseChanged(const xjdb::Database*, const std::set<ElementId>& added,
                           const std::set<ElementId>& modified, const std::set<ElementId>& erased,
                           const xjdb::DatabaseChangedDetails& details) override
    {
        // Everything is copied, so a notice can be judged after the callback has returned.
        notices.push_back({added, modified, erased, details.getAll()});
    }
    // Returns the notices and empties the list, so every check sees only what was announced since
    // the last take(). Each operation that announces something must be followed by one, or the
    // next check finds too many notices.
    std::vector<Notice> take()
    {
        std::vector<Notice> out;
        out.swap(notices);
        return out;
    }
    std::vector<Notice> notices;
};

// A state of the database as a user could observe it: each live element's
// document record plus the hosting fields that documents leave out.
struct State {
    // The saved file's text followed by the extended records, so comparing this one string covers
    // the hosting fields as well.
    std::string document;
    std::map<ElementId, std::string> records;  // live elements only
    // Ids come from a rising counter, so an id above this value belongs to an element created
    // after the state was captured.
    uint32_t idCounter = 0;

    std::set<ElementId> live() const
    {
        std::set<ElementId> ids;
        for (const auto& entry : records) ids.insert(entry.first);
        return ids;
    }
};

// Elements of a that are not in b: {1, 2, 3} minus {2} gives {1, 3}. std::set_difference needs
// sorted input, which std::set provides.
std::set<ElementId> minus(const std::set<ElementId>& a, const std::set<ElementId>& b)
{
    std::set<ElementId> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

std::string describe(const std::set<ElementId>& ids)
{
    std::string out = "{";
    for (const auto& id : ids) out += " " + std::to_string(id.value());
    return out + " }";
}

// One committed transaction as the history test remembers it.
struct Step {
    Step(State b, State a) : before(std::move(b)), after(std::move(a)) {}
    State before, after;
    // False until the step is first undone. From then on modifiedAtUndo is the reference that each
    // later undo and redo of the same step must repeat.
    bool haveUndoNotice = false;
    std::set<ElementId> modifiedAtUndo;
};

class RandomHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp() writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char dir[] = "/tmp/xjdb-history-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
        db = std::make_unique<xjdb::Database>();
        // The manager is reached through db and not owned here, so tm must not be used once db is
        // reset.
        tm = xjdb::DatabaseImpl::of(db.get())->getTransactionManager();
        ASSERT_EQ(db->addReactor(&recorder), 0);
    }
    void TearDown() override
    {
        db->removeReactor(&recorder);
        db.reset();
        // rmdir() removes only empty directories, so the state file has to go first.
        std::remove((folder + "/state.orvt").c_str());
        rmdir(folder.c_str());
    }

    // Saves the database to a file, reads the text back and splits it into one record per element.
    // Fields that the file lacks are then appended from the live objects. It must run outside an
    // open leaf, at points where the state is settled, such as before a leaf starts or after it
    // ends.
    State capture()
    {
        State state;
        const std::string path = folder + "/state.orvt";
        EXPECT_EQ(db->xjOut(xjdb::utf8ToWstring(path)), 0);
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        state.document = text.str();
        std::istringstream lines(state.document);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream tokens(line);
            std::string cls;
            uint32_t id = 0;
            // A line counts as an element record when its first token contains "::" and its second
            // parses as a number; other lines stay in document only.
            if (tokens >> cls >> id && cls.find("::") != std::string::npos) state.records[ElementId(id)] = line;
        }
        // The map iterates in id order, so equal states always append their records in the same
        // sequence.
        for (auto& entry : state.records) {
            const xjdb::Element* element = db->getElement(entry.first);
            if (const auto* door = xjdb::Door::cast(element))
                entry.second += " host=" + std::to_string(door->getHostId().value()) +
                                " thickness=" + std::to_string(door->getThickness());
            if (const auto* wall = xjdb::Wall::cast(element))
                entry.second += " hosts=" + describe(wall->getHostedElemens());
            state.document += entry.second + "\n";
        }
        state.idCounter = xjdb::DatabaseImpl::of(db.get())->getIdCounter();
        return state;
    }

    // Matches by kind, so passing Element::desc() covers items, doors and walls together.
    std::vector<ElementId> liveOf(const xjrx::ClassInfo& cls)
    {
        std::vector<ElementId> ids;
        for (auto it = db->newIterator(); !it->done(); it->next()) {
            const xjdb::Element* element = db->getElement(it->item());
            if (element && element->isKindOf(cls)) ids.push_back(it->item());
        }
        return ids;
    }

    template <class T>
    ElementId pick(const std::vector<T>& ids)
    {
        // Without this test size() - 1 would wrap around for an empty list. Callers see the null
        // id and skip the edit.
        if (ids.empty()) return ElementId();
        return ids[std::uniform_int_distribution<size_t>(0, ids.size() - 1)(rng)];
    }
    // Every draw comes from the one rng, so adding, removing or reordering a draw changes the
    // whole history that follows.
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
    int randomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    std::string randomLabel()
    {
        static const char* labels[] = {"", "a", "door", "x_1", "wall-7", "\xE4\xB8\xAD"};
        // The range 0 to 5 must follow the number of labels. They include an empty one and one
        // with non-ASCII bytes, to exercise how text is saved.
        return labels[randomInt(0, 5)];
    }

    // Elements made by the leaf now open; an aborted leaf hands them back.
    std::vector<xjdb::Element*> created;

    // One random edit inside the open leaf.
    void edit(xjdb::Transaction* leaf)
    {
        // Out of ten draws, 0 and 1 create an item, 2 to 4 change one, 5 erases, 6 toggles hiding,
        // 7 creates a door or a wall, and 8 and 9 host or unhost a door.
        const int what = randomInt(0, 9);
        // Counted even when there is nothing to pick and the edit returns early, so the main
        // loop's limit is reached in any case.
        ++operations;
        if (what <= 1) {
            Item* item = nullptr;
            ASSERT_EQ(Item::create(db.get(), item), 0);
            // Added before the setters run, so the item has its id and belongs to the leaf when
            // its fields change.
            ASSERT_EQ(leaf->addElement(item), 0);
            created.push_back(item);
            item->setValue(randomInt(-5, 5));
            item->setLabel(randomLabel());
            item->setCascade(chance(0.5));
            // Sources are always older, so values never feed back on themselves.
            item->setSource(pick(liveOf(Item::desc())));
            // The new item is already live and pick() may return the item itself, so a reference
            // to itself is cleared.
            if (item->source() == item->getId()) item->setSource(ElementId());
        } else if (what <= 4) {
            const ElementId id = pick(liveOf(Item::desc()));
            if (id.isNull()) return;
            auto* item = Item::cast(leaf->openElement(id));
            ASSERT_NE(item, nullptr);
            switch (randomInt(0, 3)) {
            case 0: item->setValue(randomInt(-5, 5)); break;
            case 1: item->setLabel(randomLabel()); break;
            case 2: item->setWeight(randomInt(0, 3) * 0.1); break;
            default: {
                const ElementId source = pick(liveOf(Item::desc()));
                // Allows only an older source. Every reference thus points to a smaller id, which
                // makes a cycle of derived values impossible.
                if (source < id) item->setSource(source);
                break;
            }
            }
        } else if (what == 5) {
            const ElementId id = pick(liveOf(xjdb::Element::desc()));
            if (id.isNull()) return;
            xjdb::Element* element = leaf->openElement(id);
            ASSERT_NE(element, nullptr);
            // Erasing an item also reaches the items that use it as source, which then erase
            // themselves or drop the reference.
            element->erase(true);
        } else if (what == 6) {
            const ElementId id = pick(liveOf(xjdb::Element::desc()));
            if (id.isNull()) return;
            xjdb::Element* element = leaf->openElement(id);
            ASSERT_NE(element, nullptr);
            element->hide(!element->isHidden());
        } else if (what == 7) {
            if (chance(0.5)) {
                xjdb::Door* door = nullptr;
                ASSERT_EQ(xjdb::Door::create(db.get(), door), 0);
                ASSERT_EQ(leaf->addElement(door), 0);
                created.push_back(door);
                // Multiples of 0.25 are exact in binary.
                door->setThickness(randomInt(1, 9) * 0.25);
            } else {
                xjdb::Wall* wall = nullptr;
                ASSERT_EQ(xjdb::Wall::create(db.get(), wall), 0);
                ASSERT_EQ(leaf->addElement(wall), 0);
                created.push_back(wall);
            }
        } else {
            const ElementId doorId = pick(liveOf(xjdb::Door::desc()));
            const ElementId wallId = pick(liveOf(xjdb::Wall::desc()));
            if (doorId.isNull() || wallId.isNull()) return;
            auto* door = xjdb::Door::cast(leaf->openElement(doorId));
            auto* wall = xjdb::Wall::cast(leaf->openElement(wallId));
            ASSERT_TRUE(door && wall);
            // An unhosted door is taken by the wall, a door already in this wall is released, and
            // a door in another wall is refused with status 1 and keeps its host.
            if (door->getHostId().isNull()) {
                EXPECT_EQ(wall->addHostedElement(door), 0);
            } else if (door->getHostId() == wallId) {
                EXPECT_EQ(wall->removeHostedElement(door), 0);
            } else {
                EXPECT_EQ(wall->addHostedElement(door), 1);
            }
        }
    }

    // Every live item's derived value agrees with its inputs.
    void checkDerivedValues()
    {
        for (const ElementId& id : liveOf(Item::desc())) {
            const auto* item = Item::cast(db->getElement(id));
            int expected = item->value();
            if (const auto* source = Item::cast(db->getElement(item->source())))
                if (!source->isErased()) expected += source->derived();
            ASSERT_EQ(item->derived(), expected) << "item " << id.value();
        }
    }

    // The one notice of a committed leaf, judged against the states around it.
    void checkCommitNotice(const State& before, const State& after)
    {
        const auto notices = recorder.take();
        ASSERT_EQ(notices.size(), 1u);
        const Notice& n = notices.front();
        std::set<ElementId> created;
        // Built from the live elements after the commit, so an item created and erased within the
        // same leaf is missing here and must be missing from added too.
        for (const ElementId& id : after.live())
            if (id.value() > before.idCounter) created.insert(id);
        EXPECT_EQ(n.added, created) << describe(n.added) << " vs " << describe(created);
        EXPECT_EQ(n.erased, minus(before.live(), after.live()));
        for (const ElementId& id : n.added) EXPECT_EQ(n.details.at(id), 63);
        for (const ElementId& id : n.modified) EXPECT_FALSE(n.added.count(id));
        // Checked one way only: a differing record must be reported, but a reported element may
        // have an equal record, for instance when a value was changed and set back.
        for (const auto& entry : after.records) {
            auto old = before.records.find(entry.first);
            if (old != before.records.end() && old->second != entry.second) {
                EXPECT_TRUE(n.modified.count(entry.first)) << "changed but not reported: " << entry.second;
            }
        }
    }

    // The notice of an undo (or a group's abort) of the step before -> after.
    void checkUndoNotice(Step& step)
    {
        const auto notices = recorder.take();
        ASSERT_EQ(notices.size(), 1u);
        const Notice& n = notices.front();
        std::set<ElementId> created;
        for (const ElementId& id : step.after.live())
            if (id.value() > step.before.idCounter) created.insert(id);
        EXPECT_EQ(n.added, minus(step.before.live(), step.after.live()));
        EXPECT_EQ(n.erased, created);
        for (const ElementId& id : n.added) EXPECT_EQ(n.details.at(id), 63);
        // Elements that vanish carry no detail flags.
        for (const ElementId& id : n.erased) EXPECT_FALSE(n.details.count(id));
        for (const auto& entry : step.after.records) {
            auto old = step.before.records.find(entry.first);
            if (old != step.before.records.end() && old->second != entry.second) {
                EXPECT_TRUE(n.modified.count(entry.first));
            }
        }
        // Undoing the same step again after a redo must name the same modified elements as the
        // first time.
        if (step.haveUndoNotice) {
            EXPECT_EQ(n.modified, step.modifiedAtUndo);
        }
        step.haveUndoNotice = true;
        step.modifiedAtUndo = n.modified;
    }

    // Relies on modifiedAtUndo being filled, which holds because a step gets into an undone list
    // only through undoOne().
    void checkRedoNotice(const Step& step)
    {
        const auto notices = recorder.take();
        ASSERT_EQ(notices.size(), 1u);
        const Notice& n = notices.front();
        std::set<ElementId> created;
        for (const ElementId& id : step.after.live())
            if (id.value() > step.before.idCounter) created.insert(id);
        EXPECT_EQ(n.added, created);
        EXPECT_EQ(n.erased, minus(step.before.live(), step.after.live()));
        EXPECT_EQ(n.modified, step.modifiedAtUndo);
    }

    // Compares the document text, extended records included, but not idCounter.
    void expectState(const State& expected, const char* what)
    {
        const State now = capture();
        ASSERT_EQ(now.document, expected.document) << what;
    }

    // One undo: the newest step of `done` moves to `undone` and its
    // before-state must be back; with nothing done, 240 and no change.
    void undoOne(std::vector<Step>& done, std::vector<Step>& undone)
    {
        const xj::ErrorStatus status = tm->undo();
        if (done.empty()) {
            // Status 240 stands for an empty undo stack, and no notice is taken here; one sent by
            // mistake would break the next check.
            EXPECT_EQ(status, 240);
            return;
        }
        ASSERT_EQ(status, 0);
        // Works on the step in place, so the copy pushed to undone carries the recorded modified
        // set that redoOne() will need.
        checkUndoNotice(done.back());
        expectState(done.back().before, "after undo");
        undone.push_back(done.back());
        done.pop_back();
    }

    // One redo, the mirror of undoOne (250 with nothing undone).
    void redoOne(std::vector<Step>& done, std::vector<Step>& undone)
    {
        const xj::ErrorStatus status = tm->redo();
        if (undone.empty()) {
            EXPECT_EQ(status, 250);
            return;
        }
        ASSERT_EQ(status, 0);
        checkRedoNotice(undone.back());
        expectState(undone.back().after, "after redo");
        done.push_back(undone.back());
        undone.pop_back();
    }

    // A leaf with random edits, committed or aborted. Returns true when it
    // was committed; `history` receives the step.
    void runLeaf(std::vector<Step>& history, std::vector<Step>& undone)
    {
        const State before = capture();
        xjdb::Transaction* leaf = tm->startTransaction();
        ASSERT_NE(leaf, nullptr);
        created.clear();
        const int edits = randomInt(1, 16);
        for (int i = 0; i < edits; ++i) {
            edit(leaf);
            // A failed ASSERT returns only from the function it stands in, so each caller has to
            // ask for it and stop.
            if (HasFatalFailure()) return;
        }
        // Roughly one leaf in eight is aborted. Its undone list is left alone, so earlier steps
        // must still be redoable afterwards.
        if (chance(0.12)) {
            ASSERT_EQ(tm->abortTransaction(), 0);
            EXPECT_TRUE(recorder.take().empty()) << "an aborted leaf announced something";
            // The creator takes back what it made in the aborted leaf.
            for (xjdb::Element* element : created) {
                // Aborting leaves the created objects in the database as erased, so they are
                // removed by hand before the state is compared.
                EXPECT_TRUE(element->isErased()) << "creation survived its aborted leaf";
                ASSERT_EQ(xjdb::DatabaseImpl::of(db.get())->removeElement(element), 0);
            }
            created.clear();
            expectState(before, "after aborting a leaf");
            return;
        }
        ASSERT_EQ(tm->endTransaction(), 0);
        created.clear();
        const State after = capture();
        checkCommitNotice(before, after);
        checkDerivedValues();
        history.emplace_back(before, after);
        // A new commit ends the chance to redo, so the remembered steps are dropped along with the
        // manager's.
        undone.clear();
    }

    // A group of leaves and nested groups with local undo, redo and merging.
    void runGroup(std::vector<Step>& history, std::vector<Step>& undone, int depth)
    {
        const State before = capture();
        xjdb::Transaction* group = tm->startTransactionGroup();
        ASSERT_NE(group, nullptr);
        // Undo and redo inside an open group see only that group's children. With none committed,
        // undo must answer 240 even if steps exist outside the group.
        std::vector<Step> children, childrenUndone;
        const int rounds = randomInt(1, 8);
        for (int r = 0; r < rounds; ++r) {
            const int what = randomInt(0, 9);
            if (what <= 5) {
                runLeaf(children, childrenUndone);
            } else if (what == 6 && depth < 2) {
                runGroup(children, childrenUndone, depth + 1);
            } else if (what == 7) {
                undoOne(children, childrenUndone);
            } else if (what == 8) {
                redoOne(children, childrenUndone);
            } else {
                ASSERT_EQ(tm->mergeTransaction(), 0);
                EXPECT_TRUE(recorder.take().empty()) << "merging announced something";
                if (children.size() > 1) {
                    // Merging folds the children into one step: A to B and B to C become A to C.
                    // The new step has no recorded undo notice yet, so its first undo sets the
                    // reference. childrenUndone is kept, because merging must not discard what can
                    // be redone.
                    Step merged{children.front().before, children.back().after};
                    children.assign(1, merged);
                }
            }
            if (HasFatalFailure()) return;
        }
        // Captured while the group is still open, so it can show later that committing the group
        // changes nothing by itself.
        const State after = capture();
        if (chance(0.1)) {
            ASSERT_EQ(tm->abortTransaction(), 0);
            if (children.empty()) {
                // A group without committed children still announces its (empty) abort.
                const auto notices = recorder.take();
                ASSERT_EQ(notices.size(), 1u);
                EXPECT_TRUE(notices[0].added.empty() && notices[0].erased.empty() && notices[0].modified.empty());
            } else {
                // An abort rolls back the committed children in one go, so it is judged like an
                // undo of the whole group. The step is temporary and is not added to history.
                Step aborted{before, after};
                checkUndoNotice(aborted);
            }
            expectState(before, "after aborting a group");
            return;
        }
        ASSERT_EQ(tm->endTransaction(), 0);
        EXPECT_TRUE(recorder.take().empty()) << "a group's commit announced something";
        expectState(after, "after committing a group");
        history.emplace_back(before, after);
        undone.clear();
    }

    // The fixed seed makes a run repeatable with the same standard library; the distributions may
    // differ between libraries, although the engine itself does not.
    std::mt19937 rng{20261214};
    std::string folder;
    std::unique_ptr<xjdb::Database> db;
    xjdb::TransactionManagerImpl* tm = nullptr;
    Recorder recorder;
    int operations = 0;
};

TEST_F(RandomHistory, UndoAndRedoReproduceEveryStateAndAnnounceExactChanges)
{
    const State start = capture();
    std::vector<Step> history, undone;
    // Each round commits at most one new step to history. Staying within the stack limit matters
    // because the end of the test undoes every remembered step.
    while (operations < 6000 && history.size() < xjdb::TransactionManagerImpl::kMaxStackSize) {
        const int what = randomInt(0, 9);
        if (what <= 2) {
            runLeaf(history, undone);
        } else if (what <= 6) {
            runGroup(history, undone, 0);
        } else if (what <= 8) {
            // Undo a few steps, then redo some of them back.
            const int back = randomInt(1, 4);
            for (int i = 0; i < back && !history.empty() && !HasFatalFailure(); ++i) undoOne(history, undone);
            const int forward = randomInt(0, back);
            // The steps redone may include ones left over from earlier rounds, as undone is
            // cleared only by a new commit.
            for (int i = 0; i < forward && !undone.empty() && !HasFatalFailure(); ++i) redoOne(history, undone);
        } else {
            // Both stacks of the manager must agree with the test's own lists about being empty.
            EXPECT_EQ(tm->canUndo(), !history.empty());
            EXPECT_EQ(tm->canRedo(), !undone.empty());
        }
        if (HasFatalFailure()) return;
    }
    ASSERT_GE(operations, 1000) << "the run made too few edits to mean much";

    // Bring back what is still undone, so the end state is the newest one.
    while (!undone.empty() && !HasFatalFailure()) redoOne(history, undone);
    const State end = capture();
    const size_t steps = history.size();
    ASSERT_GT(steps, 20u);

    // Undo everything, one state at a time: the very first document comes back.
    while (!history.empty() && !HasFatalFailure()) undoOne(history, undone);
    // One undo beyond the oldest step must fail, which shows that the manager holds no step
    // unknown to the test.
    EXPECT_EQ(tm->undo(), 240);
    expectState(start, "after undoing everything");

    // Redo everything: the newest document comes back.
    while (!undone.empty() && !HasFatalFailure()) redoOne(history, undone);
    EXPECT_EQ(tm->redo(), 250);
    expectState(end, "after redoing everything");
}

}  // namespace historytest
