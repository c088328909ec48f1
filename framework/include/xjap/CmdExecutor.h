#pragma once

#include <xjap/Export.h>
#include <xjrx/Object.h>

#include <cstdint>

namespace xjap {

class Command;

// Life of one executor. Only the executor's own transitions change it.
enum CommandStatus : uint16_t {
    kCmdCreated = 0,         // never started
    kCmdStartCancelled = 1,  // onStart answered neither 0 nor -1
    kCmdStarted = 2,
    kCmdExecuting = 3,       // run succeeded and the executor has not ended
    kCmdEnded = 4,
    kCmdAborted = 5,
    kCmdFailed = 6,
};

// Bits that record why an executor failed; they are only ever added.
enum CommandErrorFlag : uint16_t {
    kCmdErrorStartFailed = 1,
    kCmdErrorRunFailed = 2,
    kCmdErrorEndRefused = 4,
    kCmdErrorAbortRefused = 8,
};

// What onStart answers: 0 started, -1 failed, anything else cancels the
// start. Only the low 16 bits count, so 65535 fails like -1 and 65534
// cancels like -2; commands return either spelling.
using CmdStartResult = int;
constexpr CmdStartResult kCmdStartResultOk = 0;
constexpr CmdStartResult kCmdStartResultFailed = -1;
constexpr CmdStartResult kCmdStartResultCancelled = -2;

// One run of a command. The command manager creates a fresh executor for
// every run and drives start, execute, end and abort; subclasses override
// the protected hooks.
class XJAP_API CmdExecutor : public xjrx::Object {
public:
    CmdExecutor();
    ~CmdExecutor() override;
    XJRX_DECLARE_CLASS(CmdExecutor);

protected:
    // 0 = success. Default 0.
    virtual int run();
    // True: end right after a successful run (one-shot); false: stay
    // executing until aborted (interactive). Default true.
    virtual bool isAutoExit();
    // Default: clears the selection unless the owner's flags keep it.
    virtual CmdStartResult onStart();
    // 0 accepts ending. Default 0.
    virtual int onEnd();
    // 0 accepts aborting. Default 0.
    virtual int onAbort();

public:
    // Each transition requires one status and does nothing from any other.
    bool start();    // 0 -> 2, 1 or 6
    bool execute();  // 2 -> 3, then end when auto-exiting; 6 when run fails
    bool end();      // 3 -> 4 or 6
    bool abort();    // 3 -> 5 or 6

    CommandStatus getStatus() const { return _status; }
    uint16_t getErrorFlags() const { return _errorFlags; }

    const Command* getOwnerCmd() const { return _ownerCmd; }
    void setOwnerCmd(const Command* command) { _ownerCmd = command; }

    // The owner command's flags; 0 without an owner.
    unsigned int getFlags() const;
    // Flag bit 1 set / clear.
    bool isTransparent() const;
    bool isModal() const;

private:
    void addErrorFlag(CommandErrorFlag flag);
    // With force, onAbort is asked whatever the status and the status stays.
    bool abortImpl(bool force);

    const Command* _ownerCmd = nullptr;
    CommandStatus _status = kCmdCreated;
    uint16_t _errorFlags = 0;
};

}  // namespace xjap
