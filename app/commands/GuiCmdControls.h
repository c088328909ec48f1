#pragma once

#include <QLineEdit>
#include <QObject>

#include <vector>

// A read-only value field floated near the cursor; it never takes the
// keyboard focus from the view.
class GuiCmdLabel : public QLineEdit {
public:
    explicit GuiCmdLabel(QWidget* parent);

    void setText(const QString& text);
    // Fixed size: text advance + 10 wide (at least minimumWidth), font height + 8 high.
    void fitToText();

    int minimumWidth = 10;
};

// The cursor-side value fields of one command run. A derived class moves and
// fills its labels in timerEvent, which runs every 10 ms.
class GuiCmdControls : public QObject {
public:
    GuiCmdControls();
    ~GuiCmdControls() override;
    GuiCmdControls(const GuiCmdControls&) = delete;
    GuiCmdControls& operator=(const GuiCmdControls&) = delete;

    // A hidden label on the main window, owned by these controls.
    GuiCmdLabel* createLabel();

    std::vector<GuiCmdLabel*> labels;

protected:
    void timerEvent(QTimerEvent* event) override;
};
