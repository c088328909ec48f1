#pragma once

#include <QWidget>

class ViewerWidget;

// The main window's central widget: the 3-D viewer, edge to edge.
class MainLayoutWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainLayoutWindow(QWidget* parent = nullptr);

    ViewerWidget* getViewerWidget() const { return viewerWidget; }

private:
    ViewerWidget* viewerWidget = nullptr;
};
