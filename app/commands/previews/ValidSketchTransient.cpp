/*
 * Ties the selected look of a sketch to the lifetime of an object: on at construction, off at
 * destruction.
 */
#include "commands/previews/ValidSketchTransient.h"

#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "shell/Application.h"

namespace {

void setSketchSelected(const xjdb::ElementId& id, bool selected)
{
    // Scene and node are looked up on each call, so one that is gone by destruction is skipped.
    if (Scene* scene = Application::instance()->getActiveScene())
        if (ElementNode* node = scene->getElementNode(id))
            node->setSelected(selected, false);
}

}  // namespace

ValidSketchTransient::ValidSketchTransient(const xjdb::ElementId& id) : id(id) { setSketchSelected(id, true); }

ValidSketchTransient::~ValidSketchTransient() { setSketchSelected(id, false); }
