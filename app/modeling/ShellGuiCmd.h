#pragma once

#include "modeling/DressUpGuiCmd.h"

class ShellGuiCmdPreSelFilter : public SingleSolidPreSelFilter {
public:
    using SingleSolidPreSelFilter::SingleSolidPreSelFilter;
};

// "Shell": the faces to open are picked on one solid and confirmed, the wall
// thickness is typed into a dialog, and the solid is hollowed inward.
class ShellGuiCmd : public DressUpGuiCmd {
public:
    ShellGuiCmd();
    ~ShellGuiCmd() override;
    XJRX_DECLARE_CLASS(ShellGuiCmd);

    void restart() override;
    std::shared_ptr<SelectPreFilterFunctor> makePreFilter(const xjdb::ElementId& solidId) const override;

    // Faces only. 1602 when the kernel refuses; else the rebuild error.
    bool applyShell(const xjap::SelectionSet& set, double value, unsigned int& code);

    double thickness = 1.0;

protected:
    QString pickPrompt() const override;
    QString valuePrompt() const override;
    bool runValueDialog(double& value) override;
    bool applyValue(double value, unsigned int& code) override;
};
