/*
 * Runs the clipboard helpers and shows an error for a nonzero result; run returns 0 either way, so
 * its caller does not learn of a failure.
 */
#include "commands/CopyClipCommand.h"
#include "commands/PasteClipCommand.h"

#include "commands/CopyPasteUtil.h"

XJRX_DEFINE_CLASS(CopyClipCommand, xjap::SimpleCommand, "CopyClipCommand")
XJRX_DEFINE_CLASS(PasteClipCommand, xjap::SimpleCommand, "PasteClipCommand")

int CopyClipCommand::run()
{
    const int result = copySelectionToClipboard();
    if (result != 0)
        showCopyError(result);
    return 0;
}

int PasteClipCommand::run()
{
    const int result = pasteFromClipboard();
    if (result != 0)
        showPasteError(result);
    return 0;
}
