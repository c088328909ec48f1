/*
 * Runs one scenario against the reactor lists of six managers, so that they are held to the same
 * return codes and the same order of notification. A table gives each manager three closures: add
 * a reactor, remove it, and cause exactly one notification. The loop registers three listeners
 * that write their tags into a shared vector, and the content of that vector shows who was called
 * and in which order. The app fixture lives on across the rows, so a row has to take its listeners
 * out again before they go out of scope.
 */
#include "TestSupport.h"

#include <xjap/CmdManagerReactor.h>
#include <xjap/DocManagerReactor.h>
#include <xjap/EnvManagerReactor.h>
#include <xjap/Environment.h>
#include <xjap/Gizmo.h>
#include <xjap/GizmoManagerReactor.h>
#include <xjap/SelManagerReactor.h>
#include <xjap/SnapSystemReactor.h>

using namespace xjap;
using namespace xjaptest;

namespace {

// One observer of every manager; each notification used below writes its tag.
class Listener : public DocManagerReactor,
                 public CmdManagerReactor,
                 public SelManagerReactor,
                 public EnvManagerReactor,
                 public GizmoManagerReactor,
                 public SnapSystemReactor {
public:
    // Keeps a reference to the vector, not a copy, so several listeners write into one sequence.
    // The vector must outlive them.
    Listener(std::string tag, std::vector<std::string>& heard) : _tag(std::move(tag)), _heard(heard) {}
    void onDocumentCreated(Document*) override { _heard.push_back(_tag); }
    void onCommandEnded(const Command*) override { _heard.push_back(_tag); }
    void onSelectionChanged(const SelectionSet&, const SelectionSet&, const SelectionSet&) override
    {
        _heard.push_back(_tag);
    }
    void onEnvironmentEntered(Environment*) override { _heard.push_back(_tag); }
    void onGizmosChanged(const GizmoSet&, const GizmoSet&, const GizmoSet&) override { _heard.push_back(_tag); }
    void onSnapObjectsChanged(const SnapObjectSet&, const SnapObjectSet&, const SnapObjectSet&) override
    {
        _heard.push_back(_tag);
    }

private:
    std::string _tag;
    std::vector<std::string>& _heard;
};

// The smallest environment that can be pushed; both hooks return 0, so entering it goes through
// and the notification follows.
struct Mode : Environment {
    int onEnter() override { return 0; }
    int onExit(bool) override { return 0; }
};

struct Handle : Gizmo {
    int getType() const override { return 0; }
    xjdb::ElementId getElementId() const override { return xjdb::ElementId(); }
    void update() override {}
};

// Body for the test command; its 0 is what the runCommand expectation compares against.
int doNothing() { return 0; }

}  // namespace

// Every manager keeps its reactors the same way: 30 for null, 12 for a
// duplicate, 11 for one not registered, and registration order for the
// notifications, also after a removal in the middle.
TEST_F(FrameworkTest, ReactorListsOfEveryManager)
{
    // Registered once, before the table is used, because the "commands" row runs "Fn" by name in
    // both rounds.
    ASSERT_EQ(0, app.cmdStack->addCommand("Fn", 0, &doNothing));
    struct Manager {
        const char* name;
        // Takes Listener* and not a reactor base, because the managers expect different base
        // classes. The conversion to the matching base happens inside each lambda, for add and
        // remove alike, so both calls pass the same address.
        std::function<xj::ErrorStatus(Listener*)> add;
        std::function<xj::ErrorStatus(Listener*)> remove;
        // Must lead to exactly one call per registered listener; a second one would repeat the
        // tags and fail the comparison.
        std::function<void()> notify;
    };
    const Manager managers[] = {
        {"documents", [&](Listener* l) { return app.docManager->addReactor(l); },
         [&](Listener* l) { return app.docManager->removeReactor(l); },
         [&] { app.docManager->newDocument(L"d.orvt"); }},
        {"commands", [&](Listener* l) { return app.cmdManager->addReactor(l); },
         [&](Listener* l) { return app.cmdManager->removeReactor(l); },
         [&] { EXPECT_EQ(0, app.cmdManager->runCommand("Fn")); }},
        {"selection", [&](Listener* l) { return app.selManager->addReactor(l); },
         [&](Listener* l) { return app.selManager->removeReactor(l); },
         [&] {
             // Toggles one selection: one notification either way.
             const Selection one(xjdb::ElementId(1001));
             // The first round selects the element. In the second round select() returns false
             // because it is already selected, so it is deselected instead; without that nothing
             // would be pending and nobody would be told.
             if (!app.selManager->select(one))
                 app.selManager->deselect(one);
             app.selManager->applyPendingChanges();
         }},
        {"environments", [&](Listener* l) { return app.envManager->addReactor(l); },
         [&](Listener* l) { return app.envManager->removeReactor(l); },
         [&] { app.envManager->pushEnvironment(std::make_shared<Mode>()); }},
        {"gizmos", [&](Listener* l) { return app.gizmoManager->addReactor(l); },
         [&](Listener* l) { return app.gizmoManager->removeReactor(l); },
         [&] {
             // A new gizmo each time, so the second round also has a real addition to apply.
             app.gizmoManager->addGizmo(std::make_shared<Handle>());
             app.gizmoManager->applyPendingChanges();
         }},
        {"snap", [&](Listener* l) { return app.snapSystem->addReactor(l); },
         [&](Listener* l) { return app.snapSystem->removeReactor(l); },
         [&] {
             // Here too the addition is only queued; the listeners hear of it when the pending
             // changes are applied.
             app.snapSystem->addSnapObject(std::make_shared<FakeSnapObject>());
             app.snapSystem->applyPendingChanges();
         }},
    };
    for (const Manager& m : managers) {
        SCOPED_TRACE(m.name);
        std::vector<std::string> heard;
        // Declared after the vector, so the listeners are destroyed before what they refer to.
        Listener a("a", heard), b("b", heard), c("c", heard);

        EXPECT_EQ(30, m.add(nullptr));
        EXPECT_EQ(30, m.remove(nullptr));
        // Removal is tried while the list is still empty: an unknown reactor gives 11, which
        // differs from the 30 for null.
        EXPECT_EQ(11, m.remove(&a));
        EXPECT_EQ(0, m.add(&a));
        EXPECT_EQ(0, m.add(&b));
        EXPECT_EQ(0, m.add(&c));
        // A refused duplicate must also leave the list alone: had b been appended again, the next
        // notification would give a, b, c, b.
        EXPECT_EQ(12, m.add(&b));
        m.notify();
        EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), heard);

        // Drops the tags of the first round, so the next comparison sees the second round alone.
        heard.clear();
        EXPECT_EQ(0, m.remove(&b));
        EXPECT_EQ(11, m.remove(&b));
        // Adding b again puts it at the end and not back into its old place: a, b, c becomes a, c
        // after the removal and then a, c, b.
        EXPECT_EQ(0, m.add(&b));
        m.notify();
        EXPECT_EQ((std::vector<std::string>{"a", "c", "b"}), heard);

        // The listeners end with this iteration while the managers carry on, so leaving one
        // registered would leave a dangling pointer behind.
        EXPECT_EQ(0, m.remove(&a));
        EXPECT_EQ(0, m.remove(&b));
        EXPECT_EQ(0, m.remove(&c));
    }
}
