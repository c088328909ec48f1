#pragma once

#include "modeling/DressUpGuiCmd.h"

class ChamferGuiCmdPreSelFilter : public SingleSolidPreSelFilter {
public:
    using SingleSolidPreSelFilter::SingleSolidPreSelFilter;
};

// "Chamfer": edges and faces of one solid are picked and confirmed, the
// distance is typed into a dialog, and one chamfer is added to the solid.
class ChamferGuiCmd : public DressUpGuiCmd {
public:
    ChamferGuiCmd();
    ~ChamferGuiCmd() override;
    XJRX_DECLARE_CLASS(ChamferGuiCmd);

    void restart() override;
    std::shared_ptr<SelectPreFilterFunctor> makePreFilter(const xjdb::ElementId& solidId) const override;

    // 1502 when the kernel refuses; else the rebuild error of the chamfer.
    bool applyChamfer(const xjap::SelectionSet& set, double value, unsigned int& code);

    double distance = 5.0;

protected:
    QString pickPrompt() const override;
    QString valuePrompt() const override;
    bool runValueDialog(double& value) override;
    bool applyValue(double value, unsigned int& code) override;
};
