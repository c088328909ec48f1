#pragma once

#include <xjap/Export.h>

#include <cstdint>
#include <string>

namespace xjap {

enum EnvironmentStatus : uint16_t {
    kEnvNew = 0,  // never entered
    kEnvActive = 1,
    kEnvSuspended = 2,
};

// An editing mode the application enters on top of normal modelling. Each
// entry into a mode uses a new object: a popped environment cannot be
// pushed again.
class XJAP_API Environment {
public:
    virtual ~Environment();
    virtual std::string getName() const;
    // 0 accepts being entered.
    virtual int onEnter() = 0;
    // 0 accepts leaving; accept true keeps the environment's work, false drops it.
    virtual int onExit(bool accept) = 0;
    // 0 accepts being suspended. Default 0.
    virtual int onSuspend();
    // Default does nothing; its answer is not looked at.
    virtual int onResume();

    uint16_t getStatus() const { return _status; }

protected:
    Environment();
    explicit Environment(const std::string& name);

    std::string _name;

private:
    friend class EnvManagerImpl;
    uint16_t _status = kEnvNew;
};

}  // namespace xjap
