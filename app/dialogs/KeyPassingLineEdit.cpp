/*
 * Ignores the listed keys before QLineEdit handles them, because Qt offers an ignored key event to
 * the parent widget next.
 */
#include "dialogs/KeyPassingLineEdit.h"

#include <QKeyEvent>

#include <algorithm>

KeyPassingLineEdit::KeyPassingLineEdit(std::initializer_list<int> passedKeys, QWidget* parent)
    : QLineEdit(parent), _passedKeys(passedKeys)
{
}

void KeyPassingLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (std::find(_passedKeys.begin(), _passedKeys.end(), event->key()) != _passedKeys.end()) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
