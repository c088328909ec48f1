#pragma once

#include <xjap/CmdExecutor.h>

namespace xjap {

// The base of the commands that do their work in run and end at once.
class SimpleCommand : public CmdExecutor {
public:
    XJRX_DECLARE_CLASS(SimpleCommand);
};

}  // namespace xjap

// Switches the active view to orthographic projection; fails without one.
class OrthoCameraCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(OrthoCameraCommand);
    int run() override;
};

// Switches the active view to perspective projection; succeeds without one.
class PerspectiveCameraCommand : public xjap::SimpleCommand {
public:
    XJRX_DECLARE_CLASS(PerspectiveCameraCommand);
    int run() override;
};
