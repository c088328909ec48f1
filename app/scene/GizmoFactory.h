#pragma once

#include <xjap/GizmoFactoryIF.h>

#include <list>
#include <map>
#include <memory>
#include <string>

namespace xjap {
class Gizmo;
}
namespace xjdb {
class Element;
}

// Makes the gizmos of one class of elements.
class ElemGizmoCreator {
public:
    virtual ~ElemGizmoCreator() = default;
    virtual std::list<std::shared_ptr<xjap::Gizmo>> create(const xjdb::Element* element) = 0;
};

// Classes whose elements get no gizmo.
class NullGizmoCreator : public ElemGizmoCreator {
public:
    std::list<std::shared_ptr<xjap::Gizmo>> create(const xjdb::Element* element) override;
};

// A primitive's position gizmo, unless it is a cutting tool or modified.
class PrimitiveGizmoCreator : public ElemGizmoCreator {
public:
    std::list<std::shared_ptr<xjap::Gizmo>> create(const xjdb::Element* element) override;
};

// The grips of the sketch entities, in grip-index order.
class SketchPointGizmoCreator : public ElemGizmoCreator {
public:
    std::list<std::shared_ptr<xjap::Gizmo>> create(const xjdb::Element* element) override;
};
class SketchLineGizmoCreator : public ElemGizmoCreator {
public:
    std::list<std::shared_ptr<xjap::Gizmo>> create(const xjdb::Element* element) override;
};
class SketchCenterLineGizmoCreator : public ElemGizmoCreator {
public:
    std::list<std::shared_ptr<xjap::Gizmo>> create(const xjdb::Element* element) override;
};
class SketchCircleGizmoCreator : public ElemGizmoCreator {
public:
    std::list<std::shared_ptr<xjap::Gizmo>> create(const xjdb::Element* element) override;
};
class SketchArcGizmoCreator : public ElemGizmoCreator {
public:
    std::list<std::shared_ptr<xjap::Gizmo>> create(const xjdb::Element* element) override;
};
class SketchEllipseGizmoCreator : public ElemGizmoCreator {
public:
    std::list<std::shared_ptr<xjap::Gizmo>> create(const xjdb::Element* element) override;
};
// The seven grips, then the ghost of the rest of the ellipse.
class SketchEllipseArcGizmoCreator : public ElemGizmoCreator {
public:
    std::list<std::shared_ptr<xjap::Gizmo>> create(const xjdb::Element* element) override;
};
// A control-point spline's polygon first, then one grip per defining point.
class SketchSplineGizmoCreator : public ElemGizmoCreator {
public:
    std::list<std::shared_ptr<xjap::Gizmo>> create(const xjdb::Element* element) override;
};

// Decides which gizmos an element gets by the exact registered name of its
// class: base classes are never tried, so a class without an entry gets none.
class GizmoFactory : public xjap::GizmoFactoryIF {
public:
    GizmoFactory();
    ~GizmoFactory() override;

    std::list<std::shared_ptr<xjap::Gizmo>> createGizmos(const xjdb::Element* element) override;

    const std::map<std::string, std::unique_ptr<ElemGizmoCreator>>& getCreators() const { return creators; }

private:
    std::map<std::string, std::unique_ptr<ElemGizmoCreator>> creators;
};
