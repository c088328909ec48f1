/*
 * Shows a tool tip at the cursor for at most 3000 ms; the destructor hides it sooner if need be.
 */
#include "commands/previews/InvalidSketchToolTip.h"

#include <QCursor>
#include <QRect>
#include <QToolTip>

InvalidSketchToolTip::InvalidSketchToolTip(const xjdb::ElementId& id, const QString& text) : id(id)
{
    QToolTip::showText(QCursor::pos(), text, nullptr, QRect(), 3000);
}

InvalidSketchToolTip::~InvalidSketchToolTip() { QToolTip::hideText(); }
