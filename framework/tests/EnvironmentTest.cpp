/*
 * Checks the stack of environments: a push suspends the top and enters the new one, and a pop
 * exits the top and resumes the one below. The test environments and a recording reactor write to
 * the same log, so hook calls and notifications are compared as one sequence, such as "toBeEntered
 * a", "a.onEnter", "entered a". The tests set what the enter, exit and suspend hooks answer, which
 * is how refusals are provoked. Two more tests cover the stack's shared ownership and the pop that
 * follows a document's deactivation.
 */
#include "TestSupport.h"

#include <xjap/DocManager.h>
#include <xjap/EnvManager.h>
#include <xjap/EnvManagerReactor.h>
#include <xjap/Environment.h>

using namespace xjap;
using namespace xjaptest;

namespace {

using Events = std::vector<std::string>;

// An environment whose answers the test sets; hook calls go into the log.
class TestEnvironment : public Environment {
public:
    TestEnvironment(const std::string& name, EventLog& log) : Environment(name), _log(log) {}
    int onEnter() override
    {
        _log.add(_name + ".onEnter");
        return enter;
    }
    int onExit(bool accept) override
    {
        _log.add(_name + ".onExit " + (accept ? "true" : "false"));
        return exit;
    }
    int onSuspend() override
    {
        _log.add(_name + ".onSuspend");
        return suspend;
    }
    int onResume() override
    {
        _log.add(_name + ".onResume");
        // Being non-zero, this would show up in the expected sequences if the manager took it for
        // a refusal.
        return 7;  // not looked at
    }
    // Zero lets the step go ahead and any other value refuses it; the tests use 1, 2 and -1, so
    // the sign does not matter. The fields are public so that a test can change an answer between
    // two calls.
    int enter = 0;
    int exit = 0;
    int suspend = 0;

private:
    EventLog& _log;
};

// Puts the event before the name, as in "exited true b", while the hooks log the name first, as in
// "b.onExit true". The two stay distinguishable in the shared log.
class EnvRecorder : public EnvManagerReactor {
public:
    explicit EnvRecorder(EventLog& log) : _log(log) {}
    void onEnvironmentToBeEntered(Environment* e) override { add("toBeEntered", e); }
    void onEnvironmentEntered(Environment* e) override { add("entered", e); }
    void onEnvironmentToBeExited(Environment* e) override { add("toBeExited", e); }
    void onEnvironmentExited(Environment* e, bool accept) override
    {
        add(std::string("exited ") + (accept ? "true" : "false"), e);
    }
    void onEnvironmentToBeSuspended(Environment* e) override { add("toBeSuspended", e); }
    void onEnvironmentSuspended(Environment* e) override { add("suspended", e); }
    void onEnvironmentToBeResumed(Environment* e) override { add("toBeResumed", e); }
    void onEnvironmentResumed(Environment* e) override { add("resumed", e); }

private:
    void add(const std::string& what, Environment* e) { _log.add(what + " " + e->getName()); }
    EventLog& _log;
};

class EnvironmentFixture : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        env = app.envManager;
        ASSERT_EQ(0, env->addReactor(&recorder));
    }
    void TearDown() override
    {
        // Done before the base tear-down, while the manager behind env is still there.
        env->removeReactor(&recorder);
        FrameworkTest::TearDown();
    }
    std::shared_ptr<TestEnvironment> make(const std::string& name)
    {
        // Handing over the fixture's log is what puts the hooks and the recorder's entries into
        // one list.
        return std::make_shared<TestEnvironment>(name, log);
    }

    EnvManager* env = nullptr;
    EventLog log;
    EnvRecorder recorder{log};
};

}  // namespace

TEST_F(EnvironmentFixture, PushAndPopSequences)
{
    // The log shows the short names: modeling appears as "a" and sketching as "b".
    auto modeling = make("a");
    auto sketching = make("b");

    EXPECT_EQ(0, env->pushEnvironment(modeling));
    EXPECT_EQ((Events{"toBeEntered a", "a.onEnter", "entered a"}), log.events);
    EXPECT_EQ(kEnvActive, modeling->getStatus());
    EXPECT_EQ(modeling, env->getCurrentEnvironment());

    log.clear();
    // The old top is completely suspended before the new environment is even announced.
    EXPECT_EQ(0, env->pushEnvironment(sketching));
    EXPECT_EQ((Events{"toBeSuspended a", "a.onSuspend", "suspended a", "toBeEntered b", "b.onEnter", "entered b"}),
              log.events);
    EXPECT_EQ(kEnvSuspended, modeling->getStatus());
    EXPECT_EQ(kEnvActive, sketching->getStatus());
    EXPECT_EQ(sketching, env->getCurrentEnvironment());

    log.clear();
    // The accept value given to the pop reaches both the onExit hook and the exited notification.
    // The environment below is resumed only after the exit is complete.
    EXPECT_EQ(0, env->popEnvironment(true));
    EXPECT_EQ((Events{"toBeExited b", "b.onExit true", "exited true b", "toBeResumed a", "a.onResume", "resumed a"}),
              log.events);
    EXPECT_EQ(kEnvActive, sketching->getStatus()) << "a popped environment keeps status 1";
    EXPECT_EQ(kEnvActive, modeling->getStatus());

    log.clear();
    EXPECT_EQ(0, env->popEnvironment(false));
    EXPECT_EQ((Events{"toBeExited a", "a.onExit false", "exited false a"}), log.events);
    EXPECT_EQ(nullptr, env->getCurrentEnvironment());

    log.clear();
    // The three refusals have codes of their own: 430 for an empty stack, 30 for an environment
    // that has been popped and 25 for null. None of them reaches a hook or a reactor.
    EXPECT_EQ(430, env->popEnvironment(true));
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(30, env->pushEnvironment(sketching)) << "a popped environment cannot come back";
    EXPECT_EQ(25, env->pushEnvironment(nullptr));
    EXPECT_TRUE(log.events.empty());
}

TEST_F(EnvironmentFixture, Refusals)
{
    struct Case {
        const char* label;
        int suspend;
        int enter;
        Events events;
        uint16_t topStatus;
    };
    // A top that refuses suspension stops the push right after its hook, and the new environment
    // is never asked. When the new one refuses entry, the top has already been suspended and has
    // to be resumed, so the log holds both halves and the top ends up active again.
    const Case cases[] = {
        {"top refuses to be suspended", 1, 0, {"toBeSuspended a", "a.onSuspend"}, kEnvActive},
        {"new one refuses to be entered", 0, -1,
         {"toBeSuspended a", "a.onSuspend", "suspended a", "toBeEntered b", "b.onEnter", "toBeResumed a", "a.onResume",
          "resumed a"},
         kEnvActive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto top = make("a");
        ASSERT_EQ(0, env->pushEnvironment(top));
        auto pushed = make("b");
        top->suspend = c.suspend;
        pushed->enter = c.enter;
        log.clear();

        // The result is 1 for either refusal, whether the hook itself answered 1 or -1. The
        // refused environment still counts as new.
        EXPECT_EQ(1, env->pushEnvironment(pushed));
        EXPECT_EQ(c.events, log.events);
        EXPECT_EQ(c.topStatus, top->getStatus());
        EXPECT_EQ(kEnvNew, pushed->getStatus());
        EXPECT_EQ(top, env->getCurrentEnvironment());
        top->suspend = 0;
        // Empties the stack again. An environment left here would be suspended by the push of lone
        // below, whose log has to begin with "toBeEntered c".
        ASSERT_EQ(0, env->popEnvironment(false));
    }

    // Onto an empty stack a refused entry resumes nobody.
    auto lone = make("c");
    lone->enter = 2;
    log.clear();
    EXPECT_EQ(1, env->pushEnvironment(lone));
    EXPECT_EQ((Events{"toBeEntered c", "c.onEnter"}), log.events);
    EXPECT_EQ(nullptr, env->getCurrentEnvironment());
    lone->enter = 0;
    EXPECT_EQ(0, env->pushEnvironment(lone)) << "a refused environment was never entered";

    // A refused exit keeps the top on the stack, active.
    lone->exit = 1;
    log.clear();
    // The sequence ends with the hook: without an agreed exit no exited notification is sent.
    EXPECT_EQ(1, env->popEnvironment(true));
    EXPECT_EQ((Events{"toBeExited c", "c.onExit true"}), log.events);
    EXPECT_EQ(lone, env->getCurrentEnvironment());
    EXPECT_EQ(kEnvActive, lone->getStatus());
    lone->exit = 0;
    EXPECT_EQ(0, env->popEnvironment(true));
}

TEST_F(EnvironmentFixture, StackKeepsEnvironmentsAlive)
{
    // Watches without owning. Once the inner scope ends, the stack holds the only owning
    // reference, so the pop has to destroy the object.
    std::weak_ptr<TestEnvironment> watch;
    {
        auto sketching = make("s");
        watch = sketching;
        ASSERT_EQ(0, env->pushEnvironment(sketching));
    }
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ("s", env->getCurrentEnvironment()->getName());
    ASSERT_EQ(0, env->popEnvironment(true));
    EXPECT_TRUE(watch.expired());
}

TEST_F(EnvironmentFixture, DocumentDeactivationPopsWithoutAccepting)
{
    Document* document = openCurrentDocument();
    auto bottom = make("a");
    auto top = make("b");
    ASSERT_EQ(0, env->pushEnvironment(bottom));
    ASSERT_EQ(0, env->pushEnvironment(top));
    log.clear();

    // One deactivation does the work of one popEnvironment(false): b leaves, while a is resumed
    // and stays on the stack.
    app.docManager->setCurrentDocument(nullptr);
    EXPECT_EQ((Events{"toBeExited b", "b.onExit false", "exited false b", "toBeResumed a", "a.onResume", "resumed a"}),
              log.events);
    EXPECT_EQ(bottom, env->getCurrentEnvironment());

    // Once per deactivation, and an empty stack is fine.
    app.docManager->setCurrentDocument(document);
    ASSERT_EQ(0, env->popEnvironment(true));
    log.clear();
    app.docManager->setCurrentDocument(nullptr);
    EXPECT_TRUE(log.events.empty());
}

TEST(EnvironmentBaseTest, Defaults)
{
    // Overrides only entering and exiting, so the answer to onSuspend comes from the base class.
    // Zero there means that another environment may be pushed on top without any extra code.
    struct Bare : Environment {
        int onEnter() override { return 0; }
        int onExit(bool) override { return 0; }
    };
    Bare bare;
    EXPECT_EQ("", bare.getName());
    EXPECT_EQ(kEnvNew, bare.getStatus());
    EXPECT_EQ(0, bare.onSuspend());
}
