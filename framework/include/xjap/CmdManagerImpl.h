/*
 * Runs commands through executors while holding at most one executor at a time in _running, and
 * keeps the list of reactors to tell when a command ends or is aborted.
 */
#pragma once

#include <xjap/CmdManager.h>

#include <memory>
#include <vector>

namespace xjap {

class XJAP_API CmdManagerImpl : public CmdManager {
public:
    CmdManagerImpl();
    ~CmdManagerImpl() override;
    CmdManagerImpl(const CmdManagerImpl&) = delete;
    CmdManagerImpl& operator=(const CmdManagerImpl&) = delete;

    xj::ErrorStatus runCommand(Command* command) override;
    xj::ErrorStatus runCommand(const std::string& name) override;
    const Command* getCurrentCommand() override;
    CmdExecutor* getCurrentExecutor() override;
    xj::ErrorStatus addReactor(CmdManagerReactor* reactor) override;
    xj::ErrorStatus removeReactor(CmdManagerReactor* reactor) override;

private:
    // The shared pointer comes by value, so the executor stays alive for the whole call even if
    // _running is reset meanwhile.
    xj::ErrorStatus runExecutor(std::shared_ptr<CmdExecutor> executor);
    // Aborts the running executor, releases it and tells the reactors.
    void abortRunning();
    void notifyEnded(const Command* command);
    void notifyAborted(const Command* command);

    std::shared_ptr<CmdExecutor> _running;
    // Plain pointers do not keep a reactor alive, so it must be removed before it is destroyed.
    std::vector<CmdManagerReactor*> _reactors;
};

}  // namespace xjap
