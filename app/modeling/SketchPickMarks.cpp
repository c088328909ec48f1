/*
 * Ties hover feedback to object lifetime: the constructors select a scene node or show a tool tip,
 * and the destructors take it back.
 */
#include "modeling/SketchPickMarks.h"

#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "shell/Application.h"

#include <QCursor>
#include <QRect>
#include <QToolTip>

namespace {

void markSelected(const xjdb::ElementId& id, bool selected)
{
    // Scene and node are looked up on each call, so dropping a mark whose node no longer exists
    // does nothing.
    if (Scene* scene = Application::instance()->getActiveScene())
        if (ElementNode* node = scene->getElementNode(id))
            node->setSelected(selected, false);
}

}  // namespace

ValidSketchTransient::ValidSketchTransient(const xjdb::ElementId& id) : id(id) { markSelected(id, true); }

ValidSketchTransient::~ValidSketchTransient() { markSelected(id, false); }

InvalidSketchToolTip::InvalidSketchToolTip(const xjdb::ElementId& id, const QString& text) : id(id)
{
    QToolTip::showText(QCursor::pos(), text, nullptr, QRect(), 3000);
}

InvalidSketchToolTip::~InvalidSketchToolTip() { QToolTip::hideText(); }
