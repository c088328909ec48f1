#pragma once

#include <xj/ErrorStatus.h>
#include <xjap/Command.h>
#include <xjap/Export.h>

#include <string>

namespace xjrx {
class ClassInfo;
}

namespace xjap {

// The registry of commands by name. Names are case-sensitive and never
// unregistered.
class XJAP_API CmdStack {
public:
    virtual ~CmdStack();
    // The record with exactly that name, or null.
    virtual Command* findCommand(const std::string& name) = 0;
    // 30 empty name or a class that is not a strict CmdExecutor subclass;
    // 12 name already registered (the first record stays).
    virtual xj::ErrorStatus addCommand(const std::string& name, int flags, const xjrx::ClassInfo& executorClass) = 0;
    // 30 empty name or null function; 12 name already registered.
    virtual xj::ErrorStatus addCommand(const std::string& name, int flags, CommandFunction function) = 0;
};

}  // namespace xjap
