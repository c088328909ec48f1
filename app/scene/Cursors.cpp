/*
 * Draws four small cursors into transparent pixmaps and hands them out by number. The first call
 * of instance() builds the whole set, so it must come after the Qt application object exists,
 * which pixmaps need.
 */
#include "scene/Cursors.h"

#include "scene/SceneColors.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap transparentPixmap(int size)
{
    // A new pixmap has undefined content until it is filled.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QCursor makePickBox()
{
    QPixmap pixmap = transparentPixmap(13);
    QPainter painter(&pixmap);
    painter.setPen(sceneColors::kCursorLine);
    // An outline of width 12 touches 13 pixels, 0 to 12, so pixel 6 is the exact middle and the
    // hot spot.
    painter.drawRect(0, 0, 12, 12);
    painter.end();
    return QCursor(pixmap, 6, 6);
}

QCursor makeCross()
{
    QPixmap pixmap = transparentPixmap(41);
    QPainter painter(&pixmap);
    painter.setPen(sceneColors::kCursorLine);
    painter.drawLine(20, 0, 20, 40);
    painter.drawLine(0, 20, 40, 20);
    painter.end();
    return QCursor(pixmap, 20, 20);
}

QCursor makeMarkedPickBox(bool circle)
{
    QPixmap pixmap = transparentPixmap(23);
    QPainter painter(&pixmap);
    painter.setPen(sceneColors::kCursorLine);
    painter.drawRect(0, 10, 12, 12);
    painter.setPen(QPen(sceneColors::kCursorMark, 2));
    if (circle) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawEllipse(QPoint(16, 5), 4, 4);
        painter.drawLine(14, 8, 18, 2);
    } else {
        painter.drawLine(13, 9, 18, 4);
        painter.drawLine(13, 4, 18, 9);
    }
    painter.end();
    // The hot spot is the middle of the box (0 + 6, 10 + 6), not of the pixmap.
    return QCursor(pixmap, 6, 16);
}

}  // namespace

CursorSet* CursorSet::instance()
{
    static CursorSet set;
    return &set;
}

CursorSet::CursorSet()
    : _cursors{makePickBox(), makeCross(), makeMarkedPickBox(false), makeMarkedPickBox(true)}, _arrow(Qt::ArrowCursor)
{
}

const QCursor& CursorSet::getCursor(int type) const
{
    // The array order must match the type numbers: type 3 reads index 2.
    if (type >= 1 && type <= 4)
        return _cursors[type - 1];
    return _arrow;
}
