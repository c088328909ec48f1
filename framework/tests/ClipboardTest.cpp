/*
 * Tests ClipboardImpl with a small element class whose children, reference and read or write
 * failures the tests control. The fixture builds a sketch with two children in a source database,
 * and the tests copy it and paste it into the same or another database. They check which elements
 * are gathered, how ids are remapped, and that refused or failed operations leave the held copy
 * and the target database as they were.
 */
#include "TestSupport.h"

#include <xjap/ClipData.h>
#include <xjap/Clipboard.h>
#include <xjap/ClipboardImpl.h>
#include <xjdb/Element.h>
#include <xjdb/InFiler.h>
#include <xjdb/MemoryFiler.h>
#include <xjdb/OutFiler.h>

using namespace xjap;
using namespace xjaptest;

// Outside the anonymous namespace: the class description functions are
// exported to the registry, not all called here.
namespace xjaptest {

// A sketch-like element: child ids, one reference and a label, all filed.
// `failRead` is filed too and makes reading fail, `failWrite` is not.
class ClipNode : public xjdb::Element {
public:
    XJRX_DECLARE_CLASS(ClipNode);

    // The constructor is protected, so tests create nodes through here. They do not delete the
    // result; it belongs with the database it was initialised for.
    static ClipNode* make(xjdb::Database* database, const std::string& label)
    {
        auto* node = new ClipNode();
        EXPECT_EQ(0, node->initForCreate(database));
        node->label = label;
        return node;
    }

    // The copy follows these ids to gather further elements. The reference member is left out on
    // purpose, so a referenced element is not copied along.
    std::vector<xjdb::ElementId> getChildren() const override { return children; }

    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override
    {
        // Fails before anything is written, which lets a test spoil one element of a copy.
        if (failWrite)
            return 5;
        if (xj::ErrorStatus status = Element::xjOut(filer))
            return status;
        // The count goes first because xjIn needs it to size the vector. Both functions must keep
        // the same order and types, or the read values shift.
        filer << static_cast<unsigned int>(children.size());
        for (const xjdb::ElementId& child : children)
            filer << child;
        filer << reference << label << failRead;
        return 0;
    }

    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override
    {
        if (xj::ErrorStatus status = Element::xjIn(filer))
            return status;
        unsigned int count = 0;
        filer >> count;
        // Sizes the vector with null ids, which the loop then overwrites with the ids read.
        children.assign(count, xjdb::ElementId());
        for (xjdb::ElementId& child : children)
            filer >> child;
        filer >> reference >> label >> failRead;
        // The flag is the last value read, so the failure comes when the element already exists
        // and its data has been consumed.
        return failRead ? 77 : 0;
    }

    std::vector<xjdb::ElementId> children;
    xjdb::ElementId reference;
    std::string label;
    // Filed with the element, so setting it during a copy makes the later paste fail.
    bool failRead = false;
    // Not filed; it affects only the writing of this very node.
    bool failWrite = false;

protected:
    ClipNode() = default;
};

// The name given here is the className the tests expect in the clip data and use to build entries
// by hand.
XJRX_DEFINE_CLASS(ClipNode, xjdb::Element, "xjaptest::ClipNode")

}  // namespace xjaptest

namespace {

// Lists what a database holds, so tests can see whether a paste left anything extra behind.
std::vector<const xjdb::Element*> elementsOf(const xjdb::Database& database)
{
    std::vector<const xjdb::Element*> out;
    for (auto it = database.newIterator(); !it->done(); it->next())
        out.push_back(database.getElement(it->item()));
    return out;
}

const ClipNode* node(const xjdb::Element* element) { return ClipNode::cast(element); }

// An element that is not a ClipNode shows up as "?" so a wrong class fails the comparison instead
// of crashing the test.
std::vector<std::string> labels(const std::list<xjdb::Element*>& elements)
{
    std::vector<std::string> out;
    for (const xjdb::Element* e : elements)
        out.push_back(node(e) ? node(e)->label : std::string("?"));
    return out;
}

class ClipboardFixture : public ::testing::Test {
protected:
    // sketch(children: line, arc); line -> arc; arc -> outside; sketch -> itself.
    void SetUp() override
    {
        // The order of creation matters: the id-order test expects sketch, line, arc as the
        // sequence of ascending ids.
        outside = ClipNode::make(&source, "outside");
        sketch = ClipNode::make(&source, "sketch");
        line = ClipNode::make(&source, "line");
        arc = ClipNode::make(&source, "arc");
        sketch->children = {line->getId(), arc->getId()};
        sketch->reference = sketch->getId();
        line->reference = arc->getId();
        // The outside node is neither a child nor part of the copies, so this reference has no
        // counterpart after a paste.
        arc->reference = outside->getId();
    }

    ClipboardImpl clipboard;
    xjdb::Database source;
    xjdb::Database target;
    ClipNode* outside = nullptr;
    ClipNode* sketch = nullptr;
    ClipNode* line = nullptr;
    ClipNode* arc = nullptr;
};

}  // namespace

TEST_F(ClipboardFixture, CopyGathersChildrenOnceInIdOrder)
{
    // Given in reverse, with a child listed beside its parent and a null entry.
    ASSERT_TRUE(clipboard.copy({arc, nullptr, sketch}, "model"));
    auto data = clipboard.getClipData();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ("model", data->name);
    std::vector<uint32_t> ids;
    for (const auto& element : data->elements) {
        EXPECT_EQ("xjaptest::ClipNode", element->className);
        ASSERT_NE(nullptr, element->data);
        EXPECT_GT(element->data->tell(), 0u);
        ids.push_back(element->sourceId.value());
    }
    // Three ids although arc was given directly and is also a child of sketch: it is gathered
    // once, and the order given does not matter.
    EXPECT_EQ((std::vector<uint32_t>{sketch->getId().value(), line->getId().value(), arc->getId().value()}), ids);
}

TEST_F(ClipboardFixture, RefusedCopiesKeepTheHeldOne)
{
    ASSERT_TRUE(clipboard.copy({line}, "model"));
    // Kept to compare pointers below: a refused copy must leave this very object in place, not an
    // equal one.
    auto held = clipboard.getClipData();

    EXPECT_FALSE(clipboard.copy({}, "other"));
    EXPECT_FALSE(clipboard.copy({nullptr, nullptr}, "other"));
    // Only sketch is passed to the copy, so arc is reached as its child and its failure must still
    // count.
    arc->failWrite = true;
    EXPECT_FALSE(clipboard.copy({sketch}, "other")) << "one element that cannot write spoils the copy";
    EXPECT_EQ(held, clipboard.getClipData());
    EXPECT_TRUE(clipboard.hasData("model"));
}

TEST_F(ClipboardFixture, HasDataComparesTheExactName)
{
    // With nothing held, even the empty name does not match.
    EXPECT_FALSE(clipboard.hasData(""));
    ASSERT_TRUE(clipboard.copy({line}, "sketch"));
    // The last case is built with an explicit length of 7 to keep the trailing null character. A
    // comparison that stops at the null would wrongly accept it as "sketch".
    const std::pair<std::string, bool> cases[] = {
        {"sketch", true}, {"Sketch", false}, {"sketch ", false}, {"", false}, {std::string("sketch\0", 7), false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, clipboard.hasData(c.first)) << c.first;
}

TEST_F(ClipboardFixture, PasteRemapsInternalAndNullsOutsideReferences)
{
    ASSERT_TRUE(clipboard.copy({sketch}, ""));
    std::list<xjdb::Element*> pasted;
    ASSERT_TRUE(clipboard.paste(&target, pasted));
    ASSERT_EQ((std::vector<std::string>{"sketch", "line", "arc"}), labels(pasted));
    // The pasted list follows the order of the clip data, which the assertion above has just
    // confirmed by label.
    auto it = pasted.begin();
    const ClipNode* newSketch = node(*it++);
    const ClipNode* newLine = node(*it++);
    const ClipNode* newArc = node(*it++);

    // Checks that the list holds the elements that live in the target, under their new ids.
    for (const ClipNode* n : {newSketch, newLine, newArc}) {
        EXPECT_EQ(&target, n->getDatabase());
        EXPECT_EQ(n, target.getElement(n->getId())) << "the element's own id is its new one";
    }
    EXPECT_EQ(newSketch->getId(), newSketch->reference) << "self reference";
    EXPECT_EQ((std::vector<xjdb::ElementId>{newLine->getId(), newArc->getId()}), newSketch->children);
    EXPECT_EQ(newArc->getId(), newLine->reference) << "reference inside the copy";
    EXPECT_TRUE(newArc->reference.isNull()) << "reference outside the copy";
    // Counts the whole target, so a stray element missing from the pasted list would be noticed.
    EXPECT_EQ(3u, elementsOf(target).size());
}

TEST_F(ClipboardFixture, PastingTwiceMakesIndependentCopies)
{
    ASSERT_TRUE(clipboard.copy({sketch}, ""));
    std::list<xjdb::Element*> first;
    std::list<xjdb::Element*> second;
    // Pasting into the source is the harder case, because the original ids are still in use there.
    ASSERT_TRUE(clipboard.paste(&source, first));
    ASSERT_TRUE(clipboard.paste(&source, second));
    ASSERT_EQ(3u, first.size());
    ASSERT_EQ(3u, second.size());
    std::set<uint32_t> ids;
    for (const auto* list : {&first, &second})
        for (const xjdb::Element* e : *list)
            ids.insert(e->getId().value());
    ids.insert(outside->getId().value());
    ids.insert(sketch->getId().value());
    ids.insert(line->getId().value());
    ids.insert(arc->getId().value());
    // Three elements from each paste plus the four originals make 10 distinct ids; a reused id
    // would give fewer.
    EXPECT_EQ(10u, ids.size());
    // In the second paste the last element is arc and the second is line. The line must refer to
    // the arc of its own paste, not to the first one or the original.
    EXPECT_EQ(node(second.back())->getId(), node(*std::next(second.begin()))->reference);
    // Pasting into the source database does not keep outside references either.
    EXPECT_TRUE(node(first.back())->reference.isNull());
}

TEST_F(ClipboardFixture, CopySurvivesItsSource)
{
    auto scratch = std::make_unique<xjdb::Database>();
    ClipNode* lone = ClipNode::make(scratch.get(), "lone");
    ASSERT_TRUE(clipboard.copy({lone}, ""));
    // Destroys the database and its node before the paste, so the clip data must carry the bytes
    // itself and not point back at the element.
    scratch.reset();
    std::list<xjdb::Element*> pasted;
    ASSERT_TRUE(clipboard.paste(&target, pasted));
    EXPECT_EQ(std::vector<std::string>{"lone"}, labels(pasted));
}

TEST_F(ClipboardFixture, PasteRefusals)
{
    // The list starts with an entry to show that a refused paste empties it.
    std::list<xjdb::Element*> out{sketch};
    EXPECT_FALSE(clipboard.paste(&target, out)) << "nothing held";
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(clipboard.copy({line}, "x"));
    // Filled again because the first refusal cleared it.
    out.push_back(sketch);
    EXPECT_FALSE(clipboard.paste(nullptr, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(elementsOf(target).empty());
}

// A paste that fails part-way takes back every element it created.
TEST_F(ClipboardFixture, FailedPasteLeavesNoElementBehind)
{
    // These three elements come first in the cases built from it, so the bad entry is met only
    // after good ones.
    auto valid = clipboard.makeClipData(std::vector<xjdb::Element*>{sketch});
    ASSERT_NE(nullptr, valid);
    ASSERT_EQ(3u, valid->elements.size());

    struct Case {
        const char* label;
        std::function<std::shared_ptr<ClipData>()> make;
    };
    // Appends the bad entry to a copy, so the original data keeps its three elements for the final
    // paste.
    auto withExtra = [&](const std::string& className) {
        auto data = std::make_shared<ClipData>(*valid);
        data->elements.push_back(std::make_shared<ClipElemData>(className, xjdb::ElementId(990000),
                                                                std::make_shared<xjdb::MemoryFiler>()));
        return data;
    };
    const Case cases[] = {
        {"unknown class after valid ones", [&] { return withExtra("xjaptest::NoSuchClass"); }},
        {"registered class that is no element", [&] { return withExtra("xjap::CmdExecutor"); }},
        {"missing byte image",
         [&] {
             auto data = std::make_shared<ClipData>(*valid);
             data->elements.push_back(std::make_shared<ClipElemData>("xjaptest::ClipNode", xjdb::ElementId(990001),
                                                                     nullptr));
             return data;
         }},
        {"last element cannot read its data",
         [&] {
             // The flag is set just while arc is written. It travels in the byte image and fails
             // on reading, while the live node is back to normal afterwards. Arc has the highest
             // id, so sketch and line come before it.
             arc->failRead = true;
             auto data = clipboard.makeClipData(std::list<xjdb::Element*>{sketch});
             arc->failRead = false;
             return data;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Built inside the loop, so each case prepares its data right before it is used.
        std::shared_ptr<ClipData> data = c.make();
        ASSERT_NE(nullptr, data);
        std::list<xjdb::Element*> out;
        EXPECT_FALSE(clipboard.pasteClipData(&target, *data, out));
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(elementsOf(target).empty());
        // A mapping left behind would make a later use of the same data translate ids for the
        // wrong paste. The entry without a byte image has nothing to check.
        for (const auto& stored : data->elements) {
            if (stored->data) {
                EXPECT_EQ(nullptr, stored->data->getIdMapping()) << "no mapping left on the data";
            }
        }
    }
    // The same clip data still pastes once the fault is gone.
    std::list<xjdb::Element*> out;
    EXPECT_TRUE(clipboard.pasteClipData(&target, *valid, out));
    EXPECT_EQ(3u, out.size());
    // Exactly three elements also shows that none of the failed cases left one in the target.
    EXPECT_EQ(3u, elementsOf(target).size());
}

TEST_F(ClipboardFixture, MakeClipDataLeavesTheHeldCopyAlone)
{
    EXPECT_EQ(nullptr, clipboard.makeClipData(std::list<xjdb::Element*>{}));
    // A list of nothing but null entries counts as empty and yields no data.
    EXPECT_EQ(nullptr, clipboard.makeClipData(std::vector<xjdb::Element*>{nullptr}));
    auto made = clipboard.makeClipData(std::vector<xjdb::Element*>{line, sketch});
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("", made->name);
    // Line is given directly and is also a child of sketch, so the result is sketch, line and arc.
    EXPECT_EQ(3u, made->elements.size());
    // Making clip data must not store it: the clipboard still holds nothing.
    EXPECT_EQ(nullptr, clipboard.getClipData());
    EXPECT_FALSE(clipboard.hasData(""));
}

TEST_F(ClipboardFixture, ChildCycleIsGatheredOnce)
{
    line->children = {sketch->getId()};  // a malformed document: parent and child of each other
    // Starting from line, the gathering goes to sketch and from there to line again and arc. It
    // must stop at elements already seen, or it would never end; three remain.
    auto made = clipboard.makeClipData(std::list<xjdb::Element*>{line});
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(3u, made->elements.size());
}
