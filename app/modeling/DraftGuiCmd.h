#pragma once

#include "modeling/DressUpGuiCmd.h"

#include <cmath>

class DraftGuiCmdPreSelFilter : public SingleSolidPreSelFilter {
public:
    using SingleSolidPreSelFilter::SingleSolidPreSelFilter;
};

// Rejects the faces already chosen to draft, so none becomes the neutral face.
class DraftGuiCmdNeutralFaceSelFilter : public SelectFilterFunctor {
public:
    explicit DraftGuiCmdNeutralFaceSelFilter(const xjap::SelectionSet& excluded) : excluded(excluded) {}
    int operator()(xjdb::Database* database, const xjap::Selection& selection, int pickMode) override;

    xjap::SelectionSet excluded;
};

// "Draft": the faces to tilt are picked and confirmed (step 1), then a
// neutral face of the same solid (step 2), then the angle in degrees (step 3).
// `highlightSet` holds the faces to draft and `pickedSet` takes them on
// confirmation.
class DraftGuiCmd : public DressUpGuiCmd {
public:
    DraftGuiCmd();
    ~DraftGuiCmd() override;
    XJRX_DECLARE_CLASS(DraftGuiCmd);

    xjap::CmdStartResult onStart() override;
    void restart() override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void setStep(int newStep) override;
    std::shared_ptr<SelectPreFilterFunctor> makePreFilter(const xjdb::ElementId& solidId) const override;

    // From step 1 with faces to draft, from step 2 with a neutral face.
    bool advance(int fromStep);
    // Angle in radians. Code 0 for bad picks (nothing tried), 1652 when the
    // kernel refuses, else the rebuild error of the draft.
    bool applyDraft(const xjap::SelectionSet& faces, const xjap::Selection& neutral, double value,
                    unsigned int& code);

    xjap::SelectionSet neutralFace;
    double angle = M_PI / 180.0;
    std::shared_ptr<SelectionSetHighlightor> neutralHighlight;
};
