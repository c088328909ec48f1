/*
 * Carries one command through its life: start() leads from created to started, execute() to
 * executing, and end() or abort() to a final state. Each step checks the status first and returns
 * false without effect when called out of order, so an executor runs once. Subclasses supply the
 * work in onStart, run, onEnd and onAbort, whose results decide the next status and which error
 * flags are added.
 */
#include <xjap/CmdExecutor.h>

#include <xjap/ApplicationIF.h>
#include <xjap/Command.h>
#include <xjap/SelManager.h>
#include <xjap/TransactionMark.h>

#include <exception>

#include "Globals.h"

namespace xjap {

XJRX_DEFINE_CLASS(CmdExecutor, xjrx::Object, "xjap::CmdExecutor")

namespace {

// Start results count by their low 16 bits only.
constexpr uint16_t kStartOk16 = 0;
// An int of -1 cast to uint16_t gives 0xFFFF. By the same cut 0x10000 becomes 0 and counts as a
// successful start.
constexpr uint16_t kStartFailed16 = 0xFFFF;

// Runs a hook that does the command's work. An exception from it (memory
// that ran out while the work built something) fails the hook as its failure
// result would, once the transactions the work left open are rolled back:
// the document stays as it was and the program goes on.
template <typename Hook>
int runGuarded(Hook&& hook, int failure)
{
    // Taken before the hook runs, so transactions that were already open are not touched by a
    // rollback.
    TransactionMark mark;
    try {
        return hook();
    } catch (const std::exception&) {
        mark.rollBack();
        return failure;
    }
}

}  // namespace

CmdExecutor::CmdExecutor() = default;
CmdExecutor::~CmdExecutor() = default;

int CmdExecutor::run() { return 0; }

bool CmdExecutor::isAutoExit() { return true; }

CmdStartResult CmdExecutor::onStart()
{
    if (getFlags() & kCmdKeepSelection)
        return kCmdStartResultOk;
    ApplicationIF* app = detail::application();
    if (app && app->selManager) {
        SelManager* selection = app->selManager;
        // Older pending changes go first, so that the apply below does not carry them along with
        // the deselection.
        selection->discardPendingChanges();
        selection->deselectAll();
        selection->applyPendingChanges();
    }
    return kCmdStartResultOk;
}

int CmdExecutor::onEnd() { return 0; }

int CmdExecutor::onAbort() { return 0; }

bool CmdExecutor::start()
{
    if (_status != kCmdCreated)
        return false;
    const uint16_t result =
        static_cast<uint16_t>(runGuarded([this] { return static_cast<int>(onStart()); }, kCmdStartResultFailed));
    if (result == kStartOk16) {
        _status = kCmdStarted;
        return true;
    }
    if (result == kStartFailed16) {
        addErrorFlag(kCmdErrorStartFailed);
        _status = kCmdFailed;
        return false;
    }
    // Every other value means cancelled: a result of 1, for example, ends here without an error
    // flag.
    _status = kCmdStartCancelled;
    return false;
}

bool CmdExecutor::execute()
{
    if (_status != kCmdStarted)
        return false;
    _status = kCmdExecuting;
    if (runGuarded([this] { return run(); }, -1) != 0) {
        addErrorFlag(kCmdErrorRunFailed);
        _status = kCmdFailed;
        // The status is already failed at this point; the result of onAbort only decides whether a
        // second flag is added.
        if (onAbort() != 0)
            addErrorFlag(kCmdErrorAbortRefused);
        return false;
    }
    // Without auto exit the command stays executing after run() returns, until end() or abort() is
    // called.
    if (!isAutoExit())
        return true;
    return end();
}

bool CmdExecutor::end()
{
    if (_status != kCmdExecuting)
        return false;
    if (onEnd() == 0) {
        _status = kCmdEnded;
        return true;
    }
    addErrorFlag(kCmdErrorEndRefused);
    _status = kCmdFailed;
    return false;
}

bool CmdExecutor::abort()
{
    return abortImpl(false);
}

bool CmdExecutor::abortImpl(bool force)
{
    // The forced form calls onAbort whatever the status is, and leaves the status unchanged.
    if (force) {
        if (onAbort() == 0)
            return true;
        addErrorFlag(kCmdErrorAbortRefused);
        return false;
    }
    if (_status != kCmdExecuting)
        return false;
    if (onAbort() == 0) {
        _status = kCmdAborted;
        return true;
    }
    addErrorFlag(kCmdErrorAbortRefused);
    _status = kCmdFailed;
    return false;
}

unsigned int CmdExecutor::getFlags() const
{
    // An executor without an owner has no flags, which makes it modal and lets its default start
    // clear the selection.
    return _ownerCmd ? static_cast<unsigned int>(_ownerCmd->getFlags()) : 0u;
}

bool CmdExecutor::isTransparent() const { return (getFlags() & kCmdTransparent) != 0; }

bool CmdExecutor::isModal() const { return !isTransparent(); }

void CmdExecutor::addErrorFlag(CommandErrorFlag flag) { _errorFlags = static_cast<uint16_t>(_errorFlags | flag); }

}  // namespace xjap
