/*
 * Paints a borrowed pixmap at its own size; the pixmap must outlive the widget, and a null one
 * paints nothing.
 */
#include "snap/SnapTipWidget.h"

#include <QPainter>
#include <QPixmap>

SnapTipWidget::SnapTipWidget(const QPixmap* pixmap, QWidget* parent) : QWidget(parent), pixmap(pixmap)
{
    // Qt no longer clears the background, so the pixmap has to cover the whole widget, which the
    // fixed size below ensures for 16 by 16 pictures.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(16, 16);
}

void SnapTipWidget::paintEvent(QPaintEvent*)
{
    if (!pixmap)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, *pixmap);
}

void SnapTipWidget::mouseMoveEvent(QMouseEvent*) {}
