#pragma once

#include <QWidget>

class QPixmap;

// One snap tip icon: a 16 by 16 child of the main window that paints its
// pixmap and lets clicks through to what lies below.
class SnapTipWidget : public QWidget {
public:
    SnapTipWidget(const QPixmap* pixmap, QWidget* parent);

    const QPixmap* pixmap;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
