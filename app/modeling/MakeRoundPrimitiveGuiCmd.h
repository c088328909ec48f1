#pragma once

#include "modeling/MakePrimitiveGuiCmd.h"

class SketchCircleTransient;

// The steps the cylinder and the cone share: the bottom centre (step 2), the
// radius (step 3, a circle preview; the solid is made at its end) and the
// height (step 4, the solid follows live).
class MakeRoundPrimitiveGuiCmd : public MakePrimitiveGuiCmd {
public:
    MakeRoundPrimitiveGuiCmd();
    ~MakeRoundPrimitiveGuiCmd() override;

    int onEnd() override;
    int onAbort() override { return MakeRoundPrimitiveGuiCmd::onEnd(); }
    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool finishStep(int finished) override;
    void showStepPrompt(int shown) override;

    xjge::Vector2 centerPoint;
    xjge::Vector2 rimPoint;
    double height = 0.0;
    std::shared_ptr<SketchCircleTransient> preview;

protected:
    // The subclass's maker: made with the radius, then its height changes
    // live; the last accepted height commits it.
    virtual bool createSolid() = 0;
    virtual bool setSolidHeight(double value) = 0;
    virtual bool commitSolid() = 0;
    virtual bool hasMaker() const = 0;
    virtual void dropMaker() = 0;
    // The translation context and the radius prompt of the subclass.
    virtual const char* context() const = 0;
    virtual const char* radiusPrompt() const = 0;
};

class MakeCylinder;
class MakeCone;

// "MakeCylinder": a negative height builds the cylinder below the plane.
class MakeCylinderGuiCmd : public MakeRoundPrimitiveGuiCmd {
public:
    MakeCylinderGuiCmd();
    ~MakeCylinderGuiCmd() override;
    XJRX_DECLARE_CLASS(MakeCylinderGuiCmd);

    std::shared_ptr<MakeCylinder> maker;

protected:
    bool createSolid() override;
    bool setSolidHeight(double value) override;
    bool commitSolid() override;
    bool hasMaker() const override { return maker != nullptr; }
    void dropMaker() override { maker.reset(); }
    const char* context() const override { return "MakeCylinderGuiCmd"; }
    const char* radiusPrompt() const override;
};

// "MakeCone": a negative height keeps the base on the plane and points the
// apex to the other side.
class MakeConeGuiCmd : public MakeRoundPrimitiveGuiCmd {
public:
    MakeConeGuiCmd();
    ~MakeConeGuiCmd() override;
    XJRX_DECLARE_CLASS(MakeConeGuiCmd);

    std::shared_ptr<MakeCone> maker;

protected:
    bool createSolid() override;
    bool setSolidHeight(double value) override;
    bool commitSolid() override;
    bool hasMaker() const override { return maker != nullptr; }
    void dropMaker() override { maker.reset(); }
    const char* context() const override { return "MakeConeGuiCmd"; }
    const char* radiusPrompt() const override;
};
