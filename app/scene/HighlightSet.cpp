/*
 * Shows selections as selected or hovered by switching states on the nodes of the active scene.
 * Both classes turn their highlight on in the constructor and off in the destructor, so the
 * object's lifetime is the highlight's lifetime. Nodes are looked up by element id at every switch
 * and not kept, and a selection whose node cannot be found is passed over silently.
 */
#include "scene/HighlightSet.h"

#include "scene/Scene.h"
#include "scene/SketchElementNode.h"
#include "scene/SolidElementNode.h"
#include "shell/Application.h"

#include <osg/Vec4>

namespace {

// Null without an active scene, which is why both highlight classes can be destroyed after the
// scene is gone.
ElementNode* nodeOf(const xjap::Selection& selection)
{
    Scene* scene = Application::instance()->getActiveScene();
    return scene ? scene->getElementNode(selection.getElementId()) : nullptr;
}

// The first path entry of a sub-element selection; false without one.
bool subIndexOf(const xjap::Selection& selection, uint32_t& index)
{
    if (selection.getPath().empty())
        return false;
    index = selection.getPath().front();
    return true;
}

}  // namespace

// The member is a copy of the caller's set, so later changes to the caller's set do not reach the
// highlight; add, remove and clear are the way to change it.
SelectionSetHighlightor::SelectionSetHighlightor(const xjap::SelectionSet& set) : set(set)
{
    highlightAll(true);
}

SelectionSetHighlightor::SelectionSetHighlightor(const xjap::SelectionSet& set,
                                                 const std::array<float, 4>& faceColour)
    : set(set), useFaceColour(true), faceColour(faceColour)
{
    // The colour and its flag are set in the initializer list because this call already reads
    // them.
    highlightAll(true);
}

SelectionSetHighlightor::~SelectionSetHighlightor()
{
    highlightAll(false);
}

bool SelectionSetHighlightor::add(const xjap::Selection& selection)
{
    // A selection already in the set is refused here and its node is not touched again.
    if (!set.add(selection))
        return false;
    highlightItem(selection, true);
    return true;
}

bool SelectionSetHighlightor::remove(const xjap::Selection& selection)
{
    if (!set.remove(selection))
        return false;
    highlightItem(selection, false);
    return true;
}

void SelectionSetHighlightor::clear()
{
    // Has to run before the set is emptied, since the walk takes its selections from the set.
    highlightAll(false);
    set.clear();
}

void SelectionSetHighlightor::highlightAll(bool on)
{
    for (const xjap::Selection& selection : set.items())
        highlightItem(selection, on);
}

void SelectionSetHighlightor::highlightItem(const xjap::Selection& selection, bool on)
{
    ElementNode* node = nodeOf(selection);
    if (!node)
        return;
    uint32_t index = 0;
    switch (selection.getType()) {
    case xjap::kSelElement:
        node->setSelected(on);
        break;
    case xjap::kSelSolidFace:
        // The face number is the first path entry: a path starting with 3 switches face 3. A node
        // of another kind or an empty path changes nothing.
        if (auto* solid = dynamic_cast<SolidElementNode*>(node); solid && subIndexOf(selection, index)) {
            // The colour applies to turning on; turning off goes through setFaceSelected with or
            // without a colour.
            if (on && useFaceColour)
                solid->setFaceColor(index, osg::Vec4(faceColour[0], faceColour[1], faceColour[2], faceColour[3]));
            else
                solid->setFaceSelected(index, on);
        }
        break;
    case xjap::kSelSolidEdge:
        if (auto* solid = dynamic_cast<SolidElementNode*>(node); solid && subIndexOf(selection, index))
            solid->setEdgeSelected(index, on);
        break;
    case xjap::kSelSketchSubEntity:
        if (auto* sketch = dynamic_cast<SketchElementNode*>(node); sketch && subIndexOf(selection, index))
            sketch->setSubEntitySelected(index, on);
        break;
    // Other selection types stay in the set but get no highlight.
    default:
        break;
    }
}

SelectPreview::SelectPreview(const xjap::Selection& selection) : selection(selection)
{
    setPreHighlight(true);
}

SelectPreview::~SelectPreview()
{
    setPreHighlight(false);
}

void SelectPreview::setPreHighlight(bool on)
{
    // A null selection is accepted and draws nothing, so a preview can be made straight from a
    // pick that found nothing.
    if (selection.isNull())
        return;
    ElementNode* node = nodeOf(selection);
    if (!node)
        return;
    uint32_t index = 0;
    // Same choice by type as in highlightItem, but through the pre-selection setters; a new
    // selection type has to be added in both places.
    switch (selection.getType()) {
    case xjap::kSelElement:
        node->setPreSelected(on);
        break;
    case xjap::kSelSolidFace:
        if (auto* solid = dynamic_cast<SolidElementNode*>(node); solid && subIndexOf(selection, index))
            solid->setFacePreSelected(index, on);
        break;
    case xjap::kSelSolidEdge:
        if (auto* solid = dynamic_cast<SolidElementNode*>(node); solid && subIndexOf(selection, index))
            solid->setEdgePreSelected(index, on);
        break;
    case xjap::kSelSketchSubEntity:
        if (auto* sketch = dynamic_cast<SketchElementNode*>(node); sketch && subIndexOf(selection, index))
            sketch->setSubEntityPreSelected(index, on);
        break;
    default:
        break;
    }
}
