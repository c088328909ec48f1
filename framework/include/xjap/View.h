#pragma once

#include <xjap/Export.h>
#include <xjap/SnapSystemReactor.h>
#include <xjdb/DatabaseReactor.h>
#include <xjdb/ElementId.h>

#include <list>
#include <memory>

namespace xjap {

class Scene;
class SnapObject;
class SnapResult;

// The 3-D window onto one document, made by the application and owned by the
// view manager. The last three operations serve the snap system.
class XJAP_API View : public xjdb::DatabaseReactor {
public:
    ~View() override;
    virtual void setScene(Scene* scene) = 0;
    // Puts the scene into the view's rendering; called when the document becomes current.
    virtual void attachScene() = 0;
    // The elements under the window point, in the view's pick order.
    virtual std::list<xjdb::ElementId> pickElementIds(double x, double y) = 0;
    // The first snap of one of the objects near the window point, or empty.
    virtual std::shared_ptr<SnapResult> snapPoint(double x, double y, const SnapObjectSet& objects) = 0;
    virtual std::shared_ptr<SnapResult> snapPoint(double x, double y,
                                                  const std::list<std::shared_ptr<SnapObject>>& objects) = 0;
};

}  // namespace xjap
