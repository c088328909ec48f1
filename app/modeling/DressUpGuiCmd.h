#pragma once

#include "commands/GuiCommand.h"
#include "modeling/CreateElement.h"
#include "scene/SelectionFilter.h"

#include <xj/ErrorStatus.h>

#include <xjap/SelectionSet.h>

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SelectionSetHighlightor;
class SelectPreview;

namespace xjdb {
class Element;
}
namespace xj3d {
class Solid;
}

// Keeps picking on one solid: a hit of that solid is taken, any other hit
// skipped; with no solid yet every element hit is taken.
class SingleSolidPreSelFilter : public SelectPreFilterFunctor {
public:
    explicit SingleSolidPreSelFilter(const xjdb::ElementId& solidId) : solidId(solidId) {}
    int operator()(xjdb::Database* database, const xjdb::ElementId& id, int pickMode) override;

    xjdb::ElementId solidId;
};

// The face colour of a draft's neutral face and a pattern's axis face.
constexpr std::array<float, 4> kPickedFaceColour{1.0f, 0.5f, 0.75f, 1.0f};

// The solid and the sub-shape indices (as the pick reported them) of a set
// of picked faces and edges of one solid.
struct DressUpIndices {
    xjdb::ElementId solidId;
    std::vector<uint32_t> faceIndices;
    std::vector<uint32_t> edgeIndices;
};

// Reads the set in its order: every item must be a face (or, when
// `edgesAllowed`, an edge) of the first item's solid, with an index. False
// for an empty set, another element, another kind of item or an item
// without index.
bool dressUpIndicesOf(const xjdb::Database* database, const xjap::SelectionSet& set, bool edgesAllowed,
                      DressUpIndices& indices);

// Makes a modification of `solidId` in one leaf: the solid is opened for
// write, `create` adds the modification to its chain and hands it out, and
// ending the leaf rebuilds the solid. `code` is `refusedCode` when `create`
// refuses (nothing changes then), else the rebuild error recorded for the
// new element (which stays in the document, undoable). True when the code
// is 0; false with code 0 when no leaf could run.
using CreateDressUp = std::function<xj::ErrorStatus(xjdb::Database*, xj3d::Solid*, xjdb::Element*&)>;
bool applyDressUp(xjdb::Database* database, const xjdb::ElementId& solidId, unsigned int refusedCode,
                  const CreateDressUp& create, unsigned int& code);

// The apply step of the dress-ups: the picked set read in the current
// database (`edgesAllowed` as dressUpIndicesOf), then applyDressUp with the
// kernel create that `create` runs on the indices.
using CreateDressUpOf =
    std::function<xj::ErrorStatus(xjdb::Database*, xj3d::Solid*, const DressUpIndices&, xjdb::Element*&)>;
bool applyPickedDressUp(const xjap::SelectionSet& set, bool edgesAllowed, unsigned int refusedCode,
                        const CreateDressUpOf& create, unsigned int& code);

// The shared picking scheme of the dress-up commands: faces (and edges
// where allowed) of one solid are hovered and toggled in a highlighted set
// in step 1, and Enter, Space or "Complete Selection" confirms a non-empty
// set. The first pick confines picking to its solid. Each subclass asks for
// its values in the steps after that and applies them in one leaf.
class DressUpGuiCmd : public GuiCommand {
public:
    explicit DressUpGuiCmd(uint32_t pickFlags);
    ~DressUpGuiCmd() override;

    xjap::CmdStartResult onStart() override;
    void restart() override;
    void onEnter() override;
    void onSpace() override { onEnter(); }
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool canCompleteSelection() override { return step == 1; }
    void completeSelection() override { onEnter(); }
    bool canClearSelection() override { return step == 1; }
    void clearSelection() override;

    // Step 1 picks, step 2 asks for the value and applies it.
    virtual void setStep(int newStep);
    // The pre-filter that keeps picks on the solid of the first pick.
    virtual std::shared_ptr<SelectPreFilterFunctor> makePreFilter(const xjdb::ElementId& solidId) const = 0;

    int getStep() const { return step; }

    int32_t step = 0;
    xjap::SelectionSet pickedSet;
    PickSettings pickSettings;
    std::shared_ptr<SelectPreview> hoverSelection;
    std::shared_ptr<SelectionSetHighlightor> highlightSet;

protected:
    virtual QString pickPrompt() const { return QString(); }
    virtual QString valuePrompt() const { return QString(); }
    // Runs the value dialog; false when it was cancelled.
    virtual bool runValueDialog(double& value) { return false; }
    virtual bool applyValue(double value, unsigned int& code) { return false; }

    // Step 1: the prompt; the selection emptied, the input hidden, the
    // pick-box cursor, the hover dropped.
    void enterPickStep(const QString& text);
    // A step that runs a dialog: the selection emptied, the input hidden,
    // the arrow cursor.
    void enterDialogStep(const QString& text);
    // Any other step: prompt and title empty, arrow cursor.
    void enterIdleStep();
    // Shows a code the apply step returned, then ends the command.
    void finish(bool applied, unsigned int code);

    uint32_t pickFlagsOfStep1;
};
