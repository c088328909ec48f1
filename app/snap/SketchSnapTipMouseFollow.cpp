/*
 * Keeps a row of icons beside the mouse cursor by polling: the timer set in start() calls place()
 * through timerEvent() every 10 milliseconds or so. Icons belong in the list before start(),
 * because only start() raises and shows them. The list holds weak pointers, so an icon destroyed
 * elsewhere is skipped, and the destructor hides the remaining icons without deleting them.
 */
#include "snap/SketchSnapTipMouseFollow.h"

#include "snap/SnapTipWidget.h"

#include <QCursor>

namespace {

constexpr int kCursorOffset = 12;
constexpr int kIconStep = 21;
constexpr int kFollowMs = 10;

}  // namespace

SketchSnapTipMouseFollow::SketchSnapTipMouseFollow() = default;

SketchSnapTipMouseFollow::~SketchSnapTipMouseFollow()
{
    for (const QPointer<SnapTipWidget>& icon : icons)
        if (icon)
            icon->hide();
}

void SketchSnapTipMouseFollow::addIcon(SnapTipWidget* icon)
{
    if (!icon)
        return;
    for (const QPointer<SnapTipWidget>& listed : icons)
        if (listed == icon)
            return;
    icons.append(icon);
}

void SketchSnapTipMouseFollow::start()
{
    if (icons.isEmpty())
        return;
    timerId = startTimer(kFollowMs, Qt::CoarseTimer);
    // Placed before being shown, so that no icon appears at its old position first.
    place();
    for (const QPointer<SnapTipWidget>& icon : icons) {
        if (icon) {
            icon->raise();
            icon->show();
        }
    }
}

void SketchSnapTipMouseFollow::place()
{
    QPoint p = QCursor::pos() + QPoint(kCursorOffset, kCursorOffset);
    for (const QPointer<SnapTipWidget>& icon : icons) {
        if (icon && icon->parentWidget()) {
            const QPoint at = icon->parentWidget()->mapFromGlobal(p);
            if (icon->pos() != at)
                icon->move(at);
        }
        // Steps past a destroyed icon too, so the others keep their slots: the third sits 12 + 2 *
        // 21 = 54 pixels right of the cursor.
        p += QPoint(kIconStep, 0);
    }
}

void SketchSnapTipMouseFollow::timerEvent(QTimerEvent*) { place(); }
