/*
 * Creates the viewer and its layout as children of the window, which therefore deletes them
 * itself.
 */
#include "shell/MainLayoutWindow.h"

#include "scene/ViewerWidget.h"

#include <QHBoxLayout>

MainLayoutWindow::MainLayoutWindow(QWidget* parent) : QWidget(parent)
{
    viewerWidget = new ViewerWidget(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(viewerWidget);
}
