#pragma once

#include <xjap/Export.h>

namespace xjap {

class Command;

// Told when a non-transparent command ended at once and when the running
// command was aborted. Defaults do nothing.
class XJAP_API CmdManagerReactor {
public:
    virtual ~CmdManagerReactor();
    virtual void onCommandEnded(const Command* command);
    virtual void onCommandAborted(const Command* command);
};

}  // namespace xjap
