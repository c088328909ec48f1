#pragma once

#include "commands/TopLevelSolids.h"
#include "modeling/CutTargetPick.h"
#include "modeling/MakeSolidFeature.h"

#include <QCoreApplication>

// The cut variant of a sketch-based feature command: the base makes its
// solid as a cut, which then goes into the one top-level solid that is not a
// cut, or, when the model has several, into the solid the user picks in the
// last step, TargetStep. The base has `step`, a shared `maker` of a
// MakeSolidFeature and the virtual setStep, and names the translation
// context of its prompts in kContext.
template <class Base, int TargetStep>
class CutCommand : public Base {
public:
    void restart() override
    {
        Base::restart();
        targetPick.reset();
    }
    void cleanup() override
    {
        Base::cleanup();
        targetPick.reset();
    }
    void setStep(int newStep) override
    {
        if (newStep != TargetStep) {
            Base::setStep(newStep);
            return;
        }
        this->step = newStep;
        targetPick.enter(this->prompt, QCoreApplication::translate(Base::kContext, "Select the solid to cut."));
    }
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override
    {
        if (this->step != TargetStep)
            return Base::onLeftButtonRelease(event, adapter);
        if (targetPick.hoveredSolid)
            this->finishStep(TargetStep);
        return false;
    }
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override
    {
        if (this->step != TargetStep)
            return Base::onMouseMove(event, adapter);
        targetPick.hover(*this, event, adapter);
        return false;
    }

    CutTargetPick targetPick;

protected:
    // Once the cut is made: into the only candidate, or the target step.
    bool cutIntoSingleTargetOrAsk()
    {
        xj3d::Solid* target = this->maker ? findSingleTopLevelSolid(this->maker->getDatabase()) : nullptr;
        if (this->maker && !target) {
            setStep(TargetStep);
            return true;
        }
        return endWithCut(*this, this->maker, target);
    }
    // The target step ends: into the pre-selected solid.
    bool cutIntoPickedTarget()
    {
        auto& maker = this->maker;
        return endWithCut(*this, maker, maker ? targetPick.pickedSolid(maker->getDatabase()) : nullptr);
    }
};
