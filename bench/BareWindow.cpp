// The floor of the start-up benchmark: a bare maximised Qt window whose
// OpenGL widget draws one empty OpenSceneGraph frame, the least any program
// with a 3-D view on this stack does before its first frame. Like the
// program, it writes the wall-clock time of its first drawn frame (ns) to the
// file named by ORVEX_FIRST_FRAME_FILE.

// Qt's OpenGL headers before OpenSceneGraph's, which would define the
// extension macros first.
#include <QApplication>
#include <QFile>
#include <QOpenGLWidget>

#include <osg/Group>
#include <osgViewer/GraphicsWindow>
#include <osgViewer/Viewer>

#include <ctime>

namespace {

class BareView : public QOpenGLWidget {
public:
    BareView()
    {
        _viewer->setThreadingModel(osgViewer::Viewer::SingleThreaded);
        _viewer->setSceneData(new osg::Group);
        connect(this, &QOpenGLWidget::frameSwapped, this, &BareView::reportFirstFrame);
    }

protected:
    void initializeGL() override
    {
        _window = new osgViewer::GraphicsWindowEmbedded(0, 0, width(), height());
        _viewer->getCamera()->setGraphicsContext(_window.get());
        _viewer->getCamera()->setViewport(0, 0, width(), height());
        _viewer->realize();
    }

    void resizeGL(int w, int h) override
    {
        const double ratio = devicePixelRatioF();
        const int pw = static_cast<int>(w * ratio);
        const int ph = static_cast<int>(h * ratio);
        _window->resized(0, 0, pw, ph);
        _viewer->getCamera()->setViewport(0, 0, pw, ph);
    }

    void paintGL() override
    {
        _window->setDefaultFboId(defaultFramebufferObject());
        _viewer->frame();
    }

private:
    void reportFirstFrame()
    {
        disconnect(this, &QOpenGLWidget::frameSwapped, this, &BareView::reportFirstFrame);
        const QByteArray file = qgetenv("ORVEX_FIRST_FRAME_FILE");
        if (file.isEmpty())
            return;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        QFile out(QString::fromLocal8Bit(file));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(QByteArray::number(static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec) + "\n");
    }

    osg::ref_ptr<osgViewer::Viewer> _viewer = new osgViewer::Viewer;
    osg::ref_ptr<osgViewer::GraphicsWindowEmbedded> _window;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    BareView view;
    view.showMaximized();
    return QApplication::exec();
}
