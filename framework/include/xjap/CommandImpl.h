#pragma once

#include <xjap/Command.h>

namespace xjrx {
class ClassInfo;
}

namespace xjap {

// The record the command stack keeps for each name: exactly one of the
// command function and the executor class is set.
class XJAP_API CommandImpl : public Command {
public:
    CommandImpl(const std::string& name, int flags, const xjrx::ClassInfo& executorClass);
    CommandImpl(const std::string& name, int flags, CommandFunction function);
    ~CommandImpl() override;

    const std::string& getName() const override { return _name; }
    int getFlags() const override { return _flags; }
    CmdExecutor* createExecutor() const override;

    CommandFunction getFunction() const { return _function; }
    const xjrx::ClassInfo* getExecutorClass() const { return _executorClass; }

private:
    std::string _name;
    int _flags = 0;
    CommandFunction _function = nullptr;
    const xjrx::ClassInfo* _executorClass = nullptr;
};

}  // namespace xjap
