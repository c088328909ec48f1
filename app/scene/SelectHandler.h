#pragma once

#include "commands/CmdEventHandler.h"
#include "scene/Picking.h"

#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>

#include <cstdint>
#include <memory>

class SelectFilterFunctor;
class SelectPreFilterFunctor;
class SelectPreview;

namespace osgViewer {
class View;
}

// The options an interactive command gives the view's selection handler.
struct SelectSettings {
    bool clickSelect = true;
    bool boxSelect = true;
    uint32_t kindMask = 0xffff;
    uint32_t pickFlags = kPickElement;
    std::shared_ptr<SelectPreFilterFunctor> preFilter;
    std::shared_ptr<SelectFilterFunctor> filter;
    bool hoverSelect = false;
    int32_t selectMode = 0;  // 0 replace, 1 add
};

// The view's selection by click, box and hover. It never uses up an event,
// so the commands behind it always see it.
class SelectHandler : public CmdEventHandler {
public:
    SelectHandler();
    ~SelectHandler() override;

    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    // Back to the default selection settings; the select mode is kept.
    void reset();
    void applySettings(const SelectSettings& settings);
    SelectSettings getSettings() const;

    xjap::Selection pickAt(osgViewer::View* view, double x, double y) const;
    void windowSelect(osgViewer::View* view, bool toggle);
    void crossingSelect(osgViewer::View* view, bool toggle);
    void commitReplace(const xjap::SelectionSet& set, bool toggle);
    void commitAdd(const xjap::SelectionSet& set, bool toggle);

    const SelectPreview* getHoverPreview() const { return hoverPreview.get(); }
    bool isPressed() const { return pressed; }

    bool clickSelect = true;
    bool boxSelect = true;
    uint32_t kindMask = 0xffff;
    uint32_t pickFlags = kPickElement;
    std::shared_ptr<SelectPreFilterFunctor> preFilter;
    std::shared_ptr<SelectFilterFunctor> filter;
    bool hoverSelect = false;
    int32_t selectMode = 0;

private:
    void commit(const xjap::SelectionSet& set, bool toggle);
    void hover(osgViewer::View* view, double x, double y);

    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
    bool pressed = false;
    std::shared_ptr<SelectPreview> hoverPreview;
};
