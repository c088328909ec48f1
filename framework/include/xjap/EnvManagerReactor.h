/*
 * Lets a listener follow an environment as it is entered, suspended, resumed and exited. The calls
 * return nothing, so a listener cannot refuse a step; refusal belongs to the environment's own
 * hooks, which answer with an int.
 */
#pragma once

#include <xjap/Export.h>

namespace xjap {

class Environment;

// Environment steps, each announced before and after. Defaults do nothing.
class XJAP_API EnvManagerReactor {
public:
    virtual ~EnvManagerReactor();
    virtual void onEnvironmentToBeEntered(Environment* environment);
    virtual void onEnvironmentEntered(Environment* environment);
    virtual void onEnvironmentToBeExited(Environment* environment);
    // False means the environment's work was dropped, as when a document switch pops it.
    virtual void onEnvironmentExited(Environment* environment, bool accept);
    virtual void onEnvironmentToBeSuspended(Environment* environment);
    virtual void onEnvironmentSuspended(Environment* environment);
    virtual void onEnvironmentToBeResumed(Environment* environment);
    virtual void onEnvironmentResumed(Environment* environment);
};

}  // namespace xjap
