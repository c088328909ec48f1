#include <xjap/CmdManagerImpl.h>

#include <xjap/ApplicationIF.h>
#include <xjap/CmdExecutor.h>
#include <xjap/CmdManagerReactor.h>
#include <xjap/CmdStack.h>
#include <xjap/Command.h>
#include <xjdb/ErrorCodes.h>

#include "Globals.h"
#include "ReactorList.h"

namespace xjap {

CmdManagerImpl::CmdManagerImpl() = default;

CmdManagerImpl::~CmdManagerImpl() = default;

xj::ErrorStatus CmdManagerImpl::runCommand(const std::string& name)
{
    ApplicationIF* app = detail::application();
    Command* command = (app && app->cmdStack) ? app->cmdStack->findCommand(name) : nullptr;
    if (!command)
        return xjdb::kCommandNotFound;
    return runCommand(command);
}

xj::ErrorStatus CmdManagerImpl::runCommand(Command* command)
{
    if (!command)
        return xjdb::kNullArgument;
    std::shared_ptr<CmdExecutor> executor(command->createExecutor(), [](CmdExecutor* e) { delete e; });
    if (!executor)
        return xjdb::kInvalidArgument;
    return runExecutor(executor);
}

xj::ErrorStatus CmdManagerImpl::runExecutor(std::shared_ptr<CmdExecutor> executor)
{
    if (executor->isTransparent()) {
        if (!executor->start())
            return xjdb::kCommandStartFailed;
        return executor->execute() ? 0 : xjdb::kCommandFailed;
    }

    abortRunning();

    if (!executor->start())
        return executor->getStatus() == kCmdStartCancelled ? xjdb::kCommandStartCancelled : xjdb::kCommandStartFailed;
    if (!executor->execute())
        return xjdb::kCommandFailed;

    if (executor->getStatus() == kCmdEnded) {
        notifyEnded(executor->getOwnerCmd());
        return 0;
    }

    // A reactor or a hook may have run a command of its own while this one
    // was starting; the newer request wins over it as any command does.
    if (_running && _running != executor)
        abortRunning();
    _running = executor;
    return 0;
}

void CmdManagerImpl::abortRunning()
{
    if (!_running)
        return;
    // The slot is emptied before the reactors hear of the abort, so that a
    // reactor that starts a command from the notification starts it on a
    // clean slate instead of aborting the same executor a second time. The
    // local reference keeps the executor alive until everybody was told.
    std::shared_ptr<CmdExecutor> previous = std::move(_running);
    _running.reset();
    previous->abort();
    notifyAborted(previous->getOwnerCmd());
}

void CmdManagerImpl::notifyEnded(const Command* command)
{
    detail::notifyReactors(_reactors, [command](CmdManagerReactor* r) { r->onCommandEnded(command); });
}

void CmdManagerImpl::notifyAborted(const Command* command)
{
    detail::notifyReactors(_reactors, [command](CmdManagerReactor* r) { r->onCommandAborted(command); });
}

const Command* CmdManagerImpl::getCurrentCommand()
{
    return _running ? _running->getOwnerCmd() : nullptr;
}

CmdExecutor* CmdManagerImpl::getCurrentExecutor() { return _running.get(); }

xj::ErrorStatus CmdManagerImpl::addReactor(CmdManagerReactor* reactor)
{
    return detail::addReactor(_reactors, reactor);
}

xj::ErrorStatus CmdManagerImpl::removeReactor(CmdManagerReactor* reactor)
{
    return detail::removeReactor(_reactors, reactor);
}

}  // namespace xjap
