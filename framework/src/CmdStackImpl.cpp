/*
 * Keeps the table of commands by name, filled by the two addCommand overloads and searched by
 * findCommand. The stack owns the command objects and deletes them in its destructor, so a pointer
 * from findCommand must not be used after the stack is gone.
 */
#include <xjap/CmdStackImpl.h>

#include <xjap/CmdExecutor.h>
#include <xjap/CommandImpl.h>
#include <xjdb/ErrorCodes.h>
#include <xjrx/ClassInfo.h>

namespace xjap {

CmdStackImpl::CmdStackImpl() = default;

CmdStackImpl::~CmdStackImpl()
{
    for (auto& entry : _commands)
        delete entry.second;
}

Command* CmdStackImpl::findCommand(const std::string& name)
{
    auto it = _commands.find(name);
    return it == _commands.end() ? nullptr : it->second;
}

xj::ErrorStatus CmdStackImpl::addCommand(const std::string& name, int flags, const xjrx::ClassInfo& executorClass)
{
    if (name.empty())
        return xjdb::kInvalidArgument;
    // Checked before the allocation: emplace on a taken name would insert nothing, and the new
    // CommandImpl would be left without an owner.
    if (_commands.count(name))
        return xjdb::kAlreadyRegistered;
    // A bare CmdExecutor does nothing, so only strict subclasses are commands.
    if (!executorClass.isDerivedFrom(CmdExecutor::desc()) || executorClass == CmdExecutor::desc())
        return xjdb::kInvalidArgument;
    _commands.emplace(name, new CommandImpl(name, flags, executorClass));
    return 0;
}

xj::ErrorStatus CmdStackImpl::addCommand(const std::string& name, int flags, CommandFunction function)
{
    if (name.empty() || !function)
        return xjdb::kInvalidArgument;
    if (_commands.count(name))
        return xjdb::kAlreadyRegistered;
    _commands.emplace(name, new CommandImpl(name, flags, function));
    return 0;
}

}  // namespace xjap
