#pragma once

#include "commands/OneShotCommand.h"

#include <functional>

class QUrl;

// The transparent view commands: each turns or fits the active view's
// camera and lets the running interactive command go on.

#define ORVEX_VIEW_COMMAND(Name)              \
    class Name : public xjap::SimpleCommand { \
    public:                                   \
        XJRX_DECLARE_CLASS(Name);             \
        int run() override;                   \
    };

// Fits the camera to the model; -1 without a view or scene.
ORVEX_VIEW_COMMAND(FitViewCommand)
// Turns the camera to the isometric direction; -1 without a view.
ORVEX_VIEW_COMMAND(IsometricViewCommand)
ORVEX_VIEW_COMMAND(FrontViewCommand)
ORVEX_VIEW_COMMAND(BackViewCommand)
ORVEX_VIEW_COMMAND(LeftViewCommand)
ORVEX_VIEW_COMMAND(RightViewCommand)
ORVEX_VIEW_COMMAND(TopViewCommand)
ORVEX_VIEW_COMMAND(BottomViewCommand)
// Looks straight at the plane of the sketch being edited.
ORVEX_VIEW_COMMAND(OrientToSketchCommand)
// Looks straight at the one selected datum plane or sketch.
ORVEX_VIEW_COMMAND(ViewNormalToCommand)
// Shows the About box.
ORVEX_VIEW_COMMAND(AboutCommand)
// Opens the online help page in the desktop's browser.
ORVEX_VIEW_COMMAND(HelpDocumentationCommand)

#undef ORVEX_VIEW_COMMAND

// The address of the online help page.
extern const char* const kHelpDocumentationUrl;

// How the help page reaches the browser: QDesktopServices::openUrl unless
// replaced (tests replace it so that no browser starts). An empty function
// restores the default. Returns the previous opener.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener setHelpUrlOpener(UrlOpener opener);
