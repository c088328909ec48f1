/*
 * Keeps the value labels of a command and a timer that drives them. Both the controls and the main
 * window can delete a label, so its destroyed signal takes it off the list.
 */
#include "commands/GuiCmdControls.h"

#include "shell/Application.h"
#include "shell/MainWindow.h"

#include <QFontMetrics>

#include <algorithm>

GuiCmdLabel::GuiCmdLabel(QWidget* parent) : QLineEdit(parent)
{
    setStyleSheet(
        "QLineEdit {   border: 1px solid #C0C0C0;   background: white;}QLineEdit:read-only {   color: gray;}"
        "QLineEdit:focus {   border: 1px solid #4A90E2;}");
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    QFont labelFont = font();
    labelFont.setPointSize(10);
    setFont(labelFont);
    // Measured after the font is set and before fitToText, which uses it: if "0.0000" is 42 wide
    // the minimum is 52, and a text 7 wide gets 52, not 17.
    minimumWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("0.0000")) + 10;
    fitToText();
    hide();
}

void GuiCmdLabel::setText(const QString& text)
{
    QLineEdit::setText(text);
    fitToText();
}

void GuiCmdLabel::fitToText()
{
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text()) + 10;
    if (width < minimumWidth)
        width = minimumWidth;
    setFixedSize(width, metrics.height() + 8);
}

GuiCmdControls::GuiCmdControls() : QObject(nullptr)
{
    labels.reserve(10);
    startTimer(10, Qt::CoarseTimer);
}

GuiCmdControls::~GuiCmdControls()
{
    // Each delete runs the destroyed handler, which edits labels, so the loop walks a copy.
    const std::vector<GuiCmdLabel*> owned = labels;
    labels.clear();
    for (GuiCmdLabel* label : owned)
        delete label;
}

GuiCmdLabel* GuiCmdControls::createLabel()
{
    auto* label = new GuiCmdLabel(Application::instance()->getMainWindow());
    labels.push_back(label);
    // The window may go first and take its children with it.
    QObject::connect(label, &QObject::destroyed, this, [this](QObject* gone) {
        // The label is already mostly destroyed here; its pointer is only compared, never
        // followed.
        labels.erase(std::remove(labels.begin(), labels.end(), static_cast<GuiCmdLabel*>(gone)), labels.end());
    });
    return label;
}

void GuiCmdControls::timerEvent(QTimerEvent*) {}
