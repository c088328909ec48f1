/*
 * Makes a new executor for each request, either a FunctionCmd around a plain function or an
 * instance of the registered executor class. The caller owns the executor.
 */
#include <xjap/CommandImpl.h>

#include <xjap/FunctionCmd.h>
#include <xjrx/ClassInfo.h>

namespace xjap {

CommandImpl::CommandImpl(const std::string& name, int flags, const xjrx::ClassInfo& executorClass)
    : _name(name), _flags(flags), _executorClass(&executorClass)
{
}

CommandImpl::CommandImpl(const std::string& name, int flags, CommandFunction function)
    : _name(name), _flags(flags), _function(function)
{
}

CommandImpl::~CommandImpl() = default;

CmdExecutor* CommandImpl::createExecutor() const
{
    CmdExecutor* executor = nullptr;
    if (_function) {
        executor = new FunctionCmd(_function);
    } else if (_executorClass) {
        xjrx::Object* object = xjrx::newObject(*_executorClass);
        executor = CmdExecutor::cast(object);
        if (!executor) {
            // The cast failed, so the object is not an executor and nobody else would release it.
            xjrx::deleteObject(object);
            return nullptr;
        }
    } else {
        return nullptr;
    }
    // The executor reads its flags through this pointer, so it is set before the executor is
    // handed out.
    executor->setOwnerCmd(this);
    return executor;
}

XJRX_DEFINE_CLASS(FunctionCmd, CmdExecutor, "xjap::FunctionCmd")

FunctionCmd::FunctionCmd() = default;
FunctionCmd::FunctionCmd(CommandFunction function) : _function(function) {}
FunctionCmd::~FunctionCmd() = default;

int FunctionCmd::run()
{
    if (!_function)
        return -1;
    // Any nonzero result of the function is reported as -1.
    return _function() == 0 ? 0 : -1;
}

}  // namespace xjap
