/*
 * Mirrors whole solids in two steps, first the selection and then a plane found by hovering and
 * taken by a click. confirmStep(2) hands both to a MirrorElements, which adds one modification to
 * each suitable solid inside a leaf transaction, and commits it only on success. A selection
 * present at the start skips the first step.
 */
#include "commands/MirrorGuiCmd.h"

#include "shell/Application.h"

#include <xj3d/Mirror.h>
#include <xj3d/Solid.h>
#include <xjap/SelManager.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(MirrorGuiCmd, GuiCommand, "xj3dApp::MirrorGuiCmd")

bool MirrorElements::mirror(const xjap::SelectionSet& solids, const xj3d::SketchPlane& plane)
{
    if (!database)
        return false;
    // The set holds each id once, so a solid that was picked several times is mirrored only once.
    const std::set<xjdb::ElementId> ids = elementIdsOf(solids);
    // Nothing to mirror counts as success, not as an error.
    if (ids.empty())
        return true;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    for (const xjdb::ElementId& id : ids) {
        xj3d::Solid* solid = xj3d::Solid::cast(leaf->openElement(id));
        // Elements that are no solids, and solids owned by another element, are passed over
        // without failing the run.
        if (!solid || !solid->getOwner().isNull())
            continue;
        xj3d::Mirror* mirrored = nullptr;
        // A solid for which no modification can be created is skipped, and the others still get
        // theirs.
        if (xj3d::Mirror::create(database, solid, plane, mirrored) == 0 && mirrored)
            leaf->addElement(mirrored);
    }
    // This ends only the leaf; the result stays part of the maker's open group until confirmStep
    // commits it.
    database->getTransactionManager()->endTransaction();
    return true;
}

MirrorGuiCmd::MirrorGuiCmd() = default;
MirrorGuiCmd::~MirrorGuiCmd() = default;

xjap::CmdStartResult MirrorGuiCmd::onStart()
{
    const xjap::CmdStartResult result = GuiCommand::onStart();
    inSketch = 0;  // solids only, whatever is being edited
    // The selection is reduced to top-level solids before it is taken, so the choice of the first
    // step depends on usable solids only.
    keepTopLevelSolidsSelected();
    setStep(takeCurrentSelection() ? 2 : 1);
    return result;
}

void MirrorGuiCmd::restart()
{
    step = 0;
    selected.clear();
    workingPlane = xj3d::SketchPlane();
    hoveredPlane.reset();
}

void MirrorGuiCmd::setStep(int n)
{
    const char* context = "MirrorGuiCmd";
    TransformStepLook look;
    look.cursor = 1;
    if (n == 1) {
        look.prompt = QCoreApplication::translate(
            context, "Select the solids to mirror. Press Enter or Spacebar to confirm. Press Esc to cancel.");
        enterStep(n, look, selectionStepSettings(std::make_shared<MirrorGuiCmdSolidsFeaturePreFilter>()));
    } else if (n == 2) {
        look.prompt = QCoreApplication::translate(context, "Select datum plane as mirror plane.");
        SelectSettings settings = defaultSelectSettings();
        settings.hoverSelect = true;
        enterStep(n, look, settings);
        // A plane hovered earlier must not be confirmed by the first click of this step.
        hoveredPlane.reset();
    } else {
        look.cursor = 0;
        enterStep(n, look, defaultSelectSettings());
    }
}

bool MirrorGuiCmd::confirmStep(int n)
{
    if (n == 1) {
        takeCurrentSelection();
        setStep(2);
        return true;
    }
    if (n != 2)
        return false;
    // Without a usable plane the collected state is cleared and the command ends with nothing
    // changed.
    if (!planeOfHovered(workingPlane)) {
        restart();
        exitCommand();
        return false;
    }
    hoveredPlane.reset();
    // The maker lives only in this scope, so when mirror fails it is destroyed without a commit.
    MirrorElements maker(this);
    const bool mirrored = maker.mirror(selected, workingPlane);
    if (mirrored)
        maker.commit();
    exitCommand();
    return mirrored;
}


bool MirrorGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 1)
        return true;
    if (step == 2)
        hoverPlane(event, adapter);
    return false;
}

bool MirrorGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step == 1)
        return true;
    if (step != 2)
        return false;
    // A click beside any plane is swallowed and the step goes on.
    if (hoveredPlane)
        confirmStep(2);
    return true;
}
