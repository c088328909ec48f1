#pragma once

#include <xjap/CmdExecutor.h>
#include <xjap/Command.h>

namespace xjap {

// The executor of a function-based command record: its run calls the
// function; every other hook is the default.
class XJAP_API FunctionCmd : public CmdExecutor {
public:
    FunctionCmd();
    explicit FunctionCmd(CommandFunction function);
    ~FunctionCmd() override;
    XJRX_DECLARE_CLASS(FunctionCmd);

    CommandFunction getFunction() const { return _function; }

protected:
    // Fails without a function.
    int run() override;

private:
    CommandFunction _function = nullptr;
};

}  // namespace xjap
