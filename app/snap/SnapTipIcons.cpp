/*
 * Paints the snap tip pictures and hands out one widget per picture under the current main window.
 * snapTipIcon checks the index and the window, drops the old set when the window has changed, and
 * creates the requested widget on first use. The pictures live in a static array apart from the
 * widgets, so a new window reuses them.
 */
#include "snap/SnapTipIcons.h"

#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "snap/SnapTipWidget.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace {

// Draws each icon in code on a white 16 by 16 ground. It needs a running GUI application, as
// QPixmap does.
std::array<QPixmap, kSnapTipIconCount> paintPixmaps()
{
    std::array<QPixmap, kSnapTipIconCount> pixmaps;
    for (int i = 0; i < kSnapTipIconCount; ++i) {
        QPixmap& pixmap = pixmaps[static_cast<std::size_t>(i)];
        pixmap = QPixmap(16, 16);
        pixmap.fill(Qt::white);
        // Declared inside the loop so that it stops painting before the next pixmap is begun and
        // before the array is returned.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2));
        switch (i) {
        case 0:
            painter.drawLines(QVector<QLine>{QLine(2, 8, 14, 8)});
            break;
        case 1:
            painter.drawLines(QVector<QLine>{QLine(8, 2, 8, 14)});
            break;
        case 2:
            painter.drawLines(QVector<QLine>{QLine(9, 2, 1, 13), QLine(15, 2, 7, 13)});
            break;
        case 3:
            painter.drawLines(QVector<QLine>{QLine(2, 14, 14, 14), QLine(8, 2, 8, 14)});
            break;
        case 4:
            painter.drawLines(QVector<QLine>{QLine(3, 10, 13, 10), QLine(3, 6, 13, 6)});
            break;
        case 5:
            painter.drawEllipse(QPoint(7, 7), 4, 4);
            // The line x + y = 21 passes 7 / sqrt(2), about 4.95, from the centre (7, 7). The
            // radius is 4 and both pens are 2 wide, so the strokes just meet.
            painter.drawLines(QVector<QLine>{QLine(5, 16, 16, 5)});
            break;
        case 6:
            painter.drawLines(QVector<QLine>{QLine(0, 11, 15, 4), QLine(0, 0, 15, 15)});
            break;
        case 7:
            painter.drawLines(QVector<QLine>{QLine(3, 12, 13, 3)});
            painter.drawEllipse(QPoint(12, 4), 2, 2);
            break;
        case 8:
            painter.drawLines(QVector<QLine>{QLine(2, 13, 14, 2)});
            painter.drawEllipse(QPoint(8, 7), 2, 2);
            painter.drawPoints(QVector<QPoint>{QPoint(8, 6)});
            break;
        default:
            painter.drawEllipse(QPoint(8, 8), 5, 5);
            painter.drawEllipse(QPoint(8, 8), 1, 1);
            break;
        }
    }
    return pixmaps;
}

// The widgets belong to the main window; QPointer notices when it took them
// down, and a new main window gets its own set.
struct SnapTipIconSet {
    QPointer<QWidget> parent;
    std::array<QPointer<SnapTipWidget>, kSnapTipIconCount> icons;
};

}  // namespace

const std::array<QPixmap, kSnapTipIconCount>& snapTipPixmaps()
{
    static const std::array<QPixmap, kSnapTipIconCount> pixmaps = paintPixmaps();
    return pixmaps;
}

SnapTipWidget* snapTipIcon(int index)
{
    if (index < 0 || index >= kSnapTipIconCount)
        return nullptr;
    QWidget* window = Application::instance()->getMainWindow();
    if (!window)
        return nullptr;
    // Kept between calls; the QPointers in it turn null by themselves when Qt deletes the objects.
    static SnapTipIconSet set;
    const auto slot = static_cast<std::size_t>(index);
    // A destroyed window leaves parent null, so a new window is noticed even if it lies at the old
    // address.
    if (set.parent != window) {
        // Icons under a window that still exists are deleted here; those that went with their
        // window are null, and deleting null does nothing.
        for (QPointer<SnapTipWidget>& icon : set.icons)
            delete icon.data();
        set.icons = {};
        set.parent = window;
    }
    if (!set.icons[slot]) {
        // The widget keeps only the address of the picture, which stays valid because the array is
        // static and never changes.
        set.icons[slot] = new SnapTipWidget(&snapTipPixmaps()[slot], window);
        set.icons[slot]->hide();
    }
    return set.icons[slot];
}
