/*
 * Registers the base class of one-step commands and two commands that set the projection of the
 * active view's camera directly in run.
 */
#include "commands/OneShotCommand.h"

#include "scene/CameraOperations.h"
#include "scene/View.h"
#include "shell/Application.h"

XJRX_DEFINE_CLASS(xjap::SimpleCommand, xjap::CmdExecutor, "xjap::SimpleCommand")
XJRX_DEFINE_CLASS(OrthoCameraCommand, xjap::SimpleCommand, "OrthoCameraCommand")
XJRX_DEFINE_CLASS(PerspectiveCameraCommand, xjap::SimpleCommand, "PerspectiveCameraCommand")

int OrthoCameraCommand::run()
{
    View* view = Application::instance()->getActiveView();
    // The view and its OSG view are tested separately, since either can be absent.
    if (!view || !view->getOsgView())
        return -1;
    setOrthoProjection(view->getOsgView());
    return 0;
}

int PerspectiveCameraCommand::run()
{
    View* view = Application::instance()->getActiveView();
    // The result is 0 whether or not a projection was set.
    if (view && view->getOsgView())
        setPerspectiveProjection(view->getOsgView());
    return 0;
}
