/*
 * Passes the feature tree's clicks and clipboard requests to the running command and to the global
 * copy and paste functions. Some wrappers share their names with those functions, so the leading
 * :: keeps them from calling themselves.
 */
#include "shell/FeatureTreeHooks.h"

#include "commands/CopyPasteUtil.h"
#include "commands/GuiCommand.h"
#include "shell/Application.h"

#include <xjap/CmdManager.h>

namespace treehooks {

void forwardTreeElementClick(const xjdb::ElementId& id)
{
    if (id.isNull())
        return;
    // Without a manager, or with an executor that is no GuiCommand, the click is dropped.
    xjap::CmdManager* commands = Application::instance()->getCmdManager();
    if (auto* command = dynamic_cast<GuiCommand*>(commands ? commands->getCurrentExecutor() : nullptr))
        command->onTreeElementClicked(id);
}

bool canCopyElements(const std::list<const xjdb::Element*>& elements)
{
    for (const xjdb::Element* element : elements)
        if (::canCopyElement(element))
            return true;
    return false;
}

bool canPasteElements()
{
    return ::canPasteElements();
}

int copySelectionToClipboard()
{
    return ::copySelectionToClipboard();
}

void showCopyError(int code)
{
    ::showCopyError(code);
}

void pasteFromClipboard()
{
    const int result = ::pasteFromClipboard();
    if (result != 0)
        ::showPasteError(result);
}

}  // namespace treehooks
