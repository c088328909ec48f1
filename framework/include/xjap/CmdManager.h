#pragma once

#include <xj/ErrorStatus.h>
#include <xjap/Export.h>

#include <string>

namespace xjap {

class CmdExecutor;
class CmdManagerReactor;
class Command;

// Runs commands and keeps the one interactive executor that is still
// executing.
class XJAP_API CmdManager {
public:
    // 25 null command, 30 no executor, 402 start cancelled, 403 start
    // failed, 404 execution failed.
    virtual xj::ErrorStatus runCommand(Command* command) = 0;
    // 401 for a name the application's command stack does not hold.
    virtual xj::ErrorStatus runCommand(const std::string& name) = 0;
    virtual const Command* getCurrentCommand() = 0;
    virtual CmdExecutor* getCurrentExecutor() = 0;
    // 30 null, 12 already registered.
    virtual xj::ErrorStatus addReactor(CmdManagerReactor* reactor) = 0;
    // 30 null, 11 not registered.
    virtual xj::ErrorStatus removeReactor(CmdManagerReactor* reactor) = 0;
    virtual ~CmdManager();
};

}  // namespace xjap
