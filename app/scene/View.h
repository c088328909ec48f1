#pragma once

#include <xjap/View.h>

class CmdEventHandlerMgr;

namespace osgViewer {
class View;
}

// Half the side, in window pixels, of the square pick box of element and
// snap-point picks.
extern const float pickBoxHalfSize;

// One document's view: the framework's view over the process's single
// OpenSceneGraph view, which every document shares (camera, manipulator and
// event-handler chain alike).
class View : public xjap::View {
public:
    explicit View(osgViewer::View* osgView);
    ~View() override;

    void onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                           const std::set<xjdb::ElementId>& modified, const std::set<xjdb::ElementId>& erased,
                           const xjdb::DatabaseChangedDetails& details) override;
    void setScene(xjap::Scene* scene) override;
    // Shows the scene and gives it the view's box-selection overlay and headlight.
    void attachScene() override;
    std::list<xjdb::ElementId> pickElementIds(double x, double y) override;
    std::shared_ptr<xjap::SnapResult> snapPoint(double x, double y, const xjap::SnapObjectSet& objects) override;
    std::shared_ptr<xjap::SnapResult> snapPoint(double x, double y,
                                                const std::list<std::shared_ptr<xjap::SnapObject>>& objects) override;

    CmdEventHandlerMgr* getCmdEventHandlerMgr() const;
    xjap::Scene* getScene() const { return scene; }
    osgViewer::View* getOsgView() const { return osgView; }

private:
    template <class Container>
    std::shared_ptr<xjap::SnapResult> snapOver(double x, double y, const Container& objects);

    xjap::Scene* scene = nullptr;
    osgViewer::View* osgView;
};
