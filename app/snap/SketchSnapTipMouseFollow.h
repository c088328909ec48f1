#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class SnapTipWidget;

// Shows the tip icons of one snap result beside the mouse cursor and moves
// them with it; hides them when it goes.
class SketchSnapTipMouseFollow : public QObject {
public:
    SketchSnapTipMouseFollow();
    ~SketchSnapTipMouseFollow() override;

    // Null and already listed icons are ignored.
    void addIcon(SnapTipWidget* icon);
    // Shows the icons and starts following the cursor; nothing without icons.
    void start();
    // Places the icons: the first 12 pixels right of and below the cursor,
    // each further one 21 pixels further right.
    void place();

    QList<QPointer<SnapTipWidget>> icons;
    int timerId = 0;

protected:
    void timerEvent(QTimerEvent* event) override;
};
