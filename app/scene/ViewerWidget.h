#pragma once

#include <QTimer>
#include <QWidget>

#include <osgViewer/CompositeViewer>

class OsgGLWidget;

namespace osgViewer {
class GraphicsWindowEmbedded;
class View;
}  // namespace osgViewer

// The Qt widget of the 3-D view and the composite viewer that draws it: it
// builds the process's one OpenSceneGraph view with its camera and camera
// manipulator, hands the view to the application and draws a frame on every
// tick of a 10 ms timer while its window is exposed.
class ViewerWidget : public QWidget, public osgViewer::CompositeViewer {
    Q_OBJECT

public:
    explicit ViewerWidget(QWidget* parent = nullptr);
    ~ViewerWidget() override;

    // The drawing widget, which gets the mouse and the keyboard.
    QWidget* getGLWidget() const;
    OsgGLWidget* getOsgGLWidget() const { return glWidget; }
    osgViewer::View* getOsgView() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createView(osgViewer::GraphicsWindowEmbedded* window);

    QTimer repaintTimer;
    OsgGLWidget* glWidget = nullptr;
};
