#pragma once

#include <xjap/Export.h>

#include <string>

namespace xjap {

class CmdExecutor;

// Flag bits of a command record, fixed at registration. The framework reads
// only these two; the application keeps its own bits beside them.
enum CommandFlag : int {
    kCmdTransparent = 1,    // runs beside the running command without disturbing it
    kCmdKeepSelection = 2,  // the default start does not clear the selection
};

// Body of a function-based command: 0 on success, anything else fails the run.
using CommandFunction = int (*)();

// A registered command: its name, flags and how to make an executor.
class XJAP_API Command {
public:
    virtual const std::string& getName() const = 0;
    virtual int getFlags() const = 0;
    // A new executor owned by the caller, or null.
    virtual CmdExecutor* createExecutor() const = 0;
    virtual ~Command();
};

}  // namespace xjap
