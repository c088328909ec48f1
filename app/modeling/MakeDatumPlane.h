#pragma once

#include "commands/GuiCmdMakeElement.h"

namespace xj3d {
class DatumPlane;
class SketchPlane;
}  // namespace xj3d

// The element maker of the datum-plane commands: creates one datum plane in
// its group and moves it live, each move merged into the one step.
class MakeDatumPlane : public GuiCmdMakeElement {
public:
    explicit MakeDatumPlane(GuiCommand* command);

    void collectElementIds(std::set<xjdb::ElementId>& ids) override;

    // Makes the datum plane. False for an invalid plane (before any
    // transaction starts), a second call, a committed maker or a refused
    // creation, whose leaf is then aborted.
    bool create(const xj3d::SketchPlane& plane);
    // Moves the made plane. False for an invalid plane, without a made plane,
    // after the commit or when the plane refuses the change.
    bool setPlane(const xj3d::SketchPlane& plane);

    xj3d::DatumPlane* getDatumPlane() const { return datumPlane; }
    // The made plane's id; null until create succeeded.
    xjdb::ElementId getDatumPlaneId() const;

private:
    xj3d::DatumPlane* datumPlane = nullptr;
};
