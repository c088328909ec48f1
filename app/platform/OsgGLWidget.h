#pragma once

#include <QOpenGLWidget>

#include <osg/ref_ptr>

#include <functional>

namespace osgViewer {
class GraphicsWindowEmbedded;
}

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// The one seam between Qt and OpenSceneGraph: a QOpenGLWidget that carries
// an embedded OpenSceneGraph graphics window. Frames are drawn inside
// paintGL into the widget's framebuffer object; Qt's mouse, wheel and key
// events become events of the graphics window's queue in window pixels
// (scaled by the device pixel ratio, y up from the bottom edge), which the
// viewer hands to its handlers during the next frame.
class OsgGLWidget : public QOpenGLWidget {
    Q_OBJECT

public:
    // width and height are logical pixels, like the widget's size.
    OsgGLWidget(int width, int height, int alphaBits, int stencilBits, int samples, QWidget* parent = nullptr);
    ~OsgGLWidget() override;

    osgViewer::GraphicsWindowEmbedded* getGraphicsWindow() const { return window.get(); }
    // Draws one frame; called with the context current and the widget's
    // framebuffer object bound.
    void setRenderer(std::function<void()> renderer) { render = std::move(renderer); }

    // The window position OpenSceneGraph gets for a widget position.
    QPointF toWindowPosition(const QPointF& widgetPosition) const;

    // Asked before a key may start a shortcut: true keeps the key for the view.
    void setKeyClaim(std::function<bool(const QKeyEvent&)> claim) { keyClaim = std::move(claim); }

protected:
    bool event(QEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void syncWindowSize();
    void applyModifiers(Qt::KeyboardModifiers modifiers);
    void setPointer(const QPointF& widgetPosition);

    osg::ref_ptr<osgViewer::GraphicsWindowEmbedded> window;
    std::function<void()> render;
    std::function<bool(const QKeyEvent&)> keyClaim;
};

// The OpenSceneGraph key symbol of a Qt key event (0 when it has none).
int toOsgKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
