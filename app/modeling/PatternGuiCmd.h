#pragma once

#include "commands/GuiCommand.h"
#include "scene/SelectionFilter.h"

#include <xj/ErrorStatus.h>

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

class SelectPreview;

namespace xjdb {
class Element;
}
namespace xj3d {
class Solid;
}

// Takes top-level solids under the cursor and skips everything else.
class TopLevelSolidPreSelFilter : public SelectPreFilterFunctor {
public:
    int operator()(xjdb::Database* database, const xjdb::ElementId& id, int pickMode) override;
};

// How one pattern is made, whatever the source. A feature solid owned by a
// solid gets one pattern modification on its owner (`makeFeaturePattern`);
// a top-level solid gets `copies` pasted copies, copy k (1-based) turned or
// moved by `transformCopy`.
struct PatternRecipe {
    std::function<xj::ErrorStatus(xj3d::Solid* host, const xj3d::Solid* source, xjdb::Element*& pattern)>
        makeFeaturePattern;
    size_t copies = 0;
    std::function<xjdb::Element*(xjdb::Database* database, xj3d::Solid* copy, size_t k)> transformCopy;
};

// Makes the pattern of the source in one leaf, one undo step. `status` is the
// rebuild error recorded for a new pattern modification (which stays in the
// document); every other failure rolls back and leaves it 0.
bool applySolidPattern(const xjdb::ElementId& sourceId, const PatternRecipe& recipe, xj::ErrorStatus& status);

// The first step the pattern commands share: the solid to pattern, hovered
// and clicked in the view (top-level solids), clicked in the feature tree or
// selected before the start (also feature solids that can be patterned).
class PatternGuiCmd : public GuiCommand {
public:
    PatternGuiCmd();
    ~PatternGuiCmd() override;

    xjap::CmdStartResult onStart() override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void onTreeElementClicked(const xjdb::ElementId& id) override;

    virtual void setStep(int newStep) = 0;
    // Step 1 is the base's; the subclass's steps follow.
    virtual void acceptStep(int accepted);

    int getStep() const { return step; }

    int32_t step = 0;
    xjdb::ElementId sourceId;
    PickSettings pickSettings;
    std::shared_ptr<SelectPreview> sourceHover;

protected:
    // Step 1 with the subclass's prompt and pre-filter.
    void enterSourceStep(const QString& text, std::shared_ptr<SelectPreFilterFunctor> preFilter);
    // Any step a command does not know: prompt and title empty, arrow cursor.
    void enterNoStep();
};
