#pragma once

#include <QLineEdit>

#include <initializer_list>
#include <vector>

// A line edit that leaves some keys unaccepted, so that they reach the
// dialog around it (Return pressing OK, Escape cancelling, letters that
// switch an option); every other key edits the text as usual.
class KeyPassingLineEdit : public QLineEdit {
    Q_OBJECT

public:
    KeyPassingLineEdit(std::initializer_list<int> passedKeys, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<int> _passedKeys;
};
