#pragma once

#include "modeling/DressUpGuiCmd.h"

class FilletGuiCmdPreSelFilter : public SingleSolidPreSelFilter {
public:
    using SingleSolidPreSelFilter::SingleSolidPreSelFilter;
};

// "Fillet": the chamfer command's twin, rounding the picked edges and faces
// with a radius.
class FilletGuiCmd : public DressUpGuiCmd {
public:
    FilletGuiCmd();
    ~FilletGuiCmd() override;
    XJRX_DECLARE_CLASS(FilletGuiCmd);

    void restart() override;
    std::shared_ptr<SelectPreFilterFunctor> makePreFilter(const xjdb::ElementId& solidId) const override;

    // 1552 when the kernel refuses; else the rebuild error of the fillet.
    bool applyFillet(const xjap::SelectionSet& set, double value, unsigned int& code);

    double radius = 5.0;

protected:
    QString pickPrompt() const override;
    QString valuePrompt() const override;
    bool runValueDialog(double& value) override;
    bool applyValue(double value, unsigned int& code) override;
};
