#pragma once

#include <QTimer>
#include <QWidget>

#include <osg/Matrixd>
#include <osgViewer/CompositeViewer>

class OsgGLWidget;

namespace osgViewer {
class GraphicsWindowEmbedded;
class View;
}  // namespace osgViewer

// The Qt widget of the 3-D view and the composite viewer that draws it: it
// builds the process's one OpenSceneGraph view with its camera and camera
// manipulator and hands the view to the application. A 10 ms timer draws a
// frame, while the window is exposed, only when one is needed: input queued
// for the view, a redraw asked for through OpenSceneGraph (requestRedraw),
// a camera that differs from the one last drawn, or input anywhere in the
// program (it may change the scene), and the first few frames of the
// widget. Otherwise the tick does nothing.
class ViewerWidget : public QWidget, public osgViewer::CompositeViewer {
    Q_OBJECT

public:
    explicit ViewerWidget(QWidget* parent = nullptr);
    ~ViewerWidget() override;

    // The drawing widget, which gets the mouse and the keyboard.
    QWidget* getGLWidget() const;
    OsgGLWidget* getOsgGLWidget() const { return glWidget; }
    osgViewer::View* getOsgView() const;

    // Frames drawn since the widget was made; each is a full frame.
    unsigned getDrawnFrameCount() const { return drawnFrames; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createView(osgViewer::GraphicsWindowEmbedded* window);
    void drawFrame();
    void onTick();
    bool frameNeeded();
    bool claimsKey();

    QTimer repaintTimer;
    OsgGLWidget* glWidget = nullptr;
    // Frames still to draw whatever else asks: the first few of the widget
    // (start-up settles), and two after input anywhere in the program (what
    // it changes may show one step later, a command run from a posted
    // event, say).
    int pendingFrames = 5;
    unsigned drawnFrames = 0;
    osg::Matrixd drawnProjection;
    osg::Matrixd drawnView;
};
