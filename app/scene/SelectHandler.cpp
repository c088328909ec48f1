/*
 * Turns left-button presses, drags and releases into selection changes, and pointer moves into a
 * hover preview. A press stores the start point; the release compares it with the end point and
 * runs either a click pick, a window box or a crossing box. Each of these gathers a selection set
 * and hands it to the commit step, which changes the selection manager by select mode and toggle
 * key. The hover path shares the pick code with the click but leaves the selection manager alone.
 * The options that commands set are read at every event, so a change takes effect at once.
 */
#include "scene/SelectHandler.h"

#include "scene/BoxSelectRectangle.h"
#include "scene/HighlightSet.h"
#include "scene/Scene.h"
#include "scene/SceneUtils.h"
#include "scene/SelectionFilter.h"
#include "shell/Application.h"

#include <xjap/SelManager.h>

#include <osg/Polytope>
#include <osgGA/GUIEventAdapter>
#include <osgViewer/View>

#include <cmath>

namespace {

constexpr double kClickTolerance = 5.0;

xjap::SelManager* selManager()
{
    return Application::instance()->getSelManager();
}

}  // namespace

SelectHandler::SelectHandler()
{
    alive = true;
}

SelectHandler::~SelectHandler()
{
    hoverPreview.reset();
    filter.reset();
    preFilter.reset();
}

// Clearing pressed abandons a drag in progress: the drag and release events that still follow are
// ignored until the next press.
void SelectHandler::reset()
{
    startX = startY = endX = endY = 0.0f;
    pressed = false;
    clickSelect = true;
    boxSelect = true;
    kindMask = 0xffff;
    pickFlags = kPickElement;
    preFilter.reset();
    filter.reset();
    hoverSelect = false;
    hoverPreview.reset();
}

// Both filters are shared with the caller, not copied. Passing on what getSettings returned
// earlier puts the options back, so a command can save and restore them; a running press and the
// hover preview are left as they are.
void SelectHandler::applySettings(const SelectSettings& settings)
{
    clickSelect = settings.clickSelect;
    boxSelect = settings.boxSelect;
    kindMask = settings.kindMask;
    pickFlags = settings.pickFlags;
    preFilter = settings.preFilter;
    filter = settings.filter;
    hoverSelect = settings.hoverSelect;
    selectMode = settings.selectMode;
}

SelectSettings SelectHandler::getSettings() const
{
    SelectSettings settings;
    settings.clickSelect = clickSelect;
    settings.boxSelect = boxSelect;
    settings.kindMask = kindMask;
    settings.pickFlags = pickFlags;
    settings.preFilter = preFilter;
    settings.filter = filter;
    settings.hoverSelect = hoverSelect;
    settings.selectMode = selectMode;
    return settings;
}

bool SelectHandler::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    using Event = osgGA::GUIEventAdapter;
    // With click and box selection both off nothing below runs, so hovering too needs at least one
    // of them on.
    if (!clickSelect && !boxSelect)
        return false;
    // The cast gives null when the adapter is not a viewer view; the window box then ends without
    // touching the selection.
    auto* view = dynamic_cast<osgViewer::View*>(&adapter);
    Scene* scene = Application::instance()->getActiveScene();
    BoxSelectRectangle* rectangle = scene ? scene->getBoxSelectRectangle() : nullptr;

    switch (event.getEventType()) {
    case Event::PUSH:
        if (event.getButton() != Event::LEFT_MOUSE_BUTTON)
            break;
        startX = event.getX();
        startY = event.getY();
        pressed = true;
        break;
    case Event::DRAG:
        // The mask must be the left button alone, so the rectangle stops following while a second
        // button is held.
        if (event.getButtonMask() != Event::LEFT_MOUSE_BUTTON || !pressed)
            break;
        endX = event.getX();
        endY = event.getY();
        if (boxSelect && rectangle) {
            rectangle->show();
            rectangle->setCorners(startX, startY, endX, endY);
        }
        break;
    case Event::RELEASE: {
        if (event.getButton() != Event::LEFT_MOUSE_BUTTON)
            break;
        endX = event.getX();
        endY = event.getY();
        // A release counts only after a press seen here, since the start point would otherwise be
        // left over from an earlier gesture.
        if (!pressed)
            break;
        // Hidden even when the gesture turns out to be a click, because a drag shorter than the
        // click tolerance has already shown it.
        if (rectangle)
            rectangle->hide();
        const bool toggle = (event.getModKeyMask() & (Event::MODKEY_LEFT_CTRL | Event::MODKEY_RIGHT_CTRL)) != 0;
        // Sum of the horizontal and vertical travel, not the straight-line distance: 2 across and
        // 2 up gives 4, a click; 3 across and 2 up gives 5, already a box.
        const double distance = std::fabs(endX - startX) + std::fabs(endY - startY);
        if (distance < kClickTolerance) {
            if (clickSelect) {
                xjap::SelectionSet set;
                const xjap::Selection picked = pickAt(view, startX, startY);
                if (!picked.isNull())
                    set.add(picked);
                // An empty set is committed as well: in replace mode without the toggle key, a
                // click on nothing clears the selection.
                commit(set, toggle);
            }
        } else if (boxSelect) {
            // The horizontal direction picks the kind of box: from x 300 to 100 is a crossing box,
            // from 100 to 300 a window box. Equal x counts as a window box.
            if (startX > endX)
                crossingSelect(view, toggle);
            else
                windowSelect(view, toggle);
        }
        pressed = false;
        break;
    }
    case Event::MOVE:
        if (hoverSelect)
            hover(view, event.getX(), event.getY());
        break;
    default:
        break;
    }
    return false;
}

// Used by both click and hover, so the preview obeys the same kind mask and filters as the click
// that may follow.
xjap::Selection SelectHandler::pickAt(osgViewer::View* view, double x, double y) const
{
    PickSettings settings;
    settings.aperture = 6.0;
    settings.kindMask = kindMask;
    settings.pickFlags = pickFlags;
    settings.preFilter = preFilter;
    settings.filter = filter;
    return pickSelection(Application::instance()->getCurrentDatabase(), view, x, y, settings);
}

// Asks the scene for the elements inside the rectangle's polytope, then lets the filter thin them
// out. Without a camera the selection stays as it was; without an active scene an empty set is
// committed, which clears the selection in replace mode unless toggling.
void SelectHandler::windowSelect(osgViewer::View* view, bool toggle)
{
    osg::Camera* camera = view ? view->getCamera() : nullptr;
    if (!camera)
        return;
    xjap::SelectionSet set;
    if (Scene* scene = Application::instance()->getActiveScene()) {
        osg::Polytope polytope;
        computeWindowPolytope(camera, startX, startY, endX, endY, polytope);
        // A kind mask of 0 is widened to 0xffff here, so it means no restriction.
        for (const xjdb::ElementId& id : scene->elementsInsidePolytope(polytope, kindMask ? kindMask : 0xffff))
            set.add(xjap::Selection(xjap::kSelElement, id));
    }
    if (filter && !set.isEmpty()) {
        xjdb::Database* database = Application::instance()->getCurrentDatabase();
        xjap::SelectionSet kept;
        for (const xjap::Selection& selection : set.items()) {
            if ((*filter)(database, selection, kPickModeWindow) == 0)
                kept.add(selection);
        }
        set = std::move(kept);
    }
    commit(set, toggle);
}

void SelectHandler::crossingSelect(osgViewer::View* view, bool toggle)
{
    BoxSettings settings;
    settings.kindMask = kindMask;
    settings.pickFlags = pickFlags;
    settings.preFilter = preFilter;
    settings.filter = filter;
    commit(crossingBoxSelection(Application::instance()->getCurrentDatabase(), view, startX, startY, endX, endY,
                                settings),
           toggle);
}

// Only mode 1 adds; every other value replaces.
void SelectHandler::commit(const xjap::SelectionSet& set, bool toggle)
{
    if (selectMode == 1)
        commitAdd(set, toggle);
    else
        commitReplace(set, toggle);
}

namespace {

void toggleEach(xjap::SelManager* manager, const xjap::SelectionSet& set)
{
    for (const xjap::Selection& selection : set.items()) {
        if (manager->getSelectionSet().contains(selection))
            manager->deselect(selection);
        else
            manager->select(selection);
    }
}

}  // namespace

void SelectHandler::commitReplace(const xjap::SelectionSet& set, bool toggle)
{
    xjap::SelManager* manager = selManager();
    if (!manager)
        return;
    manager->discardPendingChanges();
    if (toggle)
        toggleEach(manager, set);
    else if (set.isEmpty())
        manager->deselectAll();
    else
        manager->setSelection(set);
    manager->applyPendingChanges();
}

void SelectHandler::commitAdd(const xjap::SelectionSet& set, bool toggle)
{
    xjap::SelManager* manager = selManager();
    if (!manager)
        return;
    // Changes left pending by others are dropped first, so that the apply below carries out this
    // selection alone. Unlike in replace mode, an empty set deselects nothing.
    manager->discardPendingChanges();
    if (toggle) {
        toggleEach(manager, set);
    } else {
        for (const xjap::Selection& selection : set.items()) {
            if (!manager->getSelectionSet().contains(selection))
                manager->select(selection);
        }
    }
    manager->applyPendingChanges();
}

void SelectHandler::hover(osgViewer::View* view, double x, double y)
{
    const xjap::Selection picked = pickAt(view, x, y);
    if (picked.getElementId().isNull()) {
        hoverPreview.reset();
        return;
    }
    // Selections have an order to compare by; two of which neither comes first are the same one.
    // The preview is then kept instead of being rebuilt at every mouse move.
    if (hoverPreview) {
        const xjap::Selection& shown = hoverPreview->getSelection();
        if (!(shown < picked) && !(picked < shown))
            return;
    }
    // The old preview is released before the new one is built; with the assignment alone both
    // would exist for a moment.
    hoverPreview.reset();
    hoverPreview = std::make_shared<SelectPreview>(picked);
}
