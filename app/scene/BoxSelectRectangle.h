#pragma once

#include <osg/Camera>
#include <osg/observer_ptr>

namespace osgViewer {
class View;
}

// The rubber-band rectangle of box selection: a head-up camera over the
// view. It shows nothing until the selection handler drives it.
class BoxSelectRectangle : public osg::Camera {
public:
    explicit BoxSelectRectangle(osgViewer::View* view);

    osgViewer::View* getView() const;

protected:
    ~BoxSelectRectangle() override;

private:
    osg::observer_ptr<osgViewer::View> view;
};
