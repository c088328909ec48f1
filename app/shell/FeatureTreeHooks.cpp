#include "shell/FeatureTreeHooks.h"

namespace treehooks {

void forwardTreeElementClick(const xjdb::ElementId&) {}

bool canCopyElements(const std::list<const xjdb::Element*>&)
{
    return false;
}

bool canPasteElements()
{
    return false;
}

int copySelectionToClipboard()
{
    return 0;
}

void showCopyError(int) {}

void pasteFromClipboard() {}

bool isBoolean(const xjdb::Element*)
{
    return false;
}

void cancelBoolean(xjdb::Element*) {}

}  // namespace treehooks
