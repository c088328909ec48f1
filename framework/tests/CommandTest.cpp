/*
 * Tests how commands are registered, how an executor moves from start to end or abort, and how the
 * manager runs one command after another. Most commands are served by a single probe executor,
 * which looks up its answers in a script table by command name and writes its hook calls to a
 * shared trace. The registry and transition tests build their own stacks, records and executors,
 * while the manager tests use a fixture that empties the shared tables and counts live probes. A
 * command's script has to be in the table before the command is started, because the probe reads
 * it inside its hooks.
 */
#include "TestSupport.h"

#include <xjap/CmdExecutor.h>
#include <xjap/CmdManager.h>
#include <xjap/CmdStack.h>
#include <xjap/CmdStackImpl.h>
#include <xjap/CommandImpl.h>
#include <xjap/FunctionCmd.h>
#include <xjap/SelManager.h>
#include <xjap/SelManagerReactor.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Element.h>

#include <functional>
#include <map>
#include <new>
#include <stdexcept>

using namespace xjap;
using namespace xjaptest;

namespace {

// How a probe command answers its hooks; looked up by the owner's name, since
// the manager creates executors through the class registry.
struct Script {
    // Judged by its low 16 bits as a signed number: 0 starts, -1 fails, -2 or 1 cancels. The
    // transition table below holds the worked values.
    CmdStartResult start = 0;
    int run = 0;
    // True makes a one-shot, which execute() also ends; false leaves the command executing until
    // something ends or aborts it.
    bool autoExit = true;
    // Nonzero refuses the end, and the command then counts as failed.
    int end = 0;
    // Nonzero refuses the abort; the executor still leaves the executing state, but as failed.
    int abort = 0;
    // Hands the answer to CmdExecutor::onStart(), so the start value above is ignored.
    bool useDefaultStart = false;
    std::function<void()> startWork;  // done in onStart before it answers (it may throw)
    std::function<void()> work;       // done in run before it answers (it may throw)
};

// The table is a function-local static, so it outlives a single test and is shared by all of them.
// Tests without the fixture overwrite the entry they use.
std::map<std::string, Script>& scripts()
{
    static std::map<std::string, Script> table;
    return table;
}

// Holds entries of the form "name:hook" in call order. isAutoExit() leaves no entry, so expected
// traces must not list it.
std::vector<std::string>& trace()
{
    static std::vector<std::string> calls;
    return calls;
}

// Goes up in the probe's constructor and down in its destructor, which lets a test see whether the
// manager has really dropped an executor.
int& liveProbes()
{
    static int count = 0;
    return count;
}

}  // namespace

// Outside the anonymous namespace: the class description functions are
// exported to the registry, not all called here.
namespace xjaptest {

// Executor whose hooks record themselves and then answer from the script of the owning command. It
// keeps no state of its own, so a test can change the behaviour of a live probe by changing the
// table.
class ProbeCmd : public CmdExecutor {
public:
    XJRX_DECLARE_CLASS(ProbeCmd);
    ProbeCmd() { ++liveProbes(); }
    ~ProbeCmd() override { --liveProbes(); }

protected:
    // A probe built straight from the class registry may have no owner record, hence the fallback
    // name.
    std::string name() const { return getOwnerCmd() ? getOwnerCmd()->getName() : std::string("?"); }
    // operator[] adds a default script for an unknown name, so such a command acts as a one-shot
    // that succeeds. References into a std::map survive later insertions, so nested commands may
    // add entries meanwhile.
    const Script& script() const { return scripts()[name()]; }

    int run() override
    {
        // Recorded before the work is done, so a hook that throws still shows up in the trace.
        trace().push_back(name() + ":run");
        if (script().work)
            script().work();
        return script().run;
    }
    bool isAutoExit() override { return script().autoExit; }
    CmdStartResult onStart() override
    {
        trace().push_back(name() + ":onStart");
        if (script().startWork)
            script().startWork();
        // The base implementation is what clears the selection, unless the command carries the
        // keep-selection flag.
        return script().useDefaultStart ? CmdExecutor::onStart() : script().start;
    }
    int onEnd() override
    {
        trace().push_back(name() + ":onEnd");
        return script().end;
    }
    int onAbort() override
    {
        trace().push_back(name() + ":onAbort");
        return script().abort;
    }
};

XJRX_DEFINE_CLASS(ProbeCmd, CmdExecutor, "xjaptest::ProbeCmd")

}  // namespace xjaptest

namespace {

int okFunction() { return 0; }
// Any nonzero result would do; the tests look at the failed state and not at the number 3.
int failingFunction() { return 3; }

// A record that cannot make an executor.
class BrokenCommand : public Command {
public:
    const std::string& getName() const override { return _name; }
    int getFlags() const override { return 0; }
    // The null result is what runCommand() answers with code 30.
    CmdExecutor* createExecutor() const override { return nullptr; }

private:
    std::string _name = "Broken";
};

// Gives each manager test empty script and trace tables and a probe count of zero, and checks
// after teardown that no probe is left. Tests register their commands through define(), which
// keeps script and record under the same name.
class CommandFixture : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // These statics keep what earlier tests left in them, including the plain tests that do
        // not use this fixture.
        scripts().clear();
        trace().clear();
        liveProbes() = 0;
    }
    void TearDown() override
    {
        // Has to come before the count is checked, since a test may finish with an interactive
        // command still running.
        FrameworkTest::TearDown();
        // The manager is gone, and with it the running executor.
        EXPECT_EQ(0, liveProbes());
    }

    // Registers a probe command with its script.
    void define(const std::string& name, int flags, const Script& script)
    {
        scripts()[name] = script;
        // A name can be used once per test, as a second registration returns 12. A failed ASSERT
        // leaves only this helper, so the calling test carries on.
        ASSERT_EQ(0, app.cmdStack->addCommand(name, flags, ProbeCmd::desc()));
    }
    void defineInteractive(const std::string& name, int flags = 0)
    {
        Script script;
        script.autoExit = false;
        define(name, flags, script);
    }
    // The manager owns the executor. The pointer is good only until the command ends or another
    // one replaces it.
    CmdExecutor* current() { return app.cmdManager->getCurrentExecutor(); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Command registry

TEST(CmdStackTest, RegistrationCodes)
{
    // One stack serves all the rows, so their order matters: "same name again" gets 12 only
    // because the first row has already taken "Probe".
    CmdStackImpl stack;
    struct Case {
        const char* label;
        std::string name;
        const xjrx::ClassInfo* executorClass;  // null: register by function
        CommandFunction function;
        xj::ErrorStatus expected;
    };
    // 12 means the name is taken and 30 that the name, class or function cannot be used. When both
    // apply, 12 wins: "Probe" with the executor base gives 12, while "Base" with the same class
    // gives 30.
    const Case cases[] = {
        {"new class-based name", "Probe", &ProbeCmd::desc(), nullptr, 0},
        {"same name again", "Probe", &ProbeCmd::desc(), nullptr, 12},
        {"taken name with a bad class: the name is tested first", "Probe", &CmdExecutor::desc(), nullptr, 12},
        {"empty name", "", &ProbeCmd::desc(), nullptr, 30},
        {"the executor base itself", "Base", &CmdExecutor::desc(), nullptr, 30},
        {"a class outside the executor tree", "Element", &xjdb::Element::desc(), nullptr, 30},
        {"the function executor class", "FunctionClass", &FunctionCmd::desc(), nullptr, 0},
        {"new function-based name", "Fn", nullptr, &okFunction, 0},
        {"function name again", "Fn", nullptr, &okFunction, 12},
        {"class on a function's name", "Fn", &ProbeCmd::desc(), nullptr, 12},
        {"null function", "NullFn", nullptr, nullptr, 30},
        {"empty name with a function", "", nullptr, &okFunction, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A null class selects the function overload, which is also how the row with neither class
        // nor function reaches it.
        const xj::ErrorStatus status = c.executorClass ? stack.addCommand(c.name, 7, *c.executorClass)
                                                       : stack.addCommand(c.name, 7, c.function);
        EXPECT_EQ(c.expected, status);
    }
    // A refused registration must not leave a half-made record behind.
    EXPECT_EQ(nullptr, stack.findCommand("Base"));
    EXPECT_EQ(nullptr, stack.findCommand("NullFn"));
    EXPECT_EQ(nullptr, stack.findCommand(""));
}

// A refused second registration changes nothing, even when it is of the other kind: the record
// keeps its class and its flags of 2, not the function and flags of 1.
TEST(CmdStackTest, FirstRecordStaysAndLookupIsCaseSensitive)
{
    CmdStackImpl stack;
    ASSERT_EQ(0, stack.addCommand("Select", 2, ProbeCmd::desc()));
    EXPECT_EQ(12, stack.addCommand("Select", 1, &okFunction));
    Command* command = stack.findCommand("Select");
    ASSERT_NE(nullptr, command);
    EXPECT_EQ("Select", command->getName());
    EXPECT_EQ(2, command->getFlags());
    EXPECT_EQ(nullptr, stack.findCommand("select"));
    EXPECT_EQ(nullptr, stack.findCommand("Select "));

    // Every executor is fresh, of the registered class, owned by its record.
    std::unique_ptr<CmdExecutor> a(command->createExecutor());
    // createExecutor() hands ownership to the caller, so both are held by unique_ptr.
    std::unique_ptr<CmdExecutor> b(command->createExecutor());
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(&ProbeCmd::desc(), &a->getClassInfo());
    EXPECT_EQ(command, a->getOwnerCmd());
    // The executor takes over the flags of its record. The value 2 does not make it transparent,
    // whereas the function records below use 1, which does.
    EXPECT_EQ(2u, a->getFlags());
    EXPECT_FALSE(a->isTransparent());
    EXPECT_TRUE(a->isModal());
}

TEST(CmdStackTest, ClassDescriptionsAndCast)
{
    // The static className() gives a C string and needs a comparison by content; the one on the
    // description compares directly.
    EXPECT_STREQ("xjap::CmdExecutor", CmdExecutor::className());
    EXPECT_EQ("xjap::CmdExecutor", CmdExecutor::desc().className());
    EXPECT_EQ(&xjrx::Object::desc(), CmdExecutor::desc().parent());
    EXPECT_EQ("xjap::FunctionCmd", FunctionCmd::desc().className());
    EXPECT_EQ(&CmdExecutor::desc(), FunctionCmd::desc().parent());

    xjrx::Object* plain = xjrx::newObject("xjap::CmdExecutor");
    ASSERT_NE(nullptr, plain);
    EXPECT_NE(nullptr, CmdExecutor::cast(plain));
    // cast() checks the real class of the object: a plain CmdExecutor is not a FunctionCmd, so the
    // result is null.
    EXPECT_EQ(nullptr, FunctionCmd::cast(plain));
    // Objects from newObject() belong to the caller, and neither cast above has taken this one
    // over.
    xjrx::deleteObject(plain);
    EXPECT_EQ(nullptr, CmdExecutor::cast(static_cast<xjrx::Object*>(nullptr)));

    // The registry's function executor has neither owner nor function: its run fails.
    CmdExecutor* made = CmdExecutor::cast(xjrx::newObject("xjap::FunctionCmd"));
    ASSERT_NE(nullptr, made);
    std::unique_ptr<CmdExecutor> owned(made);
    EXPECT_EQ(nullptr, owned->getOwnerCmd());
    // A missing function does not stop the start; it shows only when the command is run.
    EXPECT_TRUE(owned->start());
    EXPECT_FALSE(owned->execute());
    EXPECT_EQ(kCmdFailed, owned->getStatus());
}

// ---------------------------------------------------------------------------
// Executor transitions, driven without a manager

TEST(CmdExecutorTest, TransitionTable)
{
    struct Case {
        const char* label;
        Script script;
        const char* ops;  // S start, E execute, N end, A abort
        const char* results;  // one 1/0 per operation
        CommandStatus status;
        // A set of bits, since a failed run whose abort is refused as well reports both errors.
        uint16_t errors;
    };
    auto s = [](CmdStartResult start, int run, bool autoExit, int end, int abort) {
        Script script;
        script.start = start;
        script.run = run;
        script.autoExit = autoExit;
        script.end = end;
        script.abort = abort;
        return script;
    };
    // Start answers are cut to 16 bits and read as signed: 65535 becomes -1 and fails, 65534
    // becomes -2 and cancels, 0x10000 becomes 0 and starts. For "SESENA" the one-shot starts and
    // ends with the first two calls, and the other four are refused, giving 110000. A call refused
    // in the wrong state changes neither status nor error flags.
    const Case cases[] = {
        {"started", s(0, 0, true, 0, 0), "S", "1", kCmdStarted, 0},
        {"start failed (-1)", s(-1, 0, true, 0, 0), "S", "0", kCmdFailed, kCmdErrorStartFailed},
        {"start failed (65535 is -1 in 16 bits)", s(65535, 0, true, 0, 0), "S", "0", kCmdFailed, kCmdErrorStartFailed},
        {"start cancelled (-2)", s(-2, 0, true, 0, 0), "S", "0", kCmdStartCancelled, 0},
        {"start cancelled (65534)", s(65534, 0, true, 0, 0), "S", "0", kCmdStartCancelled, 0},
        {"start cancelled (1)", s(1, 0, true, 0, 0), "S", "0", kCmdStartCancelled, 0},
        {"only the low 16 bits count (0x10000 starts)", s(0x10000, 0, true, 0, 0), "S", "1", kCmdStarted, 0},
        {"one-shot ends", s(0, 0, true, 0, 0), "SE", "11", kCmdEnded, 0},
        {"one-shot end refused", s(0, 0, true, 1, 0), "SE", "10", kCmdFailed, kCmdErrorEndRefused},
        {"run fails, abort accepted", s(0, 5, true, 0, 0), "SE", "10", kCmdFailed, kCmdErrorRunFailed},
        {"run fails, abort refused", s(0, 5, true, 0, 1), "SE", "10", kCmdFailed,
         kCmdErrorRunFailed | kCmdErrorAbortRefused},
        {"interactive keeps executing", s(0, 0, false, 0, 0), "SE", "11", kCmdExecuting, 0},
        {"interactive ended", s(0, 0, false, 0, 0), "SEN", "111", kCmdEnded, 0},
        {"interactive aborted", s(0, 0, false, 0, 0), "SEA", "111", kCmdAborted, 0},
        {"interactive abort refused", s(0, 0, false, 0, 1), "SEA", "110", kCmdFailed, kCmdErrorAbortRefused},
        {"execute before start", s(0, 0, true, 0, 0), "E", "0", kCmdCreated, 0},
        {"start twice", s(0, 0, false, 0, 0), "SS", "10", kCmdStarted, 0},
        {"end and abort need executing", s(0, 0, false, 0, 0), "SNA", "100", kCmdStarted, 0},
        {"nothing after the end", s(0, 0, true, 0, 0), "SESENA", "110000", kCmdEnded, 0},
        {"no second abort", s(0, 0, false, 0, 0), "SEAA", "1110", kCmdAborted, 0},
        {"failed start is final", s(-1, 0, true, 0, 0), "SE", "00", kCmdFailed, kCmdErrorStartFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every row reuses the name "T", so its script has to be replaced before the executor
        // starts.
        scripts()["T"] = c.script;
        // Declared before the executor so that it is destroyed after it; the probe reads its name
        // through this record.
        CommandImpl record("T", 0, ProbeCmd::desc());
        std::unique_ptr<CmdExecutor> executor(record.createExecutor());
        ASSERT_NE(nullptr, executor);
        EXPECT_EQ(kCmdCreated, executor->getStatus());
        EXPECT_EQ(0, executor->getErrorFlags());
        std::string results;
        // A refused operation does not stop the loop, because the rows also check what later calls
        // do after a refusal.
        for (const char* op = c.ops; *op; ++op) {
            bool ok = false;
            switch (*op) {
            case 'S': ok = executor->start(); break;
            case 'E': ok = executor->execute(); break;
            case 'N': ok = executor->end(); break;
            case 'A': ok = executor->abort(); break;
            }
            results += ok ? '1' : '0';
        }
        EXPECT_EQ(c.results, results);
        EXPECT_EQ(c.status, executor->getStatus());
        EXPECT_EQ(c.errors, executor->getErrorFlags());
    }
}

// A run that fails is cleaned up by one onAbort() call inside execute(), and onEnd() is not
// reached.
TEST(CmdExecutorTest, FailingRunAbortsOnce)
{
    // Filled by position: start 0, run 9, autoExit true, end 0, abort 0, default start off.
    // Reordering the fields of Script would silently change this test.
    scripts()["T"] = Script{0, 9, true, 0, 0, false};
    // There is no fixture here to empty the trace left by the tests before.
    trace().clear();
    CommandImpl record("T", 0, ProbeCmd::desc());
    std::unique_ptr<CmdExecutor> executor(record.createExecutor());
    executor->start();
    EXPECT_FALSE(executor->execute());
    EXPECT_EQ((std::vector<std::string>{"T:onStart", "T:run", "T:onAbort"}), trace());
}

// A record made from a function supplies a FunctionCmd, and the function's result decides the
// outcome: 0 ends the command, 3 fails it with the run error.
TEST(CmdExecutorTest, FunctionRecords)
{
    CommandImpl ok("Ok", 1, &okFunction);
    std::unique_ptr<CmdExecutor> a(ok.createExecutor());
    ASSERT_NE(nullptr, FunctionCmd::cast(a.get()));
    EXPECT_EQ(&ok, a->getOwnerCmd());
    EXPECT_TRUE(a->isTransparent());
    EXPECT_TRUE(a->start());
    EXPECT_TRUE(a->execute());
    EXPECT_EQ(kCmdEnded, a->getStatus());

    CommandImpl failing("Fail", 1, &failingFunction);
    std::unique_ptr<CmdExecutor> b(failing.createExecutor());
    EXPECT_TRUE(b->start());
    EXPECT_FALSE(b->execute());
    EXPECT_EQ(kCmdFailed, b->getStatus());
    EXPECT_EQ(kCmdErrorRunFailed, b->getErrorFlags());
}

// ---------------------------------------------------------------------------
// Command manager

TEST_F(CommandFixture, RunStatusCodes)
{
    struct Case {
        const char* label;
        int flags;
        Script script;
        xj::ErrorStatus expected;
    };
    auto s = [](CmdStartResult start, int run, bool autoExit) {
        Script script;
        script.start = start;
        script.run = run;
        script.autoExit = autoExit;
        return script;
    };
    // A cancelled start gives 402 for a normal command but 403 for a transparent one, where
    // cancelling and failing are not told apart. A failed run gives 404 for both.
    const Case cases[] = {
        {"one-shot", 0, s(0, 0, true), 0},
        {"interactive", 0, s(0, 0, false), 0},
        {"start cancelled", 0, s(-2, 0, true), 402},
        {"start cancelled as 65534", 0, s(65534, 0, true), 402},
        {"start failed", 0, s(-1, 0, true), 403},
        {"start failed as 65535", 0, s(65535, 0, true), 403},
        {"run failed", 0, s(0, 1, true), 404},
        {"transparent one-shot", kCmdTransparent, s(0, 0, true), 0},
        {"transparent start cancelled", kCmdTransparent, s(-2, 0, true), 403},
        {"transparent start failed", kCmdTransparent, s(-1, 0, true), 403},
        {"transparent run failed", kCmdTransparent, s(0, 1, true), 404},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every row needs a fresh name, Cmd0, Cmd1 and so on, because a taken one cannot be
        // registered again.
        const std::string name = "Cmd" + std::to_string(index++);
        define(name, c.flags, c.script);
        // The interactive row stays running after its check, so the next row also replaces a live
        // command.
        EXPECT_EQ(c.expected, app.cmdManager->runCommand(name));
    }
    // These three fail before an executor exists: 401 for an unknown name, 25 for a null command,
    // 30 for a record that makes no executor.
    EXPECT_EQ(401, app.cmdManager->runCommand("NoSuchCommand"));
    EXPECT_EQ(25, app.cmdManager->runCommand(static_cast<Command*>(nullptr)));
    BrokenCommand broken;
    EXPECT_EQ(30, app.cmdManager->runCommand(&broken));
}

// A request that never yields an executor must not cost the user the running command. The old one
// is aborted only once there is something to replace it.
TEST_F(CommandFixture, FailuresLeaveTheRunningCommandAlone)
{
    defineInteractive("Select");
    ASSERT_EQ(0, app.cmdManager->runCommand("Select"));
    CmdExecutor* running = current();
    ASSERT_NE(nullptr, running);

    // Names are case-sensitive, so this is an unknown command and not a restart of "Select".
    EXPECT_EQ(401, app.cmdManager->runCommand("select"));
    BrokenCommand broken;
    EXPECT_EQ(30, app.cmdManager->runCommand(&broken));
    EXPECT_EQ(25, app.cmdManager->runCommand(static_cast<Command*>(nullptr)));

    EXPECT_EQ(running, current());
    EXPECT_EQ(kCmdExecuting, running->getStatus());
    EXPECT_TRUE(app.aborted.empty());
    EXPECT_EQ("Select", app.cmdManager->getCurrentCommand()->getName());
}

// Starting a normal command aborts the running one first, and reactors hear of it as aborted, not
// as ended.
TEST_F(CommandFixture, InteractiveCommandIsAbortedByTheNextOne)
{
    defineInteractive("Select");
    defineInteractive("Extrude");
    ASSERT_EQ(0, app.cmdManager->addReactor(&app));

    ASSERT_EQ(0, app.cmdManager->runCommand("Select"));
    // Used inside the notification below, which works only because the manager keeps the old
    // executor alive until the reactors have been told.
    CmdExecutor* select = current();
    const Command* selectCmd = app.cmdManager->getCurrentCommand();
    trace().clear();

    // The old executor's final state is read while the reactors are told.
    app.whenAborted = [&](const Command*) { EXPECT_EQ(kCmdAborted, select->getStatus()); };
    ASSERT_EQ(0, app.cmdManager->runCommand("Extrude"));
    // The old command is completely aborted before the new one gets its onStart(), so the two
    // never overlap.
    EXPECT_EQ((std::vector<std::string>{"Select:onAbort", "Extrude:onStart", "Extrude:run"}), trace());
    ASSERT_EQ(1u, app.aborted.size());
    EXPECT_EQ(selectCmd, app.aborted[0]);
    EXPECT_TRUE(app.ended.empty());
    EXPECT_EQ("Extrude", app.cmdManager->getCurrentCommand()->getName());
    EXPECT_EQ(kCmdExecuting, current()->getStatus());
    EXPECT_EQ(1, liveProbes());  // the aborted one is gone
}

// A command cannot block its successor by refusing the abort. It ends up failed instead of
// aborted, is still announced as aborted, and the new command starts as usual.
TEST_F(CommandFixture, RefusedAbortIsStillReported)
{
    Script refusing;
    refusing.autoExit = false;
    refusing.abort = 1;
    define("Sketch", 0, refusing);
    defineInteractive("Select");
    ASSERT_EQ(0, app.cmdManager->addReactor(&app));
    ASSERT_EQ(0, app.cmdManager->runCommand("Sketch"));
    CmdExecutor* sketch = current();

    app.whenAborted = [&](const Command* command) {
        EXPECT_EQ("Sketch", command->getName());
        EXPECT_EQ(kCmdFailed, sketch->getStatus());
        EXPECT_EQ(kCmdErrorAbortRefused, sketch->getErrorFlags());
    };
    ASSERT_EQ(0, app.cmdManager->runCommand("Select"));
    EXPECT_EQ(1u, app.aborted.size());
    EXPECT_EQ("Select", app.cmdManager->getCurrentCommand()->getName());
}

// A one-shot replaces the interactive command for good: Select is aborted, Show ends, and the
// manager does not go back to Select.
TEST_F(CommandFixture, OneShotEndsAndLeavesNothingRunning)
{
    defineInteractive("Select");
    define("Show", 0, Script{});
    ASSERT_EQ(0, app.cmdManager->addReactor(&app));
    ASSERT_EQ(0, app.cmdManager->runCommand("Select"));

    ASSERT_EQ(0, app.cmdManager->runCommand("Show"));
    ASSERT_EQ(1u, app.aborted.size());
    EXPECT_EQ("Select", app.aborted[0]->getName());
    ASSERT_EQ(1u, app.ended.size());
    EXPECT_EQ("Show", app.ended[0]->getName());
    EXPECT_EQ(nullptr, current());
    EXPECT_EQ(nullptr, app.cmdManager->getCurrentCommand());
    EXPECT_EQ(0, liveProbes());
}

// By the time Polygon cancels its start, Select has already been aborted, so nothing is running
// afterwards. This differs from an unknown name or a broken record, which leave the old command
// alone.
TEST_F(CommandFixture, FailedStartLeavesNoRunningCommand)
{
    defineInteractive("Select");
    Script cancelling;
    cancelling.start = -2;
    define("Polygon", 0, cancelling);
    ASSERT_EQ(0, app.cmdManager->runCommand("Select"));
    EXPECT_EQ(402, app.cmdManager->runCommand("Polygon"));
    EXPECT_EQ(nullptr, current());
    EXPECT_EQ(0, liveProbes());
}

// Transparent commands run without becoming current: Select keeps executing, and the reactor is
// told of neither an abort nor an end.
TEST_F(CommandFixture, TransparentCommandRunsBeside)
{
    defineInteractive("Select");
    define("Undo", kCmdTransparent, Script{});
    Script lingering;
    lingering.autoExit = false;
    define("Orbit", kCmdTransparent, lingering);
    ASSERT_EQ(0, app.cmdManager->addReactor(&app));
    ASSERT_EQ(0, app.cmdManager->runCommand("Select"));
    CmdExecutor* select = current();
    trace().clear();

    EXPECT_EQ(0, app.cmdManager->runCommand("Undo"));
    EXPECT_EQ(0, app.cmdManager->runCommand("Orbit"));
    EXPECT_EQ(select, current());
    EXPECT_EQ(kCmdExecuting, select->getStatus());
    EXPECT_TRUE(app.aborted.empty());
    EXPECT_TRUE(app.ended.empty());
    // Neither transparent executor is kept, not even one still executing.
    EXPECT_EQ(1, liveProbes());
    // Orbit has no onEnd or onAbort entry: it was still executing when its executor was dropped,
    // and no hook ran for that.
    EXPECT_EQ((std::vector<std::string>{"Undo:onStart", "Undo:run", "Undo:onEnd", "Orbit:onStart", "Orbit:run"}),
              trace());
}

namespace {

// Counts notifications and keeps the size of the last removed set, which tells a real clearing of
// the selection from a silent one.
class SelectionCounter : public SelManagerReactor {
public:
    void onSelectionChanged(const SelectionSet& added, const SelectionSet& removed, const SelectionSet&) override
    {
        ++calls;
        lastRemoved = removed.count();
    }
    int calls = 0;
    uint32_t lastRemoved = 0;
};

}  // namespace

TEST_F(CommandFixture, DefaultStartClearsTheSelectionUnlessKept)
{
    Script plain;
    plain.useDefaultStart = true;
    define("Keep", kCmdKeepSelection, plain);
    define("Clear", 0, plain);
    SelectionCounter counter;
    ASSERT_EQ(0, app.selManager->addReactor(&counter));
    app.selManager->select(Selection(xjdb::ElementId(1001)));
    app.selManager->select(Selection(xjdb::ElementId(1002)));
    // Both selections are applied together, so the reactor is called once and not twice.
    app.selManager->applyPendingChanges();
    ASSERT_EQ(1, counter.calls);

    ASSERT_EQ(0, app.cmdManager->runCommand("Keep"));
    EXPECT_EQ(2u, app.selManager->getSelectionSet().count());
    EXPECT_EQ(1, counter.calls);

    // Something pending is dropped, not applied.
    app.selManager->select(Selection(xjdb::ElementId(1003)));
    ASSERT_EQ(0, app.cmdManager->runCommand("Clear"));
    EXPECT_TRUE(app.selManager->getSelectionSet().isEmpty());
    EXPECT_EQ(2, counter.calls);
    // Two and not three: 1001 and 1002 had been applied, while 1003 was still pending and never
    // became part of the selection.
    EXPECT_EQ(2u, counter.lastRemoved);

    // An empty selection is cleared silently.
    ASSERT_EQ(0, app.cmdManager->runCommand("Clear"));
    EXPECT_EQ(2, counter.calls);
    // The counter is a local object and the selection manager lives on until teardown, so it must
    // be taken off the list here.
    app.selManager->removeReactor(&counter);
}

// An interactive command ends by having "Select" run; the application does
// that from its command-ended notification, inside runCommand.
TEST_F(CommandFixture, SelectRequestedFromEndedNotification)
{
    defineInteractive("Select");
    define("NewFile", 0, Script{});
    ASSERT_EQ(0, app.cmdManager->addReactor(&app));
    std::vector<xj::ErrorStatus> nested;
    // Runs while the outer runCommand() is still busy. It does not call itself again, because
    // Select is interactive and never reports an end here.
    app.whenEnded = [&](const Command*) { nested.push_back(app.cmdManager->runCommand("Select")); };

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The outer call still returns the result of NewFile, and must not clear the Select that
        // was started within it.
        ASSERT_EQ(0, app.cmdManager->runCommand("NewFile"));
        ASSERT_EQ(static_cast<size_t>(round + 1), nested.size());
        EXPECT_EQ(0, nested.back());
        ASSERT_NE(nullptr, current());
        EXPECT_EQ("Select", app.cmdManager->getCurrentCommand()->getName());
        EXPECT_EQ(kCmdExecuting, current()->getStatus());
        // Only the running Select is alive: the one-shot and any older Select are gone.
        EXPECT_EQ(1, liveProbes());
    }
    // Rounds after the first abort the Select the previous round started.
    EXPECT_EQ(2u, app.aborted.size());
    // Only NewFile ends, once in each of the three rounds.
    EXPECT_EQ(3u, app.ended.size());
}

TEST_F(CommandFixture, CommandRequestedFromAbortedNotification)
{
    defineInteractive("Select");
    defineInteractive("Line");
    defineInteractive("Idle");
    ASSERT_EQ(0, app.cmdManager->addReactor(&app));
    ASSERT_EQ(0, app.cmdManager->runCommand("Line"));

    // Lets the notification start Idle just once, so that it cannot recurse if Line should be
    // reported again meanwhile.
    int depth = 0;
    app.whenAborted = [&](const Command* command) {
        if (command->getName() == "Line" && depth == 0) {
            ++depth;
            // The aborted command is no longer current when its reactors are called, which is what
            // lets them start another one.
            EXPECT_EQ(nullptr, current());
            EXPECT_EQ(0, app.cmdManager->runCommand("Idle"));
            --depth;
        }
    };
    // The newer request wins: Idle, started from the notification, is aborted in turn.
    ASSERT_EQ(0, app.cmdManager->runCommand("Select"));
    EXPECT_EQ("Select", app.cmdManager->getCurrentCommand()->getName());
    // Line is aborted for Select, its notification starts Idle, and Idle is then aborted before
    // Select starts.
    ASSERT_EQ(2u, app.aborted.size());
    EXPECT_EQ("Line", app.aborted[0]->getName());
    EXPECT_EQ("Idle", app.aborted[1]->getName());
    EXPECT_EQ(1, liveProbes());
}

namespace {

// Work that runs out of memory (or fails with any standard exception) halfway:
// the command fails with its usual code, what it opened is rolled back, and
// what was open before it stays open.
TEST_F(CommandFixture, ExceptionInTheWorkFailsTheCommandAndRollsItsTransactionsBack)
{
    xjdb::Database* database = openCurrentDocument()->getDatabase();
    xjdb::TransactionManager* transactions = database->getTransactionManager();
    const xjdb::ElementId kept = addDoor(database);
    // Walks the whole database, so a door that survived the rollback would raise the count.
    const auto countElements = [database] {
        size_t count = 0;
        for (auto it = database->newIterator(); !it->done(); it->next())
            ++count;
        return count;
    };
    // A group and a leaf with a new door, the leaf left open.
    const auto halfDone = [database, transactions](auto failure) {
        return [=] {
            // A failed ASSERT returns from the lambda without throwing, and the command would then
            // miss its expected error code.
            ASSERT_NE(nullptr, transactions->startTransactionGroup());
            ASSERT_NE(nullptr, transactions->startTransaction());
            xjdb::Door* door = nullptr;
            ASSERT_EQ(0, xjdb::Door::create(database, door));
            ASSERT_EQ(0, transactions->getCurrentTransaction()->addElement(door));
            throw failure;
        };
    };
    struct Case {
        const char* label;
        int flags;
        bool inStart;
        std::function<void()> work;
        xj::ErrorStatus expected;
        std::vector<std::string> calls;
    };
    // A throw in run is treated like a failed run, with 404 and an abort. A throw in start gives
    // 403 and no onAbort(), as the command never got to execute.
    const Case cases[] = {
        {"run out of memory", 0, false, halfDone(std::bad_alloc()), 404, {"onStart", "run", "onAbort"}},
        {"run throws another standard exception", 0, false, halfDone(std::length_error("vector")), 404,
         {"onStart", "run", "onAbort"}},
        {"transparent run out of memory", kCmdTransparent, false, halfDone(std::bad_alloc()), 404,
         {"onStart", "run", "onAbort"}},
        {"start out of memory", 0, true, halfDone(std::bad_alloc()), 403, {"onStart"}},
    };
    // Counts on across both passes, giving Failing0 to Failing7, since the commands of the first
    // pass stay registered.
    int index = 0;
    for (const bool outerGroupOpen : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (outerGroupOpen ? ", inside an open group" : ""));
            // With a group already open, the rollback must stop at that group and not close it
            // too.
            xjdb::Transaction* outer = outerGroupOpen ? transactions->startTransactionGroup() : nullptr;
            const size_t before = countElements();
            const std::string name = "Failing" + std::to_string(index++);
            Script script;
            (c.inStart ? script.startWork : script.work) = c.work;
            define(name, c.flags, script);
            trace().clear();
            EXPECT_EQ(c.expected, app.cmdManager->runCommand(name));
            std::vector<std::string> expectedCalls;
            for (const std::string& call : c.calls)
                expectedCalls.push_back(name + ":" + call);
            EXPECT_EQ(expectedCalls, trace());
            // Both the leaf and its group are closed, so the current transaction is again the
            // outer group, or null if there was none.
            EXPECT_EQ(outer, transactions->getCurrentTransaction());
            EXPECT_EQ(before, countElements());
            EXPECT_EQ(nullptr, current());
            if (outer) {
                // Closes the outer group so that the next case starts with no transaction open.
                EXPECT_EQ(0, transactions->abortTransaction());
            }
        }
    }
    // The document works on.
    EXPECT_NE(nullptr, database->getElement(kept));
    // A transaction left open or a damaged database would show up when another door is added.
    const xjdb::ElementId added = addDoor(database);
    EXPECT_NE(nullptr, database->getElement(added));
}

}  // namespace
