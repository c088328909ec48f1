#pragma once

#include <xj/ErrorStatus.h>
#include <xjap/Export.h>

#include <memory>

namespace xjap {

class EnvManagerReactor;
class Environment;

// A stack of editing environments.
class XJAP_API EnvManager {
public:
    virtual ~EnvManager();
    // The top environment, empty when the stack is empty.
    virtual std::shared_ptr<Environment> getCurrentEnvironment() = 0;
    // 25 empty, 30 entered before, 1 refused by the top or by the new one.
    virtual xj::ErrorStatus pushEnvironment(std::shared_ptr<Environment> environment) = 0;
    // 430 empty stack, 1 refused by the top.
    virtual xj::ErrorStatus popEnvironment(bool accept) = 0;
    virtual xj::ErrorStatus addReactor(EnvManagerReactor* reactor) = 0;
    virtual xj::ErrorStatus removeReactor(EnvManagerReactor* reactor) = 0;
};

}  // namespace xjap
