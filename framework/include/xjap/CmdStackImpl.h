/*
 * Keeps the command records in a map keyed by name, so a name has one record at most and lookup is
 * by exact spelling.
 */
#pragma once

#include <xjap/CmdStack.h>

#include <map>

namespace xjap {

class CommandImpl;

// Owns its records; they live as long as the stack.
class XJAP_API CmdStackImpl : public CmdStack {
public:
    CmdStackImpl();
    ~CmdStackImpl() override;
    CmdStackImpl(const CmdStackImpl&) = delete;
    CmdStackImpl& operator=(const CmdStackImpl&) = delete;

    Command* findCommand(const std::string& name) override;
    xj::ErrorStatus addCommand(const std::string& name, int flags, const xjrx::ClassInfo& executorClass) override;
    xj::ErrorStatus addCommand(const std::string& name, int flags, CommandFunction function) override;

private:
    // The map holds plain pointers: dropping an entry does not free its record.
    std::map<std::string, CommandImpl*> _commands;
};

}  // namespace xjap
