/*
 * Keeps environments on a stack whose last entry is the current one. Pushing suspends the top and
 * enters the new environment; popping exits the top and resumes the one below. The hooks
 * onSuspend, onEnter and onExit can refuse with a nonzero result, which stops the operation, and
 * reactors are told before and after each step.
 */
#include <xjap/EnvManagerImpl.h>

#include <xjap/EnvManagerReactor.h>
#include <xjap/Environment.h>
#include <xjdb/ErrorCodes.h>

#include "ReactorList.h"

namespace xjap {

Environment::Environment() = default;
Environment::Environment(const std::string& name) : _name(name) {}
Environment::~Environment() = default;
std::string Environment::getName() const { return _name; }
int Environment::onSuspend() { return 0; }
int Environment::onResume() { return 0; }

EnvManagerImpl::EnvManagerImpl() = default;
EnvManagerImpl::~EnvManagerImpl() = default;

std::shared_ptr<Environment> EnvManagerImpl::getCurrentEnvironment()
{
    return _stack.empty() ? std::shared_ptr<Environment>() : _stack.back();
}

// Shared by a pop, for the environment below, and by a push whose new environment refused to
// enter.
void EnvManagerImpl::resume(Environment* environment)
{
    detail::notifyReactors(_reactors, [environment](EnvManagerReactor* r) { r->onEnvironmentToBeResumed(environment); });
    environment->onResume();
    environment->_status = kEnvActive;
    detail::notifyReactors(_reactors, [environment](EnvManagerReactor* r) { r->onEnvironmentResumed(environment); });
}

xj::ErrorStatus EnvManagerImpl::pushEnvironment(std::shared_ptr<Environment> environment)
{
    if (!environment)
        return xjdb::kNullArgument;
    // An environment already on the stack is active or suspended, so it cannot be pushed a second
    // time.
    if (environment->_status != kEnvNew)
        return xjdb::kInvalidArgument;

    // Held locally: the top must survive its own notifications.
    std::shared_ptr<Environment> top = getCurrentEnvironment();
    if (Environment* t = top.get()) {
        detail::notifyReactors(_reactors, [t](EnvManagerReactor* r) { r->onEnvironmentToBeSuspended(t); });
        // A refusal here leaves the stack unchanged and the top still active.
        if (t->onSuspend() != 0)
            return xjdb::kFailed;
        t->_status = kEnvSuspended;
        detail::notifyReactors(_reactors, [t](EnvManagerReactor* r) { r->onEnvironmentSuspended(t); });
    }

    Environment* e = environment.get();
    detail::notifyReactors(_reactors, [e](EnvManagerReactor* r) { r->onEnvironmentToBeEntered(e); });
    if (e->onEnter() != 0) {
        // The old top was already suspended and has to be made active again. The refused
        // environment keeps its status of new, so it may be pushed again later.
        if (top)
            resume(top.get());
        return xjdb::kFailed;
    }
    // Pushed only after onEnter succeeded; during that hook getCurrentEnvironment still returns
    // the old top, or nothing on an empty stack.
    _stack.push_back(environment);
    e->_status = kEnvActive;
    detail::notifyReactors(_reactors, [e](EnvManagerReactor* r) { r->onEnvironmentEntered(e); });
    return 0;
}

xj::ErrorStatus EnvManagerImpl::popEnvironment(bool accept)
{
    if (_stack.empty())
        return xjdb::kEnvironmentStackEmpty;
    std::shared_ptr<Environment> top = _stack.back();
    Environment* t = top.get();
    detail::notifyReactors(_reactors, [t](EnvManagerReactor* r) { r->onEnvironmentToBeExited(t); });
    // An environment that refuses to exit stays on the stack as the current one.
    if (t->onExit(accept) != 0)
        return xjdb::kFailed;
    // Removed before the exit is announced, so reactors asking for the current environment get the
    // one below, or none.
    _stack.pop_back();
    // Reactors get the raw pointer while the local reference still holds it.
    detail::notifyReactors(_reactors, [t, accept](EnvManagerReactor* r) { r->onEnvironmentExited(t, accept); });
    if (std::shared_ptr<Environment> below = getCurrentEnvironment())
        resume(below.get());
    return 0;
}

xj::ErrorStatus EnvManagerImpl::addReactor(EnvManagerReactor* reactor)
{
    return detail::addReactor(_reactors, reactor);
}

xj::ErrorStatus EnvManagerImpl::removeReactor(EnvManagerReactor* reactor)
{
    return detail::removeReactor(_reactors, reactor);
}

void EnvManagerImpl::onDocumentToBeDeactivated(Document*)
{
    // Leaves the top environment without accepting its work before the document stops being
    // current. On an empty stack the call only returns an error status, which is ignored here.
    popEnvironment(false);
}

}  // namespace xjap
